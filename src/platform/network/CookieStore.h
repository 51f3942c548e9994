#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QStringList>

// The application's one cookie store, shared by every request and (through
// a bridge) by the web pages. Lives for the whole process.
class CookieStore : public QNetworkCookieJar
{
    Q_OBJECT
public:
    static CookieStore *shared();

    QList<QNetworkCookie> cookies() const { return allCookies(); }
    // Puts a cookie in; one with the same name, domain and path is replaced.
    void putCookie(const QNetworkCookie &cookie);
    void removeAll();

    // A cookie as a JSON record for keeping between runs: name and value in
    // Base64, domain, path, expiry in ms since the epoch (null for a session
    // cookie), secure, httpOnly and sameSite.
    static QJsonObject toRecord(const QNetworkCookie &cookie);
    // The cookie of such a record; false (out untouched) for anything that
    // is not a record with a name and a domain.
    static bool fromRecord(const QJsonValue &record, QNetworkCookie *out);

    // The cookies that may be kept between runs: all but those of a host
    // withheld from the archive.
    QList<QNetworkCookie> cookiesForArchive() const;
    // The host's cookies stay in use but are left out of cookiesForArchive()
    // until released (a session that has ended while its cookies are still
    // needed for a moment).
    void withholdHostFromArchive(const QString &host);
    void releaseHostFromArchive(const QString &host);
    // True when the cookie's domain is the host or a parent domain of it.
    static bool isCookieOfHost(const QNetworkCookie &cookie, const QString &host);

    bool insertCookie(const QNetworkCookie &cookie) override;
    bool deleteCookie(const QNetworkCookie &cookie) override;

signals:
    void cookieAdded(const QNetworkCookie &cookie);
    void cookieRemoved(const QNetworkCookie &cookie);

private:
    explicit CookieStore(QObject *parent = nullptr);

    QStringList m_withheldHosts;
};
