// The home page's all-posts block, answered from the site's posts through
// the fake network: its size, the pages it asks for as rows come
// into view, the bodies it sends, failed and unreadable pages, its rows'
// look and the tap that opens a post.

#include "support/FakeNetworkAccessManager.h"
#include "support/LogRecorder.h"
#include "support/MessageBarRecorder.h"
#include "support/PictureProbe.h"
#include "support/TestEnvironment.h"

#include "core/AppSetting.h"
#include "home/CVAllPost.h"
#include "platform/network/ImageLoader.h"
#include "platform/system/PlatformLog.h"
#include "platform/widgets/MessageBar.h"
#include "platform/widgets/ProgressIndicator.h"
#include "posts/Cell1.h"
#include "posts/PostListView.h"
#include "shell/VC_MainPage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QtTest>

#include <memory>

namespace
{

const QString PostGet = QStringLiteral("*/wp-json/zolvex/api/v1/post/get");

// The "in" object of a request body.
QJsonObject inOf(const QByteArray &body)
{
    return QJsonDocument::fromJson(FakeNetworkAccessManager::formValue(body, "in").toUtf8()).object();
}

// The pages asked for, in order, with the bodies' methods checked.
QList<int> pagesAsked(const FakeNetworkAccessManager &net)
{
    QList<int> pages;
    for (const FakeNetworkAccessManager::Request &request : net.requests()) {
        if (request.url.path().endsWith(QLatin1String("/post/get")))
            pages.append(request.method == "POST" ? inOf(request.body).value(QStringLiteral("page")).toInt(-1) : -2);
    }
    return pages;
}

// The site's first n posts (of 46).
QJsonArray firstPosts(int n)
{
    const QJsonObject posts
        = QJsonDocument::fromJson(TestEnvironment::fixture(QStringLiteral("home/data/posts.json"))).object();
    QJsonArray list = posts.value(QStringLiteral("post")).toArray();
    while (list.size() > n)
        list.removeLast();
    return list;
}

// One page of the posts, as the site answers "post/get".
QByteArray pageOf(const QJsonArray &posts, const QJsonObject &in)
{
    const int count = in.value(QStringLiteral("count")).toInt();
    const int first = in.value(QStringLiteral("page")).toInt() * count;
    QJsonArray page;
    for (int i = first; i < posts.size() && i < first + count; ++i)
        page.append(posts.at(i));
    return QJsonDocument(QJsonObject { { QStringLiteral("post"), page } }).toJson(QJsonDocument::Compact);
}

int linesEqualTo(const QString &line)
{
    return int(LogRecorder::recorded().count(line));
}

// Scrolls the block's list to its end a few rows at a time, letting every
// page that the rows ask for arrive before going on.
void scrollThrough(CVAllPost *block)
{
    PostListView *list = block->tableV();
    for (int s = 0; s < list->numberOfSections(); s += 3) {
        list->scrollToSection(s);
        QTRY_VERIFY(block->loading()->isHidden());
    }
}

} // namespace

class TestAllPosts : public QObject
{
    Q_OBJECT

private:
    // The pages of the site's first n posts (all of them by default).
    void servePosts(int n = 1000)
    {
        const QJsonArray posts = firstPosts(n);
        m_net.route("POST", PostGet, [posts](const FakeNetworkAccessManager::Request &request) {
            return FakeNetworkAccessManager::bytes(pageOf(posts, inOf(request.body)));
        });
    }

    // A block of the host's size, shown.
    std::unique_ptr<CVAllPost> makeBlock(bool hasslider = false)
    {
        auto block = std::make_unique<CVAllPost>(m_page, hasslider);
        block->show();
        return block;
    }

    TestEnvironment m_env { TestEnvironment::Log | TestEnvironment::MessageBars };
    FakeNetworkAccessManager &m_net = *m_env.network();
    // The main page of the blocks: not loaded, standing in a phone-sized
    // window of its own that gives the screen's size.
    std::unique_ptr<QWidget> m_host;
    VC_MainPage *m_page = nullptr;

private slots:
    void initTestCase()
    {
        QVERIFY(m_env.reset());
        QVERIFY(TestEnvironment::storeSettings());
        QCOMPARE(AppSetting().getValue(QStringLiteral("CLR_LISTSTX")).toString(), QStringLiteral("#263238"));
        ImageLoader::useMemorySource();

        m_host = std::make_unique<QWidget>();
        m_host->resize(360, 440);
        m_page = new VC_MainPage(m_host.get());
    }

    void init()
    {
        m_env.resetNetwork();
        m_env.startRecording();
        m_env.setSiteRoot(QStringLiteral("http://site.test/"));
    }

    void cleanupTestCase()
    {
        m_host.reset();
        ImageLoader::useNetwork();
    }

    void blockSize_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<bool>("hasslider");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("alone") << QSize(375, 667) << false << QSize(375, 667);
        // 667 - 187.5 - 50 = 429.5, a whole point rounded away from zero.
        QTest::newRow("under a slider") << QSize(375, 667) << true << QSize(375, 430);
        QTest::newRow("under a slider, even") << QSize(390, 844) << true << QSize(390, 599);
    }

    void blockSize()
    {
        QFETCH(QSize, screen);
        QFETCH(bool, hasslider);
        QFETCH(QSize, expected);
        QWidget window;
        window.resize(screen);
        auto *page = new VC_MainPage(&window);
        const CVAllPost block(page, hasslider);
        QCOMPARE(block.size(), expected);
        QCOMPARE(block.vcMP(), page);
    }

    // Page 0 at set-up; page 1 as soon as row 0 is built, with no scrolling;
    // page p + 1 only when the row of section 15p comes into view; each page
    // once, and none after the site has run out of posts.
    void pagesFollowTheRowsShown_data()
    {
        QTest::addColumn<int>("posts");
        QTest::addColumn<QList<int>>("pages");
        QTest::newRow("20 posts") << 20 << QList<int> { 0, 1, 2 };
        QTest::newRow("31 posts") << 31 << QList<int> { 0, 1, 2, 3 };
        QTest::newRow("46 posts") << 46 << QList<int> { 0, 1, 2, 3, 4 };
        QTest::newRow("no posts") << 0 << QList<int> { 0 };
    }

    void pagesFollowTheRowsShown()
    {
        QFETCH(int, posts);
        QFETCH(QList<int>, pages);
        servePosts(posts);
        auto block = makeBlock();
        block->setup();
        QVERIFY(!block->loading()->isHidden());

        QTRY_VERIFY(block->loading()->isHidden());
        if (posts == 0) {
            QVERIFY(m_net.settle());
            QCOMPARE(pagesAsked(m_net), QList<int> { 0 });
            QCOMPARE(block->arr().size(), 0);
            QCOMPARE(block->tableV()->builtRowCount(), 0);
            QCOMPARE(linesEqualTo(QStringLiteral("END OF LIST")), 0);
            return;
        }

        // Before any scrolling: page 1 is there, page 2 waits for row 15.
        QVERIFY(m_net.settle());
        QCOMPARE(pagesAsked(m_net), (QList<int> { 0, 1 }));
        QCOMPARE(block->arr().size(), qMin(posts, 30));
        QVERIFY(!block->tableV()->visibleSections().contains(15));
        QVERIFY2(block->tableV()->builtRowCount() < 10, "rows out of view were built");

        scrollThrough(block.get());
        QVERIFY(m_net.settle());
        QCOMPARE(pagesAsked(m_net), pages);
        QCOMPARE(block->arr().size(), posts);
        QCOMPARE(linesEqualTo(QStringLiteral("END OF LIST")), pages.size() - 1);

        // Every body: an empty filter, the page and 15.
        const QList<FakeNetworkAccessManager::Request> sent = m_net.requests();
        QCOMPARE(sent.size(), pages.size());
        for (int i = 0; i < sent.size(); ++i) {
            const QJsonObject expected { { QStringLiteral("filter"), QJsonObject() },
                { QStringLiteral("page"), pages.at(i) }, { QStringLiteral("count"), 15 } };
            QCOMPARE(sent.at(i).method, QByteArray("POST"));
            QCOMPARE(inOf(sent.at(i).body), expected);
        }

        // Coming back to earlier trigger rows asks for nothing more.
        block->tableV()->scrollToSection(0);
        block->tableV()->scrollToSection(15);
        block->tableV()->scrollToSection(posts);
        block->tableV()->reloadData();
        QVERIFY(m_net.settle());
        QCOMPARE(pagesAsked(m_net), pages);
    }

    // A failed page: the bar, the rows already shown stay, no retry, and the
    // spinner no longer turns.
    void failedPageEndsTheList()
    {
        const QJsonArray posts = firstPosts(1000);
        m_net.route("POST", PostGet, [posts](const FakeNetworkAccessManager::Request &request) {
            const QJsonObject in = inOf(request.body);
            if (in.value(QStringLiteral("page")).toInt() == 1)
                return FakeNetworkAccessManager::bytes("<html><body>Internal Server Error</body></html>", 500);
            return FakeNetworkAccessManager::bytes(pageOf(posts, in));
        });
        auto block = makeBlock();
        block->setup();
        QTRY_COMPARE(MessageBarRecorder::recorded().size(), 1);
        QCOMPARE(MessageBarRecorder::recorded().first(),
            (MessageBar::Shown { QStringLiteral("کد:500"), QStringLiteral("خطا در اتصال به سرور"), QColor(Qt::red) }));
        QTRY_VERIFY(block->loading()->isHidden());
        QCOMPARE(block->arr().size(), 15);

        scrollThrough(block.get());
        QVERIFY(m_net.settle());
        QCOMPARE(pagesAsked(m_net), (QList<int> { 0, 1 }));
        QCOMPARE(block->arr().size(), 15);
        QCOMPARE(block->page(), 1);
    }

    // A first reply the block cannot use adds no row and asks for nothing
    // more.
    void unusableFirstReply_data()
    {
        QTest::addColumn<FakeReply::Answer>("answer");
        const QByteArray page
            = pageOf(firstPosts(1000), { { QStringLiteral("page"), 0 }, { QStringLiteral("count"), 15 } });
        QTest::newRow("cut short") << FakeNetworkAccessManager::bytes(page.left(page.size() / 2));
        QTest::newRow("not UTF-8") << FakeNetworkAccessManager::bytes(QByteArray("\xFF\xFE", 2));
        QTest::newRow("no body") << FakeNetworkAccessManager::bytes(QByteArray());
        QTest::newRow("no answer") << FakeReply::Answer { FakeReply::Mode::Drop, 200, {}, {} };
    }

    void unusableFirstReply()
    {
        QFETCH(FakeReply::Answer, answer);
        m_net.route("POST", PostGet, answer);
        auto block = makeBlock();
        block->setup();
        QTRY_VERIFY(block->loading()->isHidden());
        QVERIFY(m_net.settle());
        QCOMPARE(block->arr().size(), 0);
        QCOMPARE(block->tableV()->builtRowCount(), 0);
        QCOMPARE(pagesAsked(m_net), QList<int> { 0 });
    }

    // Each post is its own section: an 8-point gap in "CLR_MBG" above a row
    // in "CLR_LISTSBG" with its title in "CLR_LISTSTX" at 13 points of the
    // site's font; the time stays hidden.
    void rowsWearTheSettings()
    {
        servePosts(3);
        auto block = makeBlock();
        block->setup();
        QTRY_COMPARE(block->arr().size(), 3);
        QTRY_VERIFY(block->loading()->isHidden());

        const AppSetting setting;
        QCOMPARE(block->colorMainBg(), setting.getColor(QStringLiteral("CLR_MBG")));
        Cell1 *cell = block->tableV()->visibleCell(0);
        QVERIFY(cell);
        QCOMPARE(cell->lbl_title()->text(), block->arr().at(0).value(QStringLiteral("Post_title")).toString());
        QVERIFY(cell->lbl_time()->isHidden());
        QCOMPARE(cell->lbl_title()->font().family(), setting.getFont(13).family());
        QCOMPARE(cell->lbl_title()->font().pointSizeF(), 13.0);
        QCOMPARE(cell->lbl_time()->font().pointSizeF(), 10.0);
        QCOMPARE(
            cell->lbl_title()->palette().color(QPalette::WindowText), setting.getColor(QStringLiteral("CLR_LISTSTX")));

        const QImage shot = block->grab().toImage();
        const QPoint cellTop = cell->mapTo(block.get(), QPoint(0, 0));
        QCOMPARE(cellTop.y(), 8);
        QCOMPARE(QColor(shot.pixel(block->width() / 2, 3)), setting.getColor(QStringLiteral("CLR_MBG")));
        // Inside the row, between its edge and its picture.
        QCOMPARE(QColor(shot.pixel(block->width() - 4, cellTop.y() + Cell1::RowHeight / 2)),
            setting.getColor(QStringLiteral("CLR_LISTSBG")));
        // The gap below the first row, above the second.
        QCOMPARE(QColor(shot.pixel(block->width() / 2, cellTop.y() + Cell1::RowHeight + 3)),
            setting.getColor(QStringLiteral("CLR_MBG")));
    }

    // The thumbnail covers its box with the picture's aspect kept: a disc on
    // a picture twice as wide as high stays round.
    void rowPictureKeepsItsAspect()
    {
        const QUrl url(QStringLiteral("http://127.0.0.1:9/pics/disc-200x100.png"));
        ImageLoader::addMemoryPicture(url, PictureProbe::png(PictureProbe::discPicture(QSize(200, 100), 80)));
        Cell1 cell;
        cell.resize(360, Cell1::RowHeight);
        cell.setPicture(url);
        QTRY_COMPARE(cell.img_pic()->pixmap().size(), QSize(200, 100));
        const QRect ink = PictureProbe::inkBounds(cell.img_pic()->grab().toImage());
        QVERIFY(!ink.isEmpty());
        QVERIFY2(qAbs(ink.width() - ink.height()) <= 1,
            qPrintable(QStringLiteral("%1x%2").arg(ink.width()).arg(ink.height())));
        // Scaled to the box's height (72 of 100), centred.
        QVERIFY(qAbs(ink.height() - 58) <= 1);
        QVERIFY(qAbs(ink.center().x() - cell.img_pic()->width() / 2) <= 1);
    }

    // A tap hands exactly that row's dictionary to the main page.
    void tapOpensThePostThroughTheMainPage()
    {
        servePosts();
        auto block = makeBlock();
        block->setup();
        QTRY_COMPARE(block->arr().size(), 30);
        QTRY_VERIFY(block->loading()->isHidden());
        Cell1 *cell = block->tableV()->visibleCell(3);
        QVERIFY(cell);
        QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());
        QCOMPARE(m_page->selectedPost(), QJsonValue(block->arr().at(3)));
        QCOMPARE(m_page->selectedPostId(), -1);
    }
};

QTEST_MAIN(TestAllPosts)
#include "tst_allposts.moc"
