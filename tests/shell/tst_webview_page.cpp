// The in-app web page over the real web engine, against a small HTTP server
// on the loopback: what it loads, when it closes (once, whatever the number
// of marked navigations, without the screen beneath), presented or pushed,
// and the messenger links it hands to the system.

#include "support/EventQueue.h"
#include "support/LocalHttpServer.h"
#include "support/PictureProbe.h"
#include "support/SystemUrlRecorder.h"
#include "support/TestEnvironment.h"
#include "support/WebEngineTestMain.h"
#include "support/WebViewProbe.h"

#include "core/AppSetting.h"
#include "platform/navigation/NavigationBar.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/Storyboard.h"
#include "platform/system/SystemUrlHandler.h"
#include "platform/web/WebView.h"
#include "platform/widgets/ProgressIndicator.h"
#include "platform/widgets/RippleButton.h"
#include "shell/VC_Webview.h"
#include "shell/WebScreens.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QtTest>

#include <memory>

namespace
{

constexpr int EngineStartMs = 60000; // the first page starts the engine
constexpr int LoadMs = 20000;
constexpr int ReleaseMs = VC_Webview::CloseGraceMs + 5000;

// Counts the times a widget is shown.
class ShowCounter : public QObject
{
public:
    int shows = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            ++shows;
        return false;
    }
};

const QString Look = QStringLiteral(
    "{\"app_set\":[{\"name\":\"CLR_ACTBG\",\"value\":\"#336699\"},{\"name\":\"CLR_ACTTX\",\"value\":\"#FFCC00\"}]}");

} // namespace

class TestWebviewPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void closeMarkers_data();
    void closeMarkers();
    void redirectChainClosesOnce_data();
    void redirectChainClosesOnce();
    void tappedLinks_data();
    void tappedLinks();
    void htmlTextStaysOpen();
    void messengerLinks_data();
    void messengerLinks();
    void loadsOnlyWebUrls_data();
    void loadsOnlyWebUrls();
    void spinnerHidesOnceForGood();
    void markedRequestIsAnsweredBeforeTheClose_data();
    void markedRequestIsAnsweredBeforeTheClose();
    void backButton_data();
    void backButton();
    void escapeClosesAsSoonAsShown_data();
    void escapeClosesAsSoonAsShown();
    void dismissalReachesOnlyWhatThePagePresents();

private:
    // A navigation controller holding a root and a "purchase" screen, shown.
    void showStack();
    // The page opened by the application's opener (presented), or pushed.
    VC_Webview *openPage(const QString &value, int type, bool pushed = false);
    VC_Webview *presentedPage() const { return qobject_cast<VC_Webview *>(m_nav->presentedViewController()); }
    // The screens beneath are as they were, and nothing is presented.
    bool stackIntact() const;

    // The site's requests: how many to a path; the targets of all and of
    // those answered, leaving out the engine's own asks for a favicon.
    int count(const QByteArray &path) const { return m_server.requests(QString::fromLatin1(path)).size(); }
    static QList<QByteArray> pageTargets(const QList<LocalHttpServer::Request> &requests);

    LocalHttpServer m_server;
    TestEnvironment m_env { TestEnvironment::SystemUrls };
    std::unique_ptr<NavigationController> m_nav;
    QPointer<ViewController> m_root;
    QPointer<ViewController> m_purchase;
};

void TestWebviewPage::initTestCase()
{
    QVERIFY(m_server.start());
    WebScreens::registerScreens(Storyboard::named(QStringLiteral("Main")));
    using Answer = LocalHttpServer::Answer;
    // A page for every path unless a route says otherwise.
    m_server.route(QStringLiteral("*"), [](const LocalHttpServer::Request &request) {
        return Answer::html("<html><body><p>page " + QString::fromLatin1(request.target).toHtmlEscaped().toUtf8()
            + "</p></body></html>");
    });
    m_server.route(QStringLiteral("/favicon.ico"), Answer::html({}, 404));
    const auto redirect
        = [](const QByteArray &location) { return Answer::html({}, 302).withHeader("Location", location); };
    const auto slow = [this](const QString &path, int delayMs) {
        m_server.setFailure(path, { .mode = LocalHttpServer::Failure::Delay, .delayMs = delayMs });
    };
    m_server.route(QStringLiteral("/pay/start"), redirect("/pay/result?status=ok&close_webview=1"));
    m_server.route(QStringLiteral("/pay/result"), redirect("/pay/done?CLOSE_WEBVIEW"));
    m_server.route(QStringLiteral("/slow/back"), Answer::html("<html><body>back</body></html>"));
    slow(QStringLiteral("/slow/back"), 1500);
    m_server.route(QStringLiteral("/slow/redirect"), redirect("/slow/landing"));
    slow(QStringLiteral("/slow/redirect"), 300);
    m_server.route(QStringLiteral("/slow/landing"), Answer::html("<html><body>landing</body></html>"));
    slow(QStringLiteral("/slow/landing"), 1500);
    m_server.route(QStringLiteral("/page/about"),
        Answer::html("<html><body style='margin:0'>"
                     "<a id=close href='/x?CLOSE_WEBVIEW' style='display:block;height:60px'>close</a>"
                     "<a id=mixed href='/y?Close_Webview' style='display:block;height:60px'>mixed</a>"
                     "<a id=next href='/next' style='display:block;height:60px'>next</a>"
                     "<a id=same href='#close_webview' style='display:block;height:60px'>same page</a>"
                     "<a id=samemixed href='#Close_Webview' style='display:block;height:60px'>same page, mixed</a>"
                     "</body></html>"));
}

QList<QByteArray> TestWebviewPage::pageTargets(const QList<LocalHttpServer::Request> &requests)
{
    QList<QByteArray> targets;
    for (const LocalHttpServer::Request &request : requests) {
        if (request.path != "/favicon.ico")
            targets << request.target;
    }
    return targets;
}

void TestWebviewPage::init()
{
    QVERIFY(m_env.reset());
    AppSetting().UpdateSetting(Look);
    m_env.startRecording();
    m_server.clearRequests();
}

void TestWebviewPage::cleanup()
{
    m_env.stopRecording();
    m_nav.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_env.clear();
}

void TestWebviewPage::showStack()
{
    m_root = new ViewController;
    m_purchase = new ViewController;
    m_nav = std::make_unique<NavigationController>(m_root);
    m_nav->pushViewController(m_purchase, false);
    m_nav->resize(390, 700);
    m_nav->show();
}

VC_Webview *TestWebviewPage::openPage(const QString &value, int type, bool pushed)
{
    showStack();
    if (!pushed) {
        AppSetting().goWebView(value, type, m_nav.get());
        return presentedPage();
    }
    auto *page = qobject_cast<VC_Webview *>(
        Storyboard::named(QStringLiteral("Main"))->instantiateViewController(QStringLiteral("VC_Webview")));
    page->setProperty("value", value);
    page->setProperty("type", type);
    m_nav->pushViewController(page, true);
    return page;
}

bool TestWebviewPage::stackIntact() const
{
    return m_root && m_purchase && m_nav->viewControllers() == QList<ViewController *>({ m_root, m_purchase })
        && !m_nav->presentedViewController();
}

void TestWebviewPage::closeMarkers_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("closes");
    QTest::newRow("query, small letters") << "/plain?close_webview" << true;
    QTest::newRow("path, capitals") << "/plain/CLOSE_WEBVIEW/" << true;
    QTest::newRow("inside a longer word") << "/plain?xclose_webviewx=1" << true;
    QTest::newRow("redirected to a marked URL") << "/pay/start" << true;
    QTest::newRow("mixed case") << "/plain?Close_Webview" << false;
    QTest::newRow("half capitals") << "/plain?CLOSE_webview" << false;
    QTest::newRow("no marker") << "/plain" << false;
}

void TestWebviewPage::closeMarkers()
{
    QFETCH(QString, target);
    QFETCH(bool, closes);
    QPointer<VC_Webview> page = openPage(m_server.url(target), 1);
    QVERIFY(page);
    QCOMPARE(page->webview()->requestedUrl(), QUrl(m_server.url(target)));
    if (closes) {
        // Closed after the presentation, as soon as the marked navigation is asked about.
        QTRY_VERIFY_WITH_TIMEOUT(!m_nav->presentedViewController(), EngineStartMs);
        QVERIFY(stackIntact());
        QTRY_VERIFY_WITH_TIMEOUT(page.isNull(), ReleaseMs);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(!page->loading()->isVisible(), EngineStartMs);
        QVERIFY(WebViewProbe::caughtUp(page->webview()));
        QCOMPARE(presentedPage(), page.data());
        QVERIFY(!page->isClosing());
        QCOMPARE(m_nav->viewControllers().size(), 2);
    }
    QVERIFY(SystemUrlRecorder::recorded().isEmpty());
}

void TestWebviewPage::redirectChainClosesOnce_data()
{
    QTest::addColumn<bool>("pushed");
    QTest::addColumn<bool>("escape");
    QTest::newRow("presented") << false << false;
    QTest::newRow("pushed") << true << false;
    QTest::newRow("presented, Escape") << false << true;
}

void TestWebviewPage::redirectChainClosesOnce()
{
    // Both the result URL and the one it redirects to carry the marker.
    QFETCH(bool, pushed);
    QPointer<VC_Webview> page = openPage(m_server.url(QStringLiteral("/pay/start")), 1, pushed);
    QVERIFY(page);
    // (The page may be gone already when the whole chain was quick.)
    QTRY_VERIFY_WITH_TIMEOUT(!page || page->isClosing(), EngineStartMs);
    QTRY_VERIFY_WITH_TIMEOUT(!page || page->isHidden(), LoadMs);
    QVERIFY2(stackIntact(), "the page closed with a screen beneath it");

    // The marked requests still reached the site; the page is let go after.
    QTRY_COMPARE_WITH_TIMEOUT(count("/pay/done"), 1, LoadMs);
    QCOMPARE(count("/pay/start"), 1);
    QCOMPARE(count("/pay/result"), 1);
    QTRY_VERIFY_WITH_TIMEOUT(page.isNull(), ReleaseMs);
    EventQueue::drain();
    QVERIFY(stackIntact());
}

void TestWebviewPage::tappedLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<bool>("closes");
    QTest::newRow("marked") << "#close" << QByteArray("/x") << true;
    QTest::newRow("marker in mixed case") << "#mixed" << QByteArray("/y") << false;
    // A link to a fragment of the same page: no request, the address changes.
    QTest::newRow("same page, marked fragment") << "#same" << QByteArray() << true;
    QTest::newRow("same page, mixed case") << "#samemixed" << QByteArray() << false;
}

void TestWebviewPage::tappedLinks()
{
    QFETCH(QString, link);
    QFETCH(QByteArray, path);
    QFETCH(bool, closes);
    QPointer<VC_Webview> page = openPage(m_server.url(QStringLiteral("/page/about")), 1);
    QVERIFY(page);
    QTRY_VERIFY_WITH_TIMEOUT(!page->loading()->isVisible(), EngineStartMs);
    QVERIFY(!page->isClosing());

    page->webview()->tapElement(link);
    if (!path.isEmpty())
        QTRY_COMPARE_WITH_TIMEOUT(count(path), 1, LoadMs);
    if (closes) {
        QTRY_VERIFY_WITH_TIMEOUT(!m_nav->presentedViewController(), LoadMs);
        QVERIFY(stackIntact());
        QTRY_VERIFY_WITH_TIMEOUT(page.isNull(), ReleaseMs);
    } else {
        if (path.isEmpty())
            QTRY_COMPARE_WITH_TIMEOUT(page->webview()->url().fragment(), QStringLiteral("Close_Webview"), LoadMs);
        else
            QTRY_COMPARE_WITH_TIMEOUT(page->webview()->url().path(), QString::fromLatin1(path), LoadMs);
        QVERIFY(WebViewProbe::caughtUp(page->webview()));
        QCOMPARE(presentedPage(), page.data());
        QVERIFY(!page->isClosing());
    }
}

void TestWebviewPage::htmlTextStaysOpen()
{
    // The text mentions a marker and a messenger link: shown, nothing handed
    // to the system, and the page stays.
    const QString html
        = QStringLiteral("<html><body><p id=t>close_webview CLOSE_WEBVIEW https://t.me/sample</p></body></html>");
    QPointer<VC_Webview> page = openPage(html, 2);
    QVERIFY(page);
    QCOMPARE(page->webview()->html(), html);
    QTRY_VERIFY_WITH_TIMEOUT(!page->loading()->isVisible(), EngineStartMs);
    QVERIFY(WebViewProbe::caughtUp(page->webview()));
    QCOMPARE(presentedPage(), page.data());
    QVERIFY(!page->isClosing());
    QVERIFY(SystemUrlRecorder::recorded().isEmpty());
    QVERIFY(pageTargets(m_server.requests()).isEmpty());
}

void TestWebviewPage::messengerLinks_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("handed");
    QTest::newRow("short link") << "https://t.me/sample_channel" << true;
    QTest::newRow("short link, host in capitals") << "https://T.ME/sample" << true;
    QTest::newRow("web host") << "https://telegram.me/joinchat/abc" << true;
    QTest::newRow("web host over http") << "http://telegram.me/sample" << true;
    QTest::newRow("web host with www") << "https://www.telegram.me/sample" << true;
    QTest::newRow("short link over http") << "http://t.me/sample" << false;
    QTest::newRow("host named in the query") << "https://example.com/share?u=https://t.me/x" << false;
    QTest::newRow("host named in the path") << "https://example.com/t.me/x" << false;
    QTest::newRow("host as a prefix") << "https://t.me.example.com/x" << false;
    QTest::newRow("host as a suffix") << "https://nott.me/x" << false;
}

void TestWebviewPage::messengerLinks()
{
    QFETCH(QString, url);
    QFETCH(bool, handed);
    QPointer<VC_Webview> page = openPage(url, 1);
    QVERIFY(page);
    QCOMPARE(SystemUrlRecorder::recorded(), handed ? QList<QUrl>({ QUrl(url) }) : QList<QUrl>());
    // The page loads it as well.
    QCOMPARE(page->webview()->requestedUrl(), QUrl(url));
}

void TestWebviewPage::loadsOnlyWebUrls_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("type");
    QTest::newRow("local file") << "file:///etc/passwd" << 1;
    QTest::newRow("script") << "javascript:alert(1)" << 1;
    QTest::newRow("ftp") << "ftp://127.0.0.1/x" << 1;
    QTest::newRow("messenger's own scheme") << "tg://resolve?domain=sample" << 1;
    QTest::newRow("relative") << "/plain" << 1;
    QTest::newRow("empty") << "" << 1;
    QTest::newRow("blank inside") << "SERVER/a b" << 1;
    QTest::newRow("Persian letters") << "SERVER/صفحه" << 1;
    QTest::newRow("blank at the end") << "SERVER/plain " << 1;
    QTest::newRow("type 3") << "SERVER/plain" << 3;
    QTest::newRow("type 0") << "SERVER/plain" << 0;
}

void TestWebviewPage::loadsOnlyWebUrls()
{
    QFETCH(QString, value);
    QFETCH(int, type);
    value.replace(QStringLiteral("SERVER"), m_server.url(QString()));
    QPointer<VC_Webview> page = openPage(value, type);
    QVERIFY(page);
    QVERIFY(page->webview()->requestedUrl().isEmpty());
    QVERIFY(page->webview()->html().isEmpty());
    // The engine is asked for a page only through a load, which notes the
    // page's address at once: once what the screen queued has run, still
    // nothing was handed to the engine, so nothing can reach the site later,
    // however slowly the engine runs.
    EventQueue::drain();
    QVERIFY(page);
    QVERIFY(page->webview()->requestedUrl().isEmpty());
    QVERIFY(page->webview()->html().isEmpty());
    // Nothing asked of the site; the spinner stays; the page stays open.
    QVERIFY(pageTargets(m_server.requests()).isEmpty());
    QVERIFY(page->loading()->isVisible());
    QCOMPARE(presentedPage(), page.data());
    QVERIFY(SystemUrlRecorder::recorded().isEmpty());
}

void TestWebviewPage::spinnerHidesOnceForGood()
{
    QPointer<VC_Webview> page = openPage(m_server.url(QStringLiteral("/page/about")), 1);
    QVERIFY(page);
    ShowCounter counter;
    page->loading()->installEventFilter(&counter);
    QVERIFY(page->loading()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!page->loading()->isVisible(), EngineStartMs);

    page->webview()->tapElement(QStringLiteral("#next"));
    QTRY_COMPARE_WITH_TIMEOUT(page->webview()->url().path(), QStringLiteral("/next"), LoadMs);
    QVERIFY(WebViewProbe::caughtUp(page->webview()));
    QVERIFY(!page->loading()->isVisible());
    QCOMPARE(counter.shows, 0);

    // Themed from the stored settings.
    QCOMPARE(page->loading()->color(), QColor("#336699"));
    QCOMPARE(page->loading()->circularSize(), 25.0);
    QCOMPARE(page->btn_back()->titleColor(), QColor("#FFCC00"));
    QCOMPARE(page->btn_back()->font(), NavigationBar::backFont());
    QCOMPARE(page->btn_back()->text(), NavigationBar::backGlyph());
    QCOMPARE(page->grab().toImage().pixelColor(page->width() / 2, 3), QColor("#336699"));
    // The back chevron is drawn at the bar's right edge.
    const QImage bar = page->viewBAR()->grab().toImage();
    QCOMPARE(bar.height(), NavigationBar::Height);
    const QRect ink = PictureProbe::inkBounds(bar, QColor("#FFCC00"));
    QVERIFY(!ink.isEmpty());
    QVERIFY2(ink.left() > bar.width() * 3 / 4, qPrintable(QString::number(ink.left())));
}

// A slow site: the page closes only once its marked request has been
// answered (the site has it before the screen beneath shows again),
// followed through a redirect too; the back button does not wait.
void TestWebviewPage::markedRequestIsAnsweredBeforeTheClose_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArray>("last"); // the request answered last
    QTest::newRow("marked page") << "/slow/back?CLOSE_WEBVIEW" << QByteArray("/slow/back?CLOSE_WEBVIEW");
    QTest::newRow("marked redirect to a slow page") << "/slow/redirect?close_webview" << QByteArray("/slow/landing");
}

void TestWebviewPage::markedRequestIsAnsweredBeforeTheClose()
{
    QFETCH(QString, target);
    QFETCH(QByteArray, last);
    QPointer<VC_Webview> page = openPage(m_server.url(QStringLiteral("/page/about")), 1);
    QVERIFY(page);
    QTRY_VERIFY_WITH_TIMEOUT(!page->loading()->isVisible(), EngineStartMs);
    m_server.clearRequests();
    page->webview()->runJavaScript(QStringLiteral("location.href = '%1'").arg(target));
    QTRY_VERIFY_WITH_TIMEOUT(page->isClosing(), LoadMs);
    QCOMPARE(presentedPage(), page.data()); // still shown while the site answers
    QTRY_VERIFY_WITH_TIMEOUT(!m_nav->presentedViewController(), LoadMs);
    QVERIFY2(pageTargets(m_server.answered()).contains(last),
        "the page closed before the site had answered its marked request");
    QVERIFY(stackIntact());
    QTRY_VERIFY_WITH_TIMEOUT(page.isNull(), ReleaseMs);

    // The back button while a marked request is out: closes at once.
    page = openPage(m_server.url(QStringLiteral("/page/about")), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!page->loading()->isVisible(), LoadMs);
    m_server.clearRequests();
    page->webview()->runJavaScript(QStringLiteral("location.href = '%1'").arg(target));
    QTRY_VERIFY_WITH_TIMEOUT(page->isClosing(), LoadMs);
    page->clickBack();
    QTRY_VERIFY_WITH_TIMEOUT(!m_nav->presentedViewController(), LoadMs);
    QVERIFY(!pageTargets(m_server.answered()).contains(last));
    QTRY_VERIFY_WITH_TIMEOUT(page.isNull(), ReleaseMs); // let go once its load has ended
    QVERIFY(stackIntact());
}

void TestWebviewPage::backButton_data()
{
    QTest::addColumn<bool>("pushed");
    QTest::addColumn<bool>("escape");
    QTest::newRow("presented") << false << false;
    QTest::newRow("pushed") << true << false;
    QTest::newRow("presented, Escape") << false << true;
}

void TestWebviewPage::backButton()
{
    QFETCH(bool, pushed);
    QFETCH(bool, escape);
    QPointer<VC_Webview> page = openPage(m_server.url(QStringLiteral("/page/about")), 1, pushed);
    QVERIFY(page);
    QTRY_VERIFY_WITH_TIMEOUT(!page->loading()->isVisible(), EngineStartMs);
    // The back button sits at the right edge of a bar as high as the
    // navigation bar.
    QCOMPARE(page->viewBAR()->height(), NavigationBar::Height);
    QVERIFY(page->btn_back()->geometry().left() > page->viewBAR()->width() / 2);
    if (escape) {
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page->window()));
        page->btn_back()->setFocus();
        QTest::keyClick(page->btn_back(), Qt::Key_Escape);
    } else {
        QTest::mouseClick(page->btn_back(), Qt::LeftButton);
    }
    QTRY_VERIFY_WITH_TIMEOUT(stackIntact(), LoadMs);
    // Nothing under way: let go at once.
    QTRY_VERIFY_WITH_TIMEOUT(page.isNull(), LoadMs);
    EventQueue::drain();
    QVERIFY(stackIntact());
}

void TestWebviewPage::escapeClosesAsSoonAsShown_data()
{
    QTest::addColumn<bool>("pushed");
    QTest::addColumn<bool>("fieldBeneath"); // focus left in a field of the screen beneath
    QTest::newRow("presented") << false << false;
    QTest::newRow("pushed") << true << false;
    QTest::newRow("presented over a focused field") << false << true;
}

// Escape reaches the window as a key of the window system does, the page
// just shown: nothing clicked, no focus given to the page.
void TestWebviewPage::escapeClosesAsSoonAsShown()
{
    QFETCH(bool, pushed);
    QFETCH(bool, fieldBeneath);
    showStack();
    QVERIFY(QTest::qWaitForWindowActive(m_nav.get()));
    if (fieldBeneath) {
        auto *field = new QLineEdit(m_purchase);
        field->show();
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
    }
    QPointer<VC_Webview> page;
    if (pushed) {
        page = qobject_cast<VC_Webview *>(
            Storyboard::named(QStringLiteral("Main"))->instantiateViewController(QStringLiteral("VC_Webview")));
        page->setProperty("value", m_server.url(QStringLiteral("/page/about")));
        page->setProperty("type", 1);
        m_nav->pushViewController(page, false);
    } else {
        AppSetting().goWebView(m_server.url(QStringLiteral("/page/about")), 1, m_nav.get());
        page = presentedPage();
    }
    QVERIFY(page);
    QTRY_VERIFY(page->isVisible());
    QVERIFY(!page->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(m_nav->window()->windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(stackIntact(), LoadMs);
    QTRY_VERIFY_WITH_TIMEOUT(page.isNull(), LoadMs);
}

void TestWebviewPage::dismissalReachesOnlyWhatThePagePresents()
{
    QPointer<VC_Webview> page = openPage(m_server.url(QStringLiteral("/page/about")), 1);
    QVERIFY(page);

    // Presenting nothing: ignored.
    page->dismissViewController(true);
    QCOMPARE(presentedPage(), page.data());

    // Presenting a screen: only that one goes.
    QPointer<ViewController> picker = new ViewController;
    page->presentViewController(picker, false);
    QCOMPARE(page->presentedViewController(), picker.data());
    page->dismissViewController(true);
    QVERIFY(!page->presentedViewController());
    QCOMPARE(presentedPage(), page.data());
    QVERIFY(!page->isClosing());
    QTRY_VERIFY(picker.isNull());
}

WEB_ENGINE_TEST_MAIN(TestWebviewPage)

#include "tst_webview_page.moc"
