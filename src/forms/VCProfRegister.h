#pragma once

#include "core/FetchedReply.h"
#include "platform/navigation/ViewController.h"
#include "platform/widgets/AlertSheet.h"
#include "platform/widgets/AlertSheetInput.h"

#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>

class AccountHost;
class AccountLogin;
class FormElement;
class ProgressIndicator;
class QPushButton;
class RippleButton;
class StackScrollView;
class WebView;

// The registration screen, and in edit mode the profile-edit screen. It has
// no fields of its own: the site's registration form document gives them
// (SettingProfRegister::getFrom), each made into a form element and stacked
// with a separator under it.
//
// Registration mode (opened from the login screen, myVC the main page):
// every element is checked and sent, the shown ones being those whose
// "display_register" is "1". When the document switches SMS on, the value of
// its mobile field is first confirmed with a texted code: the site's reply
// carries the code scrambled (unscrambled by transformString), and a sheet
// with an input asks for it. A confirmed number stays confirmed while the
// field holds it; another number asks for a new code. A created account is
// logged in (the log-in request and the site's web log-in page in a hidden
// web view); as soon as the request has stored the session the main page's
// right side is rebuilt and the navigation returns to its root: nothing
// waits for the page, which goes on loading out of sight. A refused or
// failed log-in leaves the form usable again.
//
// Edit mode (opened from the profile sheet): only the fields whose
// "display_edit" is "1" are shown, checked and sent, with the user's "ID" (a
// number) and stored password; a saved edit replaces the stored user data
// and closes the screen. When the password is not known in this process (no
// secret store kept it across a restart) nothing is sent: the reader is
// asked to log in again and the login screen opens over the form.
//
// Each request has its own reader: a reply is handled as the kind of request
// it answers, and only while that request is the screen's newest one (a
// superseded reply, or one for a screen that has gone, is dropped). The code
// is kept in memory only and never logged. Main thread only; the screen owns
// its views and elements.
class VCProfRegister : public ViewController
{
    Q_OBJECT
    Q_PROPERTY(QObject *myVC READ myVC WRITE setMyVC)
    Q_PROPERTY(bool isEditMode READ isEditMode WRITE setIsEditMode)
public:
    enum class RequestKind { Sms, Register, Edit };

    // The scramble of the SMS code, shared with the site's SMS route.
    static constexpr ushort SmsCodeKey = 5;

    explicit VCProfRegister(QWidget *parent = nullptr);
    ~VCProfRegister() override;

    QObject *myVC() const { return m_myVC; }
    void setMyVC(QObject *page) { m_myVC = page; }
    bool isEditMode() const { return m_isEditMode; }
    void setIsEditMode(bool editMode) { m_isEditMode = editMode; }

    void clickSubmit();
    void clickHideKB();
    // Checks the elements in form order, passes the SMS gate, sends the
    // registration or edit request.
    void BuildRequest();

    // Each UTF-16 unit XOR SmsCodeKey, each result one 8-bit character.
    static QString transformString(const QString &text);
    // The toast of an edit whose password is not known in this process.
    static QString renewLoginText();

    // A reply or a failure of the request numbered `request`.
    void handleReply(RequestKind kind, int request, const FetchedReply &reply);
    void handleFailure(int request);

    // The elements that are checked and sent, in form order.
    QList<FormElement *> elements() const { return m_arrFE; }
    StackScrollView *linearLayoutView() const { return m_linearLayoutView; }
    RippleButton *btnSubmit() const { return m_btnSubmit; }
    QPushButton *btnHideKB() const { return m_btnHideKB; }
    ProgressIndicator *loading() const { return m_loading; }
    WebView *webviewLogin() const { return m_webviewLogin; }
    AlertSheet *alert() const { return m_alert; }
    AlertSheetInput *textViewCode() const { return m_textViewCode; }
    // The number whose code was confirmed; empty while none is.
    QString verifiedMobile() const { return m_verifiedMobile; }
    // The number of the newest request (its reply is the one handled).
    int lastRequest() const { return m_lastRequest; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void buildViews();
    void BuildForm();
    void addToForm(QWidget *view);
    void addToFormNoSep(QWidget *view);
    bool collectValues(QList<QPair<QString, QString>> &pairs) const;
    void sendSMS(const QString &mobile);
    void post(RequestKind kind, const QString &url, const QString &body);
    void setBusy(bool busy);
    void handleSMSResult(const QJsonValue &document);
    void showCodeSheet();
    void confirmSmsCode();
    void handleRegisterResult(const QJsonValue &document);
    void handleEditResult(const QJsonValue &document);
    void autoLogin();
    void onLogedin();
    void completeLogin();
    void keepLoginPageLoading();
    void openLoginToRenew();
    AccountHost *host() const;

    QPointer<QObject> m_myVC;
    bool m_isEditMode = false;

    QJsonArray m_arrForm;
    QList<FormElement *> m_arrFE;
    int m_lastRequest = 0;
    QString m_strSMSCode;
    QString m_smsMobile; // the number the last code was sent to
    QString m_verifiedMobile;
    QString m_uname;
    QString m_pass;

    StackScrollView *m_linearLayoutView = nullptr;
    RippleButton *m_btnSubmit = nullptr;
    QPushButton *m_btnHideKB = nullptr;
    ProgressIndicator *m_loading = nullptr;
    WebView *m_webviewLogin = nullptr;
    AccountLogin *m_autoLogin = nullptr;
    QPointer<AlertSheet> m_alert;
    QPointer<AlertSheetInput> m_textViewCode;
};
