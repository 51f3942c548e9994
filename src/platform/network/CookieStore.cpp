/*
 * Makes Qt's cookie jar one process-wide store that signals each successful insertion and
 * deletion. It also converts cookies to and from JSON records and leaves out the cookies of
 * withheld hosts when asked for the set to archive. putCookie and removeAll both go through the
 * overridden insertCookie and deleteCookie, so their changes are signalled.
 */
#include "platform/network/CookieStore.h"

#include <algorithm>

#include <QDateTime>
#include <QJsonObject>

CookieStore::CookieStore(QObject *parent)
    : QNetworkCookieJar(parent)
{
}

CookieStore *CookieStore::shared()
{
    static CookieStore *store = new CookieStore; // never destroyed: outlives every user
    return store;
}

void CookieStore::putCookie(const QNetworkCookie &cookie)
{
    // Qt's insertCookie refuses a cookie whose name, domain and path already exist; updateCookie
    // then replaces it.
    if (!insertCookie(cookie))
        updateCookie(cookie);
}

void CookieStore::removeAll()
{
    // Copied first, because each deleteCookie changes the jar's list.
    const auto all = allCookies();
    for (const QNetworkCookie &c : all)
        deleteCookie(c);
}

QList<QNetworkCookie> CookieStore::cookiesForArchive() const
{
    QList<QNetworkCookie> kept;
    for (const QNetworkCookie &c : allCookies()) {
        // A withheld host drops cookies of its own domain and its parent domains. Withholding
        // "shop.example.org" drops ".example.org" but keeps "img.shop.example.org".
        const bool withheld = std::any_of(m_withheldHosts.cbegin(), m_withheldHosts.cend(),
            [&c](const QString &host) { return isCookieOfHost(c, host); });
        if (!withheld)
            kept.append(c);
    }
    return kept;
}

void CookieStore::withholdHostFromArchive(const QString &host)
{
    // Empty hosts and case-insensitive duplicates are skipped, so one release removes the host.
    if (!host.isEmpty() && !m_withheldHosts.contains(host, Qt::CaseInsensitive))
        m_withheldHosts.append(host);
}

void CookieStore::releaseHostFromArchive(const QString &host)
{
    // Removes every case-insensitive match.
    m_withheldHosts.removeIf([&host](const QString &h) { return h.compare(host, Qt::CaseInsensitive) == 0; });
}

bool CookieStore::isCookieOfHost(const QNetworkCookie &cookie, const QString &host)
{
    QString domain = cookie.domain();
    // The leading dot is stripped, so ".example.org" and "example.org" match the same hosts.
    if (domain.startsWith(u'.'))
        domain.remove(0, 1);
    if (domain.isEmpty() || host.isEmpty())
        return false;
    return host.compare(domain, Qt::CaseInsensitive) == 0 || host.endsWith(u'.' + domain, Qt::CaseInsensitive);
}

bool CookieStore::insertCookie(const QNetworkCookie &cookie)
{
    // Emits only when the jar accepted the cookie.
    const bool ok = QNetworkCookieJar::insertCookie(cookie);
    if (ok)
        emit cookieAdded(cookie);
    return ok;
}

bool CookieStore::deleteCookie(const QNetworkCookie &cookie)
{
    const bool ok = QNetworkCookieJar::deleteCookie(cookie);
    if (ok)
        emit cookieRemoved(cookie);
    return ok;
}

QJsonObject CookieStore::toRecord(const QNetworkCookie &c)
{
    QJsonObject o;
    // Base64, because a name or value is raw bytes and need not be valid text.
    o.insert(QStringLiteral("name"), QString::fromLatin1(c.name().toBase64()));
    o.insert(QStringLiteral("value"), QString::fromLatin1(c.value().toBase64()));
    o.insert(QStringLiteral("domain"), c.domain());
    o.insert(QStringLiteral("path"), c.path());
    // A session cookie's expiry is null, and fromRecord leaves such a cookie without a date.
    o.insert(QStringLiteral("expires"),
        c.isSessionCookie() ? QJsonValue(QJsonValue::Null) : QJsonValue(c.expirationDate().toMSecsSinceEpoch()));
    o.insert(QStringLiteral("secure"), c.isSecure());
    o.insert(QStringLiteral("httpOnly"), c.isHttpOnly());
    // The policy is kept as its enum's integer value.
    o.insert(QStringLiteral("sameSite"), int(c.sameSitePolicy()));
    return o;
}

bool CookieStore::fromRecord(const QJsonValue &v, QNetworkCookie *out)
{
    if (!v.isObject())
        return false;
    const QJsonObject o = v.toObject();
    // value and path need not be strings. A missing value decodes to an empty one.
    if (!o.value(QStringLiteral("name")).isString() || !o.value(QStringLiteral("domain")).isString())
        return false;
    QNetworkCookie c(QByteArray::fromBase64(o.value(QStringLiteral("name")).toString().toLatin1()),
        QByteArray::fromBase64(o.value(QStringLiteral("value")).toString().toLatin1()));
    // A name that decodes to nothing is refused, and out stays untouched.
    if (c.name().isEmpty())
        return false;
    c.setDomain(o.value(QStringLiteral("domain")).toString());
    c.setPath(o.value(QStringLiteral("path")).toString());
    const QJsonValue expires = o.value(QStringLiteral("expires"));
    // A null or missing expires leaves a session cookie.
    if (expires.isDouble())
        c.setExpirationDate(QDateTime::fromMSecsSinceEpoch(expires.toInteger()));
    c.setSecure(o.value(QStringLiteral("secure")).toBool());
    c.setHttpOnly(o.value(QStringLiteral("httpOnly")).toBool());
    // A missing sameSite reads as 0 and becomes that enum value.
    c.setSameSitePolicy(QNetworkCookie::SameSite(o.value(QStringLiteral("sameSite")).toInt()));
    *out = c;
    return true;
}
