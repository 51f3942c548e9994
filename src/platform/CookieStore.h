#pragma once

#include <QList>
#include <QNetworkCookie>
#include <QNetworkCookieJar>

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

    bool insertCookie(const QNetworkCookie &cookie) override;
    bool deleteCookie(const QNetworkCookie &cookie) override;

signals:
    void cookieAdded(const QNetworkCookie &cookie);
    void cookieRemoved(const QNetworkCookie &cookie);

private:
    explicit CookieStore(QObject *parent = nullptr);
};
