#pragma once

#include "platform/navigation/ViewController.h"

#include <QObject>
#include <QPointer>
#include <QString>

class AccountHost;
class AccountLogin;
class LabeledTextField;
class ProgressIndicator;
class RippleButton;
class WebView;

// The login screen: user name and password, forgotten password, register.
// A login has two halves that run at once (AccountLogin): the site's log-in
// request, which checks the password and stores the session, and the site's
// web log-in page in a hidden web view, whose cookies land in the shared
// cookie store. When both have finished, in either order, the page
// the screen returns to (myVC) rebuilds its right side and becomes the
// only screen of the navigation stack. A page that fails to load counts as
// finished: the request half decides.
//
// Every creator sets myVC (a QObject that is an AccountHost: the main page)
// before the screen is shown. A screen that appears while a user is logged
// in hands over at once, unless it was opened to renew that session (the
// password of the session is not known in this process).
//
// One log-in and one recovery request at a time: each button stays disabled
// until its request has answered. A session stored for this screen after
// it has gone (the reader went back before the reply, or before the page)
// still rebuilds the side menu of the page.
class VCLogin : public ViewController
{
    Q_OBJECT
    Q_PROPERTY(QObject *myVC READ myVC WRITE setMyVC)
    Q_PROPERTY(bool renewsSession READ renewsSession WRITE setRenewsSession)
public:
    explicit VCLogin(QWidget *parent = nullptr);
    ~VCLogin() override;

    QObject *myVC() const { return m_myVC; }
    void setMyVC(QObject *page);
    // Opened to log the logged-in reader in again: the screen stays.
    bool renewsSession() const { return m_renewsSession; }
    void setRenewsSession(bool renews) { m_renewsSession = renews; }

    void click_login();
    void click_forget();
    void click_register();
    void hideKB();

    // The request half's completion.
    void onLogedin();
    // Loads the site's web log-in page for the pair.
    void webViewLogin(const QString &uname, const QString &pass);
    // The page half's completion.
    void webViewDidFinishLoad(WebView *webView);

    LabeledTextField *MFtxt_uname() const { return m_uname; }
    LabeledTextField *MFtxt_pass() const { return m_pass; }
    RippleButton *btn_login() const { return m_btnLogin; }
    RippleButton *btn_forget() const { return m_btnForget; }
    RippleButton *btn_register() const { return m_btnRegister; }
    ProgressIndicator *loading() const { return m_loading; }
    WebView *webview() const { return m_webview; }
    QString userNameLabel() const { return strUserNameLabel; }
    bool isWebComplete() const { return webv_comp; }
    bool isApiComplete() const { return api_comp; }

    // The message of an empty field: "<label> را وارد کنید".
    static QString enterMessage(const QString &label);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void buildViews();
    void applyLook();
    void completeLogin();
    AccountHost *host() const;

    QPointer<QObject> m_myVC;
    QString strUserNameLabel;
    bool webv_comp = false;
    bool api_comp = false;
    bool m_renewsSession = false;
    bool m_completed = false;

    AccountLogin *m_login = nullptr;
    WebView *m_webview = nullptr;
    LabeledTextField *m_uname = nullptr;
    LabeledTextField *m_pass = nullptr;
    RippleButton *m_btnLogin = nullptr;
    RippleButton *m_btnForget = nullptr;
    RippleButton *m_btnRegister = nullptr;
    ProgressIndicator *m_loading = nullptr;
};
