#pragma once

#include <QWebEnginePage>

#include <functional>

// A web engine page that lets its owner decide on every navigation.
class WebPage : public QWebEnginePage
{
    Q_OBJECT
public:
    using Decider = std::function<bool(const QUrl &url, NavigationType type, bool isMainFrame)>;

    WebPage(QWebEngineProfile *profile, QObject *parent = nullptr);
    void setDecider(Decider decider) { m_decider = std::move(decider); }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    Decider m_decider;
};
