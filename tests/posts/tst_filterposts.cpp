// The filtered post list, answered by a fake site: what each caller's
// filter looks like when the site receives it, the pages asked for as rows
// come into view, failed and odd replies, rows without pictures, the tap
// that opens the post screen, and replies that come after the list closed.

#include "support/DelegateRecorder.h"
#include "support/EventQueue.h"
#include "support/FakeNetworkAccessManager.h"
#include "support/HomePageFixture.h"
#include "support/LogRecorder.h"
#include "support/MessageBarRecorder.h"
#include "support/PictureProbe.h"
#include "support/TestEnvironment.h"

#include "core/AppSetting.h"
#include "core/GetData.h"
#include "core/LInkMaker.h"
#include "core/PrefSetting.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/Storyboard.h"
#include "platform/network/ImageLoader.h"
#include "platform/system/PlatformLog.h"
#include "platform/widgets/MessageBar.h"
#include "platform/widgets/ProgressIndicator.h"
#include "posts/Cell1.h"
#include "posts/ListScreens.h"
#include "posts/PostListModel.h"
#include "posts/PostListView.h"
#include "posts/PostScreens.h"
#include "posts/VC_FilterPosts.h"
#include "posts/VC_ShowPost.h"
#include "shell/VC_MainPage.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QtTest>

namespace
{

using Request = FakeNetworkAccessManager::Request;

const QJsonValue None(QJsonValue::Undefined);
const QString PostGetRoute = QStringLiteral("*/wp-json/zolvex/api/v1/post/get");

QJsonObject inOf(const Request &request)
{
    return QJsonDocument::fromJson(FakeNetworkAccessManager::formValue(request.body, "in").toUtf8()).object();
}

int idOf(const QJsonValue &value)
{
    return value.isString() ? value.toString().toInt() : value.toInt();
}

// The site's page of posts: those of the "post_id" filter in its order (or
// every post when there is none), "count" of them from page "page".
FakeReply::Answer postPage(const Request &request)
{
    static const QJsonArray all
        = QJsonDocument::fromJson(TestEnvironment::fixture(QStringLiteral("posts/data/post_list.json")))
              .object()
              .value(QStringLiteral("post"))
              .toArray();
    const QJsonObject in = inOf(request);
    const QJsonValue wanted = in.value(QStringLiteral("filter")).toObject().value(QStringLiteral("post_id"));
    QJsonArray found;
    if (wanted.isArray()) {
        for (const QJsonValue &id : wanted.toArray()) {
            for (const QJsonValue &post : all) {
                if (idOf(post.toObject().value(QStringLiteral("id"))) == idOf(id))
                    found.append(post);
            }
        }
    } else {
        found = all;
    }
    const int count = in.value(QStringLiteral("count")).toInt();
    const int first = in.value(QStringLiteral("page")).toInt() * count;
    QJsonArray page;
    for (int i = first; i < found.size() && i < first + count; ++i)
        page.append(found.at(i));
    return FakeNetworkAccessManager::bytes(QJsonDocument(QJsonObject { { QStringLiteral("post"), page } }).toJson());
}

// The same answer, held until the test releases it.
FakeNetworkAccessManager::Responder held(const FakeNetworkAccessManager::Responder &responder)
{
    return [responder](const Request &request) {
        FakeReply::Answer answer = responder(request);
        answer.mode = FakeReply::Mode::Held;
        return answer;
    };
}

QJsonArray ids(int from, int to)
{
    QJsonArray list;
    for (int id = from; id <= to; ++id)
        list.append(id);
    return list;
}

QList<Request> postGets(const FakeNetworkAccessManager &net)
{
    QList<Request> gets;
    for (const Request &request : net.requests("POST")) {
        if (request.url.path().endsWith(QLatin1String("/post/get")))
            gets.append(request);
    }
    return gets;
}

QList<int> pagesAsked(const FakeNetworkAccessManager &net)
{
    QList<int> pages;
    for (const Request &request : postGets(net))
        pages.append(inOf(request).value(QStringLiteral("page")).toInt(-1));
    return pages;
}

QStringList linesStartingWith(const QString &prefix)
{
    QStringList lines;
    for (const QString &line : LogRecorder::recorded()) {
        if (line.startsWith(prefix))
            lines.append(line);
    }
    return lines;
}

// The page requests the client has sent (logged as they go out).
int postGetsSent()
{
    int sent = 0;
    for (const QString &line : LogRecorder::recorded()) {
        if (line.startsWith(QLatin1String("Request-POST-URL = ")) && line.endsWith(QLatin1String("/post/get")))
            ++sent;
    }
    return sent;
}

bool samePicture(const QLabel *view, const QPixmap &picture)
{
    return view->pixmap().toImage() == picture.toImage();
}

} // namespace

class TestFilterPosts : public QObject
{
    Q_OBJECT

private:
    // Opens a list the way AppSetting's opener does (sort first).
    VC_FilterPosts *open(const QString &sort, const QJsonValue &postIds, const QJsonValue &catIds,
        const QJsonValue &tags, const QString &search)
    {
        AppSetting().goFilterPost(sort, postIds, catIds, tags, search, m_nav);
        return topList();
    }

    VC_FilterPosts *topList() const { return qobject_cast<VC_FilterPosts *>(m_nav->topViewController()); }

    // Scrolls the list to its end a few rows at a time, letting every page
    // that the rows ask for arrive before going on.
    static void scrollThrough(VC_FilterPosts *list)
    {
        PostListView *table = list->tableV();
        for (int s = 0; s < table->numberOfSections(); s += 3) {
            table->scrollToSection(s);
            QTRY_VERIFY(list->loading()->isHidden());
        }
    }

    TestEnvironment m_env { TestEnvironment::Log | TestEnvironment::MessageBars };
    FakeNetworkAccessManager &m_net = *m_env.network();
    HomePageFixture m_home;
    NavigationController *m_nav = nullptr;
    VC_MainPage *m_mainPage = nullptr;

private slots:
    void initTestCase()
    {
        QVERIFY(m_env.reset());
        QVERIFY(TestEnvironment::storeSettings());
        ImageLoader::useMemorySource();
        m_env.setSiteRoot(QStringLiteral("http://site.test/"));

        // The main page as the callers' hub, with an empty home column so that
        // its blocks ask the site nothing; the lists and posts it opens are
        // the real screens.
        m_home.setUp(360, 520);
        Storyboard *main = Storyboard::named(QStringLiteral("Main"));
        ListScreens::registerScreens(main);
        PostScreens::registerScreens(main);
        m_mainPage = m_home.page;
        m_nav = m_home.nav.get();
        QVERIFY(QTest::qWaitForWindowExposed(m_nav));
    }

    void init()
    {
        ImageLoader::useMemorySource();
        m_env.resetNetwork();
        m_env.startRecording();
        m_net.route("POST", PostGetRoute, postPage);
        m_net.route("POST", QStringLiteral("*/wp-json/zolvex/api/v1/post/visit"),
            FakeNetworkAccessManager::bytes(R"({"success": true})"));
        m_net.route("GET", QStringLiteral("*/pics/*"),
            FakeNetworkAccessManager::bytes(PictureProbe::png(PictureProbe::discPicture(QSize(64, 36), 20))));
    }

    void cleanup()
    {
        m_nav->popToRootViewController(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Answers still held go to the closed screens now, not into the next case.
        m_net.releaseHeld();
        QVERIFY(m_net.settle());
        EventQueue::drain();
        PrefSetting().WriteKey(QStringLiteral("fav_list"), None);
        m_env.stopRecording();
    }

    void cleanupTestCase()
    {
        m_home.tearDown();
        ImageLoader::useNetwork();
    }

    // What each caller's filter looks like when the site receives it: only
    // the keys given, lists with their elements' kinds, texts exactly as
    // typed.
    void filterAsTheSiteReceivesIt_data()
    {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QJsonObject>("expected");
        const auto in = [](const QJsonObject &filter, const QString &sort = QString()) {
            QJsonObject o { { QStringLiteral("filter"), filter }, { QStringLiteral("page"), 0 },
                { QStringLiteral("count"), 15 } };
            if (!sort.isEmpty())
                o.insert(QStringLiteral("sort"), sort);
            return o;
        };
        QTest::newRow("search with & + % and Persian")
            << QStringLiteral("search") << in({ { QStringLiteral("search"), QStringLiteral("C++ & a=b %41 سلامِ ۳") } });
        QTest::newRow("category 12") << QStringLiteral("category 12")
                                     << in({ { QStringLiteral("cat_id"), QJsonArray { 12 } } });
        QTest::newRow("category 0") << QStringLiteral("category 0") << in({});
        QTest::newRow("favourites") << QStringLiteral("favourites")
                                    << in({ { QStringLiteral("post_id"), QJsonArray { 3, 9, 12 } } });
        QTest::newRow("strip: sort and tags")
            << QStringLiteral("strip")
            << in({ { QStringLiteral("tag"), QJsonArray { QStringLiteral("خواندنی") } },
                      { QStringLiteral("post_id"), QJsonArray { 1, QStringLiteral("5") } },
                      { QStringLiteral("cat_id"), QJsonArray { 5 } } },
                   QStringLiteral("rand"));
    }

    void filterAsTheSiteReceivesIt()
    {
        QFETCH(QString, caller);
        QFETCH(QJsonObject, expected);
        if (caller == QLatin1String("search"))
            open(QString(), None, None, None, QStringLiteral("C++ & a=b %41 سلامِ ۳"));
        else if (caller == QLatin1String("category 12"))
            m_mainPage->goByCatPost(12);
        else if (caller == QLatin1String("category 0"))
            m_mainPage->goByCatPost(0);
        else if (caller == QLatin1String("favourites")) {
            PrefSetting().WriteArrKey(QStringLiteral("fav_list"), QJsonArray { 3, 9, 12 });
            m_mainPage->goFavedPost();
        } else {
            open(QStringLiteral("rand"), QJsonArray { 1, QStringLiteral("5") }, QJsonArray { 5 },
                QJsonArray { QStringLiteral("خواندنی") }, QString());
        }
        VC_FilterPosts *list = topList();
        QVERIFY(list);
        QTRY_VERIFY(list->loading()->isHidden());
        const QList<Request> log = postGets(m_net);
        QVERIFY(!log.isEmpty());
        QCOMPARE(inOf(log.first()), expected);
    }

    // Page 0 at load; page 1 when row 0 is built, before any scrolling; page
    // p + 1 when the row of section 15p comes into view; nothing after a
    // page that ran out.
    void pagesFollowTheRowsShown_data()
    {
        QTest::addColumn<QJsonArray>("postIds");
        QTest::addColumn<QList<int>>("pages");
        QTest::addColumn<QStringList>("counts");
        QTest::newRow("20 posts") << ids(1, 20) << QList<int> { 0, 1, 2 }
                                  << QStringList { QStringLiteral("COUNT=15"), QStringLiteral("COUNT=5"),
                                         QStringLiteral("COUNT=0") };
        QTest::newRow("31 posts") << ids(1, 31) << QList<int> { 0, 1, 2, 3 }
                                  << QStringList { QStringLiteral("COUNT=15"), QStringLiteral("COUNT=15"),
                                         QStringLiteral("COUNT=1"), QStringLiteral("COUNT=0") };
        QTest::newRow("15 posts") << ids(1, 15) << QList<int> { 0, 1 }
                                  << QStringList { QStringLiteral("COUNT=15"), QStringLiteral("COUNT=0") };
        QTest::newRow("no match") << QJsonArray { 9999 } << QList<int> { 0 }
                                  << QStringList { QStringLiteral("COUNT=0") };
    }

    void pagesFollowTheRowsShown()
    {
        QFETCH(QJsonArray, postIds);
        QFETCH(QList<int>, pages);
        QFETCH(QStringList, counts);
        VC_FilterPosts *list = open(QString(), postIds, None, None, QString());
        QVERIFY(list);
        QTRY_VERIFY(list->loading()->isHidden());
        if (postIds.size() > 15) {
            QTRY_COMPARE(pagesAsked(m_net), (QList<int> { 0, 1 }));
            QVERIFY2(list->tableV()->builtRowCount() < 10, "rows out of view were built");
        }
        scrollThrough(list);
        EventQueue::drain();
        QCOMPARE(postGetsSent(), pages.size());
        QTRY_COMPARE(pagesAsked(m_net), pages);
        QTRY_COMPARE(linesStartingWith(QStringLiteral("COUNT=")), counts);
        const int found = pages.size() == 1 ? 0 : int(postIds.size());
        QCOMPARE(list->arr().size(), found);
        QCOMPARE(linesStartingWith(QStringLiteral("END OF LIST")).size(), pages.size() - 1);
        if (found == 0) {
            QCOMPARE(list->tableV()->builtRowCount(), 0);
            QCOMPARE(list->colorMainBg(), AppSetting().getColor(QStringLiteral("CLR_MBG")));
        }

        // Scrolling back over earlier trigger rows asks for nothing.
        list->tableV()->scrollToSection(0);
        list->tableV()->scrollToSection(15);
        EventQueue::drain();
        QCOMPARE(postGetsSent(), pages.size());
        QCOMPARE(pagesAsked(m_net), pages);
    }

    void failedPageEndsTheList()
    {
        m_net.route("POST", PostGetRoute, [](const Request &request) {
            if (inOf(request).value(QStringLiteral("page")).toInt() == 1)
                return FakeNetworkAccessManager::bytes("<html>500</html>", 500);
            return postPage(request);
        });
        VC_FilterPosts *list = open(QString(), None, None, None, QString());
        QTRY_COMPARE(MessageBarRecorder::recorded().size(), 1);
        QCOMPARE(MessageBarRecorder::recorded().first().text, QStringLiteral("کد:500"));
        QTRY_VERIFY(list->loading()->isHidden());
        scrollThrough(list);
        EventQueue::drain();
        QCOMPARE(postGetsSent(), 2);
        QTRY_COMPARE(pagesAsked(m_net), (QList<int> { 0, 1 }));
        QCOMPARE(list->arr().size(), 15);
    }

    // Replies the list cannot use, as the paging takes them: how many
    // elements "COUNT=" reports, which posts are added, and whether the list
    // goes on.
    void repliesAsThePagingTakesThem_data()
    {
        QTest::addColumn<QStringList>("replies");
        QTest::addColumn<int>("lastCount");
        QTest::addColumn<int>("posts");
        QTest::addColumn<bool>("ended");
        const QString fifteen = [] {
            QJsonArray list;
            for (int id = 1; id <= 15; ++id)
                list.append(QJsonObject {
                    { QStringLiteral("id"), id }, { QStringLiteral("Post_title"), QString::number(id) } });
            return QString::fromUtf8(QJsonDocument(QJsonObject { { QStringLiteral("post"), list } }).toJson());
        }();
        QTest::newRow("not JSON") << QStringList { QStringLiteral("<html>") } << 0 << 0 << false;
        QTest::newRow("no post") << QStringList { QStringLiteral("{}") } << 0 << 0 << false;
        QTest::newRow("post is an object")
            << QStringList { QStringLiteral("{\"post\":{\"id\":1}}") } << 0 << 0 << false;
        QTest::newRow("post is a text") << QStringList { QStringLiteral("{\"post\":\"x\"}") } << 0 << 0 << false;
        QTest::newRow("odd elements") << QStringList { QStringLiteral("{\"post\":[1,\"x\",null,{\"id\":5},[]]}") } << 5
                                      << 1 << false;
        QTest::newRow("empty page") << QStringList { fifteen, QStringLiteral("{\"post\":[]}") } << 0 << 15 << true;
        // A site that ignores paging and sends page 0 again.
        QTest::newRow("same posts again") << QStringList { fifteen, fifteen } << 15 << 15 << true;
        QTest::newRow("posts without ids, again") << QStringList {
            QStringLiteral("{\"post\":[{\"Post_title\":\"a\"}]}"), QStringLiteral("{\"post\":[{\"Post_title\":\"a\"}]}")
        } << 1 << 1 << true;
        QTest::newRow("some new posts") << QStringList { fifteen,
            QStringLiteral("{\"post\":[{\"id\":15},{\"id\":16}]}") }
                                        << 2 << 17 << false;
    }

    void repliesAsThePagingTakesThem()
    {
        QFETCH(QStringList, replies);
        QFETCH(int, lastCount);
        QFETCH(int, posts);
        QFETCH(bool, ended);
        PostListModel paging;
        QAbstractItemModelTester tester(&paging, QAbstractItemModelTester::FailureReportingMode::QtTest);
        paging.reset(-1);
        int count = -1;
        for (const QString &reply : replies) {
            paging.advance();
            count = paging.takeReply(reply);
        }
        QCOMPARE(count, lastCount);
        QCOMPARE(paging.rowCount(), posts);
        QCOMPARE(paging.hasEnded(), ended);
        // The row that would ask for the next page, if the list goes on.
        const int trigger = paging.count() * paging.page();
        QCOMPARE(paging.isNextPageTrigger(trigger), !ended && posts > 0);
    }

    // An unreadable reply at load: logged as "COUNT=0", no rows, no crash.
    void unreadableReply()
    {
        m_net.route("POST", PostGetRoute, [](const Request &request) {
            const QByteArray body = postPage(request).body;
            return FakeNetworkAccessManager::bytes(body.left(body.size() / 2));
        });
        VC_FilterPosts *list = open(QString(), None, None, None, QStringLiteral("سلام"));
        QTRY_VERIFY(list->loading()->isHidden());
        QTRY_COMPARE(linesStartingWith(QStringLiteral("COUNT=")), QStringList { QStringLiteral("COUNT=0") });
        QCOMPARE(list->tableV()->builtRowCount(), 0);
        QCOMPARE(pagesAsked(m_net), QList<int> { 0 });
    }

    // A row whose post has no picture (null, "" or missing) shows the
    // placeholder, also when the row showed another post's picture before.
    void rowsWithoutPictureShowThePlaceholder()
    {
        ImageLoader::useNetwork();
        ImageLoader::clearMemoryCache();
        const QJsonArray order { 1, 2, 4, 6, 7, 8, 9, 11, 23, 33, 38 };
        VC_FilterPosts *list = open(QString(), order, None, None, QString());
        QTRY_COMPARE(list->arr().size(), int(order.size()));
        PostListView *table = list->tableV();
        const QPixmap placeholder = ImageLoader::placeholderImage();
        QList<Cell1 *> firstRows;
        for (int s : table->visibleSections()) {
            Cell1 *cell = table->visibleCell(s);
            firstRows.append(cell);
            QTRY_VERIFY2(!samePicture(cell->img_pic(), placeholder), "the post's picture never arrived");
        }

        table->scrollToSection(int(order.size()) - 1);
        bool reused = false;
        for (int s = 8; s <= 10; ++s) {
            Cell1 *cell = table->visibleCell(s);
            QVERIFY2(cell, "the last rows are not in view");
            reused = reused || firstRows.contains(cell);
            QVERIFY2(samePicture(cell->img_pic(), placeholder), qPrintable(QStringLiteral("row %1").arg(s)));
        }
        QVERIFY(reused);
        // A late picture of an earlier post never lands in a reused row: every
        // answer asked for has arrived by now.
        QVERIFY(m_net.settle());
        EventQueue::drain();
        for (int s = 8; s <= 10; ++s)
            QVERIFY(samePicture(table->visibleCell(s)->img_pic(), placeholder));
    }

    // A tap opens the post screen with exactly that row's dictionary and no
    // id to fetch.
    void tapOpensThePostScreen()
    {
        VC_FilterPosts *list = open(QString(), ids(10, 20), None, None, QString());
        QTRY_COMPARE(list->arr().size(), 11);
        QTRY_VERIFY(list->loading()->isHidden());
        m_net.clearRequests();
        LogRecorder::clearRecorded();
        Cell1 *cell = list->tableV()->visibleCell(2);
        QVERIFY(cell);
        QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());
        auto *post = qobject_cast<VC_ShowPost *>(m_nav->topViewController());
        QVERIFY(post);
        QCOMPARE(post->dic_post(), QJsonValue(list->arr().at(2)));
        QCOMPARE(post->post_id(), -1);
        EventQueue::drain();
        // Nothing of the list or the post went out (the visit does).
        QVERIFY(LogRecorder::recorded().filter(QStringLiteral("/post/get")).isEmpty());
        QVERIFY(LogRecorder::recorded().filter(QStringLiteral("?apost")).isEmpty());
        for (const Request &request : m_net.requests()) {
            const QString url = request.url.toString(QUrl::FullyEncoded);
            QVERIFY2(
                !url.contains(QLatin1String("?apost")) && !url.contains(QLatin1String("/post/get")), qPrintable(url));
        }
    }

    // A reply that arrives after the list has closed is dropped.
    void replyAfterTheListClosed()
    {
        m_net.route("POST", PostGetRoute, held(postPage));
        QPointer<VC_FilterPosts> list = open(QString(), None, None, None, QString());
        QVERIFY(list);
        QTRY_COMPARE(postGets(m_net).size(), 1);
        m_nav->popViewController(false);
        QTRY_VERIFY(list.isNull());
        // A page asked for after the close has come: the first one's answer,
        // released before it, had its turn.
        DelegateRecorder probe;
        GetData fetcher;
        fetcher.setGdata_delegate(&probe);
        fetcher.getByPost(LInkMaker().getPostLink(), LInkMaker().getPostParms(0, 15, QString(), {}, {}, {}, QString()));
        QTRY_COMPARE(postGets(m_net).size(), 2);
        m_net.releaseHeld();
        QTRY_COMPARE_WITH_TIMEOUT(probe.calls.size(), 1, 5000);
        QVERIFY(probe.calls.first().completed);
        QVERIFY(linesStartingWith(QStringLiteral("COUNT=")).isEmpty());
        QVERIFY(MessageBarRecorder::recorded().isEmpty());
    }
};

QTEST_MAIN(TestFilterPosts)
#include "tst_filterposts.moc"
