/*
 * Tests the home page's post blocks, CVHList as a sideways strip or a two-column grid, and the
 * home column that holds them with the slider and banners. A fake network answers "post/get" from
 * a posts fixture through postsFor, so a block built with makeList sends a request and fills from
 * its reply; other tests skip the network by handing a FetchedReply straight to onCompleteData.
 * The checks cover block and cell geometry, the request's "in" body, failed and odd replies, the
 * cap of ten posts, the picture URLs ImageLoader records, wheel and drag scrolling, taps, "more",
 * and the column the main page builds from stored settings. init resets the network, routes
 * post/get, clears image state and sets up the page fixture; cleanup tears the page down.
 */
#include "support/HomePageFixture.h"

#include "support/DelegateRecorder.h"
#include "support/EventQueue.h"
#include "support/FakeNetworkAccessManager.h"
#include "support/HomePictures.h"
#include "support/MessageBarRecorder.h"
#include "support/TestEnvironment.h"

#include "core/AppSetting.h"
#include "core/GetData.h"
#include "core/LInkMaker.h"
#include "core/ParseData.h"
#include "home/CV1Banner.h"
#include "home/CV4Banner.h"
#include "home/CVHList.h"
#include "home/CVSlider.h"
#include "home/CellCollectionView.h"
#include "home/CellVertical.h"
#include "platform/network/ImageLoader.h"
#include "platform/system/PlatformClock.h"
#include "platform/widgets/MessageBar.h"
#include "platform/widgets/ProgressIndicator.h"
#include "platform/widgets/StackItem.h"
#include "platform/widgets/StackScrollView.h"
#include "posts/ObjPost.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>
#include <QtTest>

namespace
{

// Each case in filters.json carries a "name", the block "value" and the "in" object the request is
// expected to carry.
QJsonArray filterCases()
{
    return QJsonDocument::fromJson(TestEnvironment::fixture(QStringLiteral("home/data/filters.json"))).array();
}

bool showsPlaceholder(const QLabel *view)
{
    return view->pixmap().toImage() == ImageLoader::placeholderImage().toImage();
}

// A solid 32 by 18 PNG encoded in memory, served as a picture body; tests read its colour at pixel
// (4, 4).
QByteArray png(const QColor &color)
{
    QImage image(QSize(32, 18), QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The site's posts (46 of them, some without a picture).
QJsonArray samplePosts()
{
    return QJsonDocument::fromJson(TestEnvironment::fixture(QStringLiteral("home/data/posts.json")))
        .object()
        .value(QStringLiteral("post"))
        .toArray();
}

// What the site answers to "post/get" here: the posts a "post_id" filter
// names, in its order, else the first page of the posts.
QByteArray postsFor(const QByteArray &body)
{
    // The request's "in" form field holds JSON text, which is parsed here.
    const QJsonObject in = QJsonDocument::fromJson(FakeNetworkAccessManager::formValue(body, "in").toUtf8()).object();
    const QJsonArray ids = in.value(QStringLiteral("filter")).toObject().value(QStringLiteral("post_id")).toArray();
    const QJsonArray all = samplePosts();
    QJsonArray out;
    // With a "post_id" filter the answer follows the filter's order, not the fixture's; ids are
    // compared through Values::intValue on both sides, and an id listed twice appears twice.
    if (!ids.isEmpty()) {
        for (const QJsonValue &id : ids) {
            for (const QJsonValue &post : all) {
                if (Values::intValue(post[QStringLiteral("id")]) == Values::intValue(id))
                    out.append(post);
            }
        }
    } else {
        // Without ids it gives the first "count" posts: a count of 10 gives the fixture's posts 0
        // to 9, and no count gives toInt 0 and so an empty list.
        for (int i = 0; i < all.size() && i < in.value(QStringLiteral("count")).toInt(); ++i)
            out.append(all.at(i));
    }
    return QJsonDocument(QJsonObject { { QStringLiteral("post"), out } }).toJson(QJsonDocument::Compact);
}

QString replyOf(const QJsonArray &posts)
{
    // The same {"post": [...]} shape the fake site sends, given straight to onCompleteData.
    return QString::fromUtf8(QJsonDocument(QJsonObject { { QStringLiteral("post"), posts } }).toJson());
}

// The home blocks as the main page makes them: each block with the page,
// given its content by the set-up step the page runs.
HomeBlockFactory::Makers homeBlocks()
{
    HomeBlockFactory::Makers makers;
    // Each maker creates its block with the page and returns it with a set-up closure. The
    // QPointer lets the closure do nothing if the block is deleted before the page runs it.
    makers.slider = [](VC_MainPage *page, const QJsonArray &items) {
        QPointer<CVSlider> block = new CVSlider(page);
        return HomeBlock { block, [block, items]() {
                              if (block)
                                  block->setup(items);
                          } };
    };
    makers.oneBanner = [](VC_MainPage *page, const QJsonObject &element) {
        QPointer<CV1Banner> block = new CV1Banner(page);
        return HomeBlock { block, [block, element]() {
                              if (block)
                                  block->setData(element);
                          } };
    };
    makers.fourBanner = [](VC_MainPage *page, const QJsonObject &element) {
        QPointer<CV4Banner> block = new CV4Banner(page);
        return HomeBlock { block, [block, element]() {
                              if (block)
                                  block->setData(element);
                          } };
    };
    makers.postList = [](VC_MainPage *page, CVHList::Kind kind, const QJsonValue &value, const QJsonValue &title) {
        QPointer<CVHList> block = new CVHList(kind, page);
        return HomeBlock { block, [block, value, title]() {
                              if (block)
                                  block->setupList(value, title);
                          } };
    };
    // An empty HomeBlock, so the column gets no all-posts block and the expected list in
    // columnWithEveryBlock has none.
    makers.allPosts = [](VC_MainPage *, bool) { return HomeBlock(); };
    return makers;
}

} // namespace

class TestHList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sizes_data();
    void sizes();
    void gridPlacesTwoTilesALine();
    void stripScrollsSideways();
    void requestBody_data();
    void requestBody();
    void firstPageFromTheSite();
    void failedOrBrokenReplies_data();
    void failedOrBrokenReplies();
    void replyShapes_data();
    void replyShapes();
    void tileWithoutPictureShowsThePlaceholder();
    void tapOpensThePost();
    void longReplyCostsWhatTheBlockShows_data();
    void longReplyCostsWhatTheBlockShows();
    void wheelOverAStripInTheColumn_data();
    void wheelOverAStripInTheColumn();
    void dragMovesTheStrip_data();
    void dragMovesTheStrip();
    void moreOpensTheSameFilter_data();
    void moreOpensTheSameFilter();
    void replyAfterTheBlockIsGone();
    void columnWithEveryBlock();
    void screenshots();

private:
    // Creates the block in the page's column area, shows it and calls setupList, which sends one
    // post/get; the container owns the block, so the fixture's teardown removes it.
    CVHList *makeList(CVHList::Kind kind, const QJsonValue &value, const QJsonValue &title = QStringLiteral("عنوان"));
    // The "in" of the last "post/get" request sent.
    QJsonObject lastPostIn() const;
    QList<FakeNetworkAccessManager::Request> postGets() const;
    // The sample settings as the site sends them, its address written in.
    bool storeSampleSettings();

    // The message-bar option lets MessageBarRecorder record the bars shown on failed replies.
    TestEnvironment m_env { TestEnvironment::MessageBars };
    // Bound to m_env's network, so m_env has to stay declared before this member.
    FakeNetworkAccessManager &m_net = *m_env.network();
    HomePageFixture m_home;
};

void TestHList::initTestCase()
{
    QVERIFY(m_env.reset());
    // Requests go to this root; the route patterns start with "*" so they match under it.
    m_env.setSiteRoot(QStringLiteral("http://site.test/"));
    ImageLoader::useMemorySource();
}

void TestHList::init()
{
    m_env.resetNetwork();
    // The default answer for every test: posts picked by postsFor from the request body.
    // failedOrBrokenReplies routes the same path again with its own fixed answer.
    m_net.route("POST", QStringLiteral("*/wp-json/zolvex/api/v1/post/get"),
        [](const FakeNetworkAccessManager::Request &request) {
            return FakeNetworkAccessManager::bytes(postsFor(request.body));
        });
    ImageLoader::clearMemoryCache();
    ImageLoader::clearRequestedUrls();
    m_env.startRecording();
    m_home.setUp();
}

void TestHList::cleanup()
{
    m_home.tearDown();
    m_env.stopRecording();
}

// A raw pointer is returned; the block stays alive until the fixture tears the page down.
CVHList *TestHList::makeList(CVHList::Kind kind, const QJsonValue &value, const QJsonValue &title)
{
    // In the page's column area, as on the home page (right to left).
    auto *list = new CVHList(kind, m_home.page, m_home.page->viewContainer());
    list->show();
    list->setupList(value, title);
    return list;
}

QList<FakeNetworkAccessManager::Request> TestHList::postGets() const
{
    QList<FakeNetworkAccessManager::Request> out;
    for (const FakeNetworkAccessManager::Request &request : m_net.requests()) {
        if (request.url.path().endsWith(QLatin1String("/post/get")))
            out.append(request);
    }
    return out;
}

QJsonObject TestHList::lastPostIn() const
{
    const QList<FakeNetworkAccessManager::Request> sent = postGets();
    // An empty object when nothing was sent, so a comparison with the expected "in" fails instead
    // of reading a missing request.
    if (sent.isEmpty())
        return {};
    return QJsonDocument::fromJson(FakeNetworkAccessManager::formValue(sent.last().body, "in").toUtf8()).object();
}

bool TestHList::storeSampleSettings()
{
    // SAMPLE_SITE_DATA names the sample site's data folder; "{{BASE}}" is replaced with the fake
    // site's root so the settings' addresses point at it.
    QByteArray settings = TestEnvironment::fixture(QStringLiteral(SAMPLE_SITE_DATA "/settings.json"));
    AppSetting().UpdateSetting(QString::fromUtf8(settings.replace("{{BASE}}", "http://site.test")));
    // True when the stored settings give the main page elements as an array.
    return AppSetting().getMainPageElements().isArray();
}

void TestHList::sizes_data()
{
    QTest::addColumn<CVHList::Kind>("kind");
    QTest::addColumn<int>("width");
    QTest::addColumn<QSize>("size");
    // The strip keeps a height of 253 and the grid 1025 at any width.
    QTest::newRow("strip 390") << CVHList::Kind::Strip << 390 << QSize(390, 253);
    QTest::newRow("strip 320") << CVHList::Kind::Strip << 320 << QSize(320, 253);
    QTest::newRow("grid 390") << CVHList::Kind::Grid << 390 << QSize(390, 1025);
    QTest::newRow("grid 375") << CVHList::Kind::Grid << 375 << QSize(375, 1025);
}

void TestHList::sizes()
{
    QFETCH(CVHList::Kind, kind);
    QFETCH(int, width);
    QFETCH(QSize, size);
    m_home.nav->resize(width, 700);
    CVHList list(kind, m_home.page);
    QCOMPARE(list.size(), size);
    QCOMPARE(list.kind(), kind);
    // The cell sizes fit (width - 60) / 2 rounded up: 390 gives 165, and 375 gives 157.5, so 158.
    QCOMPARE(CVHList::gridCellSize(375), QSize(158, 175)); // 157.5 rounds up
    QCOMPARE(CVHList::gridCellSize(390), QSize(165, 175));
}

void TestHList::gridPlacesTwoTilesALine()
{
    // In the page's column area, as on the home page (right to left).
    auto *grid = new CVHList(CVHList::Kind::Grid, m_home.page, m_home.page->viewContainer());
    grid->show();
    QJsonArray posts;
    for (int i = 0; i < 10; ++i)
        posts.append(QJsonObject {
            { QStringLiteral("id"), i + 1 }, { QStringLiteral("Post_title"), QStringLiteral("نوشته %1").arg(i + 1) } });
    // Ten posts with ids and titles but no pictures, given without going through the network.
    grid->onCompleteData(FetchedReply::fromText(replyOf(posts)));

    QCOMPARE(grid->numberOfItems(), 10);
    CellCollectionView *collection = grid->collectionV();
    QCOMPARE(collection->cellCount(), 10);
    // The collection is 40 points narrower than the block: 350 at width 390.
    QCOMPARE(collection->width(), 390 - 40);
    const QRect first = collection->cellRect(0);
    const QRect second = collection->cellRect(1);
    const QRect third = collection->cellRect(2);
    QCOMPARE(first.size(), QSize(165, 175));
    // Right to left: the first tile at the right, both touching the insets.
    QCOMPARE(first.right(), collection->width() - 1);
    QCOMPARE(second.left(), 0);
    QCOMPARE(second.top(), first.top());
    // Two 165-wide cells in 350 leave 20 between them, which must be at least 15.
    QVERIFY(first.left() - second.right() - 1 >= 15);
    // The next row starts 15 below the first row's last line.
    QCOMPARE(third.top(), first.bottom() + 1 + 15);
    QCOMPARE(third.left(), first.left());
    // Whatever the number of posts, the block keeps its height.
    QCOMPARE(grid->height(), 1025);
}

void TestHList::stripScrollsSideways()
{
    auto *strip = new CVHList(CVHList::Kind::Strip, m_home.page, m_home.page->viewContainer());
    strip->show();
    QJsonArray posts;
    for (int i = 0; i < 10; ++i)
        posts.append(QJsonObject {
            { QStringLiteral("id"), i + 1 }, { QStringLiteral("Post_title"), QStringLiteral("نوشته %1").arg(i + 1) } });
    strip->onCompleteData(FetchedReply::fromText(replyOf(posts)));

    CellCollectionView *collection = strip->collectionV();
    QCOMPARE(collection->scrollDirection(), CellCollectionView::ScrollDirection::Horizontal);
    // All ten cells share one row, and the content is wider than the viewport but no taller.
    QCOMPARE(collection->cellRect(9).top(), collection->cellRect(0).top());
    QVERIFY(collection->contentSize().width() > collection->width());
    QVERIFY(collection->contentSize().height() <= collection->height());
    QVERIFY(collection->cellRect(0).bottom() < strip->height());
    QCOMPARE(strip->height(), 253);
}

// The request the site receives for each shape of the block's filter, from
// the strip and the grid alike: always page 0 of 10 posts, never a search.
void TestHList::requestBody_data()
{
    QTest::addColumn<CVHList::Kind>("kind");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QJsonObject>("in");
    const QJsonObject paging { { QStringLiteral("page"), 0 }, { QStringLiteral("count"), 10 } };
    // Every filter case is added twice, once per kind, named "strip: ..." and "grid: ...".
    for (const CVHList::Kind kind : { CVHList::Kind::Strip, CVHList::Kind::Grid }) {
        const QLatin1String name(kind == CVHList::Kind::Strip ? "strip" : "grid");
        // The expected "in" arrives by value, so the page and count are added to that row's copy
        // only.
        auto row = [&](const QString &shape, const QJsonValue &value, QJsonObject in) {
            for (auto it = paging.begin(); it != paging.end(); ++it)
                in.insert(it.key(), it.value());
            QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(name, shape))) << kind << value << in;
        };
        for (const QJsonValue &c : filterCases())
            row(c[QStringLiteral("name")].toString(), c[QStringLiteral("value")], c[QStringLiteral("in")].toObject());
        // A null tag is dropped and a single cat_id is sent wrapped in a list.
        row(QStringLiteral("tag null"), QStringLiteral(R"({"filter": {"cat_id": 4, "tag": null}})"),
            QJsonObject {
                { QStringLiteral("filter"), QJsonObject { { QStringLiteral("cat_id"), QJsonArray { 4 } } } } });
        // No value at all still sends a request, with an empty filter.
        row(QStringLiteral("no value"), QJsonValue(QJsonValue::Undefined),
            QJsonObject { { QStringLiteral("filter"), QJsonObject() } });
    }
}

void TestHList::requestBody()
{
    QFETCH(CVHList::Kind, kind);
    QFETCH(QJsonValue, value);
    QFETCH(QJsonObject, in);
    CVHList *list = makeList(kind, value);
    QCOMPARE(postGets().size(), 1);
    QCOMPARE(postGets().first().method, QByteArray("POST"));
    QCOMPARE(lastPostIn(), in);
    // Waits for the reply to be handled before the test ends and the fixture is torn down.
    QTRY_VERIFY(list->loading()->isHidden());
}

void TestHList::firstPageFromTheSite()
{
    CVHList *strip = makeList(CVHList::Kind::Strip, QStringLiteral(R"({"filter": {"cat_id": 11}, "sort": "date"})"),
        QStringLiteral("تازه‌های آشپزی"));
    // The spinner shows right after setupList, so the reply is handled later, not inside the call.
    QVERIFY(!strip->loading()->isHidden());
    QCOMPARE(strip->lbl_title()->text(), QStringLiteral("تازه‌های آشپزی"));
    QTRY_VERIFY(strip->loading()->isHidden());

    QVERIFY(strip->numberOfItems() > 1);
    QVERIFY(strip->numberOfItems() <= 10);
    QCOMPARE(strip->collectionV()->cellCount(), strip->numberOfItems());
    QSet<QUrl> pictures;
    for (int i = 0; i < strip->numberOfItems(); ++i) {
        // arr() holds the reply's posts; ObjPost reads each one's title and picture address.
        const ObjPost post(strip->arr().at(i));
        QCOMPARE(strip->cellAt(i)->lbl_title()->text(), post.getTitle());
        if (!post.getIndexImageUrl().isEmpty())
            pictures << post.getIndexImageUrl();
    }
    QVERIFY(!pictures.isEmpty());
    const QList<QUrl> asked = ImageLoader::requestedUrls();
    // Compared as sets: every post picture asked for and nothing else, whatever the order; posts
    // without a picture ask for nothing.
    QCOMPARE(QSet<QUrl>(asked.begin(), asked.end()), pictures);
    // A successful reply shows no message bar.
    QVERIFY(MessageBarRecorder::recorded().isEmpty());
}

void TestHList::failedOrBrokenReplies_data()
{
    QTest::addColumn<FakeReply::Answer>("answer");
    QTest::addColumn<bool>("stillLoading");
    QTest::addColumn<bool>("bar");
    // A first page from postsFor; half of it is used as truncated JSON.
    const QByteArray page = postsFor("in=%7B%22count%22%3A10%7D");
    // Network failures (an HTTP 500, or no answer at all) show a message bar and leave the spinner
    // running.
    QTest::newRow("server error") << FakeNetworkAccessManager::bytes("<html><body>Error</body></html>", 500) << true
                                  << true;
    QTest::newRow("no answer") << FakeReply::Answer { FakeReply::Mode::Drop, 200, {}, {} } << true << true;
    // Bodies that arrive but don't parse hide the spinner with no bar and no tiles.
    QTest::newRow("empty body") << FakeNetworkAccessManager::bytes(QByteArray()) << false << false;
    QTest::newRow("broken JSON") << FakeNetworkAccessManager::bytes(page.left(page.size() / 2)) << false << false;
    // Two bytes that are not valid UTF-8.
    QTest::newRow("bytes, not text") << FakeNetworkAccessManager::bytes(QByteArray("\xFF\xFE", 2)) << false << false;
}

void TestHList::failedOrBrokenReplies()
{
    QFETCH(FakeReply::Answer, answer);
    QFETCH(bool, stillLoading);
    QFETCH(bool, bar);
    m_net.route("POST", QStringLiteral("*/post/get"), answer);
    CVHList *list = makeList(CVHList::Kind::Grid, QStringLiteral(R"({"filter": {"cat_id": 11}})"));
    // Waits for whichever outcome the row expects, then drains the event queue so late events are
    // handled before the state is read.
    if (bar)
        QTRY_VERIFY(!MessageBarRecorder::recorded().isEmpty());
    else
        QTRY_VERIFY(list->loading()->isHidden());
    EventQueue::drain();
    QCOMPARE(!list->loading()->isHidden(), stillLoading);
    QCOMPARE(list->numberOfItems(), 0);
    QCOMPARE(list->collectionV()->cellCount(), 0);
}

void TestHList::replyShapes_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("titles");
    // Only object entries become tiles; a number title shows as "7" and a null title as an empty
    // text.
    QTest::newRow("elements of every kind")
        << R"({"post": [{"Post_title": "الف"}, 5, null, "x", [1], {"Post_title": 7}, {"Post_title": null}]})"
        << QStringList { QStringLiteral("الف"), QStringLiteral("7"), QStringLiteral("") };
    // A non-list "post", a null one, a missing key, a top-level list, non-JSON text and an empty
    // reply all give no tiles.
    QTest::newRow("post an object") << R"({"post": {"a": {"Post_title": "x"}}})" << QStringList();
    QTest::newRow("post null") << R"({"post": null})" << QStringList();
    QTest::newRow("no post") << R"({"posts": [{"Post_title": "x"}]})" << QStringList();
    QTest::newRow("a list") << R"([{"Post_title": "x"}])" << QStringList();
    QTest::newRow("not JSON") << "<html>oops</html>" << QStringList();
    QTest::newRow("empty") << "" << QStringList();
}

void TestHList::replyShapes()
{
    QFETCH(QString, reply);
    QFETCH(QStringList, titles);
    CVHList list(CVHList::Kind::Strip, m_home.page);
    // An earlier reply is replaced as a whole.
    list.onCompleteData(
        FetchedReply::fromText(replyOf({ QJsonObject { { QStringLiteral("Post_title"), QStringLiteral("قبلی") } } })));
    list.onCompleteData(FetchedReply::fromText(reply));
    QVERIFY(list.loading()->isHidden());
    QStringList shown;
    for (int i = 0; i < list.collectionV()->cellCount(); ++i)
        shown << list.cellAt(i)->lbl_title()->text();
    QCOMPARE(shown, titles);
    QCOMPARE(list.numberOfItems(), titles.size());
}

void TestHList::tileWithoutPictureShowsThePlaceholder()
{
    // The address has a space; the loader asks for the escaped form, so the picture is stored
    // under that key.
    const QUrl red(QStringLiteral("http://127.0.0.1:9/img/red pic.png"));
    const QUrl redEscaped(QStringLiteral("http://127.0.0.1:9/img/red%20pic.png"));
    ImageLoader::addMemoryPicture(redEscaped, png(Qt::red));
    CVHList list(CVHList::Kind::Strip, m_home.page);
    list.onCompleteData(FetchedReply::fromText(replyOf({ QJsonObject {
                                                             { QStringLiteral("Post_title"), QStringLiteral("با عکس") },
                                                             { QStringLiteral("Post_pic"), red.toString() } },
        QJsonObject { { QStringLiteral("Post_title"), QStringLiteral("بی عکس") },
            { QStringLiteral("Post_pic"), QJsonValue::Null } },
        QJsonObject { { QStringLiteral("Post_title"), QStringLiteral("بی کلید") } },
        QJsonObject { { QStringLiteral("Post_title"), QStringLiteral("عدد") }, { QStringLiteral("Post_pic"), 5 } } })));
    // Waits because the picture from the memory source arrives asynchronously.
    QTRY_VERIFY(!showsPlaceholder(list.cellAt(0)->img_pic()));
    QCOMPARE(list.cellAt(0)->img_pic()->pixmap().toImage().pixelColor(4, 4), QColor(Qt::red));
    // A null, missing or number picture keeps the placeholder, and the title still shows.
    for (int i = 1; i < 4; ++i) {
        QVERIFY(showsPlaceholder(list.cellAt(i)->img_pic()));
        QCOMPARE(list.cellAt(i)->lbl_title()->text().isEmpty(), false);
    }
    QCOMPARE(ImageLoader::requestedUrls(), QList<QUrl> { redEscaped });

    // The next reply's first post has no picture: no picture left over.
    list.onCompleteData(
        FetchedReply::fromText(replyOf({ QJsonObject { { QStringLiteral("Post_title"), QStringLiteral("بی عکس") },
            { QStringLiteral("Post_pic"), QJsonValue::Null } } })));
    // Draining lets any late picture delivery for the old post land before the placeholder is
    // checked.
    EventQueue::drain();
    QVERIFY(showsPlaceholder(list.cellAt(0)->img_pic()));
}

// A reply far longer than the block shows: the block keeps the first 10
// posts, makes 10 tiles and asks for 10 pictures.
void TestHList::longReplyCostsWhatTheBlockShows_data()
{
    QTest::addColumn<CVHList::Kind>("kind");
    QTest::addColumn<int>("posts");
    QTest::newRow("strip, 2,000 posts") << CVHList::Kind::Strip << 2000;
    QTest::newRow("grid, 2,000 posts") << CVHList::Kind::Grid << 2000;
    QTest::newRow("strip, 11 posts") << CVHList::Kind::Strip << 11;
}

void TestHList::longReplyCostsWhatTheBlockShows()
{
    QFETCH(CVHList::Kind, kind);
    QFETCH(int, posts);
    QJsonArray list;
    // The picture addresses carry the kind and the post count, so each row's URLs differ from the
    // others'.
    for (int id = 1; id <= posts; ++id)
        list.append(QJsonObject { { QStringLiteral("id"), id },
            { QStringLiteral("Post_title"), QStringLiteral("نوشته %1").arg(id) },
            { QStringLiteral("Post_pic"),
                QStringLiteral("http://pics.test/%1-%2/%3.png").arg(int(kind)).arg(posts).arg(id) } });
    auto *block = new CVHList(kind, m_home.page, m_home.page->viewContainer());
    block->show();
    block->onCompleteData(FetchedReply::fromText(replyOf(list)));

    QCOMPARE(block->numberOfItems(), 10);
    QCOMPARE(block->arr().size(), 10);
    QCOMPARE(block->collectionV()->cellCount(), 10);
    // Only ten CellVertical widgets exist, not merely ten shown.
    QCOMPARE(block->findChildren<CellVertical *>().size(), 10);
    QList<QUrl> pictures;
    for (int id = 1; id <= 10; ++id)
        pictures.append(QUrl(QStringLiteral("http://pics.test/%1-%2/%3.png").arg(int(kind)).arg(posts).arg(id)));
    // Exactly the first ten pictures, in order.
    QCOMPARE(ImageLoader::requestedUrls(), pictures);
    QCOMPARE(block->cellAt(9)->lbl_title()->text(), QStringLiteral("نوشته 10"));
}

// A strip in a column taller than the screen: a vertical wheel over the
// strip scrolls the column (at the strip's ends too), a sideways wheel
// moves the strip and leaves the column where it is.
void TestHList::wheelOverAStripInTheColumn_data()
{
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("right to left") << Qt::RightToLeft;
    QTest::newRow("left to right") << Qt::LeftToRight;
}

void TestHList::wheelOverAStripInTheColumn()
{
    QFETCH(Qt::LayoutDirection, direction);
    // The column is 500 tall and holds 300 above the strip and 900 below it, so it has to scroll
    // vertically.
    StackScrollView column;
    column.setLayoutDirection(direction);
    column.resize(390, 500);
    auto *above = new QWidget;
    above->setFixedSize(390, 300);
    column.addItem(new StackItem(above));
    // The strip is not parented to the page's column area here; its StackItem places it in the
    // test's column.
    auto *strip = new CVHList(CVHList::Kind::Strip, m_home.page);
    column.addItem(new StackItem(strip));
    auto *below = new QWidget;
    below->setFixedSize(390, 900);
    column.addItem(new StackItem(below));
    column.show();
    QVERIFY(QTest::qWaitForWindowExposed(&column));
    QJsonArray posts;
    for (int i = 0; i < 10; ++i)
        posts.append(QJsonObject {
            { QStringLiteral("id"), i + 1 }, { QStringLiteral("Post_title"), QStringLiteral("نوشته %1").arg(i + 1) } });
    strip->onCompleteData(FetchedReply::fromText(replyOf(posts)));

    QScrollBar *columnBar = column.verticalScrollBar();
    QScrollBar *stripBar = strip->collectionV()->horizontalScrollBar();
    // Both scroll bars need room to move, or the checks below would prove nothing.
    QVERIFY(columnBar->maximum() > 0);
    QVERIFY(stripBar->maximum() > 0);
    // The wheel turned over the strip's second tile.
    auto wheel = [&](const QPoint &angle) {
        QWidget *tile = strip->cellAt(1);
        const QPoint local = tile->rect().center();
        // An angle delta of (0, -120) is one wheel notch down, (0, 120) one notch up, and the x
        // parts turn it sideways.
        QWheelEvent event(
            local, tile->mapToGlobal(local), QPoint(), angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // As from the window system (delivered as QTest delivers its mouse
        // events): only such a wheel goes on to the parents when a widget
        // leaves it.
        QSpontaneKeyEvent::setSpontaneous(&event);
        // Sent to the tile itself so the wheel starts at the tile and can pass up to its parents.
        qApp->notify(tile, &event);
    };

    // Down and up again, with the strip at its start, its middle and its end.
    for (const int stripAt : { 0, stripBar->maximum() / 2, stripBar->maximum() }) {
        stripBar->setValue(stripAt);
        columnBar->setValue(0);
        wheel(QPoint(0, -120));
        QVERIFY2(columnBar->value() > 0, "the column did not scroll");
        const int scrolled = columnBar->value();
        wheel(QPoint(0, 120));
        QVERIFY(columnBar->value() < scrolled);
        QCOMPARE(stripBar->value(), stripAt);
    }

    // Sideways: the strip moves, both ways, and the column stays.
    columnBar->setValue(40);
    stripBar->setValue(stripBar->maximum() / 2);
    const int middle = stripBar->value();
    wheel(QPoint(-120, 0));
    const int once = stripBar->value();
    QVERIFY(once != middle);
    // One notch back brings the strip exactly to its earlier value.
    wheel(QPoint(120, 0));
    QCOMPARE(stripBar->value(), middle);
    QCOMPARE(columnBar->value(), 40);
}

// A drag with the mouse moves the strip with the pointer and opens no post;
// a click after it still does.
void TestHList::dragMovesTheStrip_data()
{
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("right to left") << Qt::RightToLeft;
    QTest::newRow("left to right") << Qt::LeftToRight;
}

void TestHList::dragMovesTheStrip()
{
    QFETCH(Qt::LayoutDirection, direction);
    auto *strip = new CVHList(CVHList::Kind::Strip, m_home.page, m_home.page->viewContainer());
    strip->setLayoutDirection(direction);
    strip->show();
    QJsonArray posts;
    for (int i = 0; i < 10; ++i)
        posts.append(QJsonObject {
            { QStringLiteral("id"), i + 1 }, { QStringLiteral("Post_title"), QStringLiteral("نوشته %1").arg(i + 1) } });
    strip->onCompleteData(FetchedReply::fromText(replyOf(posts)));
    QScrollBar *bar = strip->collectionV()->horizontalScrollBar();
    bar->setValue(bar->maximum() / 2);
    const int start = bar->value();

    // Pointer to the left by 100 points: the content goes along with it.
    QWidget *tile = strip->cellAt(4);
    // The tile's left edge in strip coordinates, to measure how far the content moves.
    const int before = tile->mapTo(strip, QPoint(0, 0)).x();
    const QJsonValue selected = m_home.page->selectedPost();
    // The pointer's places on the strip, given to the tile under the press
    // (which moves along) in its own coordinates at each step.
    const QPoint from = tile->mapTo(strip, tile->rect().center());
    // The tile moves with the content, so each fixed strip position is mapped into the tile's
    // current coordinates at the moment of the event.
    auto at = [&](int dx) { return tile->mapFrom(strip, from + QPoint(dx, 0)); };
    QTest::mousePress(tile, Qt::LeftButton, {}, at(0));
    QTest::mouseMove(tile, at(-50));
    QTest::mouseMove(tile, at(-100));
    QTest::mouseRelease(tile, Qt::LeftButton, {}, at(-100));
    QVERIFY(bar->value() != start);
    // The tile ends exactly 100 to the left in both layout directions: the content follows the
    // pointer.
    QCOMPARE(tile->mapTo(strip, QPoint(0, 0)).x(), before - 100);
    // The drag selects no post.
    QCOMPARE(m_home.page->selectedPost(), selected);

    tile = strip->cellAt(5);
    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
    // A click after the drag still selects the post under it, here the sixth.
    QCOMPARE(m_home.page->selectedPost(), QJsonValue(strip->arr().at(5)));
}

void TestHList::tapOpensThePost()
{
    // postsFor answers in the filter's order, so the second tile is post 26.
    CVHList *list = makeList(CVHList::Kind::Grid, QStringLiteral(R"({"filter": {"post_id": [12, 26, 37]}})"));
    QTRY_COMPARE(list->numberOfItems(), 3);
    QTest::mouseClick(list->cellAt(1), Qt::LeftButton);
    const QJsonObject post = list->arr().at(1);
    QCOMPARE(post.value(QStringLiteral("id")).toInt(), 26);
    // The post screen is opened with the post's own object and an id of -1.
    QCOMPARE(HomePageFixture::opened(),
        QStringList { QStringLiteral("post dic=%1 id=-1").arg(OpenedScreen::compact(post)) });
}

void TestHList::moreOpensTheSameFilter_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("opened");
    // A number cat_id is sent on as [11] with the sort; post ids pass as a list.
    QTest::newRow("category and sort") << QJsonValue(QStringLiteral(R"({"filter": {"cat_id": 11}, "sort": "date"})"))
                                       << "list cat=[11] post=- tag=- sort=date search=";
    QTest::newRow("post ids") << QJsonValue(QStringLiteral(R"({"filter": {"post_id": [12, 26]}})"))
                              << "list cat=[] post=[12,26] tag=- sort= search=";
    // Single values are wrapped in lists and a null cat_id becomes an empty list.
    QTest::newRow("wrapped single values")
        << QJsonValue(QStringLiteral(R"({"filter": {"post_id": 5, "tag": "ویژه", "cat_id": null}})"))
        << "list cat=[] post=[5] tag=[\"ویژه\"] sort= search=";
    // A value that is not JSON still opens a list, with an empty category list.
    QTest::newRow("no filter") << QJsonValue(QStringLiteral("abc"))
                               << QStringLiteral("list cat=[] post=- tag=- sort= search=");
}

void TestHList::moreOpensTheSameFilter()
{
    QFETCH(QJsonValue, value);
    QFETCH(QString, opened);
    CVHList *list = makeList(CVHList::Kind::Strip, value);
    QTest::mouseClick(list->btn_more(), Qt::LeftButton);
    QCOMPARE(HomePageFixture::opened(), QStringList { opened });
    // Waits for the block's own request before the fixture is torn down.
    QTRY_VERIFY(list->loading()->isHidden());
}

// A block that goes before its reply arrives is not told.
void TestHList::replyAfterTheBlockIsGone()
{
    // The QPointer shows whether the block is gone once the reply has been delivered.
    QPointer<CVHList> list = makeList(CVHList::Kind::Strip, QStringLiteral(R"({"filter": {"cat_id": 11}})"));
    QCOMPARE(postGets().size(), 1);
    delete list.data();
    // settle returns once pending answers have come; the deleted block must get no call and show
    // no bar.
    QVERIFY(m_net.settle()); // its answer has come
    QVERIFY(list.isNull());
    QVERIFY(MessageBarRecorder::recorded().isEmpty());
}

// The home column from the sample site's settings, every block made by
// the page: each element block 5 points below the one before (10 between
// two), at its own size.
void TestHList::columnWithEveryBlock()
{
    // Stores the settings first, then rebuilds the fixture and installs the makers before the page
    // is created, so the page uses them.
    QVERIFY(storeSampleSettings());
    m_home.tearDown();
    m_home.setUp();
    HomeBlockFactory::setMakers(homeBlocks());
    auto *page = new VC_MainPage;
    NavigationController nav(page);
    nav.resize(390, 844);
    nav.show();
    StackScrollView *column = page->linearLayoutView();
    QVERIFY(column);

    const QJsonArray elements = AppSetting().getMainPageElements().toArray();
    // The slider always comes first; element types 1, 4, 5 and 6 add a block, and any other type
    // adds none.
    QStringList expected { QStringLiteral("CVSlider") };
    for (const QJsonValue &e : elements) {
        switch (Values::intValue(e[QStringLiteral("type")])) {
        case 1:
            expected << QStringLiteral("CV1Banner");
            break;
        case 4:
            expected << QStringLiteral("CV4Banner");
            break;
        case 5:
            // Type 5 is expected as list kind 2 with the strip height 253, type 6 as kind 1 with
            // the grid height 1025.
            expected << QStringLiteral("CVHList/2");
            break;
        case 6:
            expected << QStringLiteral("CVHList/1");
            break;
        default:
            break;
        }
    }
    QStringList made;
    int expectedTop = 0;
    for (int i = 0; i < column->itemCount(); ++i) {
        QWidget *view = column->itemAt(i)->view();
        QString name = QString::fromLatin1(view->metaObject()->className());
        if (auto *list = qobject_cast<CVHList *>(view))
            name += QStringLiteral("/%1").arg(int(list->kind()));
        made << name;
        const int height = name == QLatin1String("CVSlider") ? 195
            : name == QLatin1String("CV1Banner")             ? 130
            : name == QLatin1String("CV4Banner")             ? 390
            : name == QLatin1String("CVHList/2")             ? 253
                                                             : 1025;
        // The first block follows the slider by 5, each later one its predecessor by 10: the
        // slider takes 0 to 195, so a one-banner block next starts at 200 and the block after it
        // at 340.
        expectedTop += i == 0 ? 0 : (i == 1 ? 5 : 10);
        QCOMPARE(view->geometry(), QRect(0, expectedTop, 390, height));
        expectedTop += height;
    }
    QCOMPARE(made, expected);
    // The column's content ends 5 below its last block.
    QCOMPARE(column->contentHeight(), expectedTop + 5);

    // The strips and grids filled from the site.
    for (CVHList *list : column->contentView()->findChildren<CVHList *>())
        QTRY_VERIFY(list->numberOfItems() > 0);
    // One post/get for each strip or grid in the column.
    QCOMPARE(postGets().size(), int(made.filter(QStringLiteral("CVHList")).size()));
    // Puts back the default makers for the tests that follow.
    HomeBlockFactory::resetMakers();
}

// Pictures of each block and of the whole column, for a person to look at
// (only when BLOCKS_SHOTS_DIR names a folder).
void TestHList::screenshots()
{
    const QString dir = qEnvironmentVariable("BLOCKS_SHOTS_DIR");
    // The pictures are written only when a folder is named.
    if (dir.isEmpty())
        QSKIP("BLOCKS_SHOTS_DIR not set");
    QVERIFY(QDir().mkpath(dir));
    // The posts of the fixture, and a picture for every picture asked for.
    HomePictures::route(m_net);
    QVERIFY(storeSampleSettings());
    // Pictures now go over the fake network that HomePictures answers; the memory source is put
    // back at the end.
    ImageLoader::useNetwork();
    m_home.tearDown();
    m_home.setUp();
    HomeBlockFactory::setMakers(homeBlocks());
    auto *page = new VC_MainPage;
    NavigationController nav(page);
    nav.resize(390, 844);
    nav.show();
    StackScrollView *column = page->linearLayoutView();
    for (CVHList *list : column->contentView()->findChildren<CVHList *>())
        QTRY_VERIFY(list->numberOfItems() > 0);
    // Every picture asked for has come (and any it set going).
    QVERIFY(m_net.settle());
    EventQueue::drain();
    // Names by place in the column; names.value gives an empty name for any place beyond the list.
    const QStringList names { QStringLiteral("slider"), QStringLiteral("banner1"), QStringLiteral("banner4"),
        QStringLiteral("strip"), QStringLiteral("banner1b"), QStringLiteral("grid"), QStringLiteral("strip2"),
        QStringLiteral("grid2") };
    for (int i = 0; i < column->itemCount(); ++i) {
        QWidget *view = column->itemAt(i)->view();
        QVERIFY(view->grab().save(QDir(dir).filePath(QStringLiteral("%1-%2.png").arg(i).arg(names.value(i)))));
    }
    QVERIFY(nav.grab().save(QDir(dir).filePath(QStringLiteral("page.png"))));
    column->contentView()->resize(column->contentView()->size());
    // Grabs the whole content view, including parts outside the page's visible area.
    QVERIFY(column->contentView()->grab().save(QDir(dir).filePath(QStringLiteral("column.png"))));
    ImageLoader::useMemorySource();
    HomeBlockFactory::resetMakers();
}

QTEST_MAIN(TestHList)
#include "tst_hlist.moc"
