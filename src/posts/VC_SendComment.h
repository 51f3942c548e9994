#pragma once

#include "core/GetDataDelegate.h"
#include "platform/navigation/ViewController.h"

class GetData;
class LabeledTextField;
class ProgressIndicator;
class QPlainTextEdit;
class QScrollArea;
class ScrollIndicator;
class RippleButton;

// The comment form: name, e-mail and the comment's text, sent to the site
// for post_id with one GET. The comment list opens it with the segue
// "goSendComment" and sets post_id before it loads.
//
// The fields are not checked: empty fields go as empty texts. While a send
// is outstanding the send button does nothing, so quick taps send one
// comment. A comment counts as sent only when the site answers with a 2xx
// status and does not refuse it: then the long toast "نظر شما ثبت و پس از
// بازبینی منتشر میشود" and the form pops. A reply whose "success" reads
// false (AccountReplies::isTrue: false, 0, "0", "false") is a refusal, and
// so is a bare reply that reads false by the same rule ("0", false, "\"0\"",
// a list whose first element refuses); a reply with no "success" at all is
// not. A refusal shows its "error" text (as plain text) or, without one,
// "خطایی پیش آمده است" as a long toast. A refusal, any other status, or no
// answer keeps the form and the typed texts and lets the reader send again.
//
// The screen owns its fetcher: a reply that arrives after the form has gone
// is dropped with it.
class VC_SendComment : public ViewController, public GetDataDelegate
{
    Q_OBJECT
    Q_PROPERTY(int post_id READ post_id WRITE setPost_id)
public:
    static constexpr int ContentHeight = 700;

    explicit VC_SendComment(QWidget *parent = nullptr);
    ~VC_SendComment() override;

    int post_id() const { return m_postId; }
    void setPost_id(int postId) { m_postId = postId; }

    // The send button's action.
    void send();
    // Hides the keyboard: no field keeps the focus.
    void clickHKB();
    void setAppreance();

    // Whether a send is waiting for its answer.
    bool isSending() const { return m_sending; }

    // GetDataDelegate
    void onCompleteData(const FetchedReply &reply) override;
    void onError(int code) override;

    LabeledTextField *txtName() const { return m_txtName; }
    LabeledTextField *txtEmail() const { return m_txtEmail; }
    QPlainTextEdit *txtMSG() const { return m_txtMSG; }
    RippleButton *btn_send() const { return m_btnSend; }
    ProgressIndicator *loading() const { return m_loading; }
    QScrollArea *scrollview() const { return m_scrollview; }

protected:
    void viewDidLoad() override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Keeps the form and its texts; tells the reader the site's own message,
    // or the fixed failure text without one.
    void failed(const QString &siteMessage = QString());

    int m_postId = 0;
    bool m_sending = false;
    GetData *m_gd = nullptr;
    QScrollArea *m_scrollview = nullptr;
    ScrollIndicator *m_indicator = nullptr;
    QWidget *m_form = nullptr;
    LabeledTextField *m_txtName = nullptr;
    LabeledTextField *m_txtEmail = nullptr;
    QPlainTextEdit *m_txtMSG = nullptr;
    RippleButton *m_btnSend = nullptr;
    ProgressIndicator *m_loading = nullptr;
};
