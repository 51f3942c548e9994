// The application's start as the reader sees it, against the sample site:
// the window opens on the splash, the install report and the two documents
// are fetched, and the home page replaces the splash at the bottom of the
// navigation stack, once, built from the documents just stored (or from the
// copies kept when the site fails).

#include "support/EventQueue.h"
#include "support/LaunchedApp.h"
#include "support/LogRecorder.h"
#include "support/MessageBarRecorder.h"
#include "support/SampleSite.h"
#include "support/TestEnvironment.h"

#include "app/AppWindow.h"
#include "app/VC_Splash.h"
#include "core/PrefSetting.h"
#include "platform/navigation/NavigationBar.h"
#include "platform/navigation/NavigationController.h"
#include "platform/network/NetworkAccess.h"
#include "platform/store/Bundle.h"
#include "platform/style/BundledFonts.h"
#include "platform/system/ApplicationLifecycle.h"
#include "platform/system/PlatformLog.h"
#include "platform/widgets/MessageBar.h"
#include "shell/VC_MainPage.h"

#include <QFontInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QtTest>

#include <cstdlib>
#include <memory>

namespace
{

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

QJsonObject storedDocument(const char *key)
{
    return QJsonDocument::fromJson(PrefSetting().ReadKey(QString::fromLatin1(key)).toString().toUtf8()).object();
}

const QString KeptSettings = QString::fromLatin1(
    "{\"app_set\":[{\"name\":\"NUM_MNRTYPE\",\"value\":4},{\"name\":\"NUM_MNLTYPE\",\"value\":\"6\"},"
    "{\"name\":\"CLR_ACTBG\",\"value\":\"#336699\"}]}");
const QString KeptMenu = QString::fromLatin1("{\"appost\":[]}");

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void launchOpensTheHomePage();
    void deadSiteOpensTheKeptDocuments();
    void firstStartWithoutAConnectionIsReadable();
    void settingsErrorPageKeepsTheStoredCopy();

private:
    void launch(const QString &site);
    // The main page once it is the loaded root of the window's navigation
    // controller.
    VC_MainPage *mainPage() const { return m_app.mainPage(); }
    int mainPageCount() const;

    SampleSite m_site;
    TestEnvironment m_env { TestEnvironment::MessageBars | TestEnvironment::Log };
    LaunchedApp m_app;
    QPointer<ViewController> m_splash;
};

void TestStartup::initTestCase()
{
    QVERIFY(m_site.start());
}

void TestStartup::init()
{
    QVERIFY(m_env.reset());
    Bundle::setInfoValue(QStringLiteral("CFBundleName"), QStringLiteral("خواننده"));
    m_env.startRecording();
    m_site.reset();
}

void TestStartup::cleanup()
{
    m_app.close();
    m_env.stopRecording();
    m_env.clear();
}

void TestStartup::cleanupTestCase()
{
    NetworkAccess::resetManager();
    m_site.stop();
}

void TestStartup::launch(const QString &site)
{
    QString error;
    QVERIFY2(m_app.launch({ QStringLiteral("--site"), site, QStringLiteral("--services"), m_site.baseUrl(),
                              QStringLiteral("--data-dir"), m_env.path() },
                 &error),
        qPrintable(error));
    // The launch pointed the roots at the site; the environment puts the
    // build's back when it goes.
    m_env.takeOverServiceRoots();
    m_splash = qobject_cast<ViewController *>(m_app.window()->rootScreen());
    // The window opens on the storyboard's initial screen, already loaded.
    QVERIFY(qobject_cast<VC_Splash *>(m_splash));
    QVERIFY(m_splash->isViewLoaded());
    LaunchedApp::becomeActiveSoon();
}

int TestStartup::mainPageCount() const
{
    int count = 0;
    for (QWidget *w : QApplication::allWidgets()) {
        if (qobject_cast<VC_MainPage *>(w))
            ++count;
    }
    return count;
}

void TestStartup::launchOpensTheHomePage()
{
    launch(m_site.baseUrl() + QStringLiteral("/"));
    QTRY_VERIFY(mainPage());
    VC_MainPage *page = mainPage();

    // The splash is gone; the main page is the only screen of the stack.
    QTRY_VERIFY(!m_splash);
    auto *nav = qobject_cast<NavigationController *>(m_app.window()->rootScreen());
    QCOMPARE(nav->viewControllers(), QList<ViewController *> { page });
    QVERIFY(page->isVisible());
    QCOMPARE(page->size().width(), AppWindow::DefaultWidth);
    // The window carries the application's name, as its desktop entry does.
    QCOMPARE(m_app.window()->windowTitle(), Bundle::infoValue(QStringLiteral("CFBundleName")).toString());
    // Texts in no font of the site's still draw Persian digits: the
    // application's font is the bundled default face.
    QCOMPARE(QFontInfo(QApplication::font()).family(), BundledFonts::families().value(0));
    QVERIFY(!m_app.window()->windowTitle().isEmpty());

    // The site saw one install report, one settings request and then the
    // menu request.
    const QStringList seen
        = routes(m_site.requestLog(), { QStringLiteral("newav"), QStringLiteral("setting"), QStringLiteral("appost") });
    QCOMPARE(seen.filter(QStringLiteral("newav")).size(), 1);
    QCOMPARE(seen.filter(QStringLiteral("setting")).size(), 1);
    QCOMPARE(seen.filter(QStringLiteral("appost")).size(), 1);
    QVERIFY(seen.indexOf(QStringLiteral("setting")) < seen.indexOf(QStringLiteral("appost")));
    // The report left first (the site may take the two parallel requests in
    // either order); the menu request left only after the settings reply.
    const QStringList log = LogRecorder::recorded();
    const auto line = [&log](const QString &start) {
        for (qsizetype i = 0; i < log.size(); ++i) {
            if (log.at(i).startsWith(start))
                return i;
        }
        return qsizetype(-1);
    };
    const qsizetype report
        = line(QStringLiteral("Request-POST-URL = ") + m_site.baseUrl() + QStringLiteral("/api/newav"));
    const qsizetype settings
        = line(QStringLiteral("Request-GET-URL = ") + m_site.baseUrl() + QStringLiteral("//?setting"));
    const qsizetype settingsReply = line(QStringLiteral("Setting API"));
    const qsizetype menu = line(QStringLiteral("Request-GET-URL = ") + m_site.baseUrl() + QStringLiteral("//?appost"));
    QVERIFY(report >= 0);
    QVERIFY(report < settings);
    QVERIFY(settings < settingsReply);
    QVERIFY(settingsReply < menu);

    // Built from the documents just stored.
    QVERIFY(storedDocument("setting_data")[QStringLiteral("app_set")].isArray());
    QVERIFY(storedDocument("appost_data")[QStringLiteral("appost")].isArray());
    QCOMPARE(page->title(), QStringLiteral("خواننده"));
    QCOMPARE(nav->navigationBar()->barTintColor(), QColor("#1565C0"));
    QCOMPARE(page->btnRightType(), VC_MainPage::BarButtonKind::MenuOne);
    QCOMPARE(page->btnLeftType(), VC_MainPage::BarButtonKind::MenuTwo);
    QVERIFY(page->linearLayoutView());
    QCOMPARE(mainPageCount(), 1);
    QVERIFY(MessageBarRecorder::recorded().isEmpty());

    // Back from the background: no second run, no second main page.
    const int documentsAsked
        = routes(m_site.requestLog(), { QStringLiteral("setting"), QStringLiteral("appost") }).size();
    const qsizetype sent = LogRecorder::recorded().filter(QStringLiteral("Request-")).size();
    ApplicationLifecycle::instance().enterBackground();
    ApplicationLifecycle::instance().becomeActive();
    EventQueue::drain(); // a run would start on the activation itself
    QCOMPARE(LogRecorder::recorded().filter(QStringLiteral("Request-")).size(), sent);
    QCOMPARE(
        routes(m_site.requestLog(), { QStringLiteral("setting"), QStringLiteral("appost") }).size(), documentsAsked);
    QCOMPARE(mainPageCount(), 1);
    QCOMPARE(mainPage(), page);
}

void TestStartup::deadSiteOpensTheKeptDocuments()
{
    PrefSetting().WriteKey(QStringLiteral("setting_data"), KeptSettings);
    PrefSetting().WriteKey(QStringLiteral("appost_data"), KeptMenu);
    launch(QString(QStringLiteral("http://127.0.0.1:%1/")).arg(SampleSite::freeClosedPort()));
    QTRY_VERIFY(mainPage());
    VC_MainPage *page = mainPage();
    QCOMPARE(page->btnRightType(), VC_MainPage::BarButtonKind::Search);
    QCOMPARE(page->btnLeftType(), VC_MainPage::BarButtonKind::Hidden);
    QCOMPARE(qobject_cast<NavigationController *>(m_app.window()->rootScreen())->navigationBar()->barTintColor(),
        QColor("#336699"));
    QCOMPARE(PrefSetting().ReadKey(QStringLiteral("setting_data")), QJsonValue(KeptSettings));
    QCOMPARE(PrefSetting().ReadKey(QStringLiteral("appost_data")), QJsonValue(KeptMenu));
    QVERIFY(routes(m_site.requestLog(), { QStringLiteral("setting"), QStringLiteral("appost") }).isEmpty());
    // Only the splash opens a main page, and only through its own fetcher:
    // once it is gone, no late reply can open a second one.
    QTRY_VERIFY(!m_splash);
    QCOMPARE(mainPageCount(), 1);
}

// A first start with no site to reach and no documents kept: the home page
// opens in readable colours, never a black window (no settings is not
// "every colour black").
void TestStartup::firstStartWithoutAConnectionIsReadable()
{
    launch(QString(QStringLiteral("http://127.0.0.1:%1/")).arg(SampleSite::freeClosedPort()));
    QTRY_VERIFY(mainPage());
    VC_MainPage *page = mainPage();
    QVERIFY(!storedDocument("setting_data").contains(QStringLiteral("app_set"))); // none came
    QVERIFY(QTest::qWaitForWindowExposed(m_app.window()));
    NavigationBar *bar = qobject_cast<NavigationController *>(m_app.window()->rootScreen())->navigationBar();
    const auto lightness = [](const QColor &c) { return c.lightness(); };
    QVERIFY(lightness(page->palette().color(QPalette::Window)) > 200);
    QVERIFY(std::abs(lightness(bar->barTintColor()) - lightness(bar->effectiveTitleColor())) > 150);
    // What the window shows: mostly the light screen.
    const QImage shown = m_app.window()->grab().toImage();
    int light = 0;
    int all = 0;
    for (int y = 0; y < shown.height(); y += 4) {
        for (int x = 0; x < shown.width(); x += 4, ++all)
            light += qGray(shown.pixel(x, y)) > 200;
    }
    QVERIFY2(light * 2 > all, qPrintable(QStringLiteral("%1 of %2 light").arg(light).arg(all)));
}

void TestStartup::settingsErrorPageKeepsTheStoredCopy()
{
    PrefSetting().WriteKey(QStringLiteral("setting_data"), KeptSettings);
    QVERIFY(m_site.setSwitch(QStringLiteral("setting"), QStringLiteral("error"), 500));
    launch(m_site.baseUrl() + QStringLiteral("/"));
    QTRY_VERIFY(mainPage());
    QCOMPARE(PrefSetting().ReadKey(QStringLiteral("setting_data")), QJsonValue(KeptSettings));
    QCOMPARE(mainPage()->btnRightType(), VC_MainPage::BarButtonKind::Search);
    // The menu was still fetched and stored.
    QVERIFY(storedDocument("appost_data")[QStringLiteral("appost")].isArray());
    QTRY_VERIFY(!m_splash); // as above
    QCOMPARE(mainPageCount(), 1);
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
