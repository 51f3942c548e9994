// The splash screen's start-up run and the install report, answered by the
// fake network: which requests leave and in which order, what is stored, and
// that the main page is asked for exactly once whatever fails.

#include "support/EventQueue.h"
#include "support/FakeNetworkAccessManager.h"
#include "support/LogRecorder.h"
#include "support/MessageBarRecorder.h"
#include "support/TestEnvironment.h"

#include "app/MainStoryboard.h"
#include "app/ObjCollection.h"
#include "app/VC_Splash.h"
#include "core/AppSetting.h"
#include "core/PrefSetting.h"
#include "platform/navigation/Storyboard.h"
#include "platform/network/ImageLoader.h"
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
#include <QUrlQuery>
#include <QtTest>

#include <memory>

namespace
{

const QString OldSettings
    = QString::fromLatin1("{\"app_set\":[{\"name\":\"CLR_ACTBG\",\"value\":\"#123456\"},"
                          "{\"name\":\"TXT_SPLASHPL\",\"value\":\"http://old.example/splash.png\"}]}");
const QString OldMenu = QString::fromLatin1("{\"appost\":[],\"menu\":[]}");

// What the "goMainPage" segue saw each time it was performed: the stored
// documents, and what the main page reads of them.
struct SegueRecord {
    QJsonValue settings;
    QJsonValue menu;
    QJsonValue colour; // "CLR_ACTBG"
    qsizetype menuItems = 0; // of menu 1
};
QList<SegueRecord> g_segues;

const QString SettingRoute = QStringLiteral("http://site.test//?setting");
const QString MenuRoute = QStringLiteral("http://site.test//?appost");
const QString FormRoute = QStringLiteral("*/zolvex/get_register_form");
const QString ReportRoute = QStringLiteral("http://services.test/api/newav");

// The name of what a request asks for: "newav", "setting", "appost",
// "register_form", or its URL.
QString routeOf(const FakeNetworkAccessManager::Request &request)
{
    if (request.url.path().endsWith(QLatin1String("/api/newav")))
        return QStringLiteral("newav");
    if (request.url.path().endsWith(QLatin1String("/zolvex/get_register_form")))
        return QStringLiteral("register_form");
    const QString query = request.url.query();
    if (query == QLatin1String("setting") || query == QLatin1String("appost"))
        return query;
    return request.url.toString();
}

QStringList routes(const FakeNetworkAccessManager &net, const QStringList &wanted)
{
    QStringList out;
    for (const FakeNetworkAccessManager::Request &request : net.requests()) {
        const QString route = routeOf(request);
        if (wanted.contains(route))
            out << route;
    }
    return out;
}

// The install reports sent, oldest first.
QList<FakeNetworkAccessManager::Request> reports(const FakeNetworkAccessManager &net)
{
    QList<FakeNetworkAccessManager::Request> out;
    for (const FakeNetworkAccessManager::Request &request : net.requests()) {
        if (routeOf(request) == QLatin1String("newav"))
            out << request;
    }
    return out;
}

// The service's answer to an install report: a new identifier for "0",
// else the one sent.
FakeReply::Answer installAnswer(const FakeNetworkAccessManager::Request &request)
{
    QString id = FakeNetworkAccessManager::formValue(request.body, "install_id");
    if (id == QLatin1String("0"))
        id = QStringLiteral("1001");
    const QJsonObject av { { QStringLiteral("install_id"), id } };
    return FakeNetworkAccessManager::bytes(
        QJsonDocument(QJsonObject { { QStringLiteral("av"), av } }).toJson(QJsonDocument::Compact));
}

// A failing answer in place of a document: "error" (an error page),
// "errorbody" (the document with an error status), "badjson" (the document
// cut short), "empty" or "drop" (the connection closes unanswered).
FakeReply::Answer failing(const QString &mode, const QByteArray &document)
{
    if (mode == QLatin1String("error"))
        return FakeNetworkAccessManager::bytes("<!DOCTYPE html><html><body><h1>500</h1></body></html>", 500);
    if (mode == QLatin1String("errorbody"))
        return FakeNetworkAccessManager::bytes(document, 500);
    if (mode == QLatin1String("badjson"))
        return FakeNetworkAccessManager::bytes(document.left(document.size() / 2));
    if (mode == QLatin1String("empty"))
        return FakeNetworkAccessManager::bytes(QByteArray());
    return FakeReply::Answer { FakeReply::Mode::Drop, 200, {}, {} };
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

    void startUpRun();
    void secondLaunchUsesTheDocumentsOfTheFirst();
    void failures_data();
    void failures();
    void documentsStoredAsTheyCame_data();
    void documentsStoredAsTheyCame();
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
        return routes(m_net, { QStringLiteral("newav"), QStringLiteral("setting"), QStringLiteral("appost") });
    }

    TestEnvironment m_env { TestEnvironment::MessageBars | TestEnvironment::Log };
    FakeNetworkAccessManager &m_net = *m_env.network();
    std::unique_ptr<VC_Splash> m_splash;
};

void TestSplash::initTestCase()
{
    MainStoryboard::registerAll();
    // The main page is not this test's concern: the segue only records.
    Storyboard::named(QStringLiteral("Main"))
        ->registerSegue(QStringLiteral("VC_Splash"), QStringLiteral("goMainPage"), QStringLiteral("VC_MainPage"),
            [](ViewController *, ViewController *destination) {
                const AppSetting apps;
                g_segues.append({ stored("setting_data"), stored("appost_data"),
                    apps.getValue(QStringLiteral("CLR_ACTBG")), apps.getMenu(1, false).size() });
                delete destination;
            });
}

void TestSplash::init()
{
    QVERIFY(m_env.reset());
    m_env.resetNetwork();
    m_net.route("GET", SettingRoute, FakeNetworkAccessManager::file(QStringLiteral("app/data/settings.json")));
    m_net.route("GET", MenuRoute, FakeNetworkAccessManager::file(QStringLiteral("app/data/appost.json")));
    m_net.route("GET", FormRoute, FakeNetworkAccessManager::file(QStringLiteral("app/data/register_form.json")));
    m_net.route("POST", ReportRoute, &installAnswer);
    m_env.setSiteRoot(QStringLiteral("http://site.test/"));
    m_env.setServicesRoot(QStringLiteral("http://services.test"));
    ImageLoader::useMemorySource();
    ImageLoader::clearRequestedUrls();
    ImageLoader::clearMemoryCache();
    m_env.startRecording();
    g_segues.clear();
}

void TestSplash::cleanup()
{
    m_splash.reset();
    m_env.stopRecording();
    ImageLoader::useNetwork();
    ApplicationLifecycle::instance().enterBackground();
    UserDefaults::resetStandard();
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
    const qsizetype requests = m_net.requests().size();
    const qsizetype sent = LogRecorder::recorded().filter(QStringLiteral("Request-")).size();
    activate();
    EventQueue::drain(); // a run starts on the activation itself, or not at all
    QCOMPARE(LogRecorder::recorded().filter(QStringLiteral("Request-")).size(), sent);
    QCOMPARE(m_net.requests().size(), requests);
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
    QVERIFY(LogRecorder::recorded().contains(QStringLiteral("SPLASH URL =http://site.test/pics/90-720x1280.png")));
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
    const bool settings = route == QLatin1String("setting");
    m_net.route("GET", settings ? SettingRoute : MenuRoute,
        failing(mode,
            TestEnvironment::fixture(
                settings ? QStringLiteral("app/data/settings.json") : QStringLiteral("app/data/appost.json"))));
    showSplash();
    activate();
    QTRY_COMPARE(g_segues.size(), 1);
    // Every reply has come: a second segue could only come from one of them.
    QVERIFY(m_net.settle());
    QCOMPARE(g_segues.size(), 1);
    QCOMPARE(siteRoutes().contains(QStringLiteral("appost")), menuAsked);
    QCOMPARE(stored("setting_data") == QJsonValue(OldSettings), settingsKept);
    QCOMPARE(stored("appost_data") == QJsonValue(OldMenu), menuKept);
    QCOMPARE(g_segues[0].menu, stored("appost_data"));
    // The main page reads the copies kept where a reply was no document.
    QCOMPARE(g_segues[0].colour, QJsonValue(settingsKept ? QStringLiteral("#123456") : QStringLiteral("#1565C0")));
    QCOMPARE(g_segues[0].menuItems, menuKept ? 0 : 2);
    QCOMPARE(MessageBarRecorder::recorded().size(), bars);
}

void TestSplash::documentsStoredAsTheyCame_data()
{
    QTest::addColumn<bool>("settings");
    QTest::addColumn<QByteArray>("body");

    const QByteArray bom = "\xef\xbb\xbf";
    const QByteArray settings = TestEnvironment::fixture(QStringLiteral("app/data/settings.json"));
    const QByteArray menu = TestEnvironment::fixture(QStringLiteral("app/data/appost.json"));
    QTest::newRow("settings with a byte order mark") << true << bom + settings;
    QTest::newRow("menu with a byte order mark") << false << bom + menu;
    // Escapes, line ends and spaces as the site wrote them.
    QTest::newRow("settings as the site wrote them")
        << true
        << QByteArray("{ \"app_set\" : [ {\"name\":\"CLR_ACTBG\",\"value\":\"#15\\u0036\\u0035C0\"},\r\n"
                      "\t{\"name\":\"TXT_ACTT\",\"value\":\"\\u0633\\u0627\\u06cc\\u062a \\/ سایت\"} ],\r\n"
                      "  \"tarnel_slider\":[], \"tarnel_mainpage\":[] }\r\n");
    // Beyond the size that is parsed off the main thread.
    QJsonObject large = QJsonDocument::fromJson(settings).object();
    large.insert(QStringLiteral("note"), QStringLiteral("یادداشت بلند، ").repeated(20000));
    QTest::newRow("large settings") << true << QJsonDocument(large).toJson(QJsonDocument::Indented);
}

// A document is stored byte for byte as the site sent it (a byte order mark
// included, which a text read from the store leaves out), and read from there
// by this start and the next.
void TestSplash::documentsStoredAsTheyCame()
{
    QFETCH(bool, settings);
    QFETCH(QByteArray, body);
    PrefSetting().WriteKey(QStringLiteral("setting_data"), OldSettings);
    PrefSetting().WriteKey(QStringLiteral("appost_data"), OldMenu);
    m_net.route("GET", settings ? SettingRoute : MenuRoute, FakeNetworkAccessManager::bytes(body));
    showSplash();
    activate();
    QTRY_COMPARE(g_segues.size(), 1);
    const char *key = settings ? "setting_data" : "appost_data";
    QCOMPARE(UserDefaults::standard().textBytes(QString::fromLatin1(key)), body);
    QVERIFY(LogRecorder::recorded().contains(QStringLiteral("Updated !!")));
    QCOMPARE(g_segues[0].colour, QJsonValue(QStringLiteral("#1565C0")));
    QCOMPARE(g_segues[0].menuItems, 2);

    // The next start reads the stored copies.
    m_splash.reset();
    UserDefaults::resetStandard();
    QCOMPARE(UserDefaults::standard().textBytes(QString::fromLatin1(key)), body);
    const AppSetting apps;
    QCOMPARE(apps.getValue(QStringLiteral("CLR_ACTBG")), QJsonValue(QStringLiteral("#1565C0")));
    QCOMPARE(apps.getMenu(1, false).size(), 2);
}

void TestSplash::settingsOnADeadSite()
{
    PrefSetting().WriteKey(QStringLiteral("setting_data"), OldSettings);
    PrefSetting().WriteKey(QStringLiteral("appost_data"), OldMenu);
    // Nothing answers on the site: every connection closes unanswered (the
    // outside service still answers).
    m_net.route("", QStringLiteral("http://site.test/*"), FakeReply::Answer { FakeReply::Mode::Drop, 200, {}, {} });
    showSplash();
    activate();
    QTRY_COMPARE(g_segues.size(), 1);
    QVERIFY(m_net.settle());
    QCOMPARE(g_segues.size(), 1);
    // The settings were asked for once; the menu never was.
    QCOMPARE(siteRoutes(), (QStringList { QStringLiteral("newav"), QStringLiteral("setting") }));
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
    // The form's answer waits until the main page has opened.
    FakeReply::Answer form = FakeNetworkAccessManager::file(QStringLiteral("app/data/register_form.json"));
    form.mode = FakeReply::Mode::Held;
    m_net.route("GET", FormRoute, form);
    showSplash();
    activate();
    QTRY_COMPARE(g_segues.size(), 1);
    QCOMPARE(PrefSetting().ReadKey(QStringLiteral("register_form")), QJsonValue(QStringLiteral("N/A")));
    QCOMPARE(m_net.releaseHeld(), 1);
    QTRY_VERIFY(
        PrefSetting().ReadKey(QStringLiteral("register_form")).toString().contains(QStringLiteral("\"zolvex_sms\"")));
    QCOMPARE(routes(m_net, { QStringLiteral("register_form") }).size(), 1);
}

void TestSplash::registrationFormKeptOnErrorPage()
{
    PrefSetting().WriteKey(QStringLiteral("register_form"), QStringLiteral("{\"register_form\": []}"));
    m_net.route("GET", FormRoute, FakeNetworkAccessManager::bytes("<html><body><h1>503</h1></body></html>", 503));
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
    // The first settings answer waits until the second run is over.
    auto settingsAsked = std::make_shared<int>(0);
    const QByteArray document = TestEnvironment::fixture(QStringLiteral("app/data/settings.json"));
    m_net.route("GET", SettingRoute, [settingsAsked, document](const FakeNetworkAccessManager::Request &) {
        FakeReply::Answer answer = FakeNetworkAccessManager::bytes(document);
        if (++*settingsAsked == 1)
            answer.mode = FakeReply::Mode::Held;
        return answer;
    });
    showSplash();
    activate();
    QTRY_COMPARE(routes(m_net, { QStringLiteral("setting") }).size(), 1);
    activate();
    QTRY_COMPARE(g_segues.size(), 1);
    // The replaced run's reply, late (when its request is still open), is
    // dropped without a trace.
    m_net.releaseHeld();
    QVERIFY(m_net.settle());
    QCOMPARE(g_segues.size(), 1);
    QCOMPARE(routes(m_net, { QStringLiteral("setting"), QStringLiteral("appost") }),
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
    PrefSetting().WriteKey(QStringLiteral("base_url"), QStringLiteral("http://demo.test/"));
    m_net.route("GET", QStringLiteral("http://demo.test//?setting"),
        FakeNetworkAccessManager::file(QStringLiteral("app/data/settings.json")));
    m_net.route("GET", QStringLiteral("http://demo.test//?appost"),
        FakeNetworkAccessManager::file(QStringLiteral("app/data/appost.json")));
    showSplash();
    // No activation at all.
    QTRY_COMPARE(g_segues.size(), 1);
    QCOMPARE(routes(m_net, { QStringLiteral("setting"), QStringLiteral("appost") }),
        (QStringList { QStringLiteral("setting"), QStringLiteral("appost") }));
    for (const FakeNetworkAccessManager::Request &request : m_net.requests()) {
        if (routeOf(request) == QLatin1String("setting") || routeOf(request) == QLatin1String("appost"))
            QCOMPARE(request.url.host(), QStringLiteral("demo.test"));
    }
    QTRY_COMPARE(routes(m_net, { QStringLiteral("newav") }).size(), 1);
    const QStringList log = LogRecorder::recorded();
    QCOMPARE(log.first(), QStringLiteral("i am alive splash "));
}

void TestSplash::installReport()
{
    Bundle::setBundleIdentifier(QStringLiteral("org.example.reader"));
    Bundle::setInfoValue(QStringLiteral("CFBundleVersion"), QStringLiteral("7.1"));
    showSplash();
    QTRY_COMPARE(reports(m_net).size(), 1);
    const FakeNetworkAccessManager::Request first = reports(m_net).first();
    QCOMPARE(first.method, QByteArray("POST"));
    QCOMPARE(first.url.path(), QStringLiteral("/api/newav"));

    const QStringList fields = QString::fromUtf8(first.body).split(QLatin1Char('&'));
    QStringList names;
    for (const QString &f : fields)
        names << f.section(QLatin1Char('='), 0, 0);
    QCOMPARE(names,
        (QStringList { QStringLiteral("pkg_name"), QStringLiteral("time"), QStringLiteral("device"),
            QStringLiteral("os"), QStringLiteral("osver"), QStringLiteral("install_id"), QStringLiteral("appver"),
            QStringLiteral("event") }));
    const auto form = [&first](const char *name) { return FakeNetworkAccessManager::formValue(first.body, name); };
    QCOMPARE(form("pkg_name"), QStringLiteral("org.example.reader"));
    QCOMPARE(form("time"), QStringLiteral("0"));
    QCOMPARE(form("device"), ObjCollection::getDeviceName());
    QVERIFY(!form("device").isEmpty());
    QCOMPARE(form("os"), QStringLiteral("2"));
    QCOMPARE(form("osver"), QSysInfo::kernelVersion());
    QCOMPARE(form("install_id"), QStringLiteral("0"));
    QCOMPARE(form("appver"), QStringLiteral("7.1"));
    QCOMPARE(form("event"), QStringLiteral("1"));

    // The service's identifier is kept and sent back.
    QTRY_VERIFY(ObjCollection::readInstallID() != QStringLiteral("0"));
    const QString id = ObjCollection::readInstallID();
    QCOMPARE(UserDefaults::standard().value(QStringLiteral("install_id")).toString(), id);
    m_splash.reset();
    showSplash();
    QTRY_COMPARE(reports(m_net).size(), 2);
    QCOMPARE(FakeNetworkAccessManager::formValue(reports(m_net).at(1).body, "install_id"), id);
    QVERIFY(QString::fromUtf8(reports(m_net).at(1).body)
                .contains(QStringLiteral("&install_id=") + id + QStringLiteral("&")));
    // The answer changes nothing, so nothing marks that it was taken: wait
    // until every answer has come.
    QVERIFY(m_net.settle());
    QCOMPARE(ObjCollection::readInstallID(), id);
}

// An identifier from the service is one form value, whatever it holds.
void TestSplash::installReportSendsOddIdentifiersIntact()
{
    ObjCollection::saveInstallID(QStringLiteral("7&event=9 +%"));
    ObjCollection::create()->setAV(1);
    QTRY_COMPARE(reports(m_net).size(), 1);
    const QByteArray body = reports(m_net).first().body;
    QCOMPARE(FakeNetworkAccessManager::formValue(body, "install_id"), QStringLiteral("7&event=9 +%"));
    QCOMPARE(FakeNetworkAccessManager::formValue(body, "event"), QStringLiteral("1"));
    // The service answers with the same identifier: nothing changes (and
    // nothing marks the answer: wait until it has come).
    QVERIFY(m_net.settle());
    QCOMPARE(ObjCollection::readInstallID(), QStringLiteral("7&event=9 +%"));
}

void TestSplash::installReportFailure()
{
    ObjCollection::saveInstallID(QStringLiteral("41"));
    m_net.route("POST", ReportRoute, FakeNetworkAccessManager::bytes("<html><body><h1>500</h1></body></html>", 500));
    ObjCollection::create()->setAV(1);
    QTRY_COMPARE(MessageBarRecorder::recorded().size(), 1);
    QCOMPARE(MessageBarRecorder::recorded().first(),
        (MessageBar::Shown { QStringLiteral("کد:500"), QStringLiteral("خطا در اتصال به سرور"), QColor(Qt::red) }));
    QCOMPARE(ObjCollection::readInstallID(), QStringLiteral("41"));

    m_net.route("POST", ReportRoute, FakeNetworkAccessManager::bytes(R"({"av":{"install_id":"9)"));
    ObjCollection::create()->setAV(1);
    QTRY_COMPARE(reports(m_net).size(), 2);
    QVERIFY(m_net.settle()); // an unreadable answer is dropped without a trace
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
