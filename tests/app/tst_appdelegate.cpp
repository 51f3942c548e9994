/*
 * Qt Test suite that drives AppDelegate with LaunchArguments, PushClient, CookieStore and the
 * lifecycle notifications posted through NotificationCenter. Before each test, init resets the
 * TestEnvironment, the PushClient and the shared cookie store, and cleanup clears the environment
 * afterwards, so process-wide singletons carry no state from one test or data row into the next.
 * The push tests check the "next_view" and "next_view_value" preference keys and the log lines
 * LogRecorder captures between startRecording and stopRecording. The lifecycle tests pair
 * becomeActive with enterBackground and count observers, and the argument tests check what
 * LaunchArguments::parse returns, its error text and the fields it fills.
 */
#include "support/LogRecorder.h"
#include "support/TestEnvironment.h"

#include "app/AppDelegate.h"
#include "app/LaunchArguments.h"
#include "core/PrefSetting.h"
#include "platform/map/MapComponent.h"
#include "platform/network/CookieStore.h"
#include "platform/store/PersistentContainer.h"
#include "platform/system/ApplicationLifecycle.h"
#include "platform/system/NotificationCenter.h"
#include "platform/system/PlatformLog.h"
#include "platform/system/PushClient.h"

#include <QJsonDocument>
#include <QNetworkCookie>
#include <QtTest>

class TestAppDelegate : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void pushTarget_data();
    void pushTarget();
    void notificationWithoutCustomDataChangesNothing();
    void launchStepsAndTheLaunchingNotification();
    void cookiesAreRestoredBeforeLaterObservers();
    void firstActivationWithNoArchive();
    void terminationWithoutContainerUse();
    void launchArguments_data();
    void launchArguments();
    void launchArgumentValues();

private:
    // Reset before every test and cleared after it; the slots reach preferences and storage only
    // through the state this object sets up.
    TestEnvironment m_env;
};

void TestAppDelegate::initTestCase()
{
    // Fails the whole run at once if QTest reports no application name, before any test function
    // is run.
    QVERIFY(!QString::fromUtf8(QTest::currentAppName()).isEmpty());
}

void TestAppDelegate::init()
{
    // QVERIFY inside init skips the test that follows when the reset fails, so no test runs on
    // leftover state.
    QVERIFY(m_env.reset());
    // PushClient and CookieStore::shared() are reached through static calls, so they must be
    // emptied here or one test's started client and cookies would show up in the next.
    PushClient::reset();
    CookieStore::shared()->removeAll();
}

void TestAppDelegate::cleanup()
{
    m_env.clear();
}

void TestAppDelegate::pushTarget_data()
{
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QString>("view"); // expected "next_view"
    QTest::addColumn<QJsonValue>("value"); // expected "next_view_value"
    QTest::addColumn<QStringList>("log");

    // Equals the 99 that pushTarget writes before handling, so rows that expect it show that the
    // handler left "next_view_value" untouched.
    const QJsonValue oldValue(99);
    // A numeric action 2 selects goPost and stores the number 52 unchanged, and two log lines are
    // expected: the same first line every row expects, then the action's description.
    QTest::newRow("post by number") << R"({"action":2,"value":52})"
                                    << "goPost" << QJsonValue(52)
                                    << QStringList { QStringLiteral("XXXXXXX"), QStringLiteral("Action 2 is post") };
    // The action may arrive as the text "3" and still selects goCat, while the value stays the
    // string "12" and is not turned into a number.
    QTest::newRow("category by text") << QStringLiteral(R"({"action":"3","value":"12"})") << QStringLiteral("goCat")
                                      << QJsonValue(QStringLiteral("12"))
                                      << QStringList { QStringLiteral("XXXXXXX"),
                                             QStringLiteral("Action 3 is category") };
    // Link actions with no usable value store the string "N/A" in place of the value, both when
    // the key is missing and when it is JSON null.
    QTest::newRow("link without value") << QStringLiteral(R"({"action":1})") << QStringLiteral("goURL")
                                        << QJsonValue(QStringLiteral("N/A"))
                                        << QStringList { QStringLiteral("XXXXXXX"),
                                               QStringLiteral("Action 1 is link") };
    QTest::newRow("link with null value")
        << QStringLiteral(R"({"action":1,"value":null})") << QStringLiteral("goURL")
        << QJsonValue(QStringLiteral("N/A"))
        << QStringList { QStringLiteral("XXXXXXX"), QStringLiteral("Action 1 is link") };
    QTest::newRow("link text") << R"({"action":1,"value":"https://example.org/a?b=1&c=2"})"
                               << "goURL" << QJsonValue(QStringLiteral("https://example.org/a?b=1&c=2"))
                               << QStringList { QStringLiteral("XXXXXXX"), QStringLiteral("Action 1 is link") };
    // " 2x" is still read as action 2, so a leading space and trailing junk after the digits are
    // accepted.
    QTest::newRow("action text with junk")
        << R"({"action":" 2x","value":7})"
        << "goPost" << QJsonValue(7) << QStringList { QStringLiteral("XXXXXXX"), QStringLiteral("Action 2 is post") };
    // An object value, nested null included, is stored exactly as it came rather than flattened to
    // text.
    QTest::newRow("value kept as it came")
        << R"({"action":2,"value":{"id":[1,null]}})"
        << "goPost" << QJsonValue(QJsonDocument::fromJson(R"({"id":[1,null]})").object())
        << QStringList { QStringLiteral("XXXXXXX"), QStringLiteral("Action 2 is post") };
    // Action 4 and a missing or null action leave both keys as seeded (goPost, 99) and log only
    // the first line.
    QTest::newRow("other action") << QStringLiteral(R"({"action":4,"value":1})") << QStringLiteral("goPost") << oldValue
                                  << QStringList { QStringLiteral("XXXXXXX") };
    QTest::newRow("no action") << QStringLiteral(R"({"value":5})") << QStringLiteral("goPost") << oldValue
                               << QStringList { QStringLiteral("XXXXXXX") };
    QTest::newRow("null action") << QStringLiteral(R"({"action":null,"value":5})") << QStringLiteral("goPost")
                                 << oldValue << QStringList { QStringLiteral("XXXXXXX") };
}

// Seeds both keys first so that rows which change nothing can be told apart from rows that happen
// to write the same values.
void TestAppDelegate::pushTarget()
{
    QFETCH(QString, payload);
    QFETCH(QString, view);
    QFETCH(QJsonValue, value);
    QFETCH(QStringList, log);

    PrefSetting pref;
    pref.WriteKey(QStringLiteral("next_view"), QStringLiteral("goPost"));
    pref.WriteKey(QStringLiteral("next_view_value"), 99);

    // Recording only around the handler keeps log lines from notificationFromJson or the
    // preference writes out of the comparison.
    LogRecorder::startRecording();
    AppDelegate::handleNotificationOpened(PushClient::notificationFromJson(payload));
    LogRecorder::stopRecording();

    QCOMPARE(pref.ReadKey(QStringLiteral("next_view")), QJsonValue(view));
    QCOMPARE(pref.ReadKey(QStringLiteral("next_view_value")), value);
    QCOMPARE(LogRecorder::recorded(), log);
}

// Unlike the "no action" row, a PushNotification with no custom data logs nothing at all, not even
// the first line.
void TestAppDelegate::notificationWithoutCustomDataChangesNothing()
{
    PrefSetting pref;
    pref.WriteKey(QStringLiteral("next_view"), QStringLiteral("goCat"));
    LogRecorder::startRecording();
    AppDelegate::handleNotificationOpened(PushNotification {});
    LogRecorder::stopRecording();
    QCOMPARE(pref.ReadKey(QStringLiteral("next_view")), QJsonValue(QStringLiteral("goCat")));
    QVERIFY(LogRecorder::recorded().isEmpty());
}

void TestAppDelegate::launchStepsAndTheLaunchingNotification()
{
    AppDelegate delegate;
    // Counted after the delegate is built but before launch, so the comparison shows launching
    // itself adds exactly one DidBecomeActive observer.
    const int activeBefore = NotificationCenter::defaultCenter().observerCount(ApplicationLifecycle::DidBecomeActive);
    LaunchArguments args;
    QString error;
    QVERIFY(args.parse(
        { QStringLiteral("site-reader"), QStringLiteral("--push"), QStringLiteral(R"({"action":2,"value":52})") },
        &error));
    // The --push payload reaches the delegate through launchOptions and is applied like an opened
    // notification: action 2 with value 52 gives goPost and 52.
    QVERIFY(delegate.didFinishLaunchingWithOptions(args.launchOptions()));

    QCOMPARE(
        NotificationCenter::defaultCenter().observerCount(ApplicationLifecycle::DidBecomeActive), activeBefore + 1);
    QVERIFY(NotificationCenter::defaultCenter().observerCount(ApplicationLifecycle::DidEnterBackground) >= 1);
    QVERIFY(MapComponent::hasApiKey());
    QVERIFY(PushClient::isStarted());
    QCOMPARE(PrefSetting().ReadKey(QStringLiteral("next_view")), QJsonValue(QStringLiteral("goPost")));
    QCOMPARE(PrefSetting().ReadKey(QStringLiteral("next_view_value")), QJsonValue(52));

    // A later notification overwrites both keys.
    PushClient::deliver(PushClient::notificationFromJson(QStringLiteral(R"({"action":3,"value":"8"})")));
    // After launch the push client is started, so deliver reaches the same handler and action 3
    // with "8" yields goCat and the string "8".
    QCOMPARE(PrefSetting().ReadKey(QStringLiteral("next_view")), QJsonValue(QStringLiteral("goCat")));
    QCOMPARE(PrefSetting().ReadKey(QStringLiteral("next_view_value")), QJsonValue(QStringLiteral("8")));
}

void TestAppDelegate::cookiesAreRestoredBeforeLaterObservers()
{
    QNetworkCookie session("sid", "abc");
    session.setDomain(QStringLiteral("127.0.0.1"));
    session.setPath(QStringLiteral("/"));
    {
        // The inner scope ends the first delegate's lifetime before the second delegate launches,
        // as a restarted process would.
        AppDelegate first;
        first.didFinishLaunchingWithOptions({});
        CookieStore::shared()->putCookie(session);
        ApplicationLifecycle::instance().becomeActive();
        ApplicationLifecycle::instance().enterBackground(); // archives the cookie
    }
    CookieStore::shared()->removeAll(); // as a new process would start

    AppDelegate second;
    second.didFinishLaunchingWithOptions({});
    // Registered after the second delegate's launch, so the probe runs after the delegate's own
    // DidBecomeActive observer and records the cookie names present at that moment.
    QObject probeContext;
    QStringList seen;
    NotificationCenter::defaultCenter().addObserver(
        ApplicationLifecycle::DidBecomeActive, &probeContext, [&](const Notification &) {
            seen.clear();
            for (const auto &c : CookieStore::shared()->cookies())
                seen << QString::fromUtf8(c.name());
        });
    ApplicationLifecycle::instance().becomeActive(); // restores before the probe runs
    QCOMPARE(seen, QStringList { QStringLiteral("sid") });

    // Later activations do not restore: a cookie the site removed meanwhile
    // stays removed.
    LogRecorder::startRecording();
    // The probe clears seen on each activation, so an empty list afterwards shows this activation
    // restored nothing from the archive.
    ApplicationLifecycle::instance().enterBackground();
    CookieStore::shared()->removeAll();
    ApplicationLifecycle::instance().becomeActive();
    LogRecorder::stopRecording();
    QCOMPARE(seen, QStringList {});
    // Both passages are still logged, once each.
    QCOMPARE(LogRecorder::recorded().count(QStringLiteral("TESTAPP-Go BackGround")), 1);
    QCOMPARE(LogRecorder::recorded().count(QStringLiteral("TESTAPP-Go BackGround FOR")), 1);
    // Pairs with the last becomeActive so the shared lifecycle ends in the background before the
    // next test runs.
    ApplicationLifecycle::instance().enterBackground();
}

// After init's reset no archive exists: the first activation still logs the "FOR" line but brings
// back no cookies.
void TestAppDelegate::firstActivationWithNoArchive()
{
    AppDelegate delegate;
    delegate.didFinishLaunchingWithOptions({});
    LogRecorder::startRecording();
    ApplicationLifecycle::instance().becomeActive();
    LogRecorder::stopRecording();
    QVERIFY(LogRecorder::recorded().contains(QStringLiteral("TESTAPP-Go BackGround FOR")));
    QVERIFY(CookieStore::shared()->cookies().isEmpty());
    ApplicationLifecycle::instance().enterBackground();
}

void TestAppDelegate::terminationWithoutContainerUse()
{
    AppDelegate delegate;
    // Terminating before the container has been used must still leave a usable container
    // afterwards.
    delegate.applicationWillTerminate(); // never opened: nothing to save, no abort
    QVERIFY(delegate.persistentContainer() != nullptr);
    QCOMPARE(delegate.persistentContainer()->name(), QStringLiteral("TARNEL"));
    // Called with nothing changed; the test passes if this returns without failing.
    delegate.saveContext();
}

void TestAppDelegate::launchArguments_data()
{
    // A row whose ok is true also expects an empty error, and a row whose ok is false expects a
    // non-empty one.
    QTest::addColumn<QStringList>("argv");
    QTest::addColumn<bool>("ok");
    QTest::newRow("none") << QStringList { QStringLiteral("app") } << true;
    // Options are accepted both as "--name value" and as "--name=value".
    QTest::newRow("all") << QStringList { QStringLiteral("app"), QStringLiteral("--site"),
        QStringLiteral("http://127.0.0.1:8642"), QStringLiteral("--services=https://x.test"),
        QStringLiteral("--data-dir"), QStringLiteral("/tmp/x"), QStringLiteral("--push"), QStringLiteral("{}") }
                         << true;
    // --site, --services and --map-tiles reject schemes other than http or https, and a site URL
    // with no host is refused too.
    QTest::newRow("site not web") << QStringList { QStringLiteral("app"), QStringLiteral("--site"),
        QStringLiteral("file:///etc/passwd") }
                                  << false;
    QTest::newRow("site without host") << QStringList { QStringLiteral("app"), QStringLiteral("--site"),
        QStringLiteral("http://") } << false;
    QTest::newRow("services not web") << QStringList { QStringLiteral("app"),
        QStringLiteral("--services=ftp://127.0.0.1/") }
                                      << false;
    // An option that takes a value fails when it comes last with nothing after it.
    QTest::newRow("missing value") << QStringList { QStringLiteral("app"), QStringLiteral("--data-dir") } << false;
    QTest::newRow("unknown option") << QStringList { QStringLiteral("app"), QStringLiteral("--frobnicate") } << false;
    QTest::newRow("map tiles") << QStringList { QStringLiteral("app"), QStringLiteral("--map-tiles"),
        QStringLiteral("http://127.0.0.1:1/tiles/{z}/{x}/{y}.png") }
                               << true;
    // A tile template lacking the {y} placeholder is refused even with a web scheme.
    QTest::newRow("map tiles without {y}")
        << QStringList { QStringLiteral("app"), QStringLiteral("--map-tiles=http://h/{z}/{x}.png") } << false;
    QTest::newRow("map tiles not web") << QStringList { QStringLiteral("app"),
        QStringLiteral("--map-tiles=file:///t/{z}/{x}/{y}.png") }
                                       << false;
}

void TestAppDelegate::launchArguments()
{
    QFETCH(QStringList, argv);
    QFETCH(bool, ok);
    LaunchArguments args;
    QString error;
    QCOMPARE(args.parse(argv, &error), ok);
    // The error text is set exactly when parsing fails.
    QCOMPARE(error.isEmpty(), ok);
}

void TestAppDelegate::launchArgumentValues()
{
    LaunchArguments args;
    QString error;
    QVERIFY(
        args.parse({ QStringLiteral("app"), QStringLiteral("--site"), QStringLiteral("http://127.0.0.1:8642"),
                       QStringLiteral("--services=https://x.test/a=b"), QStringLiteral("--data-dir"),
                       QStringLiteral("/tmp/x"), QStringLiteral("--push"), QStringLiteral(R"({"action":2,"value":52})"),
                       QStringLiteral("--map-tiles=https://t.test/{z}/{x}/{y}.png?a=b") },
            &error));
    QCOMPARE(args.site, QStringLiteral("http://127.0.0.1:8642"));
    QCOMPARE(args.services, QStringLiteral("https://x.test/a=b")); // split at the first "=" only
    QCOMPARE(args.dataDir, QStringLiteral("/tmp/x"));
    QCOMPARE(args.mapTiles, QStringLiteral("https://t.test/{z}/{x}/{y}.png?a=b"));
    // The push payload is kept as the raw JSON string under PushClient::LaunchOptionPush, not
    // parsed into an object.
    QCOMPARE(args.launchOptions().value(PushClient::LaunchOptionPush).toString(),
        QStringLiteral(R"({"action":2,"value":52})"));

    LaunchArguments none;
    QVERIFY(none.parse({ QStringLiteral("app") }, &error));
    // With no options, launchOptions is empty and every text field stays empty, so the delegate
    // gets no push payload.
    QVERIFY(none.launchOptions().isEmpty());
    QVERIFY(none.site.isEmpty() && none.services.isEmpty() && none.dataDir.isEmpty() && none.mapTiles.isEmpty());
}

// QTEST_MAIN builds the application object and runs initTestCase once, then each test slot in
// declaration order with init and cleanup around it.
QTEST_MAIN(TestAppDelegate)
#include "tst_appdelegate.moc"
