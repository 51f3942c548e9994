// The test environment puts back what it took over: the service roots set
// through it and the fake network it installed, so one program's settings
// never leak into the next case or program in the same process.

#include "support/FakeNetworkAccessManager.h"
#include "support/TestEnvironment.h"

#include "core/ServiceRoots.h"
#include "platform/network/NetworkAccess.h"

#include <QNetworkReply>
#include <QtTest>

class TestTestEnvironment : public QObject
{
    Q_OBJECT

private slots:
    void rootsGoBackWhenTheEnvironmentGoes_data()
    {
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("services");

        QTest::newRow("both") << QStringLiteral("http://site.test") << QStringLiteral("http://services.test");
        QTest::newRow("site only") << QStringLiteral("http://site.test") << QString();
        QTest::newRow("services only") << QString() << QStringLiteral("http://services.test");
    }
    void rootsGoBackWhenTheEnvironmentGoes()
    {
        QFETCH(QString, site);
        QFETCH(QString, services);
        const QString defaultSite = ServiceRoots::site();
        const QString defaultServices = ServiceRoots::services();
        {
            TestEnvironment env;
            env.setServiceRoots(site, services);
            QCOMPARE(ServiceRoots::site(), site.isEmpty() ? defaultSite : site);
            QCOMPARE(ServiceRoots::services(), services.isEmpty() ? defaultServices : services);
        }
        QCOMPARE(ServiceRoots::site(), defaultSite);
        QCOMPARE(ServiceRoots::services(), defaultServices);
    }

    void restoringTheRootsMidProgram()
    {
        const QString defaultSite = ServiceRoots::site();
        TestEnvironment env;
        env.setSiteRoot(QStringLiteral("http://site.test/"));
        env.restoreServiceRoots();
        QCOMPARE(ServiceRoots::site(), defaultSite);
    }

    void networkIsInstalledOnFirstUseAndTakenOutWhenItGoes()
    {
        {
            TestEnvironment env;
            FakeNetworkAccessManager *net = env.network();
            QCOMPARE(NetworkAccess::manager(), net);
            QCOMPARE(env.network(), net); // the same one on every call
        }
        // The application's own manager again (made anew: its address says
        // nothing), not the fake one.
        QVERIFY(NetworkAccess::manager() != nullptr);
        QVERIFY(!dynamic_cast<FakeNetworkAccessManager *>(NetworkAccess::manager()));
    }

    void resetNetworkForgetsRoutesAndRequests()
    {
        TestEnvironment env;
        FakeNetworkAccessManager &net = *env.network();
        net.route("GET", QStringLiteral("*/a"), FakeNetworkAccessManager::bytes("first"));
        std::unique_ptr<QNetworkReply> reply(
            NetworkAccess::manager()->get(QNetworkRequest(QUrl(QStringLiteral("http://site.test/a")))));
        QTRY_VERIFY(reply->isFinished());
        QCOMPARE(reply->readAll(), QByteArray("first"));
        QCOMPARE(net.requests().size(), 1);

        env.resetNetwork();
        QVERIFY(net.requests().isEmpty());
        reply.reset(NetworkAccess::manager()->get(QNetworkRequest(QUrl(QStringLiteral("http://site.test/a")))));
        QTRY_VERIFY(reply->isFinished());
        QVERIFY(reply->readAll() != QByteArray("first")); // the route is gone
    }

    // A reply still out when a case ends ends with it, not in the next case.
    void resetNetworkEndsRepliesStillOut()
    {
        TestEnvironment env;
        FakeNetworkAccessManager &net = *env.network();
        FakeReply::Answer answer;
        answer.mode = FakeReply::Mode::Held;
        answer.body = "late";
        net.route("GET", QStringLiteral("*/held"), answer);
        answer.mode = FakeReply::Mode::NeverAnswer;
        net.route("GET", QStringLiteral("*/never"), answer);
        std::unique_ptr<QNetworkReply> held(
            NetworkAccess::manager()->get(QNetworkRequest(QUrl(QStringLiteral("http://site.test/held")))));
        std::unique_ptr<QNetworkReply> never(
            NetworkAccess::manager()->get(QNetworkRequest(QUrl(QStringLiteral("http://site.test/never")))));
        QCOMPARE(net.pendingReplies(), 2);

        env.resetNetwork();
        QVERIFY(held->isFinished());
        QVERIFY(never->isFinished());
        QCOMPARE(held->error(), QNetworkReply::OperationCanceledError);
        QCOMPARE(net.pendingReplies(), 0);
        QCOMPARE(net.releaseHeld(), 0);
    }

    // A case on the real network, then one on the fake again.
    void networkComesBackAfterTheRealOne()
    {
        TestEnvironment env;
        FakeNetworkAccessManager *net = env.network();
        env.useRealNetwork();
        QVERIFY(!dynamic_cast<FakeNetworkAccessManager *>(NetworkAccess::manager()));
        QCOMPARE(env.network(), net);
        QCOMPARE(NetworkAccess::manager(), net);
        env.useRealNetwork();
        env.resetNetwork();
        QCOMPARE(NetworkAccess::manager(), net);
    }
};

QTEST_MAIN(TestTestEnvironment)
#include "tst_testenvironment.moc"
