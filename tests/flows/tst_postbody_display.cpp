// The post body reaches the screen at every opening, on a real window system
// with real input: a reader taps a row of the home list or a slide with the X
// server's pointer, moves the pointer away from the window, and reads what
// the screen shows below the post's header; then taps the back button. Push
// launches for a post are read the same way. Two sites are read: the sample
// site with every post made forty paragraphs of text and no picture, and the
// sample site's own posts (a picture and a short body), opened from a strip
// of the home page, from the list behind that strip's more button and from
// the rows of a search. The figures (how many openings showed no body) are
// printed whether the case passes or not.
//
// What keeps the bodies on the screen is the software scene graph that the
// application selects for Qt Quick before its QApplication (the web engine
// draws the page through it). Taken out, with Qt Quick's OpenGL scene graph
// in its place as the application had it before:
//
//     QT_QUICK_BACKEND=rhi QSG_RHI_BACKEND=opengl ctest -R flows/tst_postbody_display
//
// this program fails: some openings leave the body blank. On some machines
// and loads the forty-paragraph posts no longer bring that out and only the
// sample site's own posts do. The scene graph in use is printed at the start.

#include "support/EventLoopWait.h"
#include "support/LaunchedApp.h"
#include "support/PictureProbe.h"
#include "support/RealPointer.h"
#include "support/SampleSite.h"
#include "support/TestEnvironment.h"

#include "app/AppWindow.h"
#include "home/CVAllPost.h"
#include "home/CVHList.h"
#include "home/CVSlider.h"
#include "home/CellCollectionView.h"
#include "home/CellVertical.h"
#include "platform/navigation/NavigationBar.h"
#include "platform/navigation/NavigationController.h"
#include "platform/network/NetworkAccess.h"
#include "platform/web/WebView.h"
#include "platform/widgets/ImageCarousel.h"
#include "platform/widgets/LabeledTextField.h"
#include "platform/widgets/ProgressIndicator.h"
#include "platform/widgets/RippleButton.h"
#include "platform/widgets/StackScrollView.h"
#include "posts/Cell1.h"
#include "posts/PostListView.h"
#include "posts/VC_FilterPosts.h"
#include "posts/VC_Search.h"
#include "posts/VC_ShowPost.h"
#include "shell/VC_MainPage.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

namespace
{

constexpr int EngineStartMs = 60000; // the first page starts the engine
constexpr int OpenMs = 20000;
// A body that does not show within this time stays blank until the reader
// does something (seen blank for 10 to 30 seconds).
constexpr int DrawnMs = 6000;
constexpr int ListOpenings = 30;
constexpr int SlideOpenings = 10;
constexpr int PushLaunches = 10;
// Openings of the sample site's own posts.
constexpr int StripOpenings = 15;
constexpr int MoreListOpenings = 15;
constexpr int SearchOpenings = 15;
// Found in the text of every sample post.
const QString SearchPhrase = QStringLiteral("نمونه");

// Forty paragraphs of plain text.
QString longBody(int id)
{
    const QString sentence
        = QStringLiteral(
              "این متن نمونه برای آزمودن نمایش نوشته‌های بلند است")
        + QStringLiteral(" و هیچ تصویری ندارد. خواننده باید هر بار که نوشته را باز "
                         "می‌کند")
        + QStringLiteral(" متن آن را ببیند، بی آنکه موشواره را تکان دهد.");
    QString html;
    for (int i = 1; i <= 40; ++i)
        html += QStringLiteral("<p>بند %1 از نوشتهٔ %2: %3</p>\n").arg(i).arg(id).arg(sentence);
    return html;
}

// The sample site's data with long text posts: the home page is the slider
// over the list of all posts, every slide opens a post.
bool makeLongPostSite(const QString &into)
{
    if (!SampleSite::copyData(into))
        return false;
    const QString postsPath = QDir(into).filePath(QStringLiteral("posts.json"));
    QJsonObject posts = SampleSite::readObject(postsPath);
    QJsonArray list = posts.value(QStringLiteral("post")).toArray();
    for (auto it = list.begin(); it != list.end(); ++it) {
        QJsonObject post = it->toObject();
        post.insert(QStringLiteral("Post_content"), longBody(post.value(QStringLiteral("id")).toInt()));
        post.insert(QStringLiteral("Post_pic"), QString());
        *it = post;
    }
    posts.insert(QStringLiteral("post"), list);

    const QString settingsPath = QDir(into).filePath(QStringLiteral("settings.json"));
    QJsonObject settings = SampleSite::readObject(settingsPath);
    settings.remove(QStringLiteral("tarnel_mainpage"));
    QJsonArray slides = settings.value(QStringLiteral("tarnel_slider")).toArray();
    const int slidePosts[] = { 12, 17, 5, 24, 9, 30 };
    int n = 0;
    for (auto it = slides.begin(); it != slides.end(); ++it, ++n) {
        QJsonObject slide = it->toObject();
        slide.insert(QStringLiteral("action"), 1);
        slide.insert(QStringLiteral("value"), slidePosts[n % 6]);
        *it = slide;
    }
    settings.insert(QStringLiteral("tarnel_slider"), slides);
    return !list.isEmpty() && !slides.isEmpty() && SampleSite::writeObject(postsPath, posts)
        && SampleSite::writeObject(settingsPath, settings);
}

// The body is read in bands of this height: each holds a line of text or
// more (lines are about 30 pixels apart, paragraphs 16 more).
constexpr int BandHeight = 64;

int bands(const QImage &image)
{
    return image.height() / BandHeight;
}

// Bands with text in them: enough pixels clearly darker than the page.
int bandsWithText(const QImage &image)
{
    int withText = 0;
    for (int band = 0; band < bands(image); ++band) {
        int ink = 0;
        for (int y = band * BandHeight; y < (band + 1) * BandHeight; y += 2) {
            for (int x = 0; x < image.width(); x += 2) {
                if (qGray(image.pixel(x, y)) < 160)
                    ++ink;
            }
        }
        withText += ink > 40 ? 1 : 0;
    }
    return withText;
}

// The share of the page's white (the column around the page is grey).
double whiteShare(const QImage &image)
{
    int white = 0;
    int all = 0;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            ++all;
            white += image.pixel(x, y) == qRgb(255, 255, 255) ? 1 : 0;
        }
    }
    return all ? double(white) / all : 0.0;
}

// Forty paragraphs of text on white: every band holds text.
bool looksLikeTheBody(const QImage &image)
{
    return bands(image) >= 2 && bandsWithText(image) == bands(image) && whiteShare(image) > 0.5;
}

// The scene graph that Qt Quick, and the web engine's pages with it, draws
// with: an adaptation of its own (software) or the default one over a
// graphics API.
QString sceneGraphName()
{
    const QString backend = QQuickWindow::sceneGraphBackend();
    if (!backend.isEmpty() && backend != QStringLiteral("rhi"))
        return backend;
    switch (QQuickWindow::graphicsApi()) {
    case QSGRendererInterface::OpenGL:
        return QStringLiteral("OpenGL");
    case QSGRendererInterface::Vulkan:
        return QStringLiteral("Vulkan");
    default:
        return QStringLiteral("graphics API %1").arg(int(QQuickWindow::graphicsApi()));
    }
}

// Whether the window shows the whole widget (nothing of it outside).
bool wholeInWindow(const QWidget *widget)
{
    if (!widget || !widget->isVisible())
        return false;
    const QWidget *window = widget->window();
    return window->rect().contains(QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()));
}

QPoint centreOf(const QWidget *widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

// Rows of an image or a page, from first to before second.
using Rows = QPair<int, int>;

// The image with those rows left out, the others closed up.
QImage withoutRows(const QImage &image, const QList<Rows> &leftOut)
{
    QList<int> kept;
    for (int y = 0; y < image.height(); ++y) {
        if (std::none_of(
                leftOut.cbegin(), leftOut.cend(), [y](const Rows &rows) { return y >= rows.first && y < rows.second; }))
            kept.append(y);
    }
    QImage out(image.width(), int(kept.size()), image.format());
    for (int i = 0; i < kept.size(); ++i)
        std::memcpy(out.scanLine(i), image.constScanLine(kept.at(i)), size_t(image.bytesPerLine()));
    return out;
}

// Where a reader taps a widget on its way out of the window: at that share
// of its height, near the window's right side.
QPoint nearRightEdge(QWidget *widget, double down = 0.5)
{
    const QPoint right = widget->mapToGlobal(QPoint(widget->width() - 1, int(widget->height() * down)));
    const int windowRight = widget->window()->mapToGlobal(QPoint(widget->window()->width() - 1, 0)).x();
    return QPoint(std::min(right.x(), windowRight) - 16, right.y());
}

// For the i-th opening: one of the rows of a post list wholly in the window,
// nullptr while none is.
Cell1 *rowInWindow(PostListView *rows, int i)
{
    for (int k = 0; k < 8; ++k) {
        Cell1 *cell = rows->visibleCell((i + k) % 4);
        if (wholeInWindow(cell))
            return cell;
    }
    return nullptr;
}

// For the i-th opening: one of the tiles of a strip wholly in the window,
// nullptr while none is.
CellVertical *tileInWindow(CVHList *strip, int i)
{
    const int tiles = strip->collectionV()->cellCount();
    for (int k = 0; k < tiles; ++k) {
        CellVertical *cell = strip->cellAt((i + k) % tiles);
        if (wholeInWindow(cell))
            return cell;
    }
    return nullptr;
}

// The rows that the pictures of the page take, in the web view's
// coordinates (the view is as high as its page); nothing when the page does
// not answer.
std::optional<QList<Rows>> pictureRows(WebView *web)
{
    auto answer = std::make_shared<std::optional<QVariant>>();
    web->runJavaScript(QStringLiteral("Array.from(document.images, function (image) {"
                                      "  const box = image.getBoundingClientRect();"
                                      "  return [Math.floor(box.top), Math.ceil(box.bottom)];"
                                      "})"),
        [answer](const QVariant &result) { *answer = result; });
    if (!waitUntil([answer] { return answer->has_value(); }, OpenMs))
        return std::nullopt;
    QList<Rows> rows;
    for (const QVariant &picture : (*answer)->toList()) {
        const QVariantList box = picture.toList();
        if (box.size() == 2)
            rows.append({ box.at(0).toInt(), box.at(1).toInt() });
    }
    return rows;
}

} // namespace

class TestPostBodyDisplay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void listOpeningsShowTheBody();
    void slideOpeningsShowTheBody();
    void pushLaunchesShowTheBody();
    void stripOpeningsShowTheBody();
    void moreListOpeningsShowTheBody();
    void searchRowOpeningsShowTheBody();

private:
    void launch(const SampleSite &site, const QStringList &more = {});
    NavigationController *navigation() const { return m_app.navigation(); }
    VC_MainPage *mainPage() const { return m_app.mainPage(); }
    VC_ShowPost *shownPost() const;
    VC_FilterPosts *shownList() const;
    // The home page's topmost strip, once its tiles are there, brought whole
    // into the window.
    CVHList *stripInView();
    // Opens posts in turn, openings times: waits for what find gives for the
    // i-th opening (nullptr while there is nothing to tap), taps it with the
    // pointer where tapAt says, reads the post that opens and goes back. Each
    // opening is named "<what> opening <n>"; the figures are reported under
    // reported.
    void openInTurn(const QString &what, const QString &reported, int openings,
        const std::function<QWidget *(int)> &find, const std::function<QPoint(QWidget *)> &tapAt);
    // Taps rows of a post list in turn, openings times, and reads each post
    // the taps open.
    void tapRowsInTurn(PostListView *rows, const QString &what, int openings);
    // Waits for the post screen on top to be filled and fitted, with the
    // pointer away from the window, and tells whether the screen shows its
    // body; a failure to get there fails the case.
    bool bodyReachesTheScreen(VC_ShowPost *screen, const QString &which);
    // Waits for the post screen that an opening brings and notes the
    // opening's number in blank when its body does not reach the screen.
    void checkOpening(const QString &which, int number, QStringList &blank);
    void goBack();
    void report(const QString &what, int openings, const QStringList &blank);

    QTemporaryDir m_siteData;
    // The forty-paragraph posts.
    std::unique_ptr<SampleSite> m_site;
    // The sample site as it is.
    SampleSite m_ownSite;
    TestEnvironment m_env;
    LaunchedApp m_app;
    RealPointer m_pointer;
};

void TestPostBodyDisplay::initTestCase()
{
    QVERIFY2(m_pointer.isAvailable(), "no X display with XTest");
    qInfo("scene graph: %s", qPrintable(sceneGraphName()));
    QVERIFY(m_siteData.isValid());
    QVERIFY(makeLongPostSite(m_siteData.path()));
    m_site = std::make_unique<SampleSite>(m_siteData.path());
    QVERIFY(m_site->start());
    QVERIFY(m_ownSite.start());
}

void TestPostBodyDisplay::init()
{
    QVERIFY(m_env.reset());
    m_site->reset();
    m_ownSite.reset();
}

void TestPostBodyDisplay::cleanup()
{
    m_app.close();
    m_env.clear();
}

void TestPostBodyDisplay::cleanupTestCase()
{
    NetworkAccess::resetManager();
    m_site->stop();
    m_ownSite.stop();
}

void TestPostBodyDisplay::launch(const SampleSite &site, const QStringList &more)
{
    QString error;
    QVERIFY2(m_app.launch(QStringList { QStringLiteral("--site"), site.baseUrl() + QStringLiteral("/"),
                              QStringLiteral("--services"), site.baseUrl(), QStringLiteral("--data-dir"), m_env.path() }
                     + more,
                 &error),
        qPrintable(error));
    // The launch pointed the roots at the site; the environment puts the
    // build's back when it goes.
    m_env.takeOverServiceRoots();
    AppWindow *window = m_app.window();
    QVERIFY(waitUntil([window] { return window->windowHandle() && window->windowHandle()->isExposed(); }, OpenMs));
    LaunchedApp::becomeActiveSoon();
}

VC_ShowPost *TestPostBodyDisplay::shownPost() const
{
    NavigationController *nav = navigation();
    return nav ? qobject_cast<VC_ShowPost *>(nav->topViewController()) : nullptr;
}

VC_FilterPosts *TestPostBodyDisplay::shownList() const
{
    NavigationController *nav = navigation();
    return nav ? qobject_cast<VC_FilterPosts *>(nav->topViewController()) : nullptr;
}

CVHList *TestPostBodyDisplay::stripInView()
{
    const auto topmostStrip = [this]() -> CVHList * {
        CVHList *topmost = nullptr;
        for (CVHList *block : m_app.window()->findChildren<CVHList *>()) {
            if (block->kind() != CVHList::Kind::Strip)
                continue;
            if (!topmost
                || block->mapTo(m_app.window(), QPoint(0, 0)).y() < topmost->mapTo(m_app.window(), QPoint(0, 0)).y())
                topmost = block;
        }
        return topmost;
    };
    CVHList *strip = nullptr;
    [&] {
        QTRY_VERIFY_WITH_TIMEOUT(mainPage(), OpenMs);
        QTRY_VERIFY_WITH_TIMEOUT((strip = topmostStrip()) && strip->isBuilt() && strip->loading()->isHidden()
                && strip->collectionV()->cellCount() > 1,
            OpenMs);
        // Scrolled whole into the window, as a reader turns the wheel to it.
        mainPage()->linearLayoutView()->ensureWidgetVisible(strip, 0, 0);
        QTRY_VERIFY_WITH_TIMEOUT(wholeInWindow(strip), OpenMs);
    }();
    return QTest::currentTestFailed() ? nullptr : strip;
}

bool TestPostBodyDisplay::bodyReachesTheScreen(VC_ShowPost *screen, const QString &which)
{
    const QByteArray name = which.toUtf8();
    // Away from the window (out over its nearest side), so that no hover
    // redraws the page.
    const QRect window = m_app.window()->frameGeometry();
    m_pointer.moveTo(QPoint(window.right() + 120, m_pointer.position().y()));

    WebView *web = screen->webview();
    QPointer<VC_ShowPost> alive(screen);
    const auto ready = [&] {
        return alive && screen->isFilled() && screen->loading()->isHidden() && web->contentHeight() > 100
            && web->height() == web->contentHeight() && web->isVisible();
    };
    if (!waitUntil(ready, EngineStartMs)) {
        QTest::qFail(qPrintable(which + QStringLiteral(": the post never filled and fitted")), __FILE__, __LINE__);
        return false;
    }
    // The part of the body that the column shows, on the screen.
    StackScrollView *column = screen->linerL();
    const QRect inView
        = web->rect() & QRect(web->mapFrom(column->viewport(), QPoint(0, 0)), column->viewport()->size());
    const QRect onScreen(web->mapToGlobal(inView.topLeft()), inView.size());
    if (inView.height() < 100) {
        QTest::qFail(qPrintable(which + QStringLiteral(": the body is out of sight")), __FILE__, __LINE__);
        return false;
    }
    // The rows that the page's pictures take hold no text (a light picture
    // has no ink in it): the body is read on the rows of its text.
    const std::optional<QList<Rows>> pictures = pictureRows(web);
    if (!pictures) {
        QTest::qFail(
            qPrintable(which + QStringLiteral(": the page never told where its pictures are")), __FILE__, __LINE__);
        return false;
    }
    QList<Rows> leftOut;
    for (const Rows &rows : *pictures)
        leftOut.append({ rows.first - inView.top(), rows.second - inView.top() });
    // The screen shows the page there: lines of text all the way down on
    // the page's white, not the column's grey or a frame left from before
    // (the loading indicator, the body's place at its first size).
    QImage shown;
    const auto bodyShown = [&] {
        shown = withoutRows(PictureProbe::shownAt(onScreen), leftOut);
        return looksLikeTheBody(shown);
    };
    if (!waitUntil(bodyShown, DrawnMs)) {
        qInfo("%s: no body on the screen (%d of %d bands with text, %.0f%% white)", name.constData(),
            bandsWithText(shown), bands(shown), whiteShare(shown) * 100);
        return false;
    }
    return true;
}

void TestPostBodyDisplay::checkOpening(const QString &which, int number, QStringList &blank)
{
    QVERIFY2(waitUntil([this] { return shownPost() != nullptr; }, OpenMs), qPrintable(which));
    const bool shown = bodyReachesTheScreen(shownPost(), which);
    if (!QTest::currentTestFailed() && !shown)
        blank.append(QString::number(number));
}

void TestPostBodyDisplay::goBack()
{
    QPointer<VC_ShowPost> post(shownPost());
    const QList<ViewController *> stack = navigation()->viewControllers();
    QVERIFY(stack.size() >= 2);
    QPointer<ViewController> beneath(stack.at(stack.size() - 2));
    QToolButton *back = navigation()->navigationBar()->backButton();
    QTRY_VERIFY(back->isVisible());
    m_pointer.click(centreOf(back));
    QTRY_VERIFY_WITH_TIMEOUT(!post, OpenMs);
    QTRY_VERIFY(beneath && beneath->isVisible());
}

void TestPostBodyDisplay::report(const QString &what, int openings, const QStringList &blank)
{
    const QString figures
        = QStringLiteral("%1: %2 of %3 openings without the body on the screen%4%5")
              .arg(what)
              .arg(blank.size())
              .arg(openings)
              .arg(blank.isEmpty() ? QString() : QStringLiteral(": "), blank.join(QStringLiteral(", ")));
    qInfo("%s", qPrintable(figures));
    QVERIFY2(blank.isEmpty(), qPrintable(figures));
}

void TestPostBodyDisplay::openInTurn(const QString &what, const QString &reported, int openings,
    const std::function<QWidget *(int)> &find, const std::function<QPoint(QWidget *)> &tapAt)
{
    QStringList blank;
    for (int i = 0; i < openings; ++i) {
        const QString which = QStringLiteral("%1 opening %2").arg(what).arg(i + 1);
        QWidget *target = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((target = find(i)) != nullptr, OpenMs);
        m_pointer.click(tapAt(target));
        checkOpening(which, i + 1, blank);
        if (QTest::currentTestFailed())
            return;
        goBack();
        if (QTest::currentTestFailed())
            return;
    }
    report(reported, openings, blank);
}

void TestPostBodyDisplay::tapRowsInTurn(PostListView *rows, const QString &what, int openings)
{
    openInTurn(
        what, what, openings, [rows](int i) { return rowInWindow(rows, i); },
        [](QWidget *row) { return nearRightEdge(row); });
}

// Rows of the home list, tapped in turn, thirty times in one run.
void TestPostBodyDisplay::listOpeningsShowTheBody()
{
    launch(*m_site);
    QTRY_VERIFY_WITH_TIMEOUT(mainPage(), OpenMs);
    CVAllPost *list = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (list = m_app.window()->findChild<CVAllPost *>()) && !list->arr().isEmpty() && list->loading()->isHidden(),
        OpenMs);
    tapRowsInTurn(list->tableV(), QStringLiteral("list"), ListOpenings);
}

// The slider's picture, tapped: the post arrives after its screen shows.
void TestPostBodyDisplay::slideOpeningsShowTheBody()
{
    launch(*m_site);
    QTRY_VERIFY_WITH_TIMEOUT(mainPage(), OpenMs);
    CVSlider *slider = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (slider = m_app.window()->findChild<CVSlider *>()) && slider->slideshow()->isVisible(), OpenMs);
    openInTurn(
        QStringLiteral("slide"), QStringLiteral("slider"), SlideOpenings,
        [slider](int) -> QWidget * { return slider->slideshow(); },
        // Above the button to the next slide.
        [](QWidget *show) { return nearRightEdge(show, 0.25); });
}

// Launches with a push for a post: the home page opens the post as it
// builds itself. The pointer is never over the window.
void TestPostBodyDisplay::pushLaunchesShowTheBody()
{
    const int ids[] = { 24, 17, 12, 5, 30 };
    QStringList blank;
    for (int i = 0; i < PushLaunches; ++i) {
        const QString which = QStringLiteral("push launch %1").arg(i + 1);
        if (i > 0) {
            m_app.close();
            QVERIFY(m_env.reset());
        }
        launch(*m_site, { QStringLiteral("--push"), QStringLiteral("{\"action\":2,\"value\":%1}").arg(ids[i % 5]) });
        if (QTest::currentTestFailed())
            return;
        checkOpening(which, i + 1, blank);
        if (QTest::currentTestFailed())
            return;
    }
    report(QStringLiteral("push"), PushLaunches, blank);
}

// The sample site's own posts from here on: a picture above a short body.
// The tiles of the home page's first strip, tapped in turn.
void TestPostBodyDisplay::stripOpeningsShowTheBody()
{
    launch(m_ownSite);
    CVHList *strip = stripInView();
    if (!strip)
        return;
    openInTurn(
        QStringLiteral("strip"), QStringLiteral("strip"), StripOpenings,
        [strip](int i) { return tileInWindow(strip, i); }, [](QWidget *tile) { return centreOf(tile); });
}

// The rows of the list that the strip's more button opens.
void TestPostBodyDisplay::moreListOpeningsShowTheBody()
{
    launch(m_ownSite);
    CVHList *strip = stripInView();
    if (!strip)
        return;
    QTRY_VERIFY(wholeInWindow(strip->btn_more()));
    m_pointer.click(centreOf(strip->btn_more()));
    VC_FilterPosts *list = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((list = shownList()) && list->arr().size() > 1 && list->loading()->isHidden(), OpenMs);
    tapRowsInTurn(list->tableV(), QStringLiteral("more list"), MoreListOpenings);
}

// The rows found by a search for a word of every post.
void TestPostBodyDisplay::searchRowOpeningsShowTheBody()
{
    launch(m_ownSite);
    QTRY_VERIFY_WITH_TIMEOUT(mainPage(), OpenMs);
    mainPage()->goBySearch();
    VC_Search *search = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (search = qobject_cast<VC_Search *>(navigation()->topViewController())) && wholeInWindow(search->btn_search()),
        OpenMs);
    search->txtSearch()->setText(SearchPhrase);
    m_pointer.click(centreOf(search->btn_search()));
    VC_FilterPosts *list = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((list = shownList()) && list->arr().size() > 4 && list->loading()->isHidden(), OpenMs);
    QCOMPARE(list->filter_serach(), SearchPhrase);
    tapRowsInTurn(list->tableV(), QStringLiteral("search"), SearchOpenings);
}

int main(int argc, char *argv[])
{
    LaunchedApp::prepareAsOnADesktop();
    QApplication app(argc, argv);
    TestPostBodyDisplay test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_postbody_display.moc"
