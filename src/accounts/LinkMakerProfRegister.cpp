/*
 * Turns account actions into URLs and request bodies: each route is appended to LInkMaker's base
 * URL, and the parameters become one JSON object that LInkMaker places into "in", either as a POST
 * body (inBody) or appended to a GET URL (getUrlWithIn). Objects with arbitrary members go through
 * ParseData::dic2Json. Fixed text-only objects are built by textObject, whose values pass through
 * jsonStringContent. The web log-in page instead carries its object as Base64 in "api_key".
 */
#include "accounts/LinkMakerProfRegister.h"

#include "core/LInkMaker.h"
#include "core/ParseData.h"

namespace
{

QString base()
{
    return LInkMaker().getBaseUrl();
}

} // namespace

QString LinkMakerProfRegister::getRegisterFrom() const
{
    return base() + QStringLiteral("/zolvex/get_register_form");
}

QString LinkMakerProfRegister::getSMSURL() const
{
    return base() + QStringLiteral("/zolvex/register_sms");
}

QString LinkMakerProfRegister::getSMSParm(const QString &mobile) const
{
    return LInkMaker::inBody(textObject({ { "mobile", mobile } }));
}

QString LinkMakerProfRegister::getRegisterURL() const
{
    return base() + QStringLiteral("/zolvex/register");
}

QString LinkMakerProfRegister::getEditURL() const
{
    return base() + QStringLiteral("/zolvex/user_edit");
}

QString LinkMakerProfRegister::getRegisterAndEditParms(const QJsonObject &fields) const
{
    // Serializing the fields is left to ParseData, so member order and number formatting follow it
    // rather than textObject's fixed layout.
    return LInkMaker::inBody(ParseData().dic2Json(fields));
}

QString LinkMakerProfRegister::getForgetURLSMS(const QString &userName) const
{
    return LInkMaker::getUrlWithIn(
        base() + QStringLiteral("/zolvex/generate_password?in="), textObject({ { "username", userName } }));
}

QString LinkMakerProfRegister::getForgetURLEmail(const QString &userName) const
{
    // The e-mail route uses the key "user_name" and the SMS route uses "username"; keep each one
    // as it is when changing either.
    return LInkMaker::getUrlWithIn(
        base() + QStringLiteral("/?zaff_forget&in="), textObject({ { "user_name", userName } }));
}

QString LinkMakerProfRegister::getLoginURL() const
{
    return base() + QStringLiteral("//zolvex/login_register_form");
}

QString LinkMakerProfRegister::getLoginParms(const QString &userName, const QString &pass) const
{
    return LInkMaker::inBody(textObject({ { "user_name", userName }, { "password", pass } }));
}

QString LinkMakerProfRegister::getChangePass(
    const QString &userName, const QString &passold, const QString &passnew) const
{
    const QJsonObject o { { QStringLiteral("user_name"), userName }, { QStringLiteral("old_pass"), passold },
        { QStringLiteral("new_pass"), passnew } };
    return LInkMaker::getUrlWithIn(base() + QStringLiteral("/?zaff_changepass&in="), ParseData().dic2Json(o));
}

QString LinkMakerProfRegister::getLoginWebView(const QString &userName, const QString &pass) const
{
    // The Base64 text may hold "+", "/" and "=", so inValue encodes it as a query value after the
    // escaped prefix.
    const QString key = encodeStringTo64(textObject({ { "username", userName }, { "password", pass } }));
    return LInkMaker::escapeUrl(base() + QStringLiteral("/?zolvex_login_web_view&api_key=")) + LInkMaker::inValue(key);
}

QString LinkMakerProfRegister::getLogoutWebView() const
{
    return base() + QStringLiteral("/?zolvex_logout_web_view");
}

QString LinkMakerProfRegister::getUsersURL() const
{
    return base() + QStringLiteral("/?zolvex_filter_user");
}

QString LinkMakerProfRegister::getUsersParm(const QJsonObject &filter, int page, int count) const
{
    // An empty filter is sent as the empty text, not as {}: page 2 and count 20 with no filter
    // give user_meta "", page 2 and count 20.
    const QJsonObject o { { QStringLiteral("user_meta"),
                              filter.isEmpty() ? QJsonValue(QString()) : QJsonValue(filter) },
        { QStringLiteral("page"), page }, { QStringLiteral("count"), count } };
    return LInkMaker::inBody(ParseData().dic2Json(o));
}

QString LinkMakerProfRegister::encodeStringTo64(const QString &text)
{
    // Base64 output is pure ASCII, so reading it back through fromLatin1 is exact.
    return QString::fromLatin1(text.toUtf8().toBase64());
}

QString LinkMakerProfRegister::jsonStringContent(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            out += QStringLiteral("\\\"");
            break;
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out;
}

QString LinkMakerProfRegister::textObject(std::initializer_list<std::pair<const char *, QString>> members)
{
    QString out = QStringLiteral("{");
    // Commas go only between members; an empty list gives {}.
    bool first = true;
    for (const auto &[name, value] : members) {
        if (!first)
            out += u',';
        first = false;
        // Member names are taken as Latin-1 and are not escaped, so they must be plain ASCII
        // without quotes or backslashes; only the values go through jsonStringContent.
        out += u'"' + QLatin1String(name) + QStringLiteral("\":\"") + jsonStringContent(value) + u'"';
    }
    return out + u'}';
}
