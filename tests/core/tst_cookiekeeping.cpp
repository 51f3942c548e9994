// Cookie keeping across processes: what one run archives under "cookies",
// the next run puts back into the shared store, with every attribute; a
// cookie removed before the archive was rewritten stays removed.
#include "core/AppSetting.h"
#include "platform/network/CookieStore.h"
#include "platform/store/UserDefaults.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QNetworkCookie>
#include <QProcess>
#include <QtTest>

namespace
{

// Kept as a fixed millisecond count so that the restored expiry can be compared with it exactly,
// to the millisecond.
const QDateTime kExpires = QDateTime::fromMSecsSinceEpoch(4102444800000LL); // 2100-01-01 UTC

// Has no expiration date, so it is a session cookie. Its value holds '=', ';' and a space, so the
// round trip must keep these separators inside the value.
QNetworkCookie sessionCookie()
{
    QNetworkCookie c("sid", "a=b; c");
    c.setDomain(QStringLiteral("127.0.0.1"));
    c.setPath(QStringLiteral("/"));
    c.setHttpOnly(true);
    return c;
}

// Sets each attribute that sessionCookie leaves unset: an expiry, Secure, SameSite Lax, a
// leading-dot domain, a non-root path and a non-ASCII value stored as UTF-8. Between the two
// cookies, every checked flag is tested both set and unset.
QNetworkCookie lastingCookie()
{
    QNetworkCookie c("wordpress_logged_in", QStringLiteral("علی|123").toUtf8());
    c.setDomain(QStringLiteral(".site.example"));
    c.setPath(QStringLiteral("/wp"));
    c.setExpirationDate(kExpires);
    c.setSecure(true);
    c.setSameSitePolicy(QNetworkCookie::SameSite::Lax);
    return c;
}

// Returns the first cookie with that name, or null if there is none. The pointer points into
// `all`, so callers keep the list as a named local for as long as they use the result.
const QNetworkCookie *find(const QList<QNetworkCookie> &all, const QByteArray &name)
{
    for (const QNetworkCookie &c : all)
        if (c.name() == name)
            return &c;
    return nullptr;
}

// Child runs: the store's folder comes from SITE_READER_DATA_DIR.
int childSave()
{
    // Puts both cookies into this child process's shared store and archives them. Returning 0 is
    // what makes runChild report success.
    CookieStore::shared()->putCookie(sessionCookie());
    CookieStore::shared()->putCookie(lastingCookie());
    AppSetting().saveCookies();
    return 0;
}

// Restores the archive that the earlier "save" child wrote. It exits with 2 unless both cookies
// came back, so a failed restore shows up as a failed runChild. It then deletes the session cookie
// and rewrites the archive through the same AppSetting.
int childLogOut()
{
    AppSetting apps;
    apps.loadCookies();
    if (CookieStore::shared()->cookies().size() != 2)
        return 2;
    CookieStore::shared()->deleteCookie(sessionCookie());
    apps.saveCookies();
    return 0;
}

} // namespace

class TestCookieKeeping : public QObject
{
    Q_OBJECT
private slots:
    // reset() gives each test a fresh data folder, and removeAll() empties this process's store,
    // so nothing from an earlier test is counted.
    void init()
    {
        QVERIFY(m_env.reset());
        CookieStore::shared()->removeAll();
    }

    void cleanup()
    {
        CookieStore::shared()->removeAll();
        m_env.clear();
    }

    // The cookies are written only by a child process and never put into this process's store, so
    // everything checked here came through the archive.
    void cookiesSurviveANewProcess()
    {
        QVERIFY(runChild("save"));
        // Runs after the child has finished and before the load, so the load reads the standard
        // store only after it has been reset.
        UserDefaults::resetStandard();
        AppSetting().loadCookies();

        const QList<QNetworkCookie> restored = CookieStore::shared()->cookies();
        QCOMPARE(restored.size(), 2);
        const QNetworkCookie *sid = find(restored, "sid");
        QVERIFY(sid);
        QCOMPARE(sid->value(), QByteArray("a=b; c"));
        QCOMPARE(sid->domain(), QStringLiteral("127.0.0.1"));
        QCOMPARE(sid->path(), QStringLiteral("/"));
        QVERIFY(sid->isSessionCookie());
        QVERIFY(sid->isHttpOnly());
        QVERIFY(!sid->isSecure());

        const QNetworkCookie *login = find(restored, "wordpress_logged_in");
        QVERIFY(login);
        QCOMPARE(QString::fromUtf8(login->value()), QStringLiteral("علی|123"));
        QCOMPARE(login->domain(), QStringLiteral(".site.example"));
        QCOMPARE(login->path(), QStringLiteral("/wp"));
        QCOMPARE(login->expirationDate().toMSecsSinceEpoch(), kExpires.toMSecsSinceEpoch());
        QVERIFY(login->isSecure());
        QVERIFY(!login->isHttpOnly());
        QCOMPARE(login->sameSitePolicy(), QNetworkCookie::SameSite::Lax);

        // Loading twice does not double anything.
        AppSetting().loadCookies();
        QCOMPARE(CookieStore::shared()->cookies().size(), 2);
    }

    // The first child archives two cookies. The second restores them, deletes "sid" and rewrites
    // the archive. This process then loads that third state.
    void removedCookieStaysRemovedAfterARestart()
    {
        QVERIFY(runChild("save"));
        QVERIFY(runChild("logout"));
        UserDefaults::resetStandard();
        AppSetting().loadCookies();
        const QList<QNetworkCookie> restored = CookieStore::shared()->cookies();
        QCOMPARE(restored.size(), 1);
        QVERIFY(find(restored, "wordpress_logged_in"));
        QVERIFY(!find(restored, "sid"));
    }

    // The first load runs on init's empty folder, before any child has written an archive.
    void noArchiveRestoresNothing()
    {
        AppSetting().loadCookies();
        QVERIFY(CookieStore::shared()->cookies().isEmpty());
        // An archive of an empty store replaces an older one.
        QVERIFY(runChild("save"));
        UserDefaults::resetStandard();
        // This process's store is still empty, because init cleared it and the load above added
        // nothing. Saving it writes an empty archive over the child's two cookies.
        AppSetting().saveCookies();
        UserDefaults::resetStandard();
        AppSetting().loadCookies();
        QVERIFY(CookieStore::shared()->cookies().isEmpty());
    }

private:
    // Relaunches this same test binary. main() sees COOKIE_CHILD_MODE and runs the matching child
    // function instead of the tests. SITE_READER_DATA_DIR points the child at this test's folder.
    // Returns false on a 30-second timeout, a crash or a nonzero exit code.
    bool runChild(const QByteArray &mode)
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("COOKIE_CHILD_MODE"), QString::fromLatin1(mode));
        env.insert(QStringLiteral("SITE_READER_DATA_DIR"), m_env.path());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        if (!child.waitForFinished(30000))
            return false;
        return child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    }

    TestEnvironment m_env;
};

// Picks child mode or the test run from the environment. Each child returns before any test object
// is made.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QByteArray mode = qgetenv("COOKIE_CHILD_MODE");
    if (mode == "save")
        return childSave();
    if (mode == "logout")
        return childLogOut();
    TestCookieKeeping test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_cookiekeeping.moc"
