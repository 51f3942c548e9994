/*
 * Reads a post's dictionary through typed getters and keeps the user's likes and favourites as id
 * arrays in PrefSetting under "like_list" and "fav_list". Likes and visits are also reported to
 * the site by a POST through GetData and LInkMaker; favourites stay local. getMeta turns
 * "Custom_fields" into ObjPostMeta entries and sets each one's sale terms from
 * "zolvex_post_option". escapePictureUrl percent-encodes picture texts for QUrl.
 */
#include "posts/ObjPost.h"

#include "core/AppSetting.h"
#include "core/GetData.h"
#include "core/LInkMaker.h"
#include "core/PrefSetting.h"
#include "core/Values.h"
#include "core/ZVDateConverter.h"
#include "posts/CustomField.h"

#include <QJsonArray>

namespace
{

const QString kLikeList = QStringLiteral("like_list");
const QString kFavList = QStringLiteral("fav_list");

QString stringKey(const PostDictionary &dic, const QString &key)
{
    return ObjPost::textValue(dic.value(key));
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

} // namespace

QString ObjPost::textValue(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return Values::describe(value);
    return QString();
}

int ObjPost::getID() const
{
    return Values::intValue(m_dic.value(QStringLiteral("id")));
}

QString ObjPost::getTitle() const
{
    return stringKey(m_dic, QStringLiteral("Post_title"));
}

QString ObjPost::getContent() const
{
    return stringKey(m_dic, QStringLiteral("Post_content"));
}

QString ObjPost::getAuthor() const
{
    return stringKey(m_dic, QStringLiteral("Post_author"));
}

QString ObjPost::getIndexImage() const
{
    const QJsonValue pic = m_dic.value(QStringLiteral("Post_pic"));
    // A missing, non-string or empty "Post_pic" gives a null QString.
    if (!pic.isString() || pic.toString().isEmpty())
        return QString();
    return pic.toString();
}

QUrl ObjPost::getIndexImageUrl() const
{
    return escapePictureUrl(getIndexImage());
}

QString ObjPost::getPersianTime() const
{
    const QJsonValue date = m_dic.value(QStringLiteral("Post_date"));
    if (!date.isString())
        return QStringLiteral("");
    const ZVDateConverter converter;
    const QDateTime moment
        = converter.convertToNSDateFromString(date.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!moment.isValid())
        return QStringLiteral("");
    // The text is read as "yyyy-MM-dd HH:mm:ss" and shown as a Persian date without the time. A
    // mismatch or a non-string date gives the empty text.
    return converter.convertFromNSDatetoStringWitoutTime(moment);
}

QString ObjPost::getCatsTitle() const
{
    return QStringLiteral("");
}

QString ObjPost::getPostLink() const
{
    return stringKey(m_dic, QStringLiteral("Post_link"));
}

int ObjPost::getLikeCount() const
{
    return Values::intValue(m_dic.value(QStringLiteral("post_like")));
}

QString ObjPost::getVisitCount() const
{
    return stringKey(m_dic, QStringLiteral("post_visit"));
}

QList<ObjPostMeta> ObjPost::getMeta() const
{
    QList<ObjPostMeta> list;
    const QJsonValue fields = m_dic.value(QStringLiteral("Custom_fields"));
    if (!fields.isArray())
        return list;
    const QJsonArray array = fields.toArray();
    for (const QJsonValue &element : array) {
        // Elements that are not objects are skipped, so the list can be shorter than
        // "Custom_fields".
        const CustomField field(element);
        if (!field.isObject())
            continue;
        ObjPostMeta meta;
        meta.setMeta_key(field.metaKey());
        meta.setMeta_type(field.metaType());
        meta.setMeta_title(field.label());
        meta.setMeta_value(field.value());
        meta.setVip(isVIP(meta.meta_key()));
        meta.setSingle(isSingle(meta.meta_key()));
        list.append(meta);
    }
    return list;
}

bool ObjPost::isVIP(const QString &metaKey) const
{
    // The terms sit at zolvex_post_option → meta_sale → the field's meta_key. A field whose key
    // has no terms object is not VIP.
    const QJsonValue entry = Values::get(
        Values::get(m_dic.value(QStringLiteral("zolvex_post_option")), QStringLiteral("meta_sale")), metaKey);
    if (!entry.isObject())
        return false;
    return Values::intValue(entry.toObject().value(QStringLiteral("vip"))) == 1;
}

int ObjPost::isSingle(const QString &metaKey) const
{
    const QJsonValue entry = Values::get(
        Values::get(m_dic.value(QStringLiteral("zolvex_post_option")), QStringLiteral("meta_sale")), metaKey);
    if (!entry.isObject())
        return 0;
    const QJsonObject terms = entry.toObject();
    // Returns the field's "price" only when "single" is non-zero, and 0 otherwise.
    if (Values::intValue(terms.value(QStringLiteral("single"))) == 0)
        return 0;
    return Values::intValue(terms.value(QStringLiteral("price")));
}

std::optional<ObjPostMeta> ObjPost::getIndexMedia() const
{
    const QList<ObjPostMeta> metas = getMeta();
    for (const ObjPostMeta &meta : metas) {
        // Returns the first field of type "music" or "video", in the post's order.
        if (meta.meta_type() == QLatin1String("music") || meta.meta_type() == QLatin1String("video"))
            return meta;
    }
    return std::nullopt;
}

// ---- Stored lists ----

bool ObjPost::listContains(const QString &key, int id)
{
    // Reads the stored array on every call, with no cache.
    const QJsonArray list = PrefSetting().ReadArrKey(key);
    for (const QJsonValue &element : list) {
        if (Values::intValue(element) == id)
            return true;
    }
    return false;
}

bool ObjPost::removeFromList(const QString &key, int id)
{
    const PrefSetting pref;
    const QJsonArray list = pref.ReadArrKey(key);
    QJsonArray kept;
    for (const QJsonValue &element : list) {
        if (Values::intValue(element) != id)
            kept.append(element);
    }
    // Nothing matched, so the stored array is left untouched and false tells callers not to follow
    // up.
    if (kept.size() == list.size())
        return false;
    pref.WriteArrKey(key, kept);
    return true;
}

void ObjPost::appendToList(const QString &key, int id)
{
    const PrefSetting pref;
    QJsonArray list = pref.ReadArrKey(key);
    list.append(id);
    pref.WriteArrKey(key, list);
}

void ObjPost::sendLike(int like, int id)
{
    const LInkMaker links;
    const auto request = GetData::create();
    // like is 1 to add and 0 to remove, together with the post's id.
    request->getByPost(links.getLikeURL(), links.getLikeParms(like, id));
}

bool ObjPost::isLiked() const
{
    const int id = getID();
    return id > 0 && listContains(kLikeList, id);
}

void ObjPost::LikePost() const
{
    const int id = getID();
    // A post without a positive id, or one already liked, is neither stored twice nor reported
    // again.
    if (id <= 0 || listContains(kLikeList, id))
        return;
    appendToList(kLikeList, id);
    sendLike(1, id);
}

void ObjPost::RemoveLikePost() const
{
    const int id = getID();
    // The server hears of an unlike only when the id was actually in the stored list.
    if (id <= 0 || !removeFromList(kLikeList, id))
        return;
    sendLike(0, id);
}

bool ObjPost::isFaved() const
{
    const int id = getID();
    return id > 0 && listContains(kFavList, id);
}

void ObjPost::FavPost() const
{
    const int id = getID();
    if (id <= 0 || listContains(kFavList, id))
        return;
    // Favourites are stored only on the device and are never sent.
    appendToList(kFavList, id);
}

void ObjPost::RemoveFavPost() const
{
    const int id = getID();
    if (id <= 0)
        return;
    removeFromList(kFavList, id);
}

void ObjPost::addVisitCount() const
{
    const int id = getID();
    if (id <= 0)
        return;
    const QJsonValue setting = AppSetting().getValue(QStringLiteral("txt_post_meta_visit"));
    // The visit is skipped only when the setting is an empty string. A missing or non-string
    // setting still sends it.
    if (setting.isString() && setting.toString().isEmpty())
        return;
    const LInkMaker links;
    const auto request = GetData::create();
    request->getByPost(links.getVisitURL(), links.getAddvisitParms(id));
}

// ---- Picture URLs ----

QUrl ObjPost::escapePictureUrl(const QString &text)
{
    if (text.isEmpty())
        return QUrl();
    const QByteArray bytes = text.toUtf8();
    QByteArray escaped;
    escaped.reserve(bytes.size() * 3);
    static const char hex[] = "0123456789ABCDEF";
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        // The '%' of an existing "%XX" escape is copied as it is, not turned into "%25", so an
        // already escaped text is not escaped twice.
        if (c == '%' && i + 2 < bytes.size() && isHexDigit(bytes[i + 1]) && isHexDigit(bytes[i + 2])) {
            escaped.append('%');
            continue;
        }
        if (LInkMaker::standsInUrl(c)) {
            escaped.append(char(c));
            continue;
        }
        // Any other byte becomes %XX. A byte of 0xD8 that standsInUrl rejects gives "%D8": 0xD8 >>
        // 4 is 13 ('D') and 0xD8 & 0x0F is 8.
        escaped.append('%');
        escaped.append(hex[c >> 4]);
        escaped.append(hex[c & 0x0F]);
    }
    // StrictMode makes a text that is still malformed give an invalid QUrl.
    return QUrl::fromEncoded(escaped, QUrl::StrictMode);
}
