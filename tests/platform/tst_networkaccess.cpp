// The seam that puts another network manager under the application, and the
// test suites' fake manager: routes, the default 404, dropped and silent
// connections, the record of what was sent, cookies both ways.

#include "support/FakeNetworkAccessManager.h"
#include "support/TestEnvironment.h"

#include "platform/network/CookieStore.h"
#include "platform/network/NetworkAccess.h"

#include <QNetworkCookie>
#include <QNetworkReply>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using Mode = FakeReply::Mode;

class TestNetworkAccess : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        NetworkAccess::setManager(nullptr);
        CookieStore::shared()->removeAll();
    }

    // The installed manager is the one handed out, with the shared jar and
    // the application's settings; the installer keeps it; once it is gone
    // (or removed) a manager of NetworkAccess's own comes back.
    void installedManagerIsHandedOut()
    {
        QPointer<QNetworkAccessManager> made = NetworkAccess::manager();
        QVERIFY(made);
        auto fake = std::make_unique<FakeNetworkAccessManager>();
        NetworkAccess::setManager(fake.get());
        QVERIFY(!made); // the manager made before was reset
        QCOMPARE(NetworkAccess::manager(), fake.get());
        QCOMPARE(fake->cookieJar(), CookieStore::shared());
        QCOMPARE(fake->redirectPolicy(), QNetworkRequest::NoLessSafeRedirectPolicy);
        QCOMPARE(fake->transferTimeout(), NetworkAccess::TransferTimeoutMs);

        NetworkAccess::resetManager();
        QVERIFY(fake); // not destroyed: the test owns it
        QVERIFY(NetworkAccess::manager() != fake.get());

        NetworkAccess::setManager(fake.get());
        fake.reset();
        QNetworkAccessManager *after = NetworkAccess::manager();
        QVERIFY(after);
        QCOMPARE(after->cookieJar(), CookieStore::shared());
        QVERIFY(CookieStore::shared()->parent() == nullptr);
    }

    // Each request gets the answer of the last route that matches it.
    void answersByRoute_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("error");
        QTest::addColumn<QByteArray>("body");
        const QByteArray file = TestEnvironment::fixture(QStringLiteral("platform/data/answer.json"));
        QVERIFY(file.contains("از پرونده"));
        QTest::newRow("file") << QByteArray("GET") << "http://site.test//?cats" << 200 << int(QNetworkReply::NoError)
                              << file;
        QTest::newRow("later route wins") << QByteArray("GET") << "http://site.test//?setting" << 200
                                          << int(QNetworkReply::NoError) << QByteArray("second");
        QTest::newRow("method matters") << QByteArray("POST") << "http://site.test//?cats" << 404
                                        << int(QNetworkReply::ContentNotFoundError) << QByteArray();
        QTest::newRow("any method") << QByteArray("POST") << "http://site.test/any/x" << 500
                                    << int(QNetworkReply::InternalServerError) << QByteArray("oops");
        QTest::newRow("no route: 404") << QByteArray("GET") << "http://other.test/" << 404
                                       << int(QNetworkReply::ContentNotFoundError) << QByteArray();
        QTest::newRow("dropped") << QByteArray("GET") << "http://site.test/drop" << 0
                                 << int(QNetworkReply::RemoteHostClosedError) << QByteArray();
        QTest::newRow("from the request") << QByteArray("POST") << "http://site.test/echo" << 201
                                          << int(QNetworkReply::NoError) << QByteArray("page=2");
    }

    void answersByRoute()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, url);
        QFETCH(int, status);
        QFETCH(int, error);
        QFETCH(QByteArray, body);
        FakeNetworkAccessManager fake;
        fake.route("GET", QStringLiteral("http://site.test//?*"), FakeNetworkAccessManager::bytes("first"));
        fake.route("GET", QStringLiteral("*//?cats"),
            FakeNetworkAccessManager::file(QStringLiteral("platform/data/answer.json")));
        fake.route("GET", QStringLiteral("http://site.test//?setting"), FakeNetworkAccessManager::bytes("second"));
        fake.route(
            QByteArray(), QStringLiteral("http://site.test/any/*"), FakeNetworkAccessManager::bytes("oops", 500));
        fake.route("GET", QStringLiteral("*/drop"), FakeReply::Answer { Mode::Drop, 200, {}, {} });
        fake.route("POST", QStringLiteral("*/echo"), [](const FakeNetworkAccessManager::Request &request) {
            return FakeNetworkAccessManager::bytes(request.body, 201);
        });
        NetworkAccess::setManager(&fake);

        QNetworkRequest request { QUrl(url) };
        QNetworkReply *reply = method == "GET" ? NetworkAccess::manager()->get(request)
                                               : NetworkAccess::manager()->post(request, QByteArray("page=2"));
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(!reply->isFinished()); // answers come from the event loop
        QCOMPARE(reply->bytesAvailable(), 0);
        QVERIFY(finished.wait(1000));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
        QCOMPARE(int(reply->error()), error);
        QCOMPARE(reply->readAll(), body);
        QCOMPARE(fake.pendingReplies(), 0);
    }

    // Every request is there at once, in order, with its method, URL, body
    // and the cookies of the shared jar; a "Set-Cookie" answer fills the jar.
    void recordsEveryRequest()
    {
        FakeNetworkAccessManager fake;
        NetworkAccess::setManager(&fake);
        fake.route("GET", QStringLiteral("*/login"),
            FakeReply::Answer { Mode::Answer, 200, "ok", { { "Set-Cookie", "sid=42; Path=/" } } });
        QSignalSpy made(&fake, &FakeNetworkAccessManager::requestMade);

        QNetworkReply *login
            = NetworkAccess::manager()->get(QNetworkRequest(QUrl(QStringLiteral("http://site.test/login"))));
        QCOMPARE(fake.requests().size(), 1);
        QVERIFY(QSignalSpy(login, &QNetworkReply::finished).wait(1000));
        QCOMPARE(CookieStore::shared()->cookiesForUrl(QUrl(QStringLiteral("http://site.test/"))).size(), 1);

        NetworkAccess::manager()->post(
            QNetworkRequest(QUrl(QStringLiteral("http://site.test/like"))), QByteArray("in=%7B%7D"));
        QCOMPARE(made.size(), 2);
        const QList<FakeNetworkAccessManager::Request> sent = fake.requests();
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[0].method, QByteArray("GET"));
        QCOMPARE(sent[1].method, QByteArray("POST"));
        QCOMPARE(sent[1].url, QUrl(QStringLiteral("http://site.test/like")));
        QCOMPARE(sent[1].body, QByteArray("in=%7B%7D"));
        const auto cookies = sent[1].request.header(QNetworkRequest::CookieHeader).value<QList<QNetworkCookie>>();
        QCOMPARE(cookies.size(), 1);
        QCOMPARE(cookies[0].value(), QByteArray("42"));
        QCOMPARE(fake.requests("POST").size(), 1);

        fake.clearRequests();
        QVERIFY(fake.requests().isEmpty());
    }

    // A connection that never answers stays open until it is aborted, which
    // ends it the ordinary way; resetting the network does that.
    void silentConnectionEndsOnAbort()
    {
        FakeNetworkAccessManager fake;
        fake.route(QByteArray(), QStringLiteral("*"), FakeReply::Answer { Mode::NeverAnswer, 200, {}, {} });
        fake.route(QByteArray(), QStringLiteral("*/later"), FakeNetworkAccessManager::bytes("later"));
        NetworkAccess::setManager(&fake);
        QNetworkReply *reply
            = NetworkAccess::manager()->get(QNetworkRequest(QUrl(QStringLiteral("http://site.test/"))));
        QSignalSpy finished(reply, &QNetworkReply::finished);
        // A reply asked for afterwards has come: the first one had its turn.
        QNetworkReply *later
            = NetworkAccess::manager()->get(QNetworkRequest(QUrl(QStringLiteral("http://site.test/later"))));
        QVERIFY(QSignalSpy(later, &QNetworkReply::finished).wait(1000));
        QCOMPARE(finished.size(), 0);
        QCOMPARE(fake.pendingReplies(), 1);

        NetworkAccess::resetManager();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
        QCOMPARE(fake.pendingReplies(), 0);
        QCOMPARE(reply->readAll(), QByteArray());
    }
};

QTEST_MAIN(TestNetworkAccess)
#include "tst_networkaccess.moc"
