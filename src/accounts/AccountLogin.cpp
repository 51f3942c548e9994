/*
 * Runs a log-in's two halves: start bumps an attempt number, clears the three flags, loads the web
 * page with this object as the view's delegate, then sends the request. The request's callbacks
 * act only while this object lives and its attempt is still the latest.
 */
#include "accounts/AccountLogin.h"

#include "accounts/LinkMakerProfRegister.h"
#include "accounts/ProfLogin.h"
#include "platform/system/PlatformLog.h"
#include "platform/web/WebView.h"

#include <QUrl>

AccountLogin::AccountLogin(QObject *parent)
    : QObject(parent)
{
}

AccountLogin::~AccountLogin()
{
    // Detached so that the view does not call a destroyed delegate.
    if (m_web)
        m_web->setDelegate(nullptr);
}

void AccountLogin::start(const QString &uname, const QString &pass, WebView *web, QObject *page)
{
    const int attempt = ++m_attempt;
    m_accepted = false;
    m_pageEnded = false;
    m_requestOut = true;
    loadPage(uname, pass, web);
    QPointer<AccountLogin> self(this);
    ProfLogin::login(
        uname, pass, this,
        [self, attempt] {
            // A late answer to an earlier start is dropped. For example, after two starts
            // m_attempt is 2, and the first request's callbacks carry 1.
            if (!self || self->m_attempt != attempt)
                return;
            self->m_accepted = true;
            emit self->requestAccepted();
        },
        [self, attempt] {
            if (!self || self->m_attempt != attempt)
                return;
            self->m_requestOut = false;
            emit self->requestEnded();
        },
        page);
}

void AccountLogin::loadPage(const QString &uname, const QString &pass, WebView *web)
{
    // Switching views detaches the old one, so its later loads no longer reach this object.
    if (m_web && m_web != web)
        m_web->setDelegate(nullptr);
    m_web = web;
    if (!web)
        return;
    web->setDelegate(this);
    web->loadRequest(QUrl(LinkMakerProfRegister().getLoginWebView(uname, pass)));
}

void AccountLogin::webViewDidFinishLoad(WebView *)
{
    m_pageEnded = true;
    emit pageEnded();
}

void AccountLogin::webViewDidFailLoadWithError(WebView *webView, const QString &)
{
    // The error text is not logged: it may name the page, whose address
    // holds the key.
    PlatformLog::write(lcAccounts(), QStringLiteral("Login web page failed"));
    // A failure takes the finish path, so waiters see pageEnded either way.
    webViewDidFinishLoad(webView);
}
