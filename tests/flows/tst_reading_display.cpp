// Reading on a real window system (this program runs on its own virtual X
// server, with the web engine drawing through OpenGL as on a desktop): the
// post screen shows its body every time it opens, a push launch for a post
// shows that post, and a site that cannot be reached at start is reported
// in a bar over the home page. What the checks read is what the window
// shows: grabs of the screen, not only the widgets' state. The application
// starts once per case, the web engine once for the program.

#include "support/EventLoopWait.h"
#include "support/LaunchedApp.h"
#include "support/SampleSite.h"
#include "support/TestEnvironment.h"

#include "app/AppWindow.h"
#include "core/PrefSetting.h"
#include "platform/lists/RowListView.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/Storyboard.h"
#include "platform/network/NetworkAccess.h"
#include "platform/web/WebView.h"
#include "platform/widgets/MessageBar.h"
#include "platform/widgets/ProgressIndicator.h"
#include "platform/widgets/RippleButton.h"
#include "platform/widgets/StackScrollView.h"
#include "posts/VCComment.h"
#include "posts/VC_ShowPost.h"
#include "shell/VC_MainPage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QScreen>
#include <QtTest>

#include <memory>

namespace
{

constexpr int EngineStartMs = 60000; // the first page starts the engine
constexpr int DrawnMs = 5000;
constexpr int FittedMs = 5000;

const QString KeptSettings = QString::fromLatin1(
    "{\"app_set\":[{\"name\":\"NUM_MNRTYPE\",\"value\":4},{\"name\":\"NUM_MNLTYPE\",\"value\":\"6\"},"
    "{\"name\":\"CLR_ACTBG\",\"value\":\"#336699\"}]}");
const QString KeptMenu = QString::fromLatin1("{\"appost\":[]}");

// What the screen shows over a widget's area (the part of it inside the
// window), as grabbed from the window system.
QImage shownOver(QWidget *widget, const QRect &area)
{
    QWidget *window = widget->window();
    const QRect inWindow = QRect(widget->mapTo(window, area.topLeft()), area.size()) & window->rect();
    if (inWindow.isEmpty())
        return QImage();
    return window->screen()
        ->grabWindow(window->winId(), inWindow.x(), inWindow.y(), inWindow.width(), inWindow.height())
        .toImage();
}

// Pixels of text and pictures: clearly darker than a white page.
int inkIn(const QImage &image)
{
    int ink = 0;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            if (qGray(image.pixel(x, y)) < 160)
                ++ink;
        }
    }
    return ink;
}

// The part of the body page that the column shows, in the web view's own
// coordinates.
QRect visibleBody(VC_ShowPost *screen)
{
    StackScrollView *column = screen->linerL();
    WebView *web = screen->webview();
    const QRect viewport(web->mapFrom(column->viewport(), QPoint(0, 0)), column->viewport()->size());
    return web->rect() & viewport;
}

} // namespace

class TestReadingDisplay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void postBodyShowsOnEveryOpening();
    void pushLaunchShowsThePost();
    void unreachableSiteIsReportedOnTop();

private:
    void launch(const QString &site, const QStringList &more = {});
    NavigationController *navigation() const { return m_app.navigation(); }
    VC_MainPage *mainPage() const { return m_app.mainPage(); }
    // The post screen on top, once its body has loaded and been fitted.
    void checkBodyShown(VC_ShowPost *screen, const QString &which);
    QJsonObject samplePost(int id) const;

    SampleSite m_site;
    TestEnvironment m_env;
    LaunchedApp m_app;
};

void TestReadingDisplay::initTestCase()
{
    QVERIFY(m_site.start());
}

void TestReadingDisplay::init()
{
    QVERIFY(m_env.reset());
    m_site.reset();
}

void TestReadingDisplay::cleanup()
{
    m_app.close();
    m_env.clear();
}

void TestReadingDisplay::cleanupTestCase()
{
    NetworkAccess::resetManager();
    m_site.stop();
}

void TestReadingDisplay::launch(const QString &site, const QStringList &more)
{
    QString error;
    QVERIFY2(m_app.launch(QStringList { QStringLiteral("--site"), site, QStringLiteral("--services"), m_site.baseUrl(),
                              QStringLiteral("--data-dir"), m_env.path() }
                     + more,
                 &error),
        qPrintable(error));
    // The launch pointed the roots at the site; the environment puts the
    // build's back when it goes.
    m_env.takeOverServiceRoots();
    QVERIFY(QTest::qWaitForWindowExposed(m_app.window()));
    LaunchedApp::becomeActiveSoon();
}

QJsonObject TestReadingDisplay::samplePost(int id) const
{
    const QByteArray text = TestEnvironment::fixture(QStringLiteral(SAMPLE_SITE_DATA "/posts.json"))
                                .replace("{{BASE}}", m_site.baseUrl().toUtf8());
    const QJsonArray posts = QJsonDocument::fromJson(text).object().value(QStringLiteral("post")).toArray();
    for (const QJsonValue &post : posts) {
        if (post.toObject().value(QStringLiteral("id")).toInt() == id)
            return post.toObject();
    }
    qFatal("no sample post %d", id);
}

void TestReadingDisplay::checkBodyShown(VC_ShowPost *screen, const QString &which)
{
    const QByteArray name = which.toUtf8();
    QVERIFY2(waitUntil([screen] { return screen->isFilled() && screen->loading()->isHidden(); }, EngineStartMs),
        name.constData());
    WebView *web = screen->webview();
    StackScrollView *column = screen->linerL();
    // Fitted to its content, and all of it inside the column's laid-out
    // content: nothing of the body is cut off or left outside.
    QVERIFY2(waitUntil([web] { return web->contentHeight() > 100 && web->height() == web->contentHeight(); }, FittedMs),
        name.constData());
    QVERIFY2(waitUntil(
                 [web, column] { return QRect(QPoint(0, 0), column->contentView()->size()).contains(web->geometry()); },
                 FittedMs),
        name.constData());
    QVERIFY2(web->geometry().bottom() < column->contentHeight(), name.constData());
    QVERIFY2(screen->tblCF()->y() > web->geometry().bottom(), name.constData());
    QVERIFY2(web->isVisible(), name.constData());
    // The window shows the body: its text and pictures, not an empty area.
    const QRect body = visibleBody(screen);
    QVERIFY2(body.height() > 100, name.constData());
    QVERIFY2(waitUntil([web, body] { return inkIn(shownOver(web, body)) > 200; }, DrawnMs), name.constData());
}

// Opened again and again from the home page: by record (the body's height
// known after the screen shows), by id (the post arrives after the screen
// shows), and made and loaded before it is pushed (the height known before
// the screen shows). The page uses the site's bundled face, so its height
// counts once that font has loaded. Every opening shows the whole body.
void TestReadingDisplay::postBodyShowsOnEveryOpening()
{
    launch(m_site.baseUrl() + QStringLiteral("/"));
    QTRY_VERIFY_WITH_TIMEOUT(mainPage(), 20000);
    VC_MainPage *page = mainPage();
    NavigationController *nav = navigation();
    const QList<int> ids { 17, 17, 1, 17, 12, 17, 2, 17 };
    for (int i = 0; i < ids.size(); ++i) {
        const QString which = QStringLiteral("opening %1 of post %2").arg(i + 1).arg(ids.at(i));
        if (i % 4 == 2) {
            page->goByPostID(ids.at(i));
        } else if (i % 4 == 3) {
            ViewController *made
                = Storyboard::named(QStringLiteral("Main"))->instantiateViewController(QStringLiteral("VC_ShowPost"));
            auto *early = qobject_cast<VC_ShowPost *>(made);
            QVERIFY(early);
            early->setDic_post(samplePost(ids.at(i)));
            early->setPost_id(-1);
            early->resize(nav->size());
            early->loadViewIfNeeded();
            QVERIFY(waitUntil([early] { return early->loading()->isHidden(); }, EngineStartMs));
            nav->pushViewController(early, true);
        } else {
            page->goByPostDic(samplePost(ids.at(i)));
        }
        auto *screen = qobject_cast<VC_ShowPost *>(nav->topViewController());
        QVERIFY2(screen, qPrintable(which));
        checkBodyShown(screen, which);
        if (QTest::currentTestFailed())
            return;
        QPointer<VC_ShowPost> gone(screen);
        nav->popViewController(true);
        QTRY_VERIFY(!gone);
    }
}

// A push for a post at launch: the home page opens the post as it builds
// itself, and the post looks and behaves as one opened from the home page.
void TestReadingDisplay::pushLaunchShowsThePost()
{
    launch(m_site.baseUrl() + QStringLiteral("/"),
        { QStringLiteral("--push"), QStringLiteral("{\"action\":2,\"value\":24}") });
    QVERIFY(waitUntil(
        [this] { return navigation() && qobject_cast<VC_ShowPost *>(navigation()->topViewController()); }, 20000));
    auto *screen = qobject_cast<VC_ShowPost *>(navigation()->topViewController());
    QCOMPARE(navigation()->viewControllers().size(), 2);
    QVERIFY(qobject_cast<VC_MainPage *>(navigation()->viewControllers().first()));
    checkBodyShown(screen, QStringLiteral("pushed post 24"));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(screen->post()->getID(), 24);

    // The action row shows: the bar of buttons in the site's colour under
    // the picture, with the like button in it.
    RippleButton *like = screen->btnLike();
    QVERIFY(like->isVisible());
    QVERIFY(screen->view_header()->isVisible());
    const QImage row = shownOver(like->parentWidget(), like->parentWidget()->rect());
    QVERIFY(!row.isNull());
    QCOMPARE(QColor(row.pixel(2, row.height() / 2)), QColor(QStringLiteral("#1565C0")));
    const QImage heart = shownOver(like, like->rect());
    int red = 0;
    for (int y = 0; y < heart.height(); ++y) {
        for (int x = 0; x < heart.width(); ++x) {
            const QColor c(heart.pixel(x, y));
            red += c.red() > 200 && c.green() < 80 && c.blue() < 80 ? 1 : 0;
        }
    }
    QVERIFY(red > 10);

    // The like button answers a tap.
    QVERIFY(!screen->chk_like());
    QTest::mouseClick(like, Qt::LeftButton, {}, like->rect().center());
    QVERIFY(screen->chk_like());
    QTRY_COMPARE_WITH_TIMEOUT(m_site.requestLog(QStringLiteral("post/like")).size(), 1, 10000);
    // So does the comment button.
    RippleButton *comment = screen->btn_comment();
    QTest::mouseClick(comment, Qt::LeftButton, {}, comment->rect().center());
    QTRY_VERIFY(qobject_cast<VCComment *>(navigation()->topViewController()));
}

// Stored documents and a site that cannot be reached: the home page opens
// with what was kept, and the failure shows in a bar over it, once.
void TestReadingDisplay::unreachableSiteIsReportedOnTop()
{
    PrefSetting().WriteKey(QStringLiteral("setting_data"), KeptSettings);
    PrefSetting().WriteKey(QStringLiteral("appost_data"), KeptMenu);
    launch(QStringLiteral("http://127.0.0.1:%1/").arg(SampleSite::freeClosedPort()));
    QTRY_VERIFY_WITH_TIMEOUT(mainPage(), 20000);
    QTRY_VERIFY(mainPage()->isVisible());

    QPointer<MessageBar> bar;
    const auto findBar = [&] {
        const auto bars = m_app.window()->findChildren<MessageBar *>();
        int same = 0;
        for (MessageBar *b : bars) {
            if (b->isVisible() && b->text() == QStringLiteral("خطای اتصال")) {
                bar = b;
                ++same;
            }
        }
        return same == 1;
    };
    QTRY_VERIFY(findBar());
    QCOMPARE(bar->actionTitle(), QStringLiteral("اتصال به اینترنت را چک کنید"));
    // On top: nothing of the home page covers it, and the window shows it.
    // (Presses pass through the bar, so the topmost child is sought by the
    // children's order, not by hit testing.)
    const QPoint inBar = bar->mapTo(m_app.window(), QPoint(4, bar->height() / 2));
    QWidget *atPoint = nullptr;
    for (QObject *child : m_app.window()->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (widget && widget->isVisible() && widget->geometry().contains(inBar))
            atPoint = widget; // later children are drawn over earlier ones
    }
    QCOMPARE(atPoint, bar.data());
    QTRY_COMPARE(QColor(shownOver(bar, QRect(2, 2, 4, 4)).pixel(1, 1)), QColor(0x32, 0x32, 0x32));
}

int main(int argc, char *argv[])
{
    LaunchedApp::prepareAsOnADesktop();
    QApplication app(argc, argv);
    TestReadingDisplay test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_reading_display.moc"
