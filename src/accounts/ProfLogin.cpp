#include "accounts/ProfLogin.h"

#include "accounts/AccountReplies.h"
#include "accounts/LinkMakerProfRegister.h"
#include "accounts/UserSetting.h"
#include "core/AppSetting.h"
#include "core/GetData.h"
#include "core/ParseData.h"
#include "core/PrefSetting.h"
#include "core/Values.h"

ProfLogin::ProfLogin(const QString &uname, const QString &pass, QObject *target, std::function<void()> completion)
    : strUname(uname)
    , strPass(pass)
    , selector(std::move(completion))
    , tar(target)
    , m_hasTarget(target != nullptr)
{
}

void ProfLogin::login(const QString &uname, const QString &pass, QObject *target, std::function<void()> selector)
{
    auto self = std::make_shared<ProfLogin>(uname, pass, target, std::move(selector));
    const LinkMakerProfRegister links;
    auto request = GetData::create();
    request->setGdata_delegate(self);
    request->getByPost(links.getLoginURL(), links.getLoginParms(uname, pass));
}

QString ProfLogin::connectionProblemText()
{
    return QStringLiteral("مشکلی پیش آمده است اتصال اینترنت را چک کنید");
}

void ProfLogin::onCompleteData(const QByteArray &, const QString &str_data)
{
    handleResult(str_data);
}

void ProfLogin::onError(int)
{
    AppSetting().showToast(connectionProblemText(), false);
}

void ProfLogin::handleResult(const QString &text)
{
    const QJsonValue reply = ParseData().toDic(text);
    AppSetting().showToast(AccountReplies::messageOf(reply), false);
    if (!reply.isObject() || Values::intValue(Values::get(reply, QStringLiteral("error"))) != 1)
        return;

    const PrefSetting pref;
    pref.WriteDicKey(QStringLiteral("customer_data"), Values::get(reply, QStringLiteral("customer")));
    pref.WriteDicKey(QStringLiteral("usermeta"), Values::get(reply, QStringLiteral("meta")));
    UserSetting().setPassword(strPass);
    pref.WriteKey(QStringLiteral("uname"), strUname);
    pref.WriteKey(QStringLiteral("has_login"), QStringLiteral("YES"));

    if (m_hasTarget && !tar)
        return; // the screen is gone
    if (selector)
        selector();
}
