#include "core/AppSetting.h"

#include "core/PrefSetting.h"
#include "platform/CookieStore.h"
#include "platform/UserDefaults.h"

#include <QCborValue>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

namespace {

QJsonObject cookieRecord(const QNetworkCookie &c)
{
    QJsonObject o;
    o.insert(QStringLiteral("name"), QString::fromLatin1(c.name().toBase64()));
    o.insert(QStringLiteral("value"), QString::fromLatin1(c.value().toBase64()));
    o.insert(QStringLiteral("domain"), c.domain());
    o.insert(QStringLiteral("path"), c.path());
    o.insert(QStringLiteral("expires"), c.isSessionCookie() ? QJsonValue(QJsonValue::Null)
                                                            : QJsonValue(c.expirationDate().toMSecsSinceEpoch()));
    o.insert(QStringLiteral("secure"), c.isSecure());
    o.insert(QStringLiteral("httpOnly"), c.isHttpOnly());
    o.insert(QStringLiteral("sameSite"), int(c.sameSitePolicy()));
    return o;
}

bool cookieFromRecord(const QJsonValue &v, QNetworkCookie *out)
{
    if (!v.isObject())
        return false;
    const QJsonObject o = v.toObject();
    if (!o.value(QStringLiteral("name")).isString() || !o.value(QStringLiteral("domain")).isString())
        return false;
    QNetworkCookie c(QByteArray::fromBase64(o.value(QStringLiteral("name")).toString().toLatin1()),
                     QByteArray::fromBase64(o.value(QStringLiteral("value")).toString().toLatin1()));
    if (c.name().isEmpty())
        return false;
    c.setDomain(o.value(QStringLiteral("domain")).toString());
    c.setPath(o.value(QStringLiteral("path")).toString());
    const QJsonValue expires = o.value(QStringLiteral("expires"));
    if (expires.isDouble())
        c.setExpirationDate(QDateTime::fromMSecsSinceEpoch(expires.toInteger()));
    c.setSecure(o.value(QStringLiteral("secure")).toBool());
    c.setHttpOnly(o.value(QStringLiteral("httpOnly")).toBool());
    c.setSameSitePolicy(QNetworkCookie::SameSite(o.value(QStringLiteral("sameSite")).toInt()));
    *out = c;
    return true;
}

} // namespace

void AppSetting::saveCookies() const
{
    QJsonArray records;
    for (const QNetworkCookie &c : CookieStore::shared()->cookies())
        records.append(cookieRecord(c));
    UserDefaults &store = UserDefaults::standard();
    store.setValue(QStringLiteral("cookies"), QCborValue(PrefSetting::archive(records)));
    store.synchronize();
}

void AppSetting::loadCookies() const
{
    const QCborValue stored = UserDefaults::standard().value(QStringLiteral("cookies"));
    if (!stored.isByteArray())
        return;
    const QJsonValue records = PrefSetting::unarchive(stored.toByteArray());
    if (!records.isArray())
        return;
    for (const QJsonValue &r : records.toArray()) {
        QNetworkCookie c;
        if (cookieFromRecord(r, &c))
            CookieStore::shared()->putCookie(c);
    }
}
