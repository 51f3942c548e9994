/*
 * A QWebEnginePage that hands each navigation to an installed decider, falling back to the
 * engine's default when none is set. It also watches console output for one exact line and turns
 * that line into the contentResized signal, while passing every other message on.
 */
#include "platform/web/WebPage.h"

WebPage::WebPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent)
{
}

bool WebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    // An empty decider, as the destructor of WebView leaves it, falls back to the base behaviour.
    if (m_decider)
        return m_decider(url, type, isMainFrame);
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

QString WebPage::contentResizedMessage()
{
    return QStringLiteral("\u2063webview:content-resized");
}

void WebPage::javaScriptConsoleMessage(
    JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber, const QString &sourceID)
{
    // Only an exact match is taken. That line is then not passed on to the default console
    // handling.
    if (message == contentResizedMessage()) {
        emit contentResized();
        return;
    }
    QWebEnginePage::javaScriptConsoleMessage(level, message, lineNumber, sourceID);
}
