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

    // The line a page's own script writes to the console to say that its
    // content changed its size (see WebView).
    static QString contentResizedMessage();

signals:
    void contentResized();

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(
        JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber, const QString &sourceID) override;

private:
    Decider m_decider;
};
