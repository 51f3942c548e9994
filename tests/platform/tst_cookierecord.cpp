// Cookie records, the form cookies are kept in between runs: a record that
// is not usable (not an object, no name or domain, an empty name) gives no
// cookie and leaves the output alone; a usable one gives the cookie back
// with its attributes.
#include "platform/network/CookieStore.h"

#include <QDateTime>
#include <QJsonObject>
#include <QNetworkCookie>
#include <QtTest>

// Checks CookieStore's record form: unusableRecords feeds fromRecord values it must refuse, and
// recordRoundTrip turns cookies into records and back, comparing every attribute.
class TestCookieRecord : public QObject
{
    Q_OBJECT
private slots:
    void unusableRecords_data();
    void unusableRecords();
    void recordRoundTrip_data();
    void recordRoundTrip();
};

void TestCookieRecord::unusableRecords_data()
{
    QTest::addColumn<QJsonValue>("record");
    // Each broken record starts from a real record made by toRecord and drops or replaces one key,
    // so the row fails for that single reason.
    const QJsonObject good = CookieStore::toRecord(QNetworkCookie("sid", "v"));
    QJsonObject noName = good;
    noName.remove(QStringLiteral("name"));
    QJsonObject noDomain = good;
    noDomain.remove(QStringLiteral("domain"));
    QJsonObject emptyName = good;
    // The name key is present but holds an empty text.
    emptyName.insert(QStringLiteral("name"), QString());
    QJsonObject numberName = good;
    // The name holds the number 5 where a text is expected.
    numberName.insert(QStringLiteral("name"), 5);
    // The first three rows are not objects at all.
    QTest::newRow("nothing") << QJsonValue(QJsonValue::Undefined);
    QTest::newRow("null") << QJsonValue(QJsonValue::Null);
    QTest::newRow("a text") << QJsonValue(QStringLiteral("sid=v"));
    QTest::newRow("no name") << QJsonValue(noName);
    QTest::newRow("no domain") << QJsonValue(noDomain);
    QTest::newRow("empty name") << QJsonValue(emptyName);
    QTest::newRow("name not a text") << QJsonValue(numberName);
}

void TestCookieRecord::unusableRecords()
{
    QFETCH(QJsonValue, record);
    // out is preset so the test can see that a refused record writes nothing into it.
    QNetworkCookie out("untouched", "yes");
    QVERIFY(!CookieStore::fromRecord(record, &out));
    QCOMPARE(out.name(), QByteArray("untouched"));
    QCOMPARE(out.value(), QByteArray("yes"));
}

void TestCookieRecord::recordRoundTrip_data()
{
    QTest::addColumn<QNetworkCookie>("cookie");
    // The value contains = and ;, which separate fields in cookie headers, and it must come back
    // unchanged.
    QNetworkCookie session("sid", "a=b; c");
    session.setDomain(QStringLiteral("127.0.0.1"));
    session.setPath(QStringLiteral("/"));
    session.setHttpOnly(true);
    // The value is the UTF-8 bytes of a Persian text, so the record must keep non-ASCII bytes
    // intact.
    QNetworkCookie lasting("logged_in", QStringLiteral("علی|123").toUtf8());
    lasting.setDomain(QStringLiteral(".site.example"));
    lasting.setPath(QStringLiteral("/wp"));
    // A fixed expiry in milliseconds since the epoch makes this a lasting cookie rather than a
    // session one.
    lasting.setExpirationDate(QDateTime::fromMSecsSinceEpoch(4102444800000LL));
    lasting.setSecure(true);
    lasting.setSameSitePolicy(QNetworkCookie::SameSite::Strict);
    QTest::newRow("session, http only") << session;
    QTest::newRow("lasting, secure, same site, UTF-8 value") << lasting;
}

void TestCookieRecord::recordRoundTrip()
{
    QFETCH(QNetworkCookie, cookie);
    const QJsonObject record = CookieStore::toRecord(cookie);
    // A session cookie must be stored with a null expires and a lasting one with a non-null
    // expires.
    QCOMPARE(record.value(QStringLiteral("expires")).isNull(), cookie.isSessionCookie());
    QNetworkCookie back;
    QVERIFY(CookieStore::fromRecord(record, &back));
    QCOMPARE(back.name(), cookie.name());
    QCOMPARE(back.value(), cookie.value());
    QCOMPARE(back.domain(), cookie.domain());
    QCOMPARE(back.path(), cookie.path());
    QCOMPARE(back.isSessionCookie(), cookie.isSessionCookie());
    // Expiry times are compared as exact instants, so the record must keep them to the
    // millisecond.
    QCOMPARE(back.expirationDate(), cookie.expirationDate());
    QCOMPARE(back.isSecure(), cookie.isSecure());
    QCOMPARE(back.isHttpOnly(), cookie.isHttpOnly());
    QCOMPARE(back.sameSitePolicy(), cookie.sameSitePolicy());
}

QTEST_GUILESS_MAIN(TestCookieRecord)
#include "tst_cookierecord.moc"
