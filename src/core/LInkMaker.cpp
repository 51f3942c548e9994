/*
 * Builds the site's request URLs and their "in" parameter texts, all of them as strings. Every
 * builder starts from getBaseUrl(), which is read again at each call. Parameter objects are
 * written to JSON by ParseData::dic2Json and then percent-encoded. GET builders pass their route
 * prefix and JSON to getUrlWithIn(), and POST bodies come from inBody(). Both end in
 * encodeBytes(), which differs only by the rule that keeps a byte.
 */
#include "core/LInkMaker.h"

#include "core/ParseData.h"
#include "core/PrefSetting.h"
#include "core/ServiceRoots.h"
#include "core/Values.h"
#include "platform/store/Bundle.h"

#include <QJsonObject>

#include <cstring>

namespace
{

const char HexDigits[] = "0123456789ABCDEF";

bool isAlnum(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// RFC 2396 unreserved and reserved characters.
bool keptInComponent(unsigned char c)
{
    return isAlnum(c) || c == '-' || c == '_' || c == '.' || c == '~';
}

// Works on UTF-8 bytes, so one non-ASCII letter becomes several escapes: "é" is the bytes C3 A9
// and is written "%C3%A9", and a space is written "%20". Each escape is three characters, so
// reserving three per byte covers the worst case. The high nibble (c >> 4) and the low nibble (c &
// 0xF) index the upper-case digit table.
QString encodeBytes(const QString &text, bool (*keep)(unsigned char))
{
    const QByteArray utf8 = text.toUtf8();
    QString out;
    out.reserve(utf8.size() * 3);
    for (char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        if (keep(c)) {
            out.append(QLatin1Char(char(c)));
        } else {
            out.append(u'%');
            out.append(QLatin1Char(HexDigits[c >> 4]));
            out.append(QLatin1Char(HexDigits[c & 0xF]));
        }
    }
    return out;
}

// Used where the site expects numbers as decimal texts, so 42 is sent as the JSON string "42"
// rather than the number 42.
QString decimal(int value)
{
    return QString::number(value);
}

} // namespace

QString LInkMaker::getBaseUrl() const
{
    // In test mode the root comes from the preference store, and any kind stored there is turned
    // into text by Values::describe.
    if (Bundle::isTestMode())
        return Values::describe(PrefSetting().ReadKey(QStringLiteral("base_url")));
    return ServiceRoots::site() + u'/';
}

QString LInkMaker::getSetting() const
{
    return getBaseUrl() + QStringLiteral("/?setting");
}

QString LInkMaker::getAppost() const
{
    return getBaseUrl() + QStringLiteral("/?appost");
}

QString LInkMaker::getCats() const
{
    return getBaseUrl() + QStringLiteral("/?cats");
}

QString LInkMaker::getPostLink() const
{
    return getBaseUrl() + QStringLiteral("/wp-json/zolvex/api/v1/post/get");
}

QString LInkMaker::getLikeURL() const
{
    return getBaseUrl() + QStringLiteral("/wp-json/zolvex/api/v1/post/like");
}

QString LInkMaker::getVisitURL() const
{
    return getBaseUrl() + QStringLiteral("/wp-json/zolvex/api/v1/post/visit");
}

QString LInkMaker::getUploadImageURL() const
{
    return getBaseUrl() + QStringLiteral("/?zolvex_upload_base64");
}

QString LInkMaker::getDemoApps() const
{
    return ServiceRoots::services() + QStringLiteral("/panel/api/get_ios_demo");
}

QString LInkMaker::getTestUrl() const
{
    return ServiceRoots::services() + QStringLiteral("/panel/api/geturl");
}

// Empty inputs are omitted but never written as null. For example, page 2, count 10 and only sort
// "date" give {"filter": {}, "page": 2, "count": 10, "sort": "date"}, pretty-printed and then
// encoded behind "in=".
QString LInkMaker::getPostParms(int page, int count, const QString &serach, const QJsonArray &post_id,
    const QJsonArray &cat_id, const QJsonArray &tag, const QString &sort) const
{
    QJsonObject filter;
    if (!serach.isEmpty())
        filter.insert(QStringLiteral("search"), serach);
    if (!post_id.isEmpty())
        filter.insert(QStringLiteral("post_id"), post_id);
    if (!cat_id.isEmpty())
        filter.insert(QStringLiteral("cat_id"), cat_id);
    if (!tag.isEmpty())
        filter.insert(QStringLiteral("tag"), tag);

    QJsonObject outer;
    outer.insert(QStringLiteral("filter"), filter);
    if (!sort.isEmpty())
        outer.insert(QStringLiteral("sort"), sort);
    outer.insert(QStringLiteral("page"), page);
    outer.insert(QStringLiteral("count"), count);
    return inBody(dicToJsonString(outer));
}

QString LInkMaker::getLikeParms(int like, int postID) const
{
    const QJsonObject o { { QStringLiteral("post_id"), postID }, { QStringLiteral("like"), like } };
    return inBody(ParseData().dic2Json(o));
}

QString LInkMaker::getAddvisitParms(int postId) const
{
    const QJsonObject o { { QStringLiteral("post_id"), postId } };
    return inBody(ParseData().dic2Json(o));
}

QString LInkMaker::getUploadImageParm(const QString &base64) const
{
    // Base64 may contain "+", "/" and "=", which inValue() then writes as "%2B", "%2F" and "%3D",
    // so the padding and plus signs survive form decoding.
    return inBody(QStringLiteral("{\"base\":\"%1\"}").arg(base64));
}

// Unlike getPost(), all three values go out as decimal texts.
QString LInkMaker::getComments(int postId, int count, int last_count) const
{
    const QJsonObject o { { QStringLiteral("Post_id"), decimal(postId) }, { QStringLiteral("Count"), decimal(count) },
        { QStringLiteral("LastCount"), decimal(last_count) } };
    return getUrlWithIn(getBaseUrl() + QStringLiteral("/?gcomments&in="), ParseData().dic2Json(o));
}

QString LInkMaker::sendComments(
    const QString &email, const QString &name, const QString &comment, const QString &pid, const QString &parent) const
{
    const QJsonObject o { { QStringLiteral("comment_author_email"), email }, { QStringLiteral("comment_author"), name },
        { QStringLiteral("comment_content"), comment }, { QStringLiteral("comment_post_id"), pid },
        { QStringLiteral("comment_parent"), parent } };
    return getUrlWithIn(getBaseUrl() + QStringLiteral("/?scomments&in="), dicToJsonString(o));
}

QString LInkMaker::getPost(int count, int last_count) const
{
    const QJsonObject o { { QStringLiteral("Count"), count }, { QStringLiteral("LastCount"), last_count } };
    return getUrlWithIn(getBaseUrl() + QStringLiteral("/?gpost&in="), ParseData().dic2Json(o));
}

QString LInkMaker::getPostByID(int postId) const
{
    const QJsonObject o { { QStringLiteral("post_id"), decimal(postId) } };
    return getUrlWithIn(getBaseUrl() + QStringLiteral("/?apost&in="), ParseData().dic2Json(o));
}

QString LInkMaker::getPostByCat(int catId, int count, int last_count) const
{
    const QJsonObject o { { QStringLiteral("Cat"), decimal(catId) }, { QStringLiteral("Count"), decimal(count) },
        { QStringLiteral("LastCount"), decimal(last_count) } };
    return getUrlWithIn(getBaseUrl() + QStringLiteral("/?gpostcat&in="), ParseData().dic2Json(o));
}

QString LInkMaker::getPostByPhrase(const QString &phrase) const
{
    const QJsonObject o { { QStringLiteral("search"), phrase } };
    return getUrlWithIn(getBaseUrl() + QStringLiteral("/?search&in="), ParseData().dic2Json(o));
}

QString LInkMaker::dicToJsonString(const QJsonValue &object) const
{
    return ParseData().dic2Json(object);
}

bool LInkMaker::standsInUrl(unsigned char c)
{
    // The zero check is needed because std::strchr also matches the terminating NUL, which would
    // otherwise let a zero byte pass unescaped.
    return isAlnum(c) || (c != 0 && std::strchr("-_.!~*'();/?:@&=+$,", c) != nullptr);
}

QString LInkMaker::escapeUrl(const QString &url)
{
    return encodeBytes(url, standsInUrl);
}

QString LInkMaker::percentEncode(const QString &text, bool (*keep)(unsigned char))
{
    return encodeBytes(text, keep);
}

QString LInkMaker::inValue(const QString &text)
{
    return encodeBytes(text, keptInComponent);
}

QString LInkMaker::inValueOfJson(const QString &json)
{
    // Only a null text (the dic2Json failure) becomes "(null)". An empty but non-null text stays
    // empty, giving "in=" with nothing after it.
    return inValue(json.isNull() ? QStringLiteral("(null)") : json);
}

QString LInkMaker::inBody(const QString &json)
{
    return QStringLiteral("in=") + inValueOfJson(json);
}

QString LInkMaker::getUrlWithIn(const QString &prefix, const QString &json)
{
    // The prefix's "?", "&" and "=" are in standsInUrl(), so they stay as they are; only the JSON
    // part gets the stricter component encoding.
    return escapeUrl(prefix) + inValueOfJson(json);
}
