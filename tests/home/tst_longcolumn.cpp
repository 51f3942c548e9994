// A long home column (200 elements) with the real blocks: every block's
// request leaves as the page loads, the blocks far below the screen wait
// without their views (and without their pictures), and scrolling makes
// them, with the replies that arrived meanwhile, and their taps work.

#include "support/HomePageFixture.h"
#include "support/TestEnvironment.h"

#include "support/FakeNetworkAccessManager.h"
#include "support/MessageBarRecorder.h"

#include "core/PrefSetting.h"
#include "home/BlockTapControl.h"
#include "home/CV1Banner.h"
#include "home/CV4Banner.h"
#include "home/CVHList.h"
#include "home/CellVertical.h"
#include "platform/network/ImageLoader.h"
#include "platform/widgets/ProgressIndicator.h"
#include "platform/widgets/StackItem.h"
#include "platform/widgets/StackScrollView.h"

#include <QLabel>
#include <QScrollBar>
#include <QSet>
#include <QtTest>

namespace
{

// Drives the home page over a column of 200 generated blocks and checks that blocks far below the
// screen wait unbuilt until scrolled to. init stores the document from longDocument as
// setting_data, routes POSTs to the post endpoint to a reply of two posts chosen by the request's
// category, and opens the main page in a ScreenWidth by ScreenHeight window. Each test reads the
// column through column(). categoryOf and postsOf tie a request to its reply, blockHeight predicts
// each frame, and isBuilt asks a view of any of the three block classes whether it has been made.
constexpr int ElementCount = 200;
constexpr int ScreenWidth = 390;
constexpr int ScreenHeight = 844;

QJsonObject setting(const QString &name, const QJsonValue &value)
{
    // One entry of the document's app_set list, as a name and value pair.
    return { { QStringLiteral("name"), name }, { QStringLiteral("value"), value } };
}

// Element i: a banner, four banners, a strip and a grid in turn; each banner
// with a picture of its own, each strip and grid filtering on category i.
QJsonObject element(int i)
{
    // The picture address carries the index, so the tests can tell exactly which blocks asked for
    // their pictures.
    const QString pic = QStringLiteral("http://site.test/pic%1.jpg").arg(i);
    // cat_id is written here as a plain number; categoryOf expects the request to carry it as a
    // one-element array.
    const QString filter = QStringLiteral(R"({"filter": {"cat_id": %1}})").arg(i);
    // i % 4 picks the kind: 0 is type 1, 1 is type 4, 2 is a strip (type 5), 3 is a grid (type 6).
    // For example, i = 6 gives a strip filtering category 6, and the last element, 199, is a grid.
    switch (i % 4) {
    case 0:
        return { { QStringLiteral("type"), 1 }, { QStringLiteral("pic"), pic },
            { QStringLiteral("title"), QStringLiteral("بنر %1").arg(i) }, { QStringLiteral("action"), 1 },
            { QStringLiteral("value"), QStringLiteral("7") } };
    case 1: {
        const QJsonObject tile { { QStringLiteral("pic"), pic }, { QStringLiteral("title"), QStringLiteral("کاشی") },
            { QStringLiteral("type"), 1 }, { QStringLiteral("value"), QStringLiteral("7") } };
        // The four tiles are identical, and the banner4 object goes into value as compact JSON
        // text rather than as a nested object.
        const QJsonObject banners { { QStringLiteral("banner4"), QJsonArray { tile, tile, tile, tile } } };
        return { { QStringLiteral("type"), 4 },
            { QStringLiteral("value"), QString::fromUtf8(QJsonDocument(banners).toJson(QJsonDocument::Compact)) } };
    }
    case 2:
        return { { QStringLiteral("type"), 5 }, { QStringLiteral("title"), QStringLiteral("نوار %1").arg(i) },
            { QStringLiteral("value"), filter } };
    default:
        return { { QStringLiteral("type"), 6 }, { QStringLiteral("title"), QStringLiteral("جدول %1").arg(i) },
            { QStringLiteral("value"), filter } };
    }
}

// Builds the whole stored settings text: three app_set colours and the 200 elements under
// tarnel_mainpage, as compact JSON.
QString longDocument()
{
    QJsonArray elements;
    for (int i = 0; i < ElementCount; ++i)
        elements.append(element(i));
    const QJsonArray appSet { setting(QStringLiteral("CLR_ACTBG"), QStringLiteral("#1565C0")),
        setting(QStringLiteral("CLR_ACTTX"), QStringLiteral("#FFFFFF")),
        setting(QStringLiteral("CLR_MBG"), QStringLiteral("#EEEEEE")) };
    const QJsonObject doc { { QStringLiteral("app_set"), appSet }, { QStringLiteral("tarnel_mainpage"), elements } };
    return QString::fromUtf8(QJsonDocument(doc).toJson(QJsonDocument::Compact));
}

// The block's height on the screen, as each block sizes itself.
int blockHeight(int i)
{
    // Follows the same i % 4 choice as element. Banners ask their own class for the frame at the
    // screen width; strips and grids use the fixed heights of CVHList.
    switch (i % 4) {
    case 0:
        return CV1Banner::frameSize(ScreenWidth).height();
    case 1:
        return CV4Banner::frameSize(ScreenWidth).height();
    case 2:
        return CVHList::StripHeight;
    default:
        return CVHList::GridHeight;
    }
}

// The category a post request filters on, or -1.
int categoryOf(const QByteArray &body)
{
    // The request body is form-encoded, and its "in" field holds the JSON with the filter.
    const QJsonObject in = QJsonDocument::fromJson(FakeNetworkAccessManager::formValue(body, "in").toUtf8()).object();
    const QJsonArray cats = in.value(QStringLiteral("filter")).toObject().value(QStringLiteral("cat_id")).toArray();
    // Gives -1 when cat_id is missing or has any count other than one. Such a request then shows
    // up as -1 in the set of asked categories, and the comparison fails.
    return cats.size() == 1 ? cats.at(0).toInt() : -1;
}

// Two posts of the category, ids 100 * category + 1 and + 2.
QByteArray postsOf(int category)
{
    // For category 7 the reply holds ids 701 and 702 under "post".
    QJsonArray posts;
    for (int n = 1; n <= 2; ++n)
        posts.append(QJsonObject { { QStringLiteral("id"), category * 100 + n },
            { QStringLiteral("Post_title"), QStringLiteral("نوشته %1").arg(category * 100 + n) } });
    return QJsonDocument(QJsonObject { { QStringLiteral("post"), posts } }).toJson(QJsonDocument::Compact);
}

// Views of any other class count as not built.
bool isBuilt(QWidget *view)
{
    if (auto *list = qobject_cast<CVHList *>(view))
        return list->isBuilt();
    if (auto *banner = qobject_cast<CV1Banner *>(view))
        return banner->isBuilt();
    if (auto *banners = qobject_cast<CV4Banner *>(view))
        return banners->isBuilt();
    return false;
}

} // namespace

class TestLongColumn : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyRequestLeavesAtOnce();
    void blocksFarBelowWaitWithoutTheirViews();
    void scrollingMakesTheBlocksAndTheirTapsWork();

private:
    StackScrollView *column() const { return m_page->linearLayoutView(); }

    // m_env is declared before m_net, so the environment exists when the reference to its network
    // is bound. Reordering these members would bind a dangling reference.
    TestEnvironment m_env { TestEnvironment::MessageBars };
    FakeNetworkAccessManager &m_net = *m_env.network();
    std::unique_ptr<NavigationController> m_nav;
    // A QPointer, so it turns null once the navigation controller that owns the page is destroyed.
    QPointer<VC_MainPage> m_page;
};

void TestLongColumn::initTestCase()
{
    QVERIFY(m_env.reset());
    m_env.setSiteRoot(QStringLiteral("http://site.test/"));
    ImageLoader::useMemorySource();
}

void TestLongColumn::init()
{
    // Resetting first gives each test an empty request log and just this one route. The route must
    // exist before the page is made, because the page sends its requests while loading.
    m_env.resetNetwork();
    m_net.route("POST", QStringLiteral("*/wp-json/zolvex/api/v1/post/get"),
        [](const FakeNetworkAccessManager::Request &request) {
            return FakeNetworkAccessManager::bytes(postsOf(categoryOf(request.body)));
        });
    // Clearing the cache and the requested list lets blocksFarBelowWaitWithoutTheirViews see only
    // this page's picture requests.
    ImageLoader::clearMemoryCache();
    ImageLoader::clearRequestedUrls();
    m_env.startRecording();

    // The storyboard is rebuilt for each test, so goShowPost leads to an OpenedScreen. The taps'
    // results are read through HomePageFixture::opened().
    Storyboard *main = Storyboard::named(QStringLiteral("Main"));
    main->clear();
    main->registerScreen<VC_MainPage>(QStringLiteral("VC_MainPage"));
    main->registerScreen<OpenedScreen>(QStringLiteral("VC_ShowPost"));
    main->registerSegue(QStringLiteral("VC_MainPage"), QStringLiteral("goShowPost"), QStringLiteral("VC_ShowPost"));
    HomePageFixture::forgetOpened();
    HomeBlockFactory::resetMakers();
    // The document must be stored before the page is instantiated below, or the page would not
    // load these 200 elements.
    PrefSetting().WriteKey(QStringLiteral("setting_data"), longDocument());

    m_page = qobject_cast<VC_MainPage *>(main->instantiateViewController(QStringLiteral("VC_MainPage")));
    QVERIFY(m_page);
    m_nav = std::make_unique<NavigationController>(m_page);
    m_nav->resize(ScreenWidth, ScreenHeight);
    m_nav->show();
    // Waiting for exposure lets the layout run, so the column height that sets the reach is real.
    QVERIFY(QTest::qWaitForWindowExposed(m_nav.get()));
    QVERIFY(column());
}

void TestLongColumn::cleanup()
{
    m_nav.reset();
    // Flushing deferred deletes removes the widgets scheduled for deletion before the next init
    // builds a new page.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_env.stopRecording();
}

void TestLongColumn::everyRequestLeavesAtOnce()
{
    // Asked while the page loaded, before any scrolling: one request per
    // strip and grid, each with its own filter.
    QSet<int> expected;
    // The expected set is {2, 3, 6, 7, …, 198, 199}: 100 categories, one per strip and grid.
    for (int i = 0; i < ElementCount; ++i) {
        if (i % 4 >= 2)
            expected.insert(i);
    }
    QSet<int> asked;
    for (const FakeNetworkAccessManager::Request &request : m_net.requests("POST"))
        asked.insert(categoryOf(request.body));
    QCOMPARE(asked, expected);
    // The count comparison catches a duplicate request, which the set comparison would hide.
    QCOMPARE(m_net.requests("POST").size(), expected.size());
    QCOMPARE(column()->verticalScrollBar()->value(), 0);

    // The replies reach the blocks that wait as well.
    auto *last = qobject_cast<CVHList *>(column()->itemAt(ElementCount - 1)->view());
    QVERIFY(last);
    QTRY_COMPARE(last->numberOfItems(), 2);
    QVERIFY(!last->isBuilt());
    QCOMPARE(MessageBarRecorder::recorded().size(), 0);
}

void TestLongColumn::blocksFarBelowWaitWithoutTheirViews()
{
    StackScrollView *col = column();
    QCOMPARE(col->itemCount(), ElementCount);

    // The column's arithmetic is that of the blocks' own sizes, made or not.
    int bottom = 0;
    // Each block sits 5 pixels below the previous one. Block 0 is at y = 5 with height h, its
    // bottom() is 4 + h, and block 1 starts at 10 + h. The content height then includes a trailing
    // gap of 5.
    for (int i = 0; i < ElementCount; ++i) {
        const QRect frame = col->itemAt(i)->view()->geometry();
        QCOMPARE(frame, QRect(0, bottom + 5, ScreenWidth, blockHeight(i)));
        bottom = frame.bottom() + 1 + 5;
    }
    QCOMPARE(col->contentHeight(), bottom);

    // Near the screen: made and shown; further down: waiting, hidden, with no
    // views and no picture asked for.
    const int reach = col->height() * 3 / 2;
    const QList<QUrl> pictures = ImageLoader::requestedUrls();
    int waiting = 0;
    for (int i = 0; i < ElementCount; ++i) {
        QWidget *view = col->itemAt(i)->view();
        const bool far = view->y() > reach;
        QCOMPARE(col->isItemWaiting(i), far);
        QCOMPARE(view->isVisible(), !far);
        QCOMPARE(isBuilt(view), !far);
        // Only the banner kinds (i % 4 of 0 or 1) have pictures.
        if (i % 4 < 2)
            QCOMPARE(pictures.contains(QUrl(QStringLiteral("http://site.test/pic%1.jpg").arg(i))), !far);
        waiting += far ? 1 : 0;
    }
    // So at most nine blocks are made at load.
    QVERIFY(waiting > ElementCount - 10);
}

void TestLongColumn::scrollingMakesTheBlocksAndTheirTapsWork()
{
    StackScrollView *col = column();
    auto *last = qobject_cast<CVHList *>(col->itemAt(ElementCount - 1)->view());
    QVERIFY(last);
    // The reply must have arrived before scrolling, so the block built later has to show data that
    // came while it waited.
    QTRY_COMPARE(last->numberOfItems(), 2);

    QScrollBar *bar = col->verticalScrollBar();
    // The bar moves one column height at a time, so every block comes within reach on the way
    // down. The final setValue covers the remainder when the maximum is not a multiple of the
    // step.
    for (int value = 0; value < bar->maximum(); value += col->height())
        bar->setValue(value);
    bar->setValue(bar->maximum());

    for (int i = 0; i < ElementCount; ++i) {
        QVERIFY2(!col->isItemWaiting(i), qPrintable(QString::number(i)));
        QVERIFY(col->itemAt(i)->view()->isVisible());
        QVERIFY(isBuilt(col->itemAt(i)->view()));
    }
    // The reply that arrived while the block waited shows in its tiles, and
    // nothing is loading any more.
    QCOMPARE(last->lbl_title()->text(), QStringLiteral("جدول %1").arg(ElementCount - 1));
    QVERIFY(!last->loading()->isVisible());
    CellVertical *tile = last->cellAt(1);
    QVERIFY(tile);
    QVERIFY(tile->isVisible());
    // Tile 1 shows the second post of category 199, id 19902.
    QCOMPARE(tile->lbl_title()->text(), QStringLiteral("نوشته %1").arg((ElementCount - 1) * 100 + 2));

    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
    const QJsonObject post = last->arr().at(1);
    QCOMPARE(post.value(QStringLiteral("id")).toInt(), (ElementCount - 1) * 100 + 2);
    // The expected entry holds the tapped post in compact form, with id -1.
    QCOMPARE(HomePageFixture::opened(),
        QStringList { QStringLiteral("post dic=%1 id=-1").arg(OpenedScreen::compact(post)) });

    // A banner made on the way down shows its picture and opens its content.
    auto *banner = qobject_cast<CV1Banner *>(col->itemAt(ElementCount - 4)->view());
    QVERIFY(banner);
    QVERIFY(ImageLoader::requestedUrls().contains(
        QUrl(QStringLiteral("http://site.test/pic%1.jpg").arg(ElementCount - 4))));
    QCOMPARE(banner->lbl1()->text(), QStringLiteral("بنر %1").arg(ElementCount - 4));
    // Clears the grid tap's entry so only the banner's result is compared.
    HomePageFixture::forgetOpened();
    QTest::mouseClick(banner->tapControl(), Qt::LeftButton, {}, banner->tapControl()->rect().center());
    QCOMPARE(HomePageFixture::opened(), QStringList { QStringLiteral("post id=7") });
}

QTEST_MAIN(TestLongColumn)
#include "tst_longcolumn.moc"
