#pragma once

#include "core/GetDataDelegate.h"

#include <QPointer>
#include <QString>

class ProgressIndicator;
class QWidget;

// Password recovery: asks the site to send the user a new password, by SMS
// when the registration form has SMS verification on, else by e-mail, and
// tells the reader the outcome in a short toast. The reply is read the way
// of the request that was sent, whatever the form says by then.
//
// The request owns this object until its reply has been handled, so the
// recovery finishes even when the login screen is gone; the indicator and
// the button are watched, not held. The button that started the request
// stays disabled until its answer (or failure), so that one press sends
// one request: every recovery makes a new password on the site.
class ProfForgetPassword : public GetDataDelegate
{
public:
    enum class Channel { Sms, Email };

    // Sends the request and shows the indicator; returns at once.
    static void newPassword(const QString &userName, ProgressIndicator *loading, QWidget *button = nullptr);

    void onCompleteData(const FetchedReply &reply) override;
    void onError(int code) override;

    // The SMS reply: {"result": {"status", "msg"}}.
    static void handleSMSResult(const QJsonValue &document);
    // The e-mail reply: the plain text "1" on success.
    static void handleEmeilResult(const QString &text);

private:
    void hideIndicator();

    QPointer<ProgressIndicator> loadingV;
    QPointer<QWidget> m_button;
    Channel m_channel = Channel::Email;
};
