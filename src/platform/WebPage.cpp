/*
 * Hands each navigation request to the owner's decider when one is set, and otherwise to Qt's
 * default.
 */
#include "platform/WebPage.h"

WebPage::WebPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent)
{
}

bool WebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (m_decider)
        return m_decider(url, type, isMainFrame);
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}
