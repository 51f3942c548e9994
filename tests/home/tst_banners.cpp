/*
 * Tests the one-banner and four-banner home blocks: their sizes at several widths, how a picture
 * text becomes an image request, when the caption bar shows, and what a tap opens. Each test
 * builds a block on the fixture's page, feeds it JSON through setData, then checks widget state,
 * the URLs ImageLoader recorded, HomePageFixture::opened() and the recorded log. initTestCase puts
 * ImageLoader on its memory source with replies held, so no picture arrives during a test and
 * every image view is expected to show the placeholder. init empties the cache and the request
 * list so each row starts with no requests, and cleanup releases held replies before the page is
 * torn down.
 */
#include "support/LogRecorder.h"
#include "support/TestEnvironment.h"

#include "support/HomePageFixture.h"

#include "core/ParseData.h"
#include "home/BlockTapControl.h"
#include "home/CV1Banner.h"
#include "home/CV4Banner.h"
#include "platform/network/ImageLoader.h"
#include "platform/system/PlatformLog.h"

#include <QLabel>
#include <QtTest>

namespace
{

// The "value" texts of four-banner elements, by name.
QString fourBannerValue(const QString &name)
{
    // Returns the named member of banners.json as text; a missing or non-string member gives an
    // empty string through QJsonValue::toString.
    const QByteArray bytes = TestEnvironment::fixture(QStringLiteral("home/data/banners.json"));
    return QJsonDocument::fromJson(bytes).object().value(name).toString();
}

QJsonValue json(const QString &text)
{
    // Rows pass malformed, non-object and null texts through here too, so whatever
    // ParseData::toDic yields for them is exactly what the block receives.
    return ParseData().toDic(text);
}

bool showsPlaceholder(const QLabel *view)
{
    // Compares as QImage because QPixmap has no equality; the pixel contents must match the
    // loader's placeholder exactly.
    return view->pixmap().toImage() == ImageLoader::placeholderImage().toImage();
}

QStringList requested()
{
    // Uses the fully encoded form so rows can expect escaped text: "a b.png" is compared as
    // "a%20b.png".
    QStringList urls;
    for (const QUrl &url : ImageLoader::requestedUrls())
        urls << url.toString(QUrl::FullyEncoded);
    return urls;
}

} // namespace

class TestBanners : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sizes_data();
    void sizes();
    void picturesAreEscapedLeniently_data();
    void picturesAreEscapedLeniently();
    void oneBannerCaption_data();
    void oneBannerCaption();
    void oneBannerTap_data();
    void oneBannerTap();
    void fourBannerTiles_data();
    void fourBannerTiles();
    void fourBannerTaps_data();
    void fourBannerTaps();

private:
    // The log option lets LogRecorder capture lines between startRecording and stopRecording,
    // which the tap tests read.
    TestEnvironment m_env { TestEnvironment::Log };
    HomePageFixture m_home;
};

// Runs once for the whole case; a failed reset aborts every test.
void TestBanners::initTestCase()
{
    QVERIFY(m_env.reset());
    ImageLoader::useMemorySource();
    // Held replies keep picture requests recorded but unanswered, so every image view still shows
    // the placeholder when the tests look at it.
    ImageLoader::setHoldingReplies(true);
}

void TestBanners::init()
{
    // Without clearing, a URL cached or recorded by an earlier row would change what the next
    // row's request list shows.
    ImageLoader::clearMemoryCache();
    ImageLoader::clearRequestedUrls();
    m_home.setUp();
    // Recording starts after set-up, so lines the page logs while being built are not among the
    // recorded ones.
    m_env.startRecording();
}

void TestBanners::cleanup()
{
    // Held replies are released while the page and its views still exist, before tearDown.
    ImageLoader::deliverHeld();
    m_env.stopRecording();
    m_home.tearDown();
}

void TestBanners::sizes_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QSize>("one");
    QTest::addColumn<QSize>("four");
    // The one-banner height is a third of the width, rounded: 320 / 3 = 106.67 gives 107, 375
    // gives 125, 390 gives 130; the four-banner block is square.
    QTest::newRow("320") << 320 << QSize(320, 107) << QSize(320, 320);
    QTest::newRow("375") << 375 << QSize(375, 125) << QSize(375, 375);
    QTest::newRow("390") << 390 << QSize(390, 130) << QSize(390, 390);
}

void TestBanners::sizes()
{
    QFETCH(int, width);
    QFETCH(QSize, one);
    QFETCH(QSize, four);
    // The blocks take their width from the navigation view; the height of 700 plays no part in the
    // expected sizes.
    m_home.nav->resize(width, 700);
    CV1Banner banner(m_home.page);
    CV4Banner tiles(m_home.page);
    QCOMPARE(banner.size(), one);
    QCOMPARE(tiles.size(), four);
    // Four tiles, two to a row, inside the square and apart from each other.
    for (int n = 1; n <= CV4Banner::TileCount; ++n) {
        // Tiles are numbered from 1 to TileCount.
        const QRect r = tiles.view_container(n)->geometry();
        QVERIFY(QRect(QPoint(0, 0), four).contains(r));
        // Each tile must be nearly half the block: at width 320, wider and taller than 150.
        QVERIFY(r.width() > width / 2 - 10);
        QVERIFY(r.height() > width / 2 - 10);
        // Every pair of tiles is checked once, each against those before it.
        for (int m = 1; m < n; ++m)
            QVERIFY(!tiles.view_container(m)->geometry().intersects(r));
    }
}

// Both blocks: a picture text is escaped leniently; anything else, or a
// picture that is not on the web, asks for nothing and leaves the
// placeholder.
void TestBanners::picturesAreEscapedLeniently_data()
{
    QTest::addColumn<QString>("pic");
    QTest::addColumn<QString>("request");
    QTest::newRow("plain") << R"("http://127.0.0.1:9/img/b1.png")"
                           << "http://127.0.0.1:9/img/b1.png";
    QTest::newRow("space") << R"("http://127.0.0.1:9/img/a b.png")"
                           << "http://127.0.0.1:9/img/a%20b.png";
    QTest::newRow("Persian") << R"("http://127.0.0.1:9/img/عکس.png")"
                             << "http://127.0.0.1:9/img/%D8%B9%DA%A9%D8%B3.png";
    QTest::newRow("escaped already") << R"("http://127.0.0.1:9/img/a%20b.png")"
                                     << "http://127.0.0.1:9/img/a%20b.png";
    QTest::newRow("empty") << R"("")"
                           << "";
    QTest::newRow("null") << "null"
                          << "";
    QTest::newRow("number") << "12"
                            << "";
    QTest::newRow("list") << R"(["http://127.0.0.1:9/img/b1.png"])"
                          << "";
    QTest::newRow("file") << R"("file:///etc/passwd")"
                          << "";
    QTest::newRow("missing") << ""
                             << "";
}

void TestBanners::picturesAreEscapedLeniently()
{
    QFETCH(QString, pic);
    QFETCH(QString, request);
    // The "missing" row has no "pic" key at all; otherwise the raw JSON text is spliced in, so
    // null, numbers and lists reach the blocks as those kinds.
    const QString item = pic.isEmpty() ? QStringLiteral("{}") : QStringLiteral(R"({"pic": %1})").arg(pic);
    // Both views ask for the same picture: one transfer.
    const QStringList expected = request.isEmpty() ? QStringList() : QStringList { request };

    // The one-banner block gets the item itself as its element.
    CV1Banner banner(m_home.page);
    banner.setData(json(item));
    QVERIFY(showsPlaceholder(banner.img1()));

    CV4Banner tiles(m_home.page);
    QJsonObject element { { QStringLiteral("type"), 4 }, { QStringLiteral("title"), QStringLiteral("") } };
    // The four-banner block gets the same item inside a "banner4" list that is itself JSON text in
    // the element's "value" string.
    element.insert(QStringLiteral("value"), QStringLiteral(R"({"banner4": [%1]})").arg(item));
    tiles.setData(element);
    QVERIFY(showsPlaceholder(tiles.img(1)));

    // An exact list comparison, so order and duplicates count; an empty expectation means no
    // request at all, as for the file URL, the list, the number, null and an empty text.
    QCOMPARE(requested(), expected);
}

void TestBanners::oneBannerCaption_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<bool>("barShown");
    QTest::addColumn<QString>("caption");
    // The rows show the bar shown for a string title or no title, and hidden for an empty, null,
    // number or object title; only a string title gives a caption.
    QTest::newRow("title") << R"({"type": 1, "title": "سلام"})" << true << "سلام";
    QTest::newRow("empty title") << R"({"type": 1, "title": ""})" << false << "";
    QTest::newRow("no title") << R"({"type": 1})" << true << "";
    QTest::newRow("null title") << R"({"type": 1, "title": null})" << false << "";
    QTest::newRow("number title") << R"({"type": 1, "title": 5})" << false << "";
    QTest::newRow("object title") << R"({"type": 1, "title": {"fa": "x"}})" << false << "";
    // An element that is not an object keeps the bar shown with no caption, as a missing title
    // does.
    QTest::newRow("element not an object") << "[1, 2]" << true << "";
}

void TestBanners::oneBannerCaption()
{
    QFETCH(QString, element);
    QFETCH(bool, barShown);
    QFETCH(QString, caption);
    CV1Banner banner(m_home.page);
    banner.setData(json(element));
    // isHidden, not isVisible, because the block itself is never shown and isVisible would then be
    // false for every row.
    QCOMPARE(!banner.vBGLabel()->isHidden(), barShown);
    QCOMPARE(banner.lbl1()->text(), caption);
    QVERIFY(showsPlaceholder(banner.img1()));
}

void TestBanners::oneBannerTap_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QStringList>("opened");
    const QStringList nothing;
    // Action and value may be texts or numbers: "1" with "7" and 1 with 7 both open post 7.
    QTest::newRow("post, texts") << QStringLiteral(R"({"action": "1", "value": "7"})")
                                 << QStringList { QStringLiteral("post id=7") };
    QTest::newRow("post, numbers") << QStringLiteral(R"({"action": 1, "value": 7})")
                                   << QStringList { QStringLiteral("post id=7") };
    QTest::newRow("category") << R"({"action": 2, "value": "12"})"
                              << QStringList { QStringLiteral("list cat=[12] post=- tag=- sort= search=") };
    // A category value of "0" opens the list with no category, written cat=-.
    QTest::newRow("category 0 as text") << R"({"action": 2, "value": "0"})"
                                        << QStringList { QStringLiteral("list cat=- post=- tag=- sort= search=") };
    QTest::newRow("link") << R"({"action": "3", "value": "http://127.0.0.1:9/page/contact"})"
                          << QStringList { QStringLiteral("web http://127.0.0.1:9/page/contact type=1") };
    // A link opens only for a text value with a scheme; a number or a schemeless address opens
    // nothing.
    QTest::newRow("link that is a number") << R"({"action": 3, "value": 5})" << nothing;
    QTest::newRow("link, no scheme") << R"({"action": 3, "value": "example.org/a"})" << nothing;
    // Unknown, null and missing action codes, and an element that is not an object, all open
    // nothing.
    QTest::newRow("other code") << R"({"action": 5, "value": 7})" << nothing;
    QTest::newRow("null action") << R"({"action": null, "value": 7})" << nothing;
    QTest::newRow("no action") << R"({"value": 7})" << nothing;
    QTest::newRow("element not an object") << "[1]" << nothing;
}

void TestBanners::oneBannerTap()
{
    QFETCH(QString, element);
    QFETCH(QStringList, opened);
    CV1Banner banner(m_home.page);
    banner.setData(json(element));
    QTest::mouseClick(banner.tapControl(), Qt::LeftButton);
    QCOMPARE(HomePageFixture::opened(), opened);
    // The log line is expected on every row, including those that open nothing.
    QVERIFY(LogRecorder::recorded().contains(QStringLiteral("Banner clicked!!")));
}

void TestBanners::fourBannerTiles_data()
{
    QTest::addColumn<QJsonValue>("element");
    QTest::addColumn<QList<bool>>("hasData");
    QTest::addColumn<QStringList>("captions"); // "" where the caption is hidden
    // Wraps the named fixture text as the element's "value" string, in the form the four-banner
    // block reads.
    auto withValue = [](const QString &name) {
        return QJsonValue(QJsonObject { { QStringLiteral("type"), 4 }, { QStringLiteral("title"), QStringLiteral("") },
            { QStringLiteral("value"), fourBannerValue(name) } });
    };
    const QList<bool> none { false, false, false, false };
    const QStringList noCaptions { QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral("") };

    // Six entries fill only the four tiles; the second tile has data but an empty caption, so its
    // label is hidden and expected as "".
    QTest::newRow("six tiles: the first four")
        << withValue(QStringLiteral("six")) << QList<bool> { true, true, true, true }
        << QStringList { QStringLiteral("یک"), QStringLiteral(""), QStringLiteral("سه"), QStringLiteral("چهار") };
    QTest::newRow("two tiles") << withValue(QStringLiteral("two")) << QList<bool> { true, true, false, false }
                               << QStringList { QStringLiteral("یک"), QStringLiteral("دو"), QStringLiteral(""),
                                      QStringLiteral("") };
    // Only the fourth tile gets data when the other entries are not objects.
    QTest::newRow("entries that are not objects")
        << withValue(QStringLiteral("mixed")) << QList<bool> { false, false, false, true } << noCaptions;
    QTest::newRow("keys of odd kinds") << withValue(QStringLiteral("oddKinds"))
                                       << QList<bool> { true, true, true, true } << noCaptions;
    QTest::newRow("value not JSON") << withValue(QStringLiteral("notJson")) << none << noCaptions;
    QTest::newRow("banner4 null") << withValue(QStringLiteral("noList")) << none << noCaptions;
    QTest::newRow("banner4 an object") << withValue(QStringLiteral("listIsObject")) << none << noCaptions;
    // The same six entries given as a parsed object instead of text fill no tile: "value" has to
    // be JSON text.
    QTest::newRow("value an object, not a text") << QJsonValue(QJsonObject {
        { QStringLiteral("type"), 4 }, { QStringLiteral("value"), json(fourBannerValue(QStringLiteral("six"))) } })
                                                 << none << noCaptions;
    QTest::newRow("no value") << QJsonValue(QJsonObject { { QStringLiteral("type"), 4 } }) << none << noCaptions;
    QTest::newRow("element null") << QJsonValue(QJsonValue::Null) << none << noCaptions;
}

void TestBanners::fourBannerTiles()
{
    QFETCH(QJsonValue, element);
    QFETCH(QList<bool>, hasData);
    QFETCH(QStringList, captions);
    CV4Banner tiles(m_home.page);
    tiles.setData(element);
    for (int n = 1; n <= CV4Banner::TileCount; ++n) {
        // The lists are indexed from 0, the tiles from 1.
        QCOMPARE(tiles.hasData(n), hasData.at(n - 1));
        const QLabel *label = tiles.lbl(n);
        QCOMPARE(label->isHidden() ? QString() : label->text(), captions.at(n - 1));
        // A caption label is either hidden or shows non-empty text; an empty caption is never left
        // visible.
        QVERIFY(label->isHidden() || !label->text().isEmpty());
        // Until a picture arrives, and for good without one: the placeholder.
        QVERIFY(showsPlaceholder(tiles.img(n)));
    }
}

void TestBanners::fourBannerTaps_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("tile");
    QTest::addColumn<QStringList>("opened");
    const QStringList nothing;
    // Tile 2 of the "six" fixture gives its category as text, "15", and still opens the list for
    // category 15.
    QTest::newRow("1: post 7") << QStringLiteral("six") << 1 << QStringList { QStringLiteral("post id=7") };
    QTest::newRow("2: category 15 as text")
        << QStringLiteral("six") << 2 << QStringList { QStringLiteral("list cat=[15] post=- tag=- sort= search=") };
    QTest::newRow("3: link") << QStringLiteral("six") << 3
                             << QStringList { QStringLiteral("web http://127.0.0.1:9/page type=1") };
    QTest::newRow("4: type 9") << "six" << 4 << nothing;
    // The two-entry list leaves tiles 3 and 4 empty, so tapping them opens nothing.
    QTest::newRow("short list, tile 3") << "two" << 3 << nothing;
    QTest::newRow("short list, tile 4") << "two" << 4 << nothing;
    // In "mixed", the first entry is null and the fourth has a null type.
    QTest::newRow("null entry") << "mixed" << 1 << nothing;
    QTest::newRow("null type") << "mixed" << 4 << nothing;
    // In "oddKinds", tile 1 has a number for its link, tile 2 a list for its type and tile 3 a
    // script address; none opens anything.
    QTest::newRow("link that is a number") << "oddKinds" << 1 << nothing;
    QTest::newRow("type a list") << "oddKinds" << 2 << nothing;
    QTest::newRow("script link") << "oddKinds" << 3 << nothing;
    QTest::newRow("value not JSON") << "notJson" << 2 << nothing;
}

void TestBanners::fourBannerTaps()
{
    QFETCH(QString, value);
    QFETCH(int, tile);
    QFETCH(QStringList, opened);
    CV4Banner tiles(m_home.page);
    tiles.setData(QJsonObject { { QStringLiteral("type"), 4 }, { QStringLiteral("title"), QStringLiteral("") },
        { QStringLiteral("value"), fourBannerValue(value) } });
    QTest::mouseClick(tiles.tapControl(tile), Qt::LeftButton);
    QCOMPARE(HomePageFixture::opened(), opened);
    // Exactly one "clicked" line, naming the tapped tile, whether or not anything opened;
    // filtering keeps only lines that contain "clicked".
    QCOMPARE(LogRecorder::recorded().filter(QStringLiteral("clicked")),
        QStringList { QStringLiteral("Banner #%1 clicked !!!").arg(tile) });
}

QTEST_MAIN(TestBanners)
#include "tst_banners.moc"
