// Screenshots of the screens the application reaches at start, offscreen,
// against the sample site: the splash (with the picture of the documents
// stored at the start before), the home page, and the home page with each
// side menu open. The pictures are written as PNG files to the folder named
// by SITE_READER_SHOTS_DIR (nothing is written without it), so that anyone
// can look at the screens without a display:
//
//     SITE_READER_SHOTS_DIR=/tmp/shots ctest -R flows/tst_screenshots

#include "support/EventQueue.h"
#include "support/SampleSite.h"
#include "support/TestEnvironment.h"

#include "app/AppDelegate.h"
#include "app/AppStart.h"
#include "app/AppWindow.h"
#include "app/LaunchArguments.h"
#include "app/VC_Splash.h"
#include "core/AppSetting.h"
#include "platform/navigation/BarButtonItem.h"
#include "platform/navigation/NavigationBar.h"
#include "platform/navigation/NavigationController.h"
#include "platform/network/ImageLoader.h"
#include "platform/network/NetworkAccess.h"
#include "platform/store/AppPaths.h"
#include "platform/store/UserDefaults.h"
#include "platform/system/ApplicationLifecycle.h"
#include "platform/widgets/ShareSheet.h"
#include "platform/widgets/ToastView.h"
#include "posts/VC_ShowPost.h"
#include "shell/HomeBlockFactory.h"
#include "shell/VC_MainPage.h"

#include <QCursor>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QtTest>

#include <memory>

namespace
{

// An outline of the size and place of a block, named after its kind.
class BlockPlace : public QWidget
{
public:
    BlockPlace(const QString &name, const QSize &size, const QColor &color)
        : m_name(name)
        , m_color(color)
    {
        resize(size);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(m_color.red(), m_color.green(), m_color.blue(), 60));
        p.setPen(QPen(m_color, 2));
        p.drawRect(rect().adjusted(1, 1, -1, -1));
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("%1 %2x%3").arg(m_name).arg(width()).arg(height()));
    }

private:
    QString m_name;
    QColor m_color;
};

void useBlockPlaces()
{
    HomeBlockFactory::Makers m;
    m.slider = [](VC_MainPage *page, const QJsonArray &) {
        const int w = page->screenSize().width();
        return HomeBlock { new BlockPlace(QStringLiteral("slider"), { w, w / 2 }, Qt::darkMagenta), {} };
    };
    m.oneBanner = [](VC_MainPage *page, const QJsonObject &) {
        const int w = page->screenSize().width();
        return HomeBlock { new BlockPlace(QStringLiteral("banner"), { w, w / 3 }, Qt::darkBlue), {} };
    };
    m.fourBanner = [](VC_MainPage *page, const QJsonObject &) {
        const int w = page->screenSize().width();
        return HomeBlock { new BlockPlace(QStringLiteral("four banners"), { w, w }, Qt::darkGreen), {} };
    };
    m.postList = [](VC_MainPage *page, CVHList::Kind kind, const QJsonValue &, const QJsonValue &) {
        const int w = page->screenSize().width();
        const bool strip = kind == CVHList::Kind::Strip;
        return HomeBlock { new BlockPlace(strip ? QStringLiteral("strip") : QStringLiteral("grid"),
                               { w, strip ? 253 : 1025 }, Qt::darkRed),
            {} };
    };
    HomeBlockFactory::setMakers(m);
}

} // namespace

class TestScreenshots : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void screens();

private:
    void launch();
    void finishLaunch();
    VC_MainPage *mainPage() const;
    void settleForPictures(int ms);
    void shoot(const QString &name);

    SampleSite m_site;
    TestEnvironment m_env;
    QString m_shots;
    std::unique_ptr<AppDelegate> m_delegate;
    QPointer<AppWindow> m_window;
};

void TestScreenshots::initTestCase()
{
    QVERIFY(m_site.start());
    QVERIFY(m_env.reset());
    m_shots = qEnvironmentVariable("SITE_READER_SHOTS_DIR");
    if (!m_shots.isEmpty())
        QVERIFY(QDir().mkpath(m_shots));
}

void TestScreenshots::cleanupTestCase()
{
    finishLaunch();
    NetworkAccess::resetManager();
    m_site.stop();
}

void TestScreenshots::launch()
{
    LaunchArguments args;
    QString error;
    QVERIFY2(
        args.parse({ QStringLiteral("site-reader"), QStringLiteral("--site"), m_site.baseUrl(),
                       QStringLiteral("--services"), m_site.baseUrl(), QStringLiteral("--data-dir"), m_env.path() },
            &error),
        qPrintable(error));
    AppStart::apply(args);
    // The arguments pointed the roots at the site; the environment puts the
    // build's back when it goes.
    m_env.takeOverServiceRoots();
    UserDefaults::resetStandard();
    m_delegate = std::make_unique<AppDelegate>();
    AppStart::launch(*m_delegate, args);
    m_window = qobject_cast<AppWindow *>(m_delegate->window());
    QVERIFY(m_window);
    // No pointer over the window (a button under it would show hovered).
    QCursor::setPos(-1000, -1000);
    if (!ApplicationLifecycle::instance().isActive())
        QTimer::singleShot(0, [] { ApplicationLifecycle::instance().becomeActive(); });
}

void TestScreenshots::finishLaunch()
{
    delete m_window;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_delegate.reset();
    ApplicationLifecycle::instance().enterBackground();
}

VC_MainPage *TestScreenshots::mainPage() const
{
    auto *nav = m_window ? qobject_cast<NavigationController *>(m_window->rootScreen()) : nullptr;
    if (!nav || nav->viewControllers().isEmpty())
        return nullptr;
    auto *page = qobject_cast<VC_MainPage *>(nav->viewControllers().first());
    return page && page->isViewLoaded() ? page : nullptr;
}

// Pictures arrive as the site sends them, and some never do: when shots are
// written, a bounded wait lets the screen fill; otherwise only queued work
// runs before the grab.
void TestScreenshots::settleForPictures(int ms)
{
    if (m_shots.isEmpty())
        EventQueue::drain();
    else
        QTest::qWait(ms);
}

void TestScreenshots::shoot(const QString &name)
{
    QVERIFY(m_window);
    const QPixmap picture = m_window->grab();
    QVERIFY(!picture.isNull());
    QCOMPARE(picture.size(), m_window->size() * picture.devicePixelRatio());
    if (!m_shots.isEmpty())
        QVERIFY(picture.save(QDir(m_shots).filePath(name + QStringLiteral(".png"))));
}

void TestScreenshots::screens()
{
    // A first start stores the site's documents...
    launch();
    QTRY_VERIFY(mainPage());
    finishLaunch();

    // ...so the next one shows the site's splash picture while it waits for
    // the (slow) settings.
    QVERIFY(m_site.setSwitch(QJsonObject { { QStringLiteral("route"), QStringLiteral("setting") },
        { QStringLiteral("mode"), QStringLiteral("delay") }, { QStringLiteral("delay_ms"), 3000 },
        { QStringLiteral("times"), 1 } }));
    launch();
    auto *splash = qobject_cast<VC_Splash *>(m_window->rootScreen());
    QVERIFY(splash);
    // The sample site's splash picture is 720 x 1280.
    QTRY_COMPARE(splash->imgSplash()->pixmap().size(), QSize(720, 1280));
    shoot(QStringLiteral("1-splash"));

    QTRY_VERIFY_WITH_TIMEOUT(mainPage(), 10000);
    VC_MainPage *page = mainPage();
    // Let the blocks fetch their posts and pictures.
    settleForPictures(2000);
    shoot(QStringLiteral("2-home"));

    page->btnRight()->trigger();
    settleForPictures(500);
    // Every row of the opened side is painted: none kept the updates that
    // were switched off while the page's stack changed its page.
    QWidget *side = nullptr;
    for (QWidget *table : page->findChildren<QWidget *>(QStringLiteral("table_v"))) {
        if (table->isVisible())
            side = table;
    }
    QVERIFY(side);
    int rows = 0;
    for (QWidget *row : side->findChildren<QWidget *>(QStringLiteral("CellMenu"))) {
        if (!row->isVisible())
            continue;
        ++rows;
        QTRY_VERIFY(row->updatesEnabled());
        for (QWidget *part : row->findChildren<QWidget *>())
            QVERIFY(part->updatesEnabled());
    }
    QVERIFY(rows > 1);
    shoot(QStringLiteral("3-right-side"));
    page->closeMenues();

    page->btnLeft()->trigger();
    settleForPictures(500);
    shoot(QStringLiteral("4-left-side"));
    page->closeMenues();

    // A pushed screen: back at the right, the screen's own button at the
    // left, a long title cut at its end.
    auto *nav = qobject_cast<NavigationController *>(m_window->rootScreen());
    QVERIFY(nav);
    page->goByPostID(2);
    QTRY_COMPARE(nav->viewControllers().size(), 2);
    settleForPictures(1500);
    const QString longTitle = QStringLiteral("عنوانی بسیار بلند برای نوشته‌ای")
        + QStringLiteral(" که در نوار بالای صفحه جا نمی‌شود");
    nav->topViewController()->setTitle(longTitle);
    shoot(QStringLiteral("6-pushed-screen"));
    QVERIFY(nav->navigationBar()->shownTitle().endsWith(QChar(0x2026)));

    // The share sheet over the window; Escape closes it.
    if (auto *post = qobject_cast<VC_ShowPost *>(nav->topViewController())) {
        QTRY_VERIFY_WITH_TIMEOUT(post->post().has_value(), 10000);
        post->clickShare();
        QPointer<ShareSheet> sheet = m_window->findChild<ShareSheet *>();
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->isVisible());
        QPixmap composed = m_window->grab();
        {
            QPainter painter(&composed);
            painter.drawPixmap(m_window->mapFromGlobal(sheet->pos()), sheet->grab());
        }
        if (!m_shots.isEmpty())
            QVERIFY(composed.save(QDir(m_shots).filePath(QStringLiteral("7-share-sheet.png"))));
        QTest::keyClick(sheet, Qt::Key_Escape);
        QTRY_VERIFY(!sheet);
    }

    // Two toasts at once: the first, then the second.
    AppSetting().showToast(QStringLiteral("حساب کاربری ساخته شد"), false);
    AppSetting().showToast(QStringLiteral("خوش آمدید"), false);
    shoot(QStringLiteral("8-toast-first"));
    QTRY_VERIFY_WITH_TIMEOUT(
        m_window->findChildren<ToastView *>().size() == 1 && m_window->findChildren<ToastView *>().first()->isVisible(),
        5000);
    shoot(QStringLiteral("9-toast-second"));

    // The in-app page, under the same back button.
    AppSetting().goWebView(m_site.baseUrl() + QStringLiteral("/"), 1, nav);
    QTRY_VERIFY(nav->presentedViewController());
    settleForPictures(3000);
    shoot(QStringLiteral("10-in-app-page"));
    finishLaunch();

    // Where the blocks of the sample home page stand in the column.
    useBlockPlaces();
    launch();
    QTRY_VERIFY(mainPage());
    settleForPictures(300);
    shoot(QStringLiteral("5-block-places"));
    HomeBlockFactory::resetMakers();
}

QTEST_MAIN(TestScreenshots)
#include "tst_screenshots.moc"
