#pragma once

#include "platform/web/WebViewDelegate.h"

#include <QObject>
#include <QPointer>
#include <QString>

class WebView;

// One log-in with its two halves, which run at once: the site's log-in
// request (ProfLogin), which checks the password and stores the session,
// and the site's web log-in page, loaded in a web view that the caller
// gives, whose cookies land in the shared cookie store. Each half reports
// its own end; the caller decides what to wait for (the login screen waits
// for both, the registration's automatic log-in for the request alone).
//
// Owned by the screen that starts it (a Qt child): once the screen has
// gone, a session the request stores still rebuilds the side menu of the
// page given as `page` (an AccountHost), and the web view hears nothing
// more from it. A page that fails to load counts as ended. Main thread only.
class AccountLogin : public QObject, public WebViewDelegate
{
    Q_OBJECT
public:
    explicit AccountLogin(QObject *parent = nullptr);
    ~AccountLogin() override;

    // Starts both halves for the pair (the page first). A new start forgets
    // what the halves of the previous one reported.
    void start(const QString &uname, const QString &pass, WebView *web, QObject *page);
    // Loads the site's web log-in page for the pair into the view.
    void loadPage(const QString &uname, const QString &pass, WebView *web);

    // The request of the last start has not answered yet.
    bool isRequestOut() const { return m_requestOut; }
    // The last start's request stored the session.
    bool isRequestAccepted() const { return m_accepted; }
    // The last start's page has ended (finished or failed).
    bool isPageEnded() const { return m_pageEnded; }

    void webViewDidFinishLoad(WebView *webView) override;
    void webViewDidFailLoadWithError(WebView *webView, const QString &error) override;

signals:
    // The session has been stored (before requestEnded).
    void requestAccepted();
    // The request has answered or failed, whatever the outcome.
    void requestEnded();
    // The page has finished or failed.
    void pageEnded();

private:
    QPointer<WebView> m_web;
    int m_attempt = 0;
    bool m_requestOut = false;
    bool m_accepted = false;
    bool m_pageEnded = false;
};
