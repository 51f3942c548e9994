/*
 * Runs one log-in. login() builds a ProfLogin that the GetData request keeps as its delegate and
 * posts the typed pair. handleResult reads the reply: it shows the toast, stores the session on
 * acceptance, then runs the completion and `ended`. A failed request shows a fixed text and only
 * runs `ended`.
 */
#include "accounts/ProfLogin.h"

#include "accounts/AccountHost.h"
#include "accounts/AccountReplies.h"
#include "accounts/LinkMakerProfRegister.h"
#include "accounts/UserSetting.h"
#include "core/AppSetting.h"
#include "core/GetData.h"
#include "core/PrefSetting.h"
#include "core/Values.h"

ProfLogin::ProfLogin(const QString &uname, const QString &pass, QObject *target, std::function<void()> completion,
    std::function<void()> ended, QObject *page)
    : strUname(uname)
    , strPass(pass)
    , selector(std::move(completion))
    , m_ended(std::move(ended))
    , tar(target)
    , m_page(page)
    , m_hasTarget(target != nullptr)
{
}

void ProfLogin::login(const QString &uname, const QString &pass, QObject *target, std::function<void()> selector,
    std::function<void()> ended, QObject *page)
{
    auto self = std::make_shared<ProfLogin>(uname, pass, target, std::move(selector), std::move(ended), page);
    const LinkMakerProfRegister links;
    auto request = GetData::create();
    request->setGdata_delegate(self);
    request->getByPost(links.getLoginURL(), links.getLoginParms(uname, pass));
}

QString ProfLogin::connectionProblemText()
{
    return QStringLiteral("مشکلی پیش آمده است اتصال اینترنت را چک کنید");
}

void ProfLogin::onCompleteData(const FetchedReply &reply)
{
    handleResult(reply.json);
}

void ProfLogin::onError(int)
{
    AppSetting().showToast(connectionProblemText(), false);
    end();
}

void ProfLogin::end()
{
    if (m_ended && targetAlive())
        m_ended();
}

void ProfLogin::handleResult(const QJsonValue &reply)
{
    // Acceptance needs an object whose "error" reads as the integer 1; a reply such as {"error":0}
    // or a list is a refusal.
    const bool accepted = reply.isObject() && Values::intValue(Values::get(reply, QStringLiteral("error"))) == 1;
    const QString message = AccountReplies::messageOf(reply);
    // A success says nothing when the site says nothing.
    if (!accepted || message != AccountReplies::invalidReplyText())
        AppSetting().showToast(message, false);
    if (!accepted) {
        end();
        return;
    }

    // The secret first: an end before the store's write leaves no session
    // that lacks its password. The stored user is then all new or all old.
    UserSetting().setPassword(strPass);
    // All four keys go out in one write, so a reader of the store never sees a new user name next
    // to the old customer data.
    PrefSetting::Batch()
        .dicKey(QStringLiteral("customer_data"), Values::get(reply, QStringLiteral("customer")))
        .dicKey(QStringLiteral("usermeta"), Values::get(reply, QStringLiteral("meta")))
        .key(QStringLiteral("uname"), strUname)
        .key(QStringLiteral("has_login"), QStringLiteral("YES"))
        .write();

    if (!targetAlive()) {
        // The screen is gone; the page it came from shows the session.
        if (auto *page = dynamic_cast<AccountHost *>(m_page.data()))
            page->refreshRightMenu();
        return;
    }
    if (selector)
        selector();
    end();
}
