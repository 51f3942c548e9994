#pragma once

#include <QByteArray>
#include <QHash>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

// Serves the HTML texts that web views are given, each under an address of
// its own in a private scheme. A text served this way has no size limit (a
// data: URL stops at 2 MB) and no base URL: relative links in it lead nowhere.
class HtmlSchemeHandler : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT
public:
    static QByteArray scheme();
    // Registers the scheme with the engine; must run before any web engine
    // object is made. Later calls do nothing.
    static void registerScheme();

    explicit HtmlSchemeHandler(QObject *parent = nullptr);

    // Keeps html under a new address and returns the address.
    QUrl publish(const QString &html);
    // Forgets the text kept under url.
    void withdraw(const QUrl &url);
    bool holds(const QUrl &url) const;

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    QHash<QString, QByteArray> m_pages;
    quint64 m_next = 0;
};
