/*
 * Builds the URLs and bodies of the paid-content API from LInkMaker's base URL and fixed routes.
 * The payment pages carry a hand-built JSON object from LinkMakerProfRegister::textObject as the
 * "in" query value. The user-information request carries its object in a POST body through
 * LInkMaker::inBody. Nothing is sent or stored here.
 */
#include "accounts/LinkMakerFileShop.h"

#include "accounts/LinkMakerProfRegister.h"
#include "core/LInkMaker.h"

namespace
{

QString base()
{
    return LInkMaker().getBaseUrl();
}

// The payment page: the route and "in=" escaped as a whole behind the
// unescaped base URL, then the JSON text as the value of "in".
QString paymentUrl(const QString &json)
{
    return base() + LInkMaker::escapeUrl(QStringLiteral("/zolvex/meta_sale_pay?in=")) + LInkMaker::inValueOfJson(json);
}

} // namespace

QString LinkMakerFileShop::getSetting() const
{
    return base() + QStringLiteral("/zolvex/meta_sale_setting");
}

QString LinkMakerFileShop::getUserInfoURL() const
{
    // Unlike getSetting, the base URL and the route go through escapeUrl together.
    return LInkMaker::escapeUrl(base() + QStringLiteral("/zolvex/meta_sale_uinfo"));
}

QString LinkMakerFileShop::getUserInfoParms(const QString &userName) const
{
    return LInkMaker::inBody(LinkMakerProfRegister::textObject({ { "username", userName } }));
}

QString LinkMakerFileShop::getVipPaymentURL(const QString &userName, const QString &serviceID) const
{
    // Members go out in the order written, so a user name a"b gives "username":"a\"b" inside the
    // object, the quote escaped by textObject.
    return paymentUrl(LinkMakerProfRegister::textObject({ { "gateway", QStringLiteral("zarinpal") },
        { "username", userName }, { "type", QStringLiteral("subscript") }, { "subscript_id", serviceID } }));
}

QString LinkMakerFileShop::getSinglePaymentURL(
    const QString &userName, const QString &postID, const QString &metaKey) const
{
    return paymentUrl(LinkMakerProfRegister::textObject({ { "gateway", QStringLiteral("zarinpal") },
        { "username", userName }, { "type", QStringLiteral("single") }, { "post", postID }, { "meta_key", metaKey } }));
}
