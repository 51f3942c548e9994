// The splash screen's start-up run and the install report, against the
// sample site: which requests leave and in which order, what is stored, and
// that the main page is asked for exactly once whatever fails.

#include "support/EventQueue.h"
#include "support/LogRecorder.h"
#include "support/MessageBarRecorder.h"
#include "support/SampleSite.h"

#include "app/MainStoryboard.h"
#include "app/ObjCollection.h"
#include "app/VC_Splash.h"
#include "core/PrefSetting.h"
#include "core/ServiceRoots.h"
#include "platform/navigation/Storyboard.h"
#include "platform/network/ImageLoader.h"
#include "platform/network/NetworkAccess.h"
#include "platform/store/AppPaths.h"
#include "platform/store/Bundle.h"
#include "platform/store/UserDefaults.h"
#include "platform/system/ApplicationLifecycle.h"
#include "platform/system/PlatformLog.h"
#include "platform/widgets/MessageBar.h"
#include "platform/widgets/ProgressIndicator.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

#include <memory>

namespace
{

const QString OldSettings
    = QString::fromLatin1("{\"app_set\":[{\"name\":\"CLR_ACTBG\",\"value\":\"#123456\"},"
                          "{\"name\":\"TXT_SPLASHPL\",\"value\":\"http://old.example/splash.png\"}]}");
const QString OldMenu = QString::fromLatin1("{\"appost\":[],\"menu\":[]}");

// What the "goMainPage" segue saw each time it was performed.
struct SegueRecord {
    QJsonValue settings;
    QJsonValue menu;
};
QList<SegueRecord> g_segues;

QStringList routes(const QList<QJsonObject> &log, const QStringList &wanted)
{
    QStringList out;
    for (const QJsonObject &entry : log) {
        const QString route = entry.value(QStringLiteral("route")).toString();
        if (wanted.contains(route))
            out << route;
    }
    return out;
}

QJsonValue stored(const char *key)
{
    return PrefSetting().ReadKey(QString::fromLatin1(key));
}

} // namespace

class TestSplash : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void startUpRun();
    void secondLaunchUsesTheDocumentsOfTheFirst();
    void failures_data();
    void failures();
    void settingsOnADeadSite();
    void overlappingActivations();
    void registrationFormAlongside();
    void registrationFormKeptOnErrorPage();
    void demoBuildStartsAtOnce();

    void installReport();
    void installReportSendsOddIdentifiersIntact();
    void installReportFailure();
    void installAnswers_data();
    void installAnswers();
    void installAnswerLength_data();
    void installAnswerLength();

private:
    VC_Splash *showSplash();
    void activate();
    QStringList siteRoutes() const
    {
        return routes(
            m_site.requestLog(), { QStringLiteral("newav"), QStringLiteral("setting"), QStringLiteral("appost") });
    }

    SampleSite m_site;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<VC_Splash> m_splash;
};

void TestSplash::initTestCase()
{
    QVERIFY(m_site.start());
    MainStoryboard::registerAll();
    // The main page is not this test's concern: the segue only records.
    Storyboard::named(QStringLiteral("Main"))
        ->registerSegue(QStringLiteral("VC_Splash"), QStringLiteral("goMainPage"), QStringLiteral("VC_MainPage"),
            [](ViewController *, ViewController *destination) {
                g_segues.append({ stored("setting_data"), stored("appost_data") });
                delete destination;
            });
}

void TestSplash::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    AppPaths::setDataDir(m_dir->path());
    UserDefaults::resetStandard();
    Bundle::resetInfoValues();
    ServiceRoots::setSite(m_site.baseUrl() + QStringLiteral("/"));
    ServiceRoots::setServices(m_site.baseUrl());
    ImageLoader::useMemorySource();
    ImageLoader::clearRequestedUrls();
    ImageLoader::clearMemoryCache();
    MessageBarRecorder::startRecording();
    LogRecorder::startRecording();
    g_segues.clear();
    m_site.reset();
}

void TestSplash::cleanup()
{
    m_splash.reset();
    NetworkAccess::resetManager();
    MessageBarRecorder::stopRecording();
    LogRecorder::stopRecording();
    ImageLoader::useNetwork();
    ApplicationLifecycle::instance().enterBackground();
    UserDefaults::resetStandard();
    m_dir.reset();
}

void TestSplash::cleanupTestCase()
{
    NetworkAccess::resetManager();
    m_site.stop();
    ServiceRoots::reset();
}

VC_Splash *TestSplash::showSplash()
{
    m_splash.reset(qobject_cast<VC_Splash *>(
        Storyboard::named(QStringLiteral("Main"))->instantiateViewController(QStringLiteral("VC_Splash"))));
    m_splash->resize(360, 640);
    m_splash->show();
    return m_splash.get();
}

void TestSplash::activate()
{
    ApplicationLifecycle::instance().enterBackground();
    ApplicationLifecycle::instance().becomeActive();
}

void TestSplash::startUpRun()
{
    VC_Splash *splash = showSplash();
    // The install report leaves as the screen loads; the run waits for the
    // application's activation.
    QTRY_COMPARE(siteRoutes(), QStringList { QStringLiteral("newav") });
    QVERIFY(!splash->loadingIndicator()->isVisible());

    activate();
    QVERIFY(splash->loadingIndicator()->isVisible());
    QTRY_COMPARE(g_segues.size(), 1);
    QCOMPARE(
        siteRoutes(), (QStringList { QStringLiteral("newav"), QStringLiteral("setting"), QStringLiteral("appost") }));
    QVERIFY(!splash->loadingIndicator()->isVisible());
    QVERIFY(splash->isFinished());

    // Both documents were stored before the segue.
    const QJsonValue settings = QJsonDocument::fromJson(g_segues[0].settings.toString().toUtf8()).object();
    QVERIFY(settings[QStringLiteral("app_set")].isArray());
    QVERIFY(settings[QStringLiteral("tarnel_mainpage")].isArray());
    const QJsonValue menu = QJsonDocument::fromJson(g_segues[0].menu.toString().toUtf8()).object();
    QVERIFY(menu[QStringLiteral("appost")].isArray());
    const QStringList log = LogRecorder::recorded();
    QVERIFY(log.indexOf(QStringLiteral("i am alive splash ")) < log.indexOf(QStringLiteral("Setting API")));
    QVERIFY(log.indexOf(QStringLiteral("Setting API")) < log.indexOf(QStringLiteral("APPOST API")));
    QVERIFY(log.contains(QStringLiteral("SPLASH URL =NULL"))); // no documents before this start
    QVERIFY(MessageBarRecorder::recorded().isEmpty());

    // One run per launch: a later activation asks nothing and opens nothing.
    const int requests = m_site.requestLog().size();
    const qsizetype sent = LogRecorder::recorded().filter(QStringLiteral("Request-")).size();
    activate();
    EventQueue::drain(); // a run starts on the activation itself, or not at all
    QCOMPARE(LogRecorder::recorded().filter(QStringLiteral("Request-")).size(), sent);
    QCOMPARE(m_site.requestLog().size(), requests);
    QCOMPARE(g_segues.size(), 1);
}

// The splash picture and the spinner colour of a start are those of the
// documents stored at the start before.
void TestSplash::secondLaunchUsesTheDocumentsOfTheFirst()
{
    PrefSetting().WriteKey(QStringLiteral("setting_data"), OldSettings);
    VC_Splash *splash = showSplash();
    QCOMPARE(splash->loadingIndicator()->color(), QColor("#123456"));
    activate();
    QVERIFY(LogRecorder::recorded().contains(QStringLiteral("SPLASH URL =http://old.example/splash.png")));
    QCOMPARE(ImageLoader::requestedUrls(), QList<QUrl> { QUrl(QStringLiteral("http://old.example/splash.png")) });
    QTRY_COMPARE(g_segues.size(), 1);

    // The next launch: the same settings again are "No Update !!".
    const QString served = stored("setting_data").toString();
    m_splash.reset();
    ApplicationLifecycle::instance().enterBackground();
    LogRecorder::clearRecorded();
    splash = showSplash();
    QCOMPARE(splash->loadingIndicator()->color(), QColor("#1565C0"));
    activate();
    QTRY_COMPARE(g_segues.size(), 2);
    QVERIFY(LogRecorder::recorded().contains(QStringLiteral("No Update !!")));
    QCOMPARE(stored("setting_data").toString(), served);
    QVERIFY(LogRecorder::recorded().contains(
        QStringLiteral("SPLASH URL =") + m_site.baseUrl() + QStringLiteral("/pics/90-720x1280.png")));
}

void TestSplash::failures_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("settingsKept");
    QTest::addColumn<bool>("menuKept");
    QTest::addColumn<bool>("menuAsked");
    QTest::addColumn<int>("bars");

    QTest::newRow("settings error page") << "setting"
                                         << "error" << true << false << true << 0;
    QTest::newRow("settings cut short") << "setting"
                                        << "badjson" << true << false << true << 0;
    QTest::newRow("settings connection dropped") << "setting"
                                                 << "drop" << true << true << false << 1;
    QTest::newRow("menu error page") << "appost"
                                     << "error" << false << true << true << 0;
    QTest::newRow("menu connection dropped") << "appost"
                                             << "drop" << false << true << true << 1;
    QTest::newRow("menu empty") << "appost"
                                << "empty" << false << true << true << 0;
    // A document that comes with an error status is no good copy either.
    QTest::newRow("settings document with an error status") << "setting"
                                                            << "errorbody" << true << false << true << 0;
    QTest::newRow("menu document with an error status") << "appost"
                                                        << "errorbody" << false << true << true << 0;
}

// Whatever fails, the main page opens once; a reply that is not a document
// leaves the stored copy.
void TestSplash::failures()
{
    QFETCH(QString, route);
    QFETCH(QString, mode);
    QFETCH(bool, settingsKept);
    QFETCH(bool, menuKept);
    QFETCH(bool, menuAsked);
    QFETCH(int, bars);

    PrefSetting().WriteKey(QStringLiteral("setting_data"), OldSettings);
    PrefSetting().WriteKey(QStringLiteral("appost_data"), OldMenu);
    QVERIFY(m_site.setSwitch(route, mode, 500));
    showSplash();
    activate();
    QTRY_COMPARE(g_segues.size(), 1);
    // A second segue could only come from a late reply, and nothing marks
    // that none comes: a short bounded wait.
    QTest::qWait(100);
    QCOMPARE(g_segues.size(), 1);
    QCOMPARE(siteRoutes().contains(QStringLiteral("appost")), menuAsked);
    QCOMPARE(stored("setting_data") == QJsonValue(OldSettings), settingsKept);
    QCOMPARE(stored("appost_data") == QJsonValue(OldMenu), menuKept);
    QCOMPARE(g_segues[0].menu, stored("appost_data"));
    QCOMPARE(MessageBarRecorder::recorded().size(), bars);
}

void TestSplash::settingsOnADeadSite()
{
    PrefSetting().WriteKey(QStringLiteral("setting_data"), OldSettings);
    PrefSetting().WriteKey(QStringLiteral("appost_data"), OldMenu);
    ServiceRoots::setSite(QString(QStringLiteral("http://127.0.0.1:%1/")).arg(SampleSite::freeClosedPort()));
    showSplash();
    activate();
    QTRY_COMPARE(g_segues.size(), 1);
    QTest::qWait(100); // bounded, as above
    QCOMPARE(g_segues.size(), 1);
    QCOMPARE(siteRoutes(), QStringList { QStringLiteral("newav") });
    QCOMPARE(stored("setting_data"), QJsonValue(OldSettings));
    QCOMPARE(stored("appost_data"), QJsonValue(OldMenu));
    // One bar for the settings and one for the registration form, fetched alongside.
    const MessageBar::Shown noConnection { QStringLiteral("خطای اتصال"), QStringLiteral("اتصال به اینترنت را چک کنید"),
        QColor(Qt::red) };
    QTRY_COMPARE(MessageBarRecorder::recorded(), (QList<MessageBar::Shown> { noConnection, noConnection }));
}

// The registration form comes at every start on its own fetcher: the main
// page does not wait for it, and only a form document replaces the copy.
void TestSplash::registrationFormAlongside()
{
    QVERIFY(m_site.setSwitch(QJsonObject { { QStringLiteral("route"), QStringLiteral("register_form") },
        { QStringLiteral("mode"), QStringLiteral("delay") }, { QStringLiteral("delay_ms"), 1500 } }));
    showSplash();
    activate();
    QTRY_COMPARE(g_segues.size(), 1);
    QCOMPARE(PrefSetting().ReadKey(QStringLiteral("register_form")), QJsonValue(QStringLiteral("N/A")));
    QTRY_VERIFY_WITH_TIMEOUT(
        PrefSetting().ReadKey(QStringLiteral("register_form")).toString().contains(QStringLiteral("\"zolvex_sms\"")),
        5000);
    QCOMPARE(m_site.requestLog(QStringLiteral("register_form")).size(), 1);
}

void TestSplash::registrationFormKeptOnErrorPage()
{
    PrefSetting().WriteKey(QStringLiteral("register_form"), QStringLiteral("{\"register_form\": []}"));
    QVERIFY(m_site.setSwitch(QStringLiteral("register_form"), QStringLiteral("error"), 503));
    showSplash();
    activate();
    QTRY_COMPARE(g_segues.size(), 1);
    QTRY_VERIFY(LogRecorder::recorded().contains(QStringLiteral("Register form not updated: status 503")));
    QCOMPARE(
        PrefSetting().ReadKey(QStringLiteral("register_form")), QJsonValue(QStringLiteral("{\"register_form\": []}")));
}

// A second activation while a run is in flight starts a new run; the reply of
// the run it replaced is never taken for anything.
void TestSplash::overlappingActivations()
{
    QVERIFY(m_site.setSwitch(QJsonObject { { QStringLiteral("route"), QStringLiteral("setting") },
        { QStringLiteral("mode"), QStringLiteral("delay") }, { QStringLiteral("delay_ms"), 400 },
        { QStringLiteral("times"), 1 } }));
    showSplash();
    activate();
    QTRY_COMPARE(routes(m_site.requestLog(), { QStringLiteral("setting") }).size(), 1);
    activate();
    QTRY_COMPARE(g_segues.size(), 1);
    // The replaced run's reply (400 ms late) is dropped without a trace:
    // a bounded wait past its time.
    QTest::qWait(600);
    QCOMPARE(g_segues.size(), 1);
    QCOMPARE(routes(m_site.requestLog(), { QStringLiteral("setting"), QStringLiteral("appost") }),
        (QStringList { QStringLiteral("setting"), QStringLiteral("setting"), QStringLiteral("appost") }));
    const QJsonObject menu = QJsonDocument::fromJson(stored("appost_data").toString().toUtf8()).object();
    QVERIFY(menu[QStringLiteral("appost")].isArray());
    const QJsonObject settings = QJsonDocument::fromJson(stored("setting_data").toString().toUtf8()).object();
    QVERIFY(settings[QStringLiteral("app_set")].isArray());
}

void TestSplash::demoBuildStartsAtOnce()
{
    Bundle::setInfoValue(QStringLiteral("TEST_MODE"), true);
    // A demo build's site is the one chosen on the demo screen.
    PrefSetting().WriteKey(QStringLiteral("base_url"), m_site.baseUrl() + QStringLiteral("/"));
    showSplash();
    // No activation at all.
    QTRY_COMPARE(g_segues.size(), 1);
    QCOMPARE(routes(m_site.requestLog(), { QStringLiteral("setting"), QStringLiteral("appost") }),
        (QStringList { QStringLiteral("setting"), QStringLiteral("appost") }));
    QTRY_COMPARE(routes(m_site.requestLog(), { QStringLiteral("newav") }).size(), 1);
    const QStringList log = LogRecorder::recorded();
    QCOMPARE(log.first(), QStringLiteral("i am alive splash "));
}

void TestSplash::installReport()
{
    Bundle::setBundleIdentifier(QStringLiteral("org.example.reader"));
    Bundle::setInfoValue(QStringLiteral("CFBundleVersion"), QStringLiteral("7.1"));
    showSplash();
    QTRY_COMPARE(m_site.requestLog(QStringLiteral("newav")).size(), 1);
    const QJsonObject first = m_site.requestLog(QStringLiteral("newav")).first();
    QCOMPARE(first[QStringLiteral("method")].toString(), QStringLiteral("POST"));
    QCOMPARE(first[QStringLiteral("path")].toString(), QStringLiteral("/api/newav"));

    const QStringList fields = first[QStringLiteral("body")].toString().split(QLatin1Char('&'));
    QStringList names;
    for (const QString &f : fields)
        names << f.section(QLatin1Char('='), 0, 0);
    QCOMPARE(names,
        (QStringList { QStringLiteral("pkg_name"), QStringLiteral("time"), QStringLiteral("device"),
            QStringLiteral("os"), QStringLiteral("osver"), QStringLiteral("install_id"), QStringLiteral("appver"),
            QStringLiteral("event") }));
    const QJsonObject form = first[QStringLiteral("form")].toObject();
    QCOMPARE(form[QStringLiteral("pkg_name")].toString(), QStringLiteral("org.example.reader"));
    QCOMPARE(form[QStringLiteral("time")].toString(), QStringLiteral("0"));
    QCOMPARE(form[QStringLiteral("device")].toString(), ObjCollection::getDeviceName());
    QVERIFY(!form[QStringLiteral("device")].toString().isEmpty());
    QCOMPARE(form[QStringLiteral("os")].toString(), QStringLiteral("2"));
    QCOMPARE(form[QStringLiteral("osver")].toString(), QSysInfo::kernelVersion());
    QCOMPARE(form[QStringLiteral("install_id")].toString(), QStringLiteral("0"));
    QCOMPARE(form[QStringLiteral("appver")].toString(), QStringLiteral("7.1"));
    QCOMPARE(form[QStringLiteral("event")].toString(), QStringLiteral("1"));

    // The service's identifier is kept and sent back.
    QTRY_VERIFY(ObjCollection::readInstallID() != QStringLiteral("0"));
    const QString id = ObjCollection::readInstallID();
    QCOMPARE(UserDefaults::standard().value(QStringLiteral("install_id")).toString(), id);
    m_splash.reset();
    showSplash();
    QTRY_COMPARE(m_site.requestLog(QStringLiteral("newav")).size(), 2);
    QCOMPARE(m_site.requestLog(QStringLiteral("newav"))
                 .at(1)[QStringLiteral("form")]
                 .toObject()[QStringLiteral("install_id")]
                 .toString(),
        id);
    QVERIFY(m_site.requestLog(QStringLiteral("newav"))
                .at(1)[QStringLiteral("body")]
                .toString()
                .contains(QStringLiteral("&install_id=") + id + QStringLiteral("&")));
    // The answer changes nothing, so nothing marks that it was taken: a
    // short bounded wait.
    QTest::qWait(100);
    QCOMPARE(ObjCollection::readInstallID(), id);
}

// An identifier from the service is one form value, whatever it holds.
void TestSplash::installReportSendsOddIdentifiersIntact()
{
    ObjCollection::saveInstallID(QStringLiteral("7&event=9 +%"));
    ObjCollection::create()->setAV(1);
    QTRY_COMPARE(m_site.requestLog(QStringLiteral("newav")).size(), 1);
    const QJsonObject form = m_site.requestLog(QStringLiteral("newav")).first()[QStringLiteral("form")].toObject();
    QCOMPARE(form[QStringLiteral("install_id")].toString(), QStringLiteral("7&event=9 +%"));
    QCOMPARE(form[QStringLiteral("event")].toString(), QStringLiteral("1"));
    // The site answers with the same identifier: nothing changes (and
    // nothing marks the answer: a short bounded wait).
    QTest::qWait(100);
    QCOMPARE(ObjCollection::readInstallID(), QStringLiteral("7&event=9 +%"));
}

void TestSplash::installReportFailure()
{
    ObjCollection::saveInstallID(QStringLiteral("41"));
    QVERIFY(m_site.setSwitch(QStringLiteral("newav"), QStringLiteral("error"), 500));
    ObjCollection::create()->setAV(1);
    QTRY_COMPARE(MessageBarRecorder::recorded().size(), 1);
    QCOMPARE(MessageBarRecorder::recorded().first(),
        (MessageBar::Shown { QStringLiteral("کد:500"), QStringLiteral("خطا در اتصال به سرور"), QColor(Qt::red) }));
    QCOMPARE(ObjCollection::readInstallID(), QStringLiteral("41"));

    QVERIFY(m_site.setSwitch(QStringLiteral("newav"), QStringLiteral("badjson")));
    ObjCollection::create()->setAV(1);
    QTRY_COMPARE(m_site.requestLog(QStringLiteral("newav")).size(), 2);
    QTest::qWait(100); // an unreadable answer is dropped without a trace: bounded
    QCOMPARE(MessageBarRecorder::recorded().size(), 1);
    QCOMPARE(ObjCollection::readInstallID(), QStringLiteral("41"));
}

void TestSplash::installAnswers_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("id");

    QTest::newRow("identifier text") << R"({"av":{"install_id":"8121"}})"
                                     << "8121";
    QTest::newRow("identifier number") << R"({"av":{"install_id":8121}})"
                                       << "8121";
    QTest::newRow("the stored one again") << R"({"av":{"install_id":"5"}})"
                                          << "5";
    QTest::newRow("no av") << R"({"foo":1})"
                           << "5";
    QTest::newRow("av not an object") << R"({"av":"x"})"
                                      << "5";
    QTest::newRow("identifier null") << R"({"av":{"install_id":null}})"
                                     << "5";
    QTest::newRow("identifier a list") << R"({"av":{"install_id":[1]}})"
                                       << "5";
    QTest::newRow("a list") << R"([{"av":{"install_id":"9"}}])"
                            << "5";
    QTest::newRow("not JSON") << "not json"
                              << "5";
    QTest::newRow("empty") << ""
                           << "5";
}

void TestSplash::installAnswers()
{
    QFETCH(QString, answer);
    QFETCH(QString, id);
    QCOMPARE(ObjCollection::readInstallID(), QStringLiteral("0"));
    ObjCollection::saveInstallID(QStringLiteral("5"));
    ObjCollection::create()->onCompleteData(FetchedReply::fromText(answer));
    QCOMPARE(ObjCollection::readInstallID(), id);
    QVERIFY(MessageBarRecorder::recorded().isEmpty());
}

// The identifier goes back with every report: one longer than 256
// characters is not kept, and the log says so.
void TestSplash::installAnswerLength_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("kept");
    QTest::newRow("256 characters") << 256 << true;
    QTest::newRow("257 characters") << 257 << false;
    QTest::newRow("a megabyte") << (1 << 20) << false;
}

void TestSplash::installAnswerLength()
{
    QFETCH(int, length);
    QFETCH(bool, kept);
    const QString id(length, u'ک');
    const QString answer = QStringLiteral(R"({"av":{"install_id":"%1"}})").arg(id);
    ObjCollection::saveInstallID(QStringLiteral("5"));
    ObjCollection::create()->onCompleteData(FetchedReply::fromText(answer));
    QCOMPARE(ObjCollection::readInstallID(), kept ? id : QStringLiteral("5"));
    const QStringList logged = LogRecorder::recorded().filter(QStringLiteral("install_id"));
    QCOMPARE(logged,
        kept ? QStringList {} : QStringList { QStringLiteral("Ignored install_id of %1 characters").arg(length) });
}

QTEST_MAIN(TestSplash)
#include "tst_splash.moc"
