#pragma once

#include "core/GetDataDelegate.h"
#include "platform/navigation/ViewController.h"

#include <QPointer>
#include <QString>

class GetData;
class LabeledTextField;
class ProgressIndicator;
class QPushButton;
class RippleButton;
class StackScrollView;

// The password change: e-mail, current password and the new password
// twice. Every press checks all three (each field shows or clears its own
// error line) and sends the change only when all pass. On the site's "1"
// (surrounding white space ignored) the reader is told, the new password
// becomes the session's password when the changed account is the
// session's own (its e-mail or user name), and the screen closes; any
// other reply leaves the screen as it was. One change at a time: the
// button stays disabled until the request has answered, and the reply
// stores the password its own request sent.
class VCChangePass : public ViewController, public GetDataDelegate
{
    Q_OBJECT
public:
    explicit VCChangePass(QWidget *parent = nullptr);
    ~VCChangePass() override;

    void clickChange();
    void hideKB();

    void onCompleteData(const FetchedReply &reply) override;
    void onError(int code) override;

    LabeledTextField *txtEmail() const { return m_email; }
    LabeledTextField *txtCPass() const { return m_current; }
    LabeledTextField *txtPass() const { return m_pass; }
    LabeledTextField *txtPass2() const { return m_pass2; }
    RippleButton *btnChange() const { return m_btnChange; }
    ProgressIndicator *loading() const { return m_loading; }
    StackScrollView *form() const { return m_form; }

protected:
    void viewDidLoad() override;

private:
    void buildViews();
    void prepareFontColors();
    void setLinerForm();
    void fitFields();
    bool isSessionAccount(const QString &name) const;
    void setRequestOut(bool out);

    QWidget *m_viewHolder = nullptr;
    StackScrollView *m_form = nullptr;
    LabeledTextField *m_email = nullptr;
    LabeledTextField *m_current = nullptr;
    LabeledTextField *m_pass = nullptr;
    LabeledTextField *m_pass2 = nullptr;
    RippleButton *m_btnChange = nullptr;
    QPushButton *m_btnHideKB = nullptr;
    ProgressIndicator *m_loading = nullptr;
    GetData *m_getData = nullptr;
    // The change in flight: the account it names and the new password.
    QString m_sentName;
    QString m_sentPassword;
    bool m_requestOut = false;
};
