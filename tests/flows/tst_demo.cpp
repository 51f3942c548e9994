// Demo mode against the sample site, which serves the builder's catalogue
// and key look-up and answers with addresses of its own (the main site or
// one of its variants under "/site/<name>/"): picking a site from the
// catalogue or by key and e-mail, the stored address, the settings of the
// chosen site, the one move to the splash, and every failure on the way.
//
// Screenshots of the demo screen and of the web page over the main page are
// written as PNG files to SITE_READER_SHOTS_DIR when it is set.

#include "support/EventQueue.h"
#include "support/LogRecorder.h"
#include "support/MessageBarRecorder.h"
#include "support/SampleSite.h"
#include "support/SystemUrlRecorder.h"
#include "support/TestEnvironment.h"
#include "support/ToastRecorder.h"
#include "support/WebEngineTestMain.h"

#include "app/AppWindow.h"
#include "app/CellDemoApps.h"
#include "app/MainStoryboard.h"
#include "app/VCTest.h"
#include "app/VC_Splash.h"
#include "core/AppSetting.h"
#include "core/LInkMaker.h"
#include "core/PrefSetting.h"
#include "core/ServiceRoots.h"
#include "core/Values.h"
#include "home/CellCollectionView.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/Storyboard.h"
#include "platform/network/ImageLoader.h"
#include "platform/network/NetworkAccess.h"
#include "platform/store/Bundle.h"
#include "platform/system/ApplicationLifecycle.h"
#include "platform/system/PlatformLog.h"
#include "platform/system/SystemUrlHandler.h"
#include "platform/web/WebView.h"
#include "platform/widgets/LabeledTextField.h"
#include "platform/widgets/MessageBar.h"
#include "platform/widgets/ProgressIndicator.h"
#include "platform/widgets/ToastView.h"
#include "shell/VC_MainPage.h"
#include "shell/VC_Webview.h"
#include "shell/WebScreens.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace
{

// The requests the client sent whose URL holds the text, as logged when
// they went out.
int sentTo(const char *fragment)
{
    // Counts from the client's side, in the log lines that begin with "Request-", so a request
    // shows up here whatever the site did with it; the tests check this count next to the site's
    // own request log. For example, "?setting" matches each settings fetch and "/geturl" each
    // look-up.
    int sent = 0;
    for (const QString &line : LogRecorder::recorded()) {
        if (line.startsWith(QLatin1String("Request-")) && line.contains(QLatin1String(fragment)))
            ++sent;
    }
    return sent;
}

// Upper bound for every QTRY wait on a network reply; the delays the tests set on the site reach
// at most 1500 ms, well inside it.
constexpr int ReplyMs = 10000;

// Screen texts compared verbatim with recorded toasts: FillBoth after a tap with an empty field,
// Preparing when the pick leads to the address already stored, FetchingSettings while the chosen
// site's settings are fetched, and UnknownPair when the service refuses the pair.
const QString FillBoth = QStringLiteral("لطفا ایمیل و کلید اپ را وارد کنید");
const QString Preparing = QStringLiteral("اپلیکیشن در حال آماده سازی است");
const QString FetchingSettings = QStringLiteral("در حال دریافت تنظیمات پایه و آماده سازی اپلیکیشن");
const QString UnknownPair = QStringLiteral("کلید اپ یا ایمیل اشتباه است");
// A stored address unlike any address the sample site hands out, written before a look-up so that
// a kept or a replaced value can be told apart afterwards.
const QString OldSite = QStringLiteral("http://127.0.0.1:1/old/");
// A settings document in the form AppSetting().UpdateSetting takes, with TXT_ACTT set to "kept";
// brokenSettings checks that this value outlives a failed settings fetch.
const QString KeptSettings = QStringLiteral("{\"app_set\":[{\"name\":\"TXT_ACTT\",\"value\":\"kept\"}]}");

// Stands in for the splash: notes each one made and the site it would start on.
class StubSplash : public ViewController
{
public:
    // init resets the counter before each test function, so it counts the splashes made within one
    // test; a second one would mean the move to the splash happened twice.
    StubSplash() { ++made; }
    // Static so that the factory lambda registered in init and the test bodies share them without
    // any capture.
    static inline int made = 0;
    static inline QString baseUrlAtLoad;

protected:
    // Read at load time, so it shows the address the splash would start on, which must already be
    // the chosen site's and not the one stored earlier.
    void viewDidLoad() override { baseUrlAtLoad = LInkMaker().getBaseUrl(); }
};

// Reads a preference and renders it as text through Values::describe; the tests expect "N/A" for
// keys not written in the current test, since init resets the environment.
QString stored(const char *key)
{
    return Values::describe(PrefSetting().ReadKey(QString::fromLatin1(key)));
}

// Keeps the order of the recorded toasts, so comparing with a QStringList checks both how many
// toasts there were and which came first.
QStringList toastTexts()
{
    QStringList out;
    for (const ToastView::Record &r : ToastRecorder::recorded())
        out << r.text;
    return out;
}

} // namespace

class TestDemo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void catalogue();
    void catalogueChoice_data();
    void catalogueChoice();
    void typedLookUp_data();
    void typedLookUp();
    void emptyFields_data();
    void emptyFields();
    void storedSiteStartsAtOnce();
    void fieldsFilledFromTheStore();
    void builderPages();
    void brokenLookUps_data();
    void brokenLookUps();
    void brokenSettings_data();
    void brokenSettings();
    void brokenCatalogue_data();
    void brokenCatalogue();
    void lookUpWhileTheCatalogueIsOnItsWay();
    void tapsWhileARequestRuns();
    void wholeFlowToTheMainPage();

private:
    // Creates the demo screen through the storyboard and hands it to m_host; it must be called at
    // most once per test, because each call deletes the screen shown before.
    VCTest *showDemo();
    // The sample site's catalogue has four entries, so four items mean its reply has been taken
    // in.
    void waitForCatalogue();
    QString siteUrl(const QString &variant) const
    {
        // The main site maps to the base URL plus "/", and a variant such as "tree" maps to the
        // base URL plus "/site/tree/"; these are the exact strings the look-up is expected to
        // store.
        return variant.isEmpty() ? m_site.baseUrl() + QStringLiteral("/")
                                 : m_site.baseUrl() + QStringLiteral("/site/") + variant + QStringLiteral("/");
    }
    // Does nothing unless SITE_READER_SHOTS_DIR is set, so normal runs write no files.
    void saveShot(QWidget *widget, const QString &name);

    SampleSite m_site;
    // Records toasts, message bars, URLs handed to the system, and the log, which the recorders
    // and sentTo then read back.
    TestEnvironment m_env { TestEnvironment::Toasts | TestEnvironment::MessageBars | TestEnvironment::SystemUrls
        | TestEnvironment::Log };
    // Owns whatever was shown, so cleanup deleting it ends each test with no screen left.
    std::unique_ptr<QWidget> m_host; // the demo screen or the window
    // A QPointer, so it becomes null once the screen is deleted; wholeFlowToTheMainPage relies on
    // that to see the splash replace the demo screen.
    QPointer<VCTest> m_demo;
};

void TestDemo::initTestCase()
{
    // The services root points at the sample site, so the catalogue and the look-up are both
    // served by it for the whole run.
    QVERIFY(m_site.start());
    m_env.setServicesRoot(m_site.baseUrl());
    MainStoryboard::registerAll();
    // Screens are registered once per run; only VC_Splash is registered again in init.
    WebScreens::registerScreens(Storyboard::named(QStringLiteral("Main")));
}

void TestDemo::init()
{
    // The environment is reset first, so stored keys, settings and recorders start empty before
    // the flags and registrations below are set.
    QVERIFY(m_env.reset());
    Bundle::setInfoValue(QStringLiteral("TEST_MODE"), true);
    m_site.reset();
    // Registered again before every test because wholeFlowToTheMainPage replaces it with the real
    // VC_Splash; without this, later tests would start the real splash.
    Storyboard::named(QStringLiteral("Main"))->registerScreen(QStringLiteral("VC_Splash"), []() -> ViewController * {
        return new StubSplash;
    });
    StubSplash::made = 0;
    StubSplash::baseUrlAtLoad.clear();
    // Recording starts last, so nothing from the setup steps above ends up in the recorders.
    m_env.startRecording();
}

void TestDemo::cleanup()
{
    // Deleting the host first, then delivering the DeferredDelete events, removes screens queued
    // with deleteLater now rather than during the next test.
    m_host.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The network manager is reset after the screens are gone and before recording stops, so late
    // replies are not left to the next test.
    NetworkAccess::resetManager();
    m_env.stopRecording();
    ApplicationLifecycle::instance().enterBackground();
    m_env.clear();
}

void TestDemo::cleanupTestCase()
{
    // Reset again before the site stops, then the info values set in init, such as TEST_MODE, are
    // cleared for the process.
    NetworkAccess::resetManager();
    m_site.stop();
    Bundle::resetInfoValues();
}

VCTest *TestDemo::showDemo()
{
    // qobject_cast yields null if the registered factory makes some other class; the tests then
    // fail at the first use of the screen.
    auto *demo = qobject_cast<VCTest *>(
        Storyboard::named(QStringLiteral("Main"))->instantiateViewController(QStringLiteral("VCTest")));
    m_demo = demo;
    m_host.reset(demo);
    // Shown at the application window's default size, so the cells and the screenshots match the
    // real layout.
    demo->resize(AppWindow::DefaultWidth, AppWindow::DefaultHeight);
    demo->show();
    return demo;
}

void TestDemo::waitForCatalogue()
{
    QTRY_COMPARE_WITH_TIMEOUT(m_demo->numberOfItems(), 4, ReplyMs);
}

void TestDemo::saveShot(QWidget *widget, const QString &name)
{
    // QVERIFY inside this helper only returns from the helper on failure, while the test that
    // called it is still marked as failed.
    const QString dir = qEnvironmentVariable("SITE_READER_SHOTS_DIR");
    if (dir.isEmpty())
        return;
    // mkpath creates any missing directories and succeeds if the directory already exists.
    QDir().mkpath(dir);
    QVERIFY(widget->grab().save(QDir(dir).filePath(name + QStringLiteral(".png"))));
}

void TestDemo::catalogue()
{
    VCTest *demo = showDemo();
    // While the catalogue is on its way only its own spinner shows; the look-up spinner stays
    // hidden.
    QVERIFY(demo->loading_demo_apps()->isVisible());
    QVERIFY(!demo->loading()->isVisible());
    waitForCatalogue();
    QVERIFY(!demo->loading_demo_apps()->isVisible());

    // Exactly one catalogue request, a GET to /panel/api/get_ios_demo.
    const QList<QJsonObject> log = m_site.requestLog(QStringLiteral("get_ios_demo"));
    QCOMPARE(log.size(), 1);
    QCOMPARE(log[0].value(QStringLiteral("method")).toString(), QStringLiteral("GET"));
    QCOMPARE(log[0].value(QStringLiteral("target")).toString(), QStringLiteral("/panel/api/get_ios_demo"));

    // One cell per entry, in reply order, with the entry's name.
    QCOMPARE(demo->colV()->cellCount(), 4);
    // The entry names as the sample site's catalogue gives them, in reply order.
    const QStringList names
        = { QStringLiteral("سایت نمونه"), QStringLiteral("نمونه با درخت دسته‌ها"),
              QStringLiteral("نمونهٔ ساده"), QStringLiteral("نمونهٔ شب") };
    for (int i = 0; i < 4; ++i) {
        auto *cell = qobject_cast<CellDemoApps *>(demo->colV()->cellAt(i));
        QVERIFY(cell);
        QCOMPARE(cell->lbl()->text(), names[i]);
    }
    // Showing the catalogue alone never starts the splash.
    QCOMPARE(StubSplash::made, 0);
}

void TestDemo::catalogueChoice_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("variant");
    QTest::addColumn<QString>("title");
    QTest::newRow("the main site") << 0 << "email=demo@example.com&app_key=1001"
                                   << ""
                                   << "سایت نمونه";
    QTest::newRow("a variant") << 1 << "email=tree@example.com&app_key=1002"
                               << "tree"
                               << "نمونه با درخت دسته‌ها";
    // Index 3 is the last entry, past the visible cells; the row checks that a click there still
    // reaches it.
    QTest::newRow("the last, out of view") << 3 << "email=night@example.com&app_key=1004"
                                           << "night"
                                           << "نمونهٔ شب";
}

void TestDemo::catalogueChoice()
{
    QFETCH(int, index);
    QFETCH(QString, body);
    QFETCH(QString, variant);
    QFETCH(QString, title);
    // The settings reply waits, so that what is stored before it can be seen.
    QVERIFY(m_site.setSwitch(QStringLiteral("setting"), QStringLiteral("delay"), 200, 800));
    VCTest *demo = showDemo();
    waitForCatalogue();

    // A cell click makes the screen busy at once and shows the look-up spinner before any reply.
    QTest::mouseClick(demo->colV()->cellAt(index), Qt::LeftButton);
    QVERIFY(demo->isBusy());
    QVERIFY(demo->loading()->isVisible());

    // Waits until the settings request has reached the site; its delayed reply leaves time to
    // inspect the look-up and the stored address first.
    QTRY_COMPARE_WITH_TIMEOUT(m_site.requestLog(QStringLiteral("setting")).size(), 1, ReplyMs);
    const QList<QJsonObject> lookUps = m_site.requestLog(QStringLiteral("geturl"));
    QCOMPARE(lookUps.size(), 1);
    QCOMPARE(lookUps[0].value(QStringLiteral("method")).toString(), QStringLiteral("POST"));
    // The look-up is a POST whose form body carries the chosen entry's e-mail and key.
    QCOMPARE(lookUps[0].value(QStringLiteral("body")).toString(), body);
    // The address is stored before its settings arrive; the request went to it.
    QCOMPARE(stored("base_url"), siteUrl(variant));
    // The site records which variant each request was served under, "" for the main site, which
    // shows the settings were asked of the chosen site.
    QCOMPARE(m_site.requestLog(QStringLiteral("setting"))[0].value(QStringLiteral("site")).toString(), variant);
    QCOMPARE(StubSplash::made, 0);
    // The progress toast, exactly one, with the duration, gravity, colour and font size the screen
    // gives it.
    QCOMPARE(toastTexts(), QStringList({ FetchingSettings }));
    const ToastView::Record toast = ToastRecorder::recorded().value(0);
    QCOMPARE(toast.duration, 3.5);
    QCOMPARE(toast.gravity, 48);
    QCOMPARE(toast.backgroundColor, QColor::fromRgbF(0, 0.2f, 0.5f, 0.8f));
    QCOMPARE(toast.font.pointSize(), 14);

    // The settings of the chosen site are stored, then the splash, once, on that site.
    QTRY_COMPARE_WITH_TIMEOUT(StubSplash::made, 1, ReplyMs);
    // The stored title comes from the chosen site's settings, so it proves those settings, not
    // another site's, were saved.
    QCOMPARE(AppSetting().getValue(QStringLiteral("TXT_ACTT")).toString(), title);
    QCOMPARE(StubSplash::baseUrlAtLoad, siteUrl(variant));
    QCOMPARE(demo->presentedViewController()->storyboardIdentifier(), QStringLiteral("VC_Splash"));
    QVERIFY(!demo->loading()->isVisible());
    EventQueue::drain();
    QCOMPARE(sentTo("?setting"), 1); // a second splash would need a second answer
    QCOMPARE(StubSplash::made, 1);

    // A catalogue pick changes neither the fields nor the stored key and e-mail.
    QCOMPARE(stored("test_email"), QStringLiteral("N/A"));
    QCOMPARE(stored("test_key"), QStringLiteral("N/A"));
    // The fields stay empty after a catalogue pick.
    QVERIFY(demo->txt_email()->text().isEmpty());
    QVERIFY(demo->txt_appkey()->text().isEmpty());
}

void TestDemo::typedLookUp_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("body");
    // For the "-" rows the sample site does not know the pair, so they test how the body is
    // encoded and what a refusal does.
    QTest::addColumn<QString>("variant"); // the site it leads to, or "-" for none
    QTest::newRow("known pair") << "tree@example.com"
                                << "1002"
                                << "email=tree@example.com&app_key=1002"
                                << "tree";
    QTest::newRow("form characters arrive intact") << "a+b@x.io"
                                                   << "1&x=2 %"
                                                   << "email=a%2Bb@x.io&app_key=1%26x%3D2%20%25"
                                                   << "-";
    QTest::newRow("Persian key") << "night@example.com"
                                 << "۱۰۰۴"
                                 << "email=night@example.com&app_key=%DB%B1%DB%B0%DB%B0%DB%B4"
                                 << "-";
}

void TestDemo::typedLookUp()
{
    QFETCH(QString, email);
    QFETCH(QString, key);
    QFETCH(QString, body);
    QFETCH(QString, variant);
    // OldSite is stored first so that a refused look-up can be seen to leave the address alone.
    PrefSetting().WriteKey(QStringLiteral("base_url"), OldSite);
    VCTest *demo = showDemo();
    demo->txt_email()->setText(email);
    demo->txt_appkey()->setText(key);
    QTest::mouseClick(demo->btnTest(), Qt::LeftButton);
    // Stored as typed, when sent.
    QCOMPARE(stored("test_email"), email);
    QCOMPARE(stored("test_key"), key);

    QTRY_COMPARE_WITH_TIMEOUT(m_site.requestLog(QStringLiteral("geturl")).size(), 1, ReplyMs);
    const QJsonObject lookUp = m_site.requestLog(QStringLiteral("geturl"))[0];
    QCOMPARE(lookUp.value(QStringLiteral("body")).toString(), body);
    // The site decodes the form back to the typed values, so the encoding round-trips.
    QCOMPARE(lookUp.value(QStringLiteral("form")).toObject().value(QStringLiteral("email")).toString(), email);
    QCOMPARE(lookUp.value(QStringLiteral("form")).toObject().value(QStringLiteral("app_key")).toString(), key);

    if (variant == QStringLiteral("-")) {
        // Refused: the service's text, and the stored address stays.
        QTRY_COMPARE_WITH_TIMEOUT(toastTexts(), QStringList({ UnknownPair }), ReplyMs);
        // Message toasts last 2.0 s, where the progress toasts last 3.5.
        QCOMPARE(ToastRecorder::recorded()[0].duration, 2.0);
        QVERIFY(!demo->isBusy());
        QVERIFY(!demo->loading()->isVisible());
        // Draining the event queue first lets any late reaction run before the checks that nothing
        // further was sent or stored.
        EventQueue::drain();
        QCOMPARE(sentTo("?setting"), 0);
        QCOMPARE(stored("base_url"), OldSite);
        QVERIFY(m_site.requestLog(QStringLiteral("setting")).isEmpty());
        QCOMPARE(StubSplash::made, 0);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(StubSplash::made, 1, ReplyMs);
        QCOMPARE(stored("base_url"), siteUrl(variant));
        QCOMPARE(m_site.requestLog(QStringLiteral("setting")).size(), 1);
        QCOMPARE(m_site.requestLog(QStringLiteral("setting"))[0].value(QStringLiteral("site")).toString(), variant);
    }
}

void TestDemo::emptyFields_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("key");
    QTest::newRow("no e-mail") << ""
                               << "1002";
    QTest::newRow("no key") << "tree@example.com"
                            << "";
    QTest::newRow("neither") << ""
                             << "";
}

// In every row a tap with either field empty shows FillBoth, sends no look-up and stores nothing;
// waiting for the catalogue first lets its request finish before the counts are checked.
void TestDemo::emptyFields()
{
    QFETCH(QString, email);
    QFETCH(QString, key);
    VCTest *demo = showDemo();
    demo->txt_email()->setText(email);
    demo->txt_appkey()->setText(key);
    QTest::mouseClick(demo->btnTest(), Qt::LeftButton);
    QCOMPARE(toastTexts(), QStringList({ FillBoth }));
    QCOMPARE(ToastRecorder::recorded()[0].duration, 2.0);
    QVERIFY(!demo->isBusy());
    waitForCatalogue();
    EventQueue::drain();
    QCOMPARE(sentTo("/geturl"), 0);
    QVERIFY(m_site.requestLog(QStringLiteral("geturl")).isEmpty());
    QCOMPARE(stored("test_email"), QStringLiteral("N/A"));
    QCOMPARE(stored("test_key"), QStringLiteral("N/A"));
}

void TestDemo::storedSiteStartsAtOnce()
{
    // The stored address equals the one that entry 3 ("night") leads to.
    PrefSetting().WriteKey(QStringLiteral("base_url"), siteUrl(QStringLiteral("night")));
    VCTest *demo = showDemo();
    waitForCatalogue();
    // Picking that entry starts the splash after the Preparing toast, with no settings fetch, and
    // the stored address is left unchanged.
    demo->didSelectItem(3);
    QTRY_COMPARE_WITH_TIMEOUT(StubSplash::made, 1, ReplyMs);
    QCOMPARE(toastTexts(), QStringList({ Preparing }));
    QCOMPARE(ToastRecorder::recorded()[0].duration, 3.5);
    EventQueue::drain();
    QCOMPARE(sentTo("?setting"), 0);
    QVERIFY(m_site.requestLog(QStringLiteral("setting")).isEmpty());
    QCOMPARE(stored("base_url"), siteUrl(QStringLiteral("night")));
    QCOMPARE(StubSplash::made, 1);
}

void TestDemo::fieldsFilledFromTheStore()
{
    // Values stored before the screen is created appear in the fields when it is shown.
    PrefSetting().WriteKey(QStringLiteral("test_email"), QStringLiteral("night@example.com"));
    PrefSetting().WriteKey(QStringLiteral("test_key"), QStringLiteral("1004"));
    VCTest *demo = showDemo();
    QCOMPARE(demo->txt_email()->text(), QStringLiteral("night@example.com"));
    QCOMPARE(demo->txt_appkey()->text(), QStringLiteral("1004"));
    QCOMPARE(demo->txt_email()->placeholder(), QStringLiteral("ایمیل"));
    QCOMPARE(demo->txt_appkey()->placeholder(), QStringLiteral("کلید اپ"));
    // The e-mail field uses the e-mail keyboard and the key field the number keyboard.
    QCOMPARE(demo->txt_email()->keyboardType(), LabeledTextField::KeyboardType::Email);
    QCOMPARE(demo->txt_appkey()->keyboardType(), LabeledTextField::KeyboardType::Number);
    // Stored texts show with their placeholders raised above them.
    QVERIFY(demo->txt_email()->isPlaceholderRaised());
}

void TestDemo::builderPages()
{
    VCTest *demo = showDemo();
    // The site and help buttons hand URLs to the system: the services root with "/" and with
    // "/page/help".
    QTest::mouseClick(demo->btnSite(), Qt::LeftButton);
    QTest::mouseClick(demo->btnHelp(), Qt::LeftButton);
    QCOMPARE(SystemUrlRecorder::recorded(),
        QList<QUrl>(
            { QUrl(m_site.baseUrl() + QStringLiteral("/")), QUrl(m_site.baseUrl() + QStringLiteral("/page/help")) }));

    // The builder's demo site (here the sample site itself).
    QTest::mouseClick(demo->btnDemo(), Qt::LeftButton);
    // The demo button goes straight to the builder's demo site: one settings fetch and no look-up.
    QTRY_COMPARE_WITH_TIMEOUT(StubSplash::made, 1, ReplyMs);
    QCOMPARE(stored("base_url"), ServiceRoots::builderDemoSite() + QStringLiteral("/"));
    QCOMPARE(m_site.requestLog(QStringLiteral("setting")).size(), 1);
    QVERIFY(m_site.requestLog(QStringLiteral("geturl")).isEmpty());
}

void TestDemo::brokenLookUps_data()
{
    QTest::addColumn<QString>("mode"); // a switch on the look-up, or "" for the reply below
    QTest::addColumn<QString>("reply"); // handed to the screen as the look-up's reply
    QTest::addColumn<bool>("bar"); // the fetcher's failure bar
    // Rows with a mode set a switch on the real look-up; only error status and dropped connections
    // raise the failure bar, while a bad body fails without one.
    QTest::newRow("error status") << "error"
                                  << "" << true;
    QTest::newRow("dropped") << "drop"
                             << "" << true;
    QTest::newRow("no body") << "empty"
                             << "" << false;
    QTest::newRow("broken JSON") << "badjson"
                                 << "" << false;
    // Rows without a mode feed the text to the screen as the look-up's reply: replies that are not
    // an object, or whose url is missing, not absolute http, has no host or is not a string.
    QTest::newRow("empty object") << ""
                                  << "{}" << false;
    QTest::newRow("a list") << ""
                            << "[{\"url\":\"http://127.0.0.1:2/\"}]" << false;
    QTest::newRow("not JSON") << ""
                              << "<html>oops</html>" << false;
    QTest::newRow("local file") << ""
                                << "{\"url\":\"file:///x\",\"error\":\"\"}" << false;
    QTest::newRow("no host") << ""
                             << "{\"url\":\"http://\",\"error\":\"\"}" << false;
    QTest::newRow("relative") << ""
                              << "{\"url\":\"/site/tree/\",\"error\":\"\"}" << false;
    QTest::newRow("a number") << ""
                              << "{\"url\":5,\"error\":\"\"}" << false;
    QTest::newRow("null") << ""
                          << "{\"url\":null}" << false;
}

void TestDemo::brokenLookUps()
{
    QFETCH(QString, mode);
    QFETCH(QString, reply);
    QFETCH(bool, bar);
    PrefSetting().WriteKey(QStringLiteral("base_url"), OldSite);
    VCTest *demo = showDemo();
    waitForCatalogue();
    // With a switch set, the real reply is awaited until the screen is no longer busy.
    if (!mode.isEmpty()) {
        QVERIFY(m_site.setSwitch(QStringLiteral("geturl"), mode, 500));
        demo->didSelectItem(1);
        QTRY_VERIFY_WITH_TIMEOUT(!demo->isBusy(), ReplyMs);
    } else {
        demo->didSelectItem(1);
        // The injected reply is taken as the look-up's answer right away, so the screen must
        // already be idle on the next line.
        demo->onCompleteData(VCTest::Request::LookUp, FetchedReply::fromText(reply));
        QVERIFY(!demo->isBusy());
    }
    QVERIFY(!demo->loading()->isVisible());
    QCOMPARE(!MessageBarRecorder::recorded().isEmpty(), bar);
    // Whatever the failure, after draining no settings fetch follows, OldSite stays stored and no
    // splash is made.
    EventQueue::drain();
    QCOMPARE(sentTo("?setting"), 0);
    QCOMPARE(stored("base_url"), OldSite);
    QVERIFY(m_site.requestLog(QStringLiteral("setting")).isEmpty());
    QCOMPARE(StubSplash::made, 0);

    // Taps work again.
    m_site.setSwitch(QStringLiteral("*"), QStringLiteral("off"));
    demo->didSelectItem(1);
    QTRY_COMPARE_WITH_TIMEOUT(StubSplash::made, 1, ReplyMs);
    QCOMPARE(stored("base_url"), siteUrl(QStringLiteral("tree")));
}

void TestDemo::brokenSettings_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("starts"); // whether the splash follows
    // An error page, broken JSON or an error-status document still let the splash follow; only a
    // dropped connection stops it.
    QTest::newRow("error page") << "error" << true;
    QTest::newRow("broken JSON") << "badjson" << true;
    QTest::newRow("document with an error status") << "errorbody" << true;
    QTest::newRow("dropped") << "drop" << false;
}

void TestDemo::brokenSettings()
{
    QFETCH(QString, mode);
    QFETCH(bool, starts);
    // The kept settings are stored first; none of the failures may overwrite them.
    AppSetting().UpdateSetting(KeptSettings);
    QVERIFY(m_site.setSwitch(QStringLiteral("setting"), mode, 500));
    VCTest *demo = showDemo();
    waitForCatalogue();
    demo->didSelectItem(2);
    QTRY_VERIFY_WITH_TIMEOUT(!m_site.requestLog(QStringLiteral("setting")).isEmpty(), ReplyMs);
    QTRY_VERIFY_WITH_TIMEOUT(!demo->isBusy(), ReplyMs);
    QVERIFY(!demo->loading()->isVisible());
    EventQueue::drain();
    // Whatever came, the stored settings stay; the chosen address is kept.
    QCOMPARE(AppSetting().getValue(QStringLiteral("TXT_ACTT")).toString(), QStringLiteral("kept"));
    // The address is stored before its settings arrive, so it remains even when the fetch fails.
    QCOMPARE(stored("base_url"), siteUrl(QStringLiteral("plain")));
    QCOMPARE(StubSplash::made, starts ? 1 : 0);
    if (starts)
        return;
    // Only the dropped connection gets here; it shows the connection-failure bar.
    QCOMPARE(MessageBarRecorder::recorded().value(0).text, QStringLiteral("خطای اتصال"));

    // Chosen again: the address is the stored one, so straight on.
    m_site.setSwitch(QStringLiteral("*"), QStringLiteral("off"));
    // Clearing the site log and the toasts leaves only the second pick's effects to check.
    m_site.clearLog();
    ToastRecorder::clearRecorded();
    demo->didSelectItem(2);
    QTRY_COMPARE_WITH_TIMEOUT(StubSplash::made, 1, ReplyMs);
    QCOMPARE(toastTexts(), QStringList({ Preparing }));
    QVERIFY(m_site.requestLog(QStringLiteral("setting")).isEmpty());
}

void TestDemo::brokenCatalogue_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("spinnerStays");
    // Only a dropped catalogue leaves its spinner up, together with a bar; the other failures hide
    // the spinner and show no cells.
    QTest::newRow("dropped") << "drop" << true;
    QTest::newRow("error page") << "error" << false;
    QTest::newRow("broken JSON") << "badjson" << false;
    QTest::newRow("no body") << "empty" << false;
}

void TestDemo::brokenCatalogue()
{
    QFETCH(QString, mode);
    QFETCH(bool, spinnerStays);
    QVERIFY(m_site.setSwitch(QStringLiteral("get_ios_demo"), mode, 500));
    VCTest *demo = showDemo();
    QTRY_VERIFY_WITH_TIMEOUT(!m_site.requestLog(QStringLiteral("get_ios_demo")).isEmpty(), ReplyMs);
    if (spinnerStays) {
        QTRY_COMPARE_WITH_TIMEOUT(MessageBarRecorder::recorded().size(), 1, ReplyMs);
        QCOMPARE(MessageBarRecorder::recorded()[0].text, QStringLiteral("خطای اتصال"));
        QCOMPARE(MessageBarRecorder::recorded()[0].actionTitle, QStringLiteral("اتصال به اینترنت را چک کنید"));
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(!demo->loading_demo_apps()->isVisible(), ReplyMs);
    }
    EventQueue::drain();
    QCOMPARE(demo->loading_demo_apps()->isVisible(), spinnerStays);
    QCOMPARE(demo->numberOfItems(), 0);
    QCOMPARE(demo->colV()->cellCount(), 0);
    // The look-up does not depend on it.
    QVERIFY(!demo->loading()->isVisible());
    demo->txt_email()->setText(QStringLiteral("tree@example.com"));
    demo->txt_appkey()->setText(QStringLiteral("1002"));
    // A typed look-up still goes through without a catalogue.
    demo->clickTest();
    QTRY_COMPARE_WITH_TIMEOUT(StubSplash::made, 1, ReplyMs);
}

void TestDemo::lookUpWhileTheCatalogueIsOnItsWay()
{
    // Each reply is taken for the reply of its own request: the late
    // catalogue neither clears nor changes the chosen address.
    QVERIFY(m_site.setSwitch(QStringLiteral("get_ios_demo"), QStringLiteral("delay"), 200, 1500));
    VCTest *demo = showDemo();
    demo->txt_email()->setText(QStringLiteral("tree@example.com"));
    demo->txt_appkey()->setText(QStringLiteral("1002"));
    demo->clickTest();
    QTRY_COMPARE_WITH_TIMEOUT(StubSplash::made, 1, ReplyMs);
    QCOMPARE(stored("base_url"), siteUrl(QStringLiteral("tree")));
    QCOMPARE(demo->numberOfItems(), 0);

    // The late catalogue still fills the list, but after draining the stored address, the single
    // settings fetch and the single splash are unchanged.
    QTRY_COMPARE_WITH_TIMEOUT(demo->numberOfItems(), 4, ReplyMs);
    EventQueue::drain();
    QCOMPARE(sentTo("?setting"), 1);
    QCOMPARE(stored("base_url"), siteUrl(QStringLiteral("tree")));
    QCOMPARE(StubSplash::made, 1);
    QCOMPARE(m_site.requestLog(QStringLiteral("setting")).size(), 1);
}

void TestDemo::tapsWhileARequestRuns()
{
    // Both replies are delayed so that taps can land while each request is on its way.
    QVERIFY(m_site.setSwitch(QStringLiteral("geturl"), QStringLiteral("delay"), 200, 600));
    QVERIFY(m_site.setSwitch(QStringLiteral("setting"), QStringLiteral("delay"), 200, 600));
    VCTest *demo = showDemo();
    waitForCatalogue();
    demo->txt_email()->setText(QStringLiteral("night@example.com"));
    demo->txt_appkey()->setText(QStringLiteral("1004"));

    // The first pick (entry 1, "tree") decides the outcome; the fields hold another pair, so a tap
    // that slipped through would lead elsewhere.
    demo->didSelectItem(1);
    // While the look-up runs.
    demo->didSelectItem(2);
    QTest::mouseClick(demo->btnTest(), Qt::LeftButton);
    QTest::mouseClick(demo->btnDemo(), Qt::LeftButton);
    // No toast and no stored key show that the taps made while busy were ignored, including the
    // typed look-up.
    QVERIFY(toastTexts().isEmpty());
    QCOMPARE(stored("test_key"), QStringLiteral("N/A"));

    // While the settings fetch runs.
    QTRY_COMPARE_WITH_TIMEOUT(m_site.requestLog(QStringLiteral("setting")).size(), 1, ReplyMs);
    QVERIFY(demo->isBusy());
    demo->didSelectItem(3);
    demo->clickTest();
    demo->clickDemo();

    QTRY_COMPARE_WITH_TIMEOUT(StubSplash::made, 1, ReplyMs);
    // After the move, nothing more.
    const int lookUps = sentTo("/geturl");
    const int settings = sentTo("?setting");
    demo->didSelectItem(3);
    demo->clickDemo();
    EventQueue::drain();
    QCOMPARE(sentTo("/geturl"), lookUps);
    QCOMPARE(sentTo("?setting"), settings);
    QCOMPARE(StubSplash::made, 1);
    QCOMPARE(stored("base_url"), siteUrl(QStringLiteral("tree")));
    QCOMPARE(m_site.requestLog(QStringLiteral("geturl")).size(), 1);
    QCOMPARE(m_site.requestLog(QStringLiteral("setting")).size(), 1);
}

void TestDemo::wholeFlowToTheMainPage()
{
    // The real splash and main page, in the application's window.
    Storyboard *main = Storyboard::named(QStringLiteral("Main"));
    // The real splash replaces the stub for this test only; init registers the stub again for the
    // next one.
    main->registerScreen<VC_Splash>(QStringLiteral("VC_Splash"));
    auto *window = new AppWindow;
    m_host.reset(window);
    auto *demo = qobject_cast<VCTest *>(main->instantiateViewController(QStringLiteral("VCTest")));
    m_demo = demo;
    // The window becomes the host, so the demo screen's lifetime follows the window's root screen.
    window->setRootScreen(demo);
    window->show();
    QTRY_COMPARE_WITH_TIMEOUT(demo->numberOfItems(), 4, ReplyMs);
    // Waits until at least one catalogue picture is in the image cache, so the screenshot shows
    // pictures.
    QTRY_VERIFY_WITH_TIMEOUT(
        ImageLoader::cachedImage(QUrl(m_site.baseUrl() + QStringLiteral("/pics/604-240x240.png"))).width() > 0,
        ReplyMs);
    QTest::qWait(200); // the other pictures, for the shot: bounded
    saveShot(window, QStringLiteral("demo-screen"));

    demo->didSelectItem(3);
    // The splash replaces the demo screen and starts on the chosen site;
    // the main page follows with that site's look.
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<NavigationController *>(window->rootScreen()), ReplyMs);
    auto *nav = qobject_cast<NavigationController *>(window->rootScreen());
    QVERIFY(qobject_cast<VC_MainPage *>(nav->topViewController()));
    // Once the splash has taken the window's root, the demo screen is deleted and the QPointer is
    // null.
    QVERIFY(m_demo.isNull());
    QCOMPARE(stored("base_url"), siteUrl(QStringLiteral("night")));
    // Two settings fetches and one posts request, the last of each served under "night".
    QCOMPARE(m_site.requestLog(QStringLiteral("setting")).size(), 2); // the demo screen's, then the splash's
    QCOMPARE(m_site.requestLog(QStringLiteral("appost")).size(), 1);
    for (const char *route : { "setting", "appost" })
        QCOMPARE(m_site.requestLog(QString::fromLatin1(route)).last().value(QStringLiteral("site")).toString(),
            QStringLiteral("night"));
    QCOMPARE(AppSetting().getValue(QStringLiteral("TXT_ACTT")).toString(), QStringLiteral("نمونهٔ شب"));

    // A page of the site over the main page.
    AppSetting().goWebView(m_site.baseUrl() + QStringLiteral("/page/about"), 1, nav);
    auto *page = qobject_cast<VC_Webview *>(nav->presentedViewController());
    QVERIFY(page);
    // The web engine's first page can take long to load, hence the longer wait.
    QTRY_VERIFY_WITH_TIMEOUT(!page->loading()->isVisible(), 60000);
    // The page's bar takes its colour from the chosen site's settings.
    QCOMPARE(page->viewBAR()->palette().color(QPalette::Window), QColor("#212121"));
    QTest::qWait(500); // the page's painting, for the shot: bounded
    saveShot(window, QStringLiteral("web-page-over-main-page"));
}

WEB_ENGINE_TEST_MAIN(TestDemo)

#include "tst_demo.moc"
