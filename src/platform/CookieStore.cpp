/*
 * Extends QNetworkCookieJar into one process-wide store that emits a signal for each cookie added
 * or deleted through it.
 */
#include "platform/CookieStore.h"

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
    // When insertCookie refuses the cookie, updateCookie gets it.
    if (!insertCookie(cookie))
        updateCookie(cookie);
}

void CookieStore::removeAll()
{
    const auto all = allCookies();
    // The list is copied first, and each deletion goes through the override, so cookieRemoved
    // fires once per cookie.
    for (const QNetworkCookie &c : all)
        deleteCookie(c);
}

bool CookieStore::insertCookie(const QNetworkCookie &cookie)
{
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
