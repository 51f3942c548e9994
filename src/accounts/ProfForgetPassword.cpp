/*
 * Each call sends one password-recovery request through a GetData that holds this object as its
 * delegate. The SMS or e-mail route is chosen from the stored registration form at send time. On
 * the reply or an error, the indicator and the button are restored first; a reply is then read by
 * that same route.
 */
#include "accounts/ProfForgetPassword.h"

#include "accounts/AccountReplies.h"
#include "accounts/LinkMakerProfRegister.h"
#include "accounts/SettingProfRegister.h"
#include "core/AppSetting.h"
#include "core/GetData.h"
#include "core/Values.h"
#include "platform/widgets/ProgressIndicator.h"

#include <QWidget>

#include <memory>

void ProfForgetPassword::newPassword(const QString &userName, ProgressIndicator *loading, QWidget *button)
{
    auto self = std::make_shared<ProfForgetPassword>();
    self->loadingV = loading;
    self->m_button = button;
    // The channel is fixed here and kept for the reply, so a form that changes meanwhile cannot
    // switch how the reply is read.
    self->m_channel = SettingProfRegister().smsEnabled() ? Channel::Sms : Channel::Email;

    const LinkMakerProfRegister links;
    const QString url
        = self->m_channel == Channel::Sms ? links.getForgetURLSMS(userName) : links.getForgetURLEmail(userName);
    auto request = GetData::create();
    // After this function returns, the request holds the only shared pointer, so self lives as
    // long as the request keeps its delegate.
    request->setGdata_delegate(self);
    request->get(url);
    if (loading)
        loading->show();
    if (button)
        button->setEnabled(false);
}

void ProfForgetPassword::hideIndicator()
{
    if (loadingV)
        loadingV->hide();
    if (m_button)
        m_button->setEnabled(true);
}

void ProfForgetPassword::onCompleteData(const FetchedReply &reply)
{
    hideIndicator();
    if (m_channel == Channel::Sms)
        handleSMSResult(reply.json);
    else
        handleEmeilResult(reply.text);
}

void ProfForgetPassword::onError(int)
{
    hideIndicator();
}

void ProfForgetPassword::handleSMSResult(const QJsonValue &document)
{
    const QJsonValue result = Values::get(document, QStringLiteral("result"));
    if (AccountReplies::isTrue(Values::get(result, QStringLiteral("status"))))
        AppSetting().showToast(QStringLiteral("تغییر رمز برای شما پیامک شد"), false);
    else
        AppSetting().showToast(AccountReplies::messageOf(result), false);
}

void ProfForgetPassword::handleEmeilResult(const QString &text)
{
    // Any text other than exactly "1", including an empty or whitespace-padded reply, counts as an
    // unknown user.
    if (text == QLatin1String("1"))
        AppSetting().showToast(QStringLiteral("رمز عبور جدید ایمیل شد"), false);
    else
        AppSetting().showToast(QStringLiteral("نام کاربری وجود ندارد"), false);
}
