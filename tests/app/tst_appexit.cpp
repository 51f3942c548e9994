// Quitting on the reader's request saves what a normal end saves: the
// cookies are archived and the store is durable before the event loop ends.

#include "support/TestEnvironment.h"

#include "app/AppExit.h"
#include "core/AppSetting.h"
#include "platform/network/CookieStore.h"
#include "platform/store/UserDefaults.h"
#include "platform/system/ApplicationLifecycle.h"
#include "platform/system/NotificationCenter.h"

#include <QNetworkCookie>
#include <QTimer>
#include <QtTest>

class TestAppExit : public QObject
{
    Q_OBJECT

private slots:
    void quitSavesCookiesAndEndsTheLoop()
    {
        TestEnvironment env;
        QVERIFY(env.reset());
        CookieStore::shared()->removeAll();
        QNetworkCookie session("sid", "s1");
        session.setDomain(QStringLiteral("127.0.0.1"));
        session.setPath(QStringLiteral("/"));
        CookieStore::shared()->putCookie(session);

        int terminations = 0;
        NotificationCenter::defaultCenter().addObserver(
            ApplicationLifecycle::WillTerminate, this, [&terminations](const Notification &) { ++terminations; });

        // Not active (no activation came): the cookies are saved all the same.
        QEventLoop loop;
        QTimer::singleShot(0, [] { AppExit::quit(3); });
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, &loop, [&loop] { loop.exit(-1); });
        guard.start(5000);
        QCOMPARE(loop.exec(), 3);
        QCOMPARE(terminations, 1);

        // What the next start finds.
        UserDefaults::resetStandard();
        CookieStore::shared()->removeAll();
        AppSetting().loadCookies();
        const QList<QNetworkCookie> restored = CookieStore::shared()->cookies();
        QCOMPARE(restored.size(), 1);
        QCOMPARE(restored.first().name(), QByteArray("sid"));
        QCOMPARE(restored.first().value(), QByteArray("s1"));
    }
};

QTEST_MAIN(TestAppExit)
#include "tst_appexit.moc"
