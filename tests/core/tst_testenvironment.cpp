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
};

QTEST_MAIN(TestTestEnvironment)
#include "tst_testenvironment.moc"
