// The post screen, answered by a fake site: opened by record and by id, the
// body page, like, favourite, share, links tapped in the body, and replies
// that arrive after the screen has gone. The web engine is slow to start:
// every case shares one process.

#include "support/DelegateRecorder.h"
#include "support/EventQueue.h"
#include "support/FakeNetworkAccessManager.h"
#include "support/LogRecorder.h"
#include "support/MessageBarRecorder.h"
#include "support/PictureProbe.h"
#include "support/ShareSheetRecorder.h"
#include "support/SystemUrlRecorder.h"
#include "support/TestEnvironment.h"
#include "support/WebEngineTestMain.h"

#include "core/AppSetting.h"
#include "core/GetData.h"
#include "core/LInkMaker.h"
#include "core/PrefSetting.h"
#include "platform/lists/RowListView.h"
#include "platform/navigation/BarButtonItem.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/NavigationItem.h"
#include "platform/navigation/Storyboard.h"
#include "platform/network/ImageLoader.h"
#include "platform/style/IconFont.h"
#include "platform/system/PlatformLog.h"
#include "platform/system/SystemUrlHandler.h"
#include "platform/web/WebView.h"
#include "platform/widgets/MessageBar.h"
#include "platform/widgets/ProgressIndicator.h"
#include "platform/widgets/RippleButton.h"
#include "platform/widgets/ShareSheet.h"
#include "platform/widgets/StackScrollView.h"
#include "posts/CellCF.h"
#include "posts/PostBodyPage.h"
#include "posts/PostScreens.h"
#include "posts/VC_ShowPost.h"
#include "shell/VC_MainPage.h"

#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QScrollBar>
#include <QWebEngineView>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>
#include <QtTest>

#include <cstdlib>
#include <ctime>
#include <memory>

namespace
{

constexpr int EngineStartMs = 60000; // the first page starts the engine
// The upper bound for waiting on answers from the fake site and on other asynchronous effects once
// the engine is running.
constexpr int SiteMs = 10000;

using Request = FakeNetworkAccessManager::Request;

// The site root given to the test environment. "{{BASE}}" in the fixtures is replaced by it.
const QString Site = QStringLiteral("http://site.test");
// The pattern the fake network routes match, with a route name appended. The leading "*" matches
// any site root.
const QString ApiRoute = QStringLiteral("*/wp-json/zolvex/api/v1/");

// Reads the request body's form field "in" as JSON. A missing or broken value gives an empty
// object.
QJsonObject inOf(const Request &request)
{
    return QJsonDocument::fromJson(FakeNetworkAccessManager::formValue(request.body, "in").toUtf8()).object();
}

// The site's answer to a post request: post 12 of the fixture, no other.
FakeReply::Answer postGet(const Request &request)
{
    // Only a filter whose post_id is exactly the array [12] gets the fixture. Any other id, or no
    // filter, gets an empty post list.
    const QJsonValue ids = inOf(request).value(QStringLiteral("filter")).toObject().value(QStringLiteral("post_id"));
    if (ids == QJsonValue(QJsonArray { 12 }))
        return FakeNetworkAccessManager::file(QStringLiteral("posts/data/post_12.json"));
    return FakeNetworkAccessManager::bytes(R"({"post": []})");
}

// The site's answer to a like or a visit: what was sent, and success.
FakeReply::Answer accepted(const Request &request)
{
    // Echoes the parsed "in" object back, with "success" set to true.
    QJsonObject answer = inOf(request);
    answer.insert(QStringLiteral("success"), true);
    return FakeNetworkAccessManager::bytes(QJsonDocument(answer).toJson());
}

QByteArray fixtureBytes(const QString &name)
{
    return TestEnvironment::fixture(QStringLiteral("posts/data/") + name);
}

// The body page of the screen has loaded (the busy indicator is gone).
#define WAIT_LOADED(screen) QTRY_VERIFY_WITH_TIMEOUT((screen)->loading()->isHidden(), EngineStartMs)
// The body page has been painted: the engine drops taps and wheel turns that
// come before, and under load that paint can come well after the load.
#define WAIT_PAINTED(screen) QTRY_VERIFY_WITH_TIMEOUT(hasPainted((screen)->webview()), SiteMs)

// Preference keys for the arrays of liked and favourite post ids. init clears both before each
// case.
const QString LikeList = QStringLiteral("like_list");
const QString FavList = QStringLiteral("fav_list");

} // namespace

// Each case opens VC_ShowPost on one shared navigation controller, against a fake network. cleanup
// pops back to the root, deletes the closed screens, and lets held answers reach them before the
// next case begins.
class TestShowPost : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_env.reset());
        m_env.setSiteRoot(Site);
        // Clears the Main storyboard, so only the screens registered here exist.
        Storyboard::named(QStringLiteral("Main"))->clear();
        PostScreens::registerScreens(Storyboard::named(QStringLiteral("Main")));

        // The root is a plain ViewController. Every case pushes its screens on top of it.
        m_nav = new NavigationController(new ViewController);
        m_nav->resize(420, 760);
        m_nav->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_nav));
    }

    void init()
    {
        // Each case starts with the same routes. A case may replace post/get by routing it again.
        m_env.resetNetwork();
        m_net.route("POST", ApiRoute + QStringLiteral("post/get"), postGet);
        m_net.route("POST", ApiRoute + QStringLiteral("post/like"), accepted);
        m_net.route("POST", ApiRoute + QStringLiteral("post/visit"), accepted);
        // Every picture GET is answered with a 64 by 36 PNG.
        m_net.route("GET", QStringLiteral("*/pics/*"),
            FakeNetworkAccessManager::bytes(PictureProbe::png(PictureProbe::discPicture(QSize(64, 36), 20))));
        const PrefSetting pref;
        // Writing Undefined removes both lists, so no like or favourite carries over from an
        // earlier case.
        pref.WriteKey(LikeList, QJsonValue(QJsonValue::Undefined));
        pref.WriteKey(FavList, QJsonValue(QJsonValue::Undefined));
        // meta_like "1" shows the like button by default. A case that calls setSettings again
        // replaces the whole list.
        setSettings({ { QStringLiteral("meta_like"), QStringLiteral("1") } });
        m_env.startRecording();
    }

    void cleanup()
    {
        // Pops without animation, then runs the deferred deletions, so the screens are gone before
        // the held answers are released.
        m_nav->popToRootViewController(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Answers still held go to the closed screens now, not into the next case.
        m_net.releaseHeld();
        QVERIFY(m_net.settle());
        m_env.stopRecording();
    }

    // The navigation controller, with its root, is freed after the last case.
    void cleanupTestCase() { delete m_nav; }

    // ---- Storyboard ---------------------------------------------------------------

    void registration()
    {
        Storyboard *main = Storyboard::named(QStringLiteral("Main"));
        QVERIFY(main->hasScreen(QStringLiteral("VC_ShowPost")));
        VC_MainPage mainPage;
        // The goShowPost segue from the main page pushes VC_ShowPost.
        const std::optional<Storyboard::Segue> segue = main->segue(&mainPage, QStringLiteral("goShowPost"));
        QVERIFY(segue.has_value());
        QCOMPARE(segue->destination, QStringLiteral("VC_ShowPost"));
        QCOMPARE(segue->kind, Storyboard::SegueKind::Push);

        // The openers set the inputs as properties, in either value form.
        QScopedPointer<ViewController> screen(main->instantiateViewController(QStringLiteral("VC_ShowPost")));
        // dic_post accepts a QJsonObject and reads back as a QJsonValue holding the same object.
        QVERIFY(screen->setProperty("dic_post", QVariant::fromValue(QJsonObject { { QStringLiteral("id"), 4 } })));
        QCOMPARE(
            screen->property("dic_post").value<QJsonValue>(), QJsonValue(QJsonObject { { QStringLiteral("id"), 4 } }));
        // An undefined QJsonValue is also accepted and stays undefined. openId passes exactly
        // this.
        QVERIFY(screen->setProperty("dic_post", QVariant::fromValue(QJsonValue(QJsonValue::Undefined))));
        QVERIFY(screen->property("dic_post").value<QJsonValue>().isUndefined());
        // post_id set as a property is the same value the post_id() accessor returns.
        QVERIFY(screen->setProperty("post_id", 12));
        QCOMPARE(screen->property("post_id").toInt(), 12);
        QCOMPARE(qobject_cast<VC_ShowPost *>(screen.data())->post_id(), 12);
    }

    // ---- Opened with a record -------------------------------------------------

    void byRecord()
    {
        // The long post fixture has id 29, a visit count of "40" and two meta fields, one of them
        // music.
        const QJsonObject dic = longPost();
        VC_ShowPost *screen = openRecord(dic);
        QVERIFY(screen->isFilled());
        QCOMPARE(screen->lbl_title()->text(), dic.value(QStringLiteral("Post_title")).toString());
        QCOMPARE(screen->lbl_auther()->text(), QStringLiteral("نویسندهٔ نمونه"));
        QCOMPARE(screen->lbl_time()->text(), QStringLiteral("۱۴۰۳/۱/۱"));
        QVERIFY(screen->lbl_time()->isHidden()); // the date is filled, never shown
        // The like label shows the record's count as it stands.
        QCOMPARE(screen->lblLike()->text(), QStringLiteral("6"));
        QVERIFY(!screen->btnPlay()->isHidden()); // the post has a music field
        QVERIFY(screen->index_media().has_value());
        // The media index points at the field whose meta_key is "song". The record has two meta
        // fields in all.
        QCOMPARE(screen->index_media()->meta_key(), QStringLiteral("song"));
        QCOMPARE(screen->arrMeta().size(), 2);
        QVERIFY(screen->btn_share());
        // The share item is the navigation item's right bar button.
        QCOMPARE(screen->navigationItem()->rightBarButtonItem(), screen->btn_share());
        QCOMPARE(screen->btn_share()->title(), IconFont::glyph(QStringLiteral("fa-share-alt")));
        QCOMPARE(screen->btn_comment()->text(), IconFont::glyph(QStringLiteral("fa-comments")));

        // The body page is built from the font in the settings, Post_content, and a visit
        // paragraph for the record's count "40".
        QCOMPARE(screen->webview()->html(),
            PostBodyPage::postPage(AppSetting().getFontName(), dic.value(QStringLiteral("Post_content")).toString(),
                PostBodyPage::visitParagraph(QStringLiteral("40"))));

        // One visit, no post request.
        QTRY_COMPARE_WITH_TIMEOUT(siteRequests(QStringLiteral("post/visit")).size(), 1, SiteMs);
        QCOMPARE(inOf(QStringLiteral("post/visit"), 0), (QJsonObject { { QStringLiteral("post_id"), 29 } }));
        QVERIFY(siteRequests(QStringLiteral("post/get")).isEmpty());

        // The picture comes from the site, sized to the column.
        const int width = screen->linerL()->contentsRect().width();
        // The picture box is 16:9 of the column's content width. For example, 400 wide gives
        // qRound(225.0) = 225 high.
        QCOMPARE(screen->img_pic()->height(), qRound(width * 9.0 / 16.0));
        // The picture URL points at the fake site, so the request shows up among the GETs.
        QTRY_VERIFY_WITH_TIMEOUT(!pictureRequests().isEmpty(), SiteMs);

        // Column order: header, busy indicator, body, field list, author.
        QCOMPARE(screen->linerL()->itemCount(), 5);
        QCOMPARE(screen->linerL()->itemAt(0)->view(), screen->view_header());
        QCOMPARE(screen->linerL()->itemAt(2)->view(), static_cast<QWidget *>(screen->webview()));
        QCOMPARE(screen->linerL()->itemAt(3)->view(), static_cast<QWidget *>(screen->tblCF()));
        QCOMPARE(screen->linerL()->itemAt(4)->view(), static_cast<QWidget *>(screen->lbl_auther()));
    }

    // A long body: the web view grows to its content, the column scrolls,
    // and the list and the author stand below the whole body.
    void bodyFitsItsContent()
    {
        // The long post's body is taller than the window.
        VC_ShowPost *screen = openRecord(longPost());
        // The busy indicator is shown until the body has loaded.
        QVERIFY(!screen->loading()->isHidden());
        WAIT_LOADED(screen);
        QVERIFY(screen->loading()->isHidden());
        WebView *web = screen->webview();
        // The content is taller than the whole window, so the web view's height has really grown
        // to its content.
        QVERIFY(web->contentHeight() > m_nav->height());
        QCOMPARE(web->height(), web->contentHeight());
        // The web view's own scrolling is off, so the column scrolls instead.
        QVERIFY(!web->isScrollEnabled());
        QVERIFY(!web->isOpaque());
        QVERIFY(!web->mediaPlaybackRequiresUserAction());
        QVERIFY(screen->linerL()->contentHeight() > screen->linerL()->height());
        // The list starts 10 pixels below the web view: bottom() + 1 is the first row after it,
        // then two gaps of 5.
        QCOMPARE(screen->tblCF()->y(), web->geometry().bottom() + 1 + 5 + 5);
        // Its two rows with their gaps, plus 50.
        QCOMPARE(screen->tblCF()->height(), 2 * (CellCF::RowHeight + CellCF::Gap) + 50);
        // The author label stands the same 10 pixels below the list.
        QCOMPARE(screen->lbl_auther()->y(), screen->tblCF()->geometry().bottom() + 1 + 5 + 5);
    }

    // The header picture covers its box with the picture's aspect kept: a
    // disc on a picture twice as wide as high stays round.
    void headerPictureKeepsItsAspect()
    {
        // A 200 by 100 picture with a disc, served from memory for this case only. The scope guard
        // goes back to the network however the case ends.
        const QUrl url(Site + QStringLiteral("/pics/disc-200x100.png"));
        ImageLoader::useMemorySource();
        const auto restore = qScopeGuard([] { ImageLoader::useNetwork(); });
        ImageLoader::addMemoryPicture(url, PictureProbe::png(PictureProbe::discPicture(QSize(200, 100), 80)));
        VC_ShowPost *screen
            = openRecord(QJsonObject { { QStringLiteral("id"), 33 }, { QStringLiteral("Post_pic"), url.toString() } });
        // Waits until the full-size pixmap has been set.
        QTRY_COMPARE(screen->img_pic()->pixmap().size(), QSize(200, 100));
        // The ink bounds of the grabbed label. Equal width and height (within 1) mean the disc was
        // not stretched.
        const QRect ink = PictureProbe::inkBounds(screen->img_pic()->grab().toImage());
        QVERIFY(!ink.isEmpty());
        QVERIFY2(qAbs(ink.width() - ink.height()) <= 1,
            qPrintable(QStringLiteral("%1x%2").arg(ink.width()).arg(ink.height())));
        // Scaled to the box's height, centred in the column.
        QVERIFY(qAbs(ink.height() - qRound(screen->img_pic()->height() * 0.8)) <= 1);
        QVERIFY(qAbs(ink.center().x() - screen->img_pic()->width() / 2) <= 1);
    }

    // The wheel turned over the body (whose own scrolling is off) scrolls the
    // column, down and back up.
    void wheelOverTheBodyScrollsTheColumn()
    {
        VC_ShowPost *screen = openRecord(longPost());
        // Waits for both the load and the paint, since wheel events that come before the paint are
        // dropped.
        WAIT_LOADED(screen);
        WAIT_PAINTED(screen);
        QScrollBar *bar = screen->linerL()->verticalScrollBar();
        QCOMPARE(bar->value(), 0);
        QWidget *viewport = screen->linerL()->viewport();
        WebView *web = screen->webview();
        // The widget the engine draws the page in, at a point of the body on screen.
        QWidget *surface = web->engineView()->focusProxy();
        QVERIFY(surface);
        // A point 40 pixels above the viewport's bottom, checked to lie on the web view in the
        // column's coordinates.
        const QPoint inViewport(viewport->width() / 2, viewport->height() - 40);
        QVERIFY(web->geometry().contains(screen->linerL()->contentView()->mapFrom(viewport, inViewport)));

        // Sends a wheel event straight to the engine's surface at that point. Marking it
        // spontaneous makes it count as user input rather than a synthetic event.
        const auto turn = [&](int delta) {
            const QPoint local = surface->mapFrom(viewport, inViewport);
            QWheelEvent wheel(local, surface->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
            QSpontaneKeyEvent::setSpontaneous(&wheel);
            QApplication::sendEvent(surface, &wheel);
        };
        // A negative delta scrolls down, so the bar's value rises. A positive turn then brings it
        // back below that value.
        turn(-120);
        QTRY_VERIFY(bar->value() > 0);
        const int down = bar->value();
        turn(120);
        QTRY_VERIFY(bar->value() < down);
    }

    // The body stands in the middle of the page, its side margins equal, and
    // nothing is wider than the view; the page text stays as written.
    void bodyIsCentred()
    {
        VC_ShowPost *screen = openRecord(longPost());
        WAIT_LOADED(screen);
        QVariantList margins;
        // The script returns the body's left and right margins, then the smallest left and the
        // largest right of every element inside the body, as margins from the window's edges.
        screen->webview()->runJavaScript(
            QStringLiteral("(function(){var r=document.body.getBoundingClientRect(),w=window.innerWidth,"
                           "l=w,m=0;document.body.querySelectorAll('*').forEach(function(e){"
                           "var b=e.getBoundingClientRect();l=Math.min(l,b.left);m=Math.max(m,b.right);});"
                           "return [r.left, w - r.right, l, w - m];})()"),
            [&](const QVariant &result) { margins = result.toList(); });
        QTRY_COMPARE(margins.size(), 4);
        // The body's margins are exactly 10 on each side.
        QCOMPARE(margins.at(0).toDouble(), 10.0);
        QCOMPARE(margins.at(1).toDouble(), 10.0);
        // What the body holds stays inside it.
        QVERIFY2(margins.at(2).toDouble() >= 10 && margins.at(3).toDouble() >= 10,
            qPrintable(QStringLiteral("%1 %2").arg(margins.at(2).toDouble()).arg(margins.at(3).toDouble())));
    }

    // ---- Opened by id ---------------------------------------------------------

    void byId()
    {
        // goPostView pushes a screen for id 12 onto the given navigation controller.
        AppSetting().goPostView(12, m_nav);
        auto *screen = qobject_cast<VC_ShowPost *>(m_nav->topViewController());
        QVERIFY(screen);
        // The screen fills once the fake site has answered post/get.
        QTRY_VERIFY_WITH_TIMEOUT(screen->isFilled(), SiteMs);
        const QList<Request> gets = siteRequests(QStringLiteral("post/get"));
        QCOMPARE(gets.size(), 1);
        // One request: a filter with post_id [12], page 0 and count 1.
        QCOMPARE(::inOf(gets.first()),
            (QJsonObject {
                { QStringLiteral("filter"), QJsonObject { { QStringLiteral("post_id"), QJsonArray { 12 } } } },
                { QStringLiteral("page"), 0 }, { QStringLiteral("count"), 1 } }));
        QCOMPARE(screen->lbl_title()->text(), QStringLiteral("شروع برنامه‌نویسی با پایتون"));
        // Both the screen's post and its dic_post come from the reply.
        QCOMPARE(screen->post()->getID(), 12);
        QCOMPARE(screen->dic_post().toObject().value(QStringLiteral("id")).toInt(), 12);
        QTRY_COMPARE_WITH_TIMEOUT(siteRequests(QStringLiteral("post/visit")).size(), 1, SiteMs);
        QCOMPARE(inOf(QStringLiteral("post/visit"), 0), (QJsonObject { { QStringLiteral("post_id"), 12 } }));
        WAIT_LOADED(screen);
        // The body page holds the fetched content, and loading it did not ask post/get a second
        // time.
        QVERIFY(screen->webview()->html().contains(screen->post()->getContent()));
        QCOMPARE(siteRequests(QStringLiteral("post/get")).size(), 1);
    }

    // The by-id request fails or brings no post: the screen stays unfilled,
    // busy, and its buttons do nothing.
    void byIdWithoutPost_data()
    {
        QTest::addColumn<bool>("ownAnswer"); // false: the site's answer for that id
        QTest::addColumn<FakeReply::Answer>("answer");
        QTest::addColumn<int>("postId");
        QTest::addColumn<QString>("bar"); // the message bar, or "" for none
        // The post fixture cut in half makes the broken JSON row.
        const QByteArray post = TestEnvironment::fixture(QStringLiteral("posts/data/post_12.json"));
        // Status 500 and a dropped connection show a message-bar text with the status (500, or 0
        // when dropped). An empty or broken body and an unknown id show no bar.
        QTest::newRow("status 500") << true << FakeNetworkAccessManager::bytes("<html>500</html>", 500) << 12
                                    << QStringLiteral("کد:500");
        QTest::newRow("dropped") << true << FakeReply::Answer { FakeReply::Mode::Drop, 0, {}, {} } << 12
                                 << QStringLiteral("کد:0");
        QTest::newRow("no body") << true << FakeNetworkAccessManager::bytes(QByteArray()) << 12 << QString();
        QTest::newRow("broken JSON") << true << FakeNetworkAccessManager::bytes(post.left(post.size() / 2)) << 12
                                     << QString();
        // ownAnswer is false here, so postGet answers, with an empty post list for id 99999.
        QTest::newRow("no such post") << false << FakeReply::Answer() << 99999 << QString();
    }

    void byIdWithoutPost()
    {
        QFETCH(bool, ownAnswer);
        QFETCH(FakeReply::Answer, answer);
        QFETCH(int, postId);
        QFETCH(QString, bar);
        // Routing post/get again replaces init's route for this case.
        if (ownAnswer)
            m_net.route("POST", ApiRoute + QStringLiteral("post/get"), answer);
        VC_ShowPost *screen = openId(postId);
        QTRY_COMPARE(siteRequests(QStringLiteral("post/get")).size(), 1);
        if (!bar.isEmpty()) {
            QTRY_COMPARE_WITH_TIMEOUT(MessageBarRecorder::recorded().size(), 1, SiteMs);
            QCOMPARE(MessageBarRecorder::recorded().first().text, bar);
        }
        // The answer has been taken by now, whether it filled anything or not.
        QVERIFY(m_net.settle());
        QCOMPARE(siteRequests(QStringLiteral("post/get")).size(), 1);
        QVERIFY(!screen->isFilled());
        QVERIFY(!screen->loading()->isHidden());
        // An unfilled screen has nothing in its column.
        QCOMPARE(screen->linerL()->itemCount(), 0);

        // Every button and every click method is tried. With no post, none of them sends a
        // request, stores an id or opens the share sheet.
        tapEverything(screen);
        EventQueue::drain();
        QCOMPARE(sentTo(QStringLiteral("post/like")), 0);
        QVERIFY(ShareSheetRecorder::recorded().isEmpty());
        QVERIFY(PrefSetting().ReadArrKey(LikeList).isEmpty());
        QVERIFY(PrefSetting().ReadArrKey(FavList).isEmpty());
        QVERIFY(siteRequests(QStringLiteral("post/like")).isEmpty());
        QVERIFY(siteRequests(QStringLiteral("post/visit")).isEmpty());
    }

    // Replies of every shape that holds no post object leave the screen unfilled.
    void replyShapes_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("empty object") << QByteArray("{}");
        QTest::newRow("empty list") << QByteArray("{\"post\":[]}");
        QTest::newRow("post an object") << QByteArray("{\"post\":{\"id\":5}}");
        QTest::newRow("first element a text") << QByteArray("{\"post\":[\"x\",{\"id\":5}]}");
        QTest::newRow("first element null") << QByteArray("{\"post\":[null]}");
        QTest::newRow("not JSON") << QByteArray("not json");
        QTest::newRow("a list") << QByteArray("[{\"id\":5}]");
    }

    void replyShapes()
    {
        QFETCH(QByteArray, body);
        // The screen is made directly, outside the navigation controller.
        QScopedPointer<VC_ShowPost> screen(new VC_ShowPost);
        screen->loadViewIfNeeded(); // no dictionary, id -1: nothing asked
        // onCompleteData is fed directly, without the network.
        screen->onCompleteData(FetchedReply::fromData(body));
        QVERIFY(!screen->isFilled());
        // A well-formed reply still fills the screen afterwards, so a bad shape does not block
        // later replies.
        screen->onCompleteData(FetchedReply::fromText(QStringLiteral("{\"post\":[{\"id\":5,\"Post_title\":\"t\"}]}")));
        QVERIFY(screen->isFilled());
        QCOMPARE(screen->lbl_title()->text(), QStringLiteral("t"));
        // Filled once: a second reply changes nothing.
        screen->onCompleteData(FetchedReply::fromText(QStringLiteral("{\"post\":[{\"id\":6,\"Post_title\":\"u\"}]}")));
        QCOMPARE(screen->lbl_title()->text(), QStringLiteral("t"));
    }

    void neitherRecordNorId()
    {
        // Undefined record and id −1: neither form of input is given.
        VC_ShowPost *screen = openId(-1);
        EventQueue::drain();
        QVERIFY(LogRecorder::recorded().filter(QStringLiteral("Request-")).isEmpty()); // nothing went out
        QVERIFY(m_net.requests().isEmpty());
        QVERIFY(!screen->isFilled());
        // No fetcher was made, so gd() is null.
        QVERIFY(!screen->gd());
        QVERIFY(!screen->loading()->isHidden());
    }

    // ---- Like and favourite ---------------------------------------------------

    void likeAndFavouriteToggle()
    {
        // The short post has id 30 and a like count of "2".
        const QJsonObject dic = fixture(QStringLiteral("short_post.json"));
        VC_ShowPost *screen = openRecord(dic);
        QVERIFY(!screen->isLikeSelected());
        QCOMPARE(screen->btnLike()->text(), IconFont::glyph(QStringLiteral("fa-heart-o")));
        QCOMPARE(screen->lblLike()->text(), QStringLiteral("2"));

        // A like changes the glyph to the filled heart, stores 30 in like_list and sends like 1.
        // The second click sends like 0 and empties the list.
        screen->btnLike()->click();
        QVERIFY(screen->isLikeSelected());
        QCOMPARE(screen->btnLike()->text(), IconFont::glyph(QStringLiteral("fa-heart")));
        QCOMPARE(PrefSetting().ReadArrKey(LikeList), (QJsonArray { 30 }));
        QTRY_COMPARE_WITH_TIMEOUT(siteRequests(QStringLiteral("post/like")).size(), 1, SiteMs);
        QCOMPARE(inOf(QStringLiteral("post/like"), 0),
            (QJsonObject { { QStringLiteral("post_id"), 30 }, { QStringLiteral("like"), 1 } }));

        screen->btnLike()->click();
        QVERIFY(!screen->isLikeSelected());
        QVERIFY(PrefSetting().ReadArrKey(LikeList).isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(siteRequests(QStringLiteral("post/like")).size(), 2, SiteMs);
        QCOMPARE(inOf(QStringLiteral("post/like"), 1),
            (QJsonObject { { QStringLiteral("post_id"), 30 }, { QStringLiteral("like"), 0 } }));
        QCOMPARE(screen->lblLike()->text(), QStringLiteral("2")); // the count never changes

        // A favourite shows the star glyph and stores the id in fav_list.
        screen->btnFav()->click();
        QVERIFY(screen->isFavSelected());
        QCOMPARE(screen->btnFav()->text(), IconFont::glyph(QStringLiteral("fa-star")));
        QCOMPARE(PrefSetting().ReadArrKey(FavList), (QJsonArray { 30 }));
        // A third like click, so both stored states are on when the second screen opens.
        screen->btnLike()->click();

        // Another screen of the same post shows the stored state.
        VC_ShowPost *again = openRecord(dic);
        QVERIFY(again->chk_fav());
        QVERIFY(again->isFavSelected());
        QVERIFY(again->chk_like());
        QVERIFY(again->isLikeSelected());
        // Removing the favourite on the second screen empties fav_list.
        again->btnFav()->click();
        QVERIFY(PrefSetting().ReadArrKey(FavList).isEmpty());
        EventQueue::drain();
        QCOMPARE(sentTo(QStringLiteral("post/like")), 3); // favourites send nothing
        // The fake network also sees three like requests, not only the log.
        QTRY_COMPARE_WITH_TIMEOUT(siteRequests(QStringLiteral("post/like")).size(), 3, SiteMs);
    }

    void likeSwitch_data()
    {
        QTest::addColumn<QJsonValue>("metaLike"); // nothing: absent
        QTest::addColumn<bool>("shown");
        // Absent, empty and "NULL" hide the like button and count. Any other value, "0" included,
        // shows them.
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << false;
        QTest::newRow("empty") << QJsonValue(QStringLiteral("")) << false;
        QTest::newRow("NULL") << QJsonValue(QStringLiteral("NULL")) << false;
        QTest::newRow("\"0\"") << QJsonValue(QStringLiteral("0")) << true;
        QTest::newRow("number") << QJsonValue(1) << true;
    }

    void likeSwitch()
    {
        QFETCH(QJsonValue, metaLike);
        QFETCH(bool, shown);
        QList<QPair<QString, QJsonValue>> settings;
        // For the absent row, meta_like is left out. setSettings writes only what it is given, so
        // init's "1" is gone.
        if (!metaLike.isUndefined())
            settings.append({ QStringLiteral("meta_like"), metaLike });
        setSettings(settings);
        // The setting check agrees with what the screen shows.
        QCOMPARE(AppSetting().likeEnabled(), shown);
        VC_ShowPost *screen = openRecord(fixture(QStringLiteral("short_post.json")));
        QCOMPARE(screen->btnLike()->isHidden(), !shown);
        QCOMPARE(screen->lblLike()->isHidden(), !shown);
        // The favourite still works when the like button is hidden.
        screen->btnFav()->click(); // favourites have no switch
        QCOMPARE(PrefSetting().ReadArrKey(FavList), (QJsonArray { 30 }));
    }

    void authorLine_data()
    {
        QTest::addColumn<QJsonValue>("displayAuthor"); // nothing: absent
        QTest::addColumn<bool>("shown");
        // −1 hides the author line, whether given as text, as a number, or as text with a leading
        // space. Absent, "0", "5" and "abc" all show it.
        QTest::newRow("\"-1\"") << QJsonValue(QStringLiteral("-1")) << false;
        QTest::newRow("-1") << QJsonValue(-1) << false;
        QTest::newRow("\" -1\"") << QJsonValue(QStringLiteral(" -1")) << false;
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << true;
        QTest::newRow("\"0\"") << QJsonValue(QStringLiteral("0")) << true;
        QTest::newRow("\"5\"") << QJsonValue(QStringLiteral("5")) << true;
        QTest::newRow("\"abc\"") << QJsonValue(QStringLiteral("abc")) << true;
    }

    void authorLine()
    {
        QFETCH(QJsonValue, displayAuthor);
        QFETCH(bool, shown);
        QList<QPair<QString, QJsonValue>> settings;
        if (!displayAuthor.isUndefined())
            settings.append({ QStringLiteral("display_author"), displayAuthor });
        setSettings(settings);
        VC_ShowPost *screen = openRecord(fixture(QStringLiteral("short_post.json")));
        // With the author shown, the column has five items. When hidden, the author is left out,
        // giving four.
        QCOMPARE(screen->linerL()->itemCount(), shown ? 5 : 4);
        QCOMPARE(screen->lbl_auther()->isHidden(), !shown);
        if (shown) {
            QCOMPARE(screen->linerL()->itemAt(4)->view(), static_cast<QWidget *>(screen->lbl_auther()));
            // The author item's padding is 5, 10, 5, 10.
            QCOMPARE(screen->linerL()->itemAt(4)->padding(), (StackPadding { 5, 10, 5, 10 }));
        }
    }

    // ---- Share ------------------------------------------------------------------

    void share_data()
    {
        QTest::addColumn<QJsonValue>("link"); // nothing: absent
        QTest::addColumn<QString>("sharedUrl"); // "" when the text goes alone
        // Only a usable URL is added after the text. An absent, empty, non-URL or null link sends
        // the text alone.
        QTest::newRow("web link") << QJsonValue(QStringLiteral("http://example.org/?p=30"))
                                  << "http://example.org/?p=30";
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << QString();
        QTest::newRow("empty") << QJsonValue(QStringLiteral("")) << QString();
        QTest::newRow("not a URL") << QJsonValue(QStringLiteral("پیوند ندارد")) << QString();
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << QString();
    }

    void share()
    {
        QFETCH(QJsonValue, link);
        QFETCH(QString, sharedUrl);
        QJsonObject dic = fixture(QStringLiteral("short_post.json"));
        if (!link.isUndefined())
            dic.insert(QStringLiteral("Post_link"), link);
        VC_ShowPost *screen = openRecord(dic);
        // The bar item is triggered, as a tap on it would do.
        screen->btn_share()->trigger();
        QCOMPARE(ShareSheetRecorder::recorded().size(), 1);
        // The text item "Share" always comes first.
        QList<ShareSheet::Item> expected { ShareSheet::Item::fromText(QStringLiteral("Share")) };
        if (!sharedUrl.isEmpty())
            expected.append(ShareSheet::Item::fromUrl(QUrl(sharedUrl)));
        QCOMPARE(ShareSheetRecorder::recorded().first(), expected);
    }

    // ---- Links in the body ------------------------------------------------------

    void tappedLink_data()
    {
        QTest::addColumn<QString>("selector");
        QTest::addColumn<QString>("handed"); // the URL handed to the system, or ""
        // http, https, mailto, tel and sms links are handed to the system. file, an own scheme and
        // ftp are dropped.
        QTest::newRow("http") << "#l_http"
                              << "http://example.org/a?x=1";
        QTest::newRow("https") << "#l_https"
                               << "https://example.org/b";
        QTest::newRow("mailto") << "#l_mailto"
                                << "mailto:info@example.org";
        QTest::newRow("tel") << "#l_tel"
                             << "tel:+982112345678";
        QTest::newRow("sms") << "#l_sms"
                             << "sms:+989121234567";
        QTest::newRow("file") << "#l_file" << QString();
        QTest::newRow("own scheme") << "#l_custom" << QString();
        QTest::newRow("ftp") << "#l_ftp" << QString();
    }

    // A tap hands the link to the system (or drops it) and the body stays.
    void tappedLink()
    {
        QFETCH(QString, selector);
        QFETCH(QString, handed);
        // The long post's body holds anchors with these ids.
        VC_ShowPost *screen = openRecord(longPost());
        WAIT_LOADED(screen);
        WAIT_PAINTED(screen);
        const QString html = screen->webview()->html();
        const QUrl shownUrl = screen->webview()->url();
        // The spy counts loads after the first one: a tapped link must not load anything into the
        // body.
        QSignalSpy finished(screen->webview(), &WebView::loadDidFinish);

        screen->webview()->tapElement(selector);
        if (!handed.isEmpty()) {
            QTRY_COMPARE_WITH_TIMEOUT(SystemUrlRecorder::recorded().size(), 1, SiteMs);
            QCOMPARE(SystemUrlRecorder::recorded().first(), QUrl(handed));
        }
        // A later tap on a link that is handed over has come through: the
        // first tap was decided by then.
        const QUrl probe(QStringLiteral("https://example.org/b"));
        // The probe tap's URL reaches the recorder after the first tap's outcome.
        screen->webview()->tapElement(QStringLiteral("#l_https"));
        // Expected: the first link's URL if it was handed, then the probe's.
        QList<QUrl> expected { probe };
        if (!handed.isEmpty())
            expected.prepend(QUrl(handed));
        QTRY_COMPARE_WITH_TIMEOUT(SystemUrlRecorder::recorded().size(), expected.size(), SiteMs);
        QCOMPARE(SystemUrlRecorder::recorded(), expected);
        // The page and its URL are unchanged, and no load finished after the taps.
        QCOMPARE(screen->webview()->html(), html);
        QCOMPARE(screen->webview()->url(), shownUrl);
        QCOMPARE(finished.size(), 0);
    }

    void navigationPolicy_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<bool>("handed");
        const int link = int(WebNavigationType::LinkClicked);
        QTest::newRow("tapped https") << QUrl(QStringLiteral("https://example.org/x")) << link << false << true;
        QTest::newRow("tapped SMS") << QUrl(QStringLiteral("sms:+98912")) << link << false << true;
        // Tapped links are never loaded in the view. Of these, https and sms go to the system,
        // while telprompt, file and javascript are dropped.
        QTest::newRow("tapped telprompt") << QUrl(QStringLiteral("telprompt:+98912")) << link << false << false;
        QTest::newRow("tapped file") << QUrl(QStringLiteral("file:///etc/passwd")) << link << false << false;
        QTest::newRow("tapped javascript") << QUrl(QStringLiteral("javascript:alert(1)")) << link << false << false;
        // Navigations that are not link taps, such as frame loads and forms, are allowed and
        // nothing is handed to the system.
        QTest::newRow("frame load") << QUrl(QStringLiteral("https://example.org/frame"))
                                    << int(WebNavigationType::Other) << true << false;
        QTest::newRow("form") << QUrl(QStringLiteral("https://example.org/f")) << int(WebNavigationType::FormSubmitted)
                              << true << false;
    }

    void navigationPolicy()
    {
        QFETCH(QUrl, url);
        QFETCH(int, type);
        QFETCH(bool, allowed);
        QFETCH(bool, handed);
        // Asked as the application asks: the body's web view asks its delegate.
        VC_ShowPost *screen = openRecord(QJsonObject { { QStringLiteral("id"), 34 } });
        WebViewDelegate *delegate = screen->webview()->delegate();
        QCOMPARE(delegate, static_cast<WebViewDelegate *>(screen));
        // Called on the delegate the web view holds, which is the screen itself.
        QCOMPARE(delegate->webViewShouldStartLoadWithRequest(screen->webview(), url, WebNavigationType(type)), allowed);
        QCOMPARE(SystemUrlRecorder::recorded(), handed ? QList<QUrl> { url } : QList<QUrl> {});
        // Only a dropped tap is logged, once, as "Link not opened".
        const bool dropped = type == int(WebNavigationType::LinkClicked) && !handed;
        QCOMPARE(LogRecorder::recorded().filter(QStringLiteral("Link not opened")).size(), dropped ? 1 : 0);
    }

    // ---- The body page ------------------------------------------------------------

    void pageText()
    {
        const QByteArray expected = fixtureBytes(QStringLiteral("page_webyekan.html"));
        // A body with "%%" and "%@" kept as written, and the visit paragraph for "12".
        QCOMPARE(PostBodyPage::postPage(QStringLiteral("WebYekan"), QStringLiteral("<p>50%% and %@</p>"),
                     PostBodyPage::visitParagraph(QStringLiteral("12")))
                     .toUtf8(),
            expected);

        // The screen writes the same page for font 1 and that body.
        setSettings({ { QStringLiteral("NUM_FMAIN"), 1 } });
        VC_ShowPost *screen = openRecord(QJsonObject { { QStringLiteral("id"), 31 },
            { QStringLiteral("Post_content"), QStringLiteral("<p>50%% and %@</p>") },
            { QStringLiteral("post_visit"), QStringLiteral("12") } });
        // The screen's page is byte for byte the page built directly.
        QCOMPARE(screen->webview()->html().toUtf8(), expected);
    }

    // Each font setting draws the screen's texts and the body in its own
    // bundled face (never the fallback), the default one with Persian digits.
    // With SITE_READER_SHOTS_DIR set, each is also written as a picture.
    void everyFontFamily_data()
    {
        // Each NUM_FMAIN value maps to the face that QFontInfo must report. 0 is the default.
        QTest::addColumn<int>("setting");
        QTest::addColumn<QString>("family");
        QTest::newRow("0: default") << 0 << QStringLiteral("IRANSansMobileFaNum-Light");
        QTest::newRow("1") << 1 << QStringLiteral("WebYekan");
        QTest::newRow("2") << 2 << QStringLiteral("BKoodakBold");
        QTest::newRow("3") << 3 << QStringLiteral("2--TrafficBold");
        QTest::newRow("4") << 4 << QStringLiteral("Nazanin");
    }
    void everyFontFamily()
    {
        QFETCH(int, setting);
        QFETCH(QString, family);
        // meta_like is given again, because setSettings replaces the whole list.
        setSettings({ { QStringLiteral("NUM_FMAIN"), setting }, { QStringLiteral("meta_like"), QStringLiteral("1") } });
        VC_ShowPost *screen = openRecord(longPost());
        WAIT_LOADED(screen);
        // QFontInfo reports the face actually resolved, so a fallback face would fail the check.
        QCOMPARE(QFontInfo(screen->lbl_title()->font()).family(), family);
        QCOMPARE(QFontInfo(screen->lblLike()->font()).family(), family);

        QVariant loaded;
        // document.fonts.check is false when the face is not available, so the result is then
        // "false". Otherwise it is the body's computed family, compared with its quotes removed.
        screen->webview()->runJavaScript(
            QStringLiteral("document.fonts.check('15px \"%1\"') && getComputedStyle(document.body).fontFamily")
                .arg(family),
            [&loaded](const QVariant &v) { loaded = v; });
        QTRY_VERIFY_WITH_TIMEOUT(loaded.isValid(), SiteMs);
        QCOMPARE(loaded.toString().remove(QLatin1Char('"')), family);

        const QString shots = qEnvironmentVariable("SITE_READER_SHOTS_DIR");
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            // Waits until the picture has been asked for before grabbing the window.
            QTRY_VERIFY_WITH_TIMEOUT(!pictureRequests().isEmpty(), SiteMs);
            m_nav->grab().save(QStringLiteral("%1/post-font-%2.png").arg(shots).arg(setting));
        }
    }

    void visitLine_data()
    {
        QTest::addColumn<QJsonValue>("setting"); // nothing: absent
        QTest::addColumn<QJsonValue>("visits"); // nothing: absent
        QTest::addColumn<bool>("line");
        QTest::addColumn<bool>("request");
        // An absent setting or a label keeps both the line and the request. An empty setting drops
        // both. An empty or missing count drops only the line.
        QTest::newRow("count, setting absent")
            << QJsonValue(QJsonValue::Undefined) << QJsonValue(QStringLiteral("12")) << true << true;
        QTest::newRow("count, setting a label")
            << QJsonValue(QStringLiteral("بازدید")) << QJsonValue(QStringLiteral("12")) << true << true;
        QTest::newRow("count, setting empty")
            << QJsonValue(QStringLiteral("")) << QJsonValue(QStringLiteral("12")) << false << false;
        QTest::newRow("empty count") << QJsonValue(QJsonValue::Undefined) << QJsonValue(QStringLiteral("")) << false
                                     << true;
        QTest::newRow("no count") << QJsonValue(QJsonValue::Undefined) << QJsonValue(QJsonValue::Undefined) << false
                                  << true;
    }

    void visitLine()
    {
        QFETCH(QJsonValue, setting);
        QFETCH(QJsonValue, visits);
        QFETCH(bool, line);
        QFETCH(bool, request);
        QList<QPair<QString, QJsonValue>> settings;
        if (!setting.isUndefined())
            settings.append({ QStringLiteral("txt_post_meta_visit"), setting });
        setSettings(settings);
        QJsonObject dic { { QStringLiteral("id"), 31 },
            { QStringLiteral("Post_content"), QStringLiteral("<p>x</p>") } };
        if (!visits.isUndefined())
            dic.insert(QStringLiteral("post_visit"), visits);
        VC_ShowPost *screen = openRecord(dic);
        // The text after the "<body> \n" marker: the body, the optional visit paragraph, then the
        // closing lines.
        const QString tail = screen->webview()->html().section(QStringLiteral("<body> \n"), 1);
        QCOMPARE(tail,
            QStringLiteral("<p>x</p>") + (line ? PostBodyPage::visitParagraph(QStringLiteral("12")) : QString())
                + QStringLiteral("</body> \n</html> \n"));
        if (request) {
            QTRY_COMPARE_WITH_TIMEOUT(siteRequests(QStringLiteral("post/visit")).size(), 1, SiteMs);
            // The visit carries only the post id, 31.
            QCOMPARE(inOf(QStringLiteral("post/visit"), 0), (QJsonObject { { QStringLiteral("post_id"), 31 } }));
        } else {
            EventQueue::drain(); // the visit goes out as the screen fills, or never
            QCOMPARE(sentTo(QStringLiteral("post/visit")), 0);
            QVERIFY(siteRequests(QStringLiteral("post/visit")).isEmpty());
        }
    }

    // ---- Lifetimes ------------------------------------------------------------------

    // A screen closed while its post is on the way gets nothing and fills
    // nothing; one closed while its body loads goes quietly too.
    void closedWithReplyInFlight()
    {
        // post/get answers are held until released, so the screen can be closed while its post is
        // on the way.
        m_net.route("POST", ApiRoute + QStringLiteral("post/get"), [](const Request &request) {
            FakeReply::Answer answer = postGet(request);
            answer.mode = FakeReply::Mode::Held;
            return answer;
        });
        QPointer<VC_ShowPost> screen = openId(12);
        QTRY_COMPARE_WITH_TIMEOUT(siteRequests(QStringLiteral("post/get")).size(), 1, SiteMs);
        // Popping without animation deletes the screen, as the QPointer turning null shows.
        m_nav->popViewController(false);
        QTRY_VERIFY(screen.isNull());
        // The same post request, then a release of every held answer. By the time this later one
        // answers, the closed screen's answer has had its turn, with no visit sent and no message
        // bar shown.
        waitForLaterReply(LInkMaker().getPostLink(),
            LInkMaker().getPostParms(0, 1, QString(), QJsonArray { 12 }, QJsonArray(), QJsonArray(), QString()));
        QCOMPARE(sentTo(QStringLiteral("post/visit")), 0);
        QVERIFY(siteRequests(QStringLiteral("post/visit")).isEmpty());
        QVERIFY(MessageBarRecorder::recorded().isEmpty());

        // The second half: a screen of a record, with a like request in flight, is closed while
        // its body loads.
        QPointer<VC_ShowPost> loading = openRecord(longPost());
        loading->clickLike(); // a like request in flight too
        m_nav->popViewController(false);
        QTRY_VERIFY(loading.isNull());
        QTRY_COMPARE_WITH_TIMEOUT(siteRequests(QStringLiteral("post/like")).size(), 1, SiteMs);
        // A like request of the same kind, answered after the one in flight. The stack is back to
        // its root with nothing pushed.
        waitForLaterReply(LInkMaker().getLikeURL(), LInkMaker().getLikeParms(0, 12));
        QCOMPARE(m_nav->viewControllers().size(), 1);
    }

private:
    QJsonObject fixture(const QString &name) const
    {
        QByteArray bytes = fixtureBytes(name);
        // "{{BASE}}" in the fixtures becomes the site root, so the picture URLs reach the fake
        // network.
        bytes.replace("{{BASE}}", Site.toUtf8());
        return QJsonDocument::fromJson(bytes).object();
    }
    QJsonObject longPost() const { return fixture(QStringLiteral("long_post.json")); }

    // The settings document with these values (and nothing else).
    void setSettings(const QList<QPair<QString, QJsonValue>> &values)
    {
        QJsonArray appSet;
        for (const auto &pair : values)
            appSet.append(
                QJsonObject { { QStringLiteral("name"), pair.first }, { QStringLiteral("value"), pair.second } });
        // CLR_ACTBG is always appended after the given values.
        appSet.append(QJsonObject { { QStringLiteral("name"), QStringLiteral("CLR_ACTBG") },
            { QStringLiteral("value"), QStringLiteral("#1565C0") } });
        // The stored setting_data key is removed first. The update then writes the new document.
        PrefSetting().WriteKey(QStringLiteral("setting_data"), QJsonValue(QJsonValue::Undefined));
        AppSetting().UpdateSetting(
            QString::fromUtf8(QJsonDocument(QJsonObject { { QStringLiteral("app_set"), appSet } }).toJson()));
    }

    // Makes the screen through the storyboard, as the app does. It sets both properties before the
    // push and loads the view, so the returned screen's fields exist.
    VC_ShowPost *open(const QVariant &dic, int postId)
    {
        ViewController *made
            = Storyboard::named(QStringLiteral("Main"))->instantiateViewController(QStringLiteral("VC_ShowPost"));
        auto *screen = qobject_cast<VC_ShowPost *>(made);
        // A screen that is not registered stops the whole run, since no case could go on.
        if (!screen)
            qFatal("VC_ShowPost is not registered");
        screen->setProperty("dic_post", dic);
        screen->setProperty("post_id", postId);
        m_nav->pushViewController(screen, false);
        screen->loadViewIfNeeded();
        return screen;
    }
    // The record form passes id −1, and the id form passes an undefined record.
    VC_ShowPost *openRecord(const QJsonObject &dic) { return open(QVariant::fromValue(dic), -1); }
    VC_ShowPost *openId(int postId) { return open(QVariant::fromValue(QJsonValue(QJsonValue::Undefined)), postId); }

    // Tries both the controls and the screen's click methods directly.
    void tapEverything(VC_ShowPost *screen)
    {
        screen->btnLike()->click();
        screen->btnFav()->click();
        screen->btn_comment()->click();
        screen->btn_share()->trigger();
        screen->clickLike();
        screen->clickFav();
        screen->clickShare();
        screen->clickComment();
    }

    // The requests the client sent to a route ("post/like"), as logged when
    // they went out.
    static int sentTo(const QString &route)
    {
        int sent = 0;
        for (const QString &line : LogRecorder::recorded()) {
            // Matches log lines that start with "Request-" and end in "/" plus the route.
            if (line.startsWith(QLatin1String("Request-")) && line.endsWith(QLatin1Char('/') + route))
                ++sent;
        }
        return sent;
    }

    // Sends a request of the same kind as one in flight, releases every
    // held answer and waits for its own: the earlier request's answer, given
    // before it, has had its turn by then.
    void waitForLaterReply(const QString &url, const QString &body)
    {
        // A separate fetcher whose delegate records its calls. It does not touch any screen.
        DelegateRecorder probe;
        GetData fetcher;
        fetcher.setGdata_delegate(&probe);
        const qsizetype before = m_net.requests().size();
        fetcher.getByPost(url, body);
        // Waits until the fake network has the new request before releasing held answers.
        QTRY_COMPARE(m_net.requests().size(), before + 1);
        m_net.releaseHeld();
        // The probe's delegate has been called once, within 10 s.
        QTRY_COMPARE_WITH_TIMEOUT(probe.calls.size(), 1, 10000);
    }

    // Whether the page has been painted, as an earlier question to it
    // answered; asks again.
    bool hasPainted(WebView *web)
    {
        // A new view gets a fresh flag. The callback holds its own shared flag, so an answer after
        // the view has changed writes only to the old flag.
        if (m_paintedView != web) {
            m_paintedView = web;
            m_painted = std::make_shared<bool>(false);
        }
        if (*m_painted)
            return true;
        // Each false return asks the page again. QTRY calls this until an answer sets the flag,
        // and once it is set it stays true.
        web->runJavaScript(QStringLiteral("performance.getEntriesByType('paint').length > 0"),
            [painted = m_painted](const QVariant &answer) { *painted = *painted || answer.toBool(); });
        return false;
    }

    // The requests sent to one of the site's post routes ("post/get",
    // "post/like", "post/visit"), oldest first.
    QList<Request> siteRequests(const QString &route) const
    {
        QList<Request> sent;
        for (const Request &request : m_net.requests()) {
            // Matched by the end of the path, so any site root fits.
            if (request.url.path().endsWith(QStringLiteral("/wp-json/zolvex/api/v1/") + route))
                sent.append(request);
        }
        return sent;
    }

    QList<Request> pictureRequests() const
    {
        QList<Request> sent;
        for (const Request &request : m_net.requests("GET")) {
            // Picture requests are the GETs whose path starts with "/pics/".
            if (request.url.path().startsWith(QLatin1String("/pics/")))
                sent.append(request);
        }
        return sent;
    }

    // The "in" object of the request at that index to the route, oldest first.
    QJsonObject inOf(const QString &route, int index) const { return ::inOf(siteRequests(route).at(index)); }

    // Recorders for system URLs, share sheets, message bars and the log, all read by the cases.
    TestEnvironment m_env { TestEnvironment::SystemUrls | TestEnvironment::ShareSheets | TestEnvironment::MessageBars
        | TestEnvironment::Log };
    // A reference to the environment's fake network, valid as long as m_env lives.
    FakeNetworkAccessManager &m_net = *m_env.network();
    // The view hasPainted last asked. A QPointer, so a deleted view reads as null and a new view
    // always gets a fresh flag.
    QPointer<WebView> m_paintedView;
    std::shared_ptr<bool> m_painted;
    // Made in initTestCase and deleted in cleanupTestCase.
    NavigationController *m_nav = nullptr;
};

static void prepareProcess()
{
    // Times are in UTC, and tzset makes the C library read the new TZ.
    qputenv("TZ", "UTC");
    tzset();
    // The body page reaches no host: what it links to (a picture in the body)
    // fails at once, as nothing here answers for the site.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
        qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " --host-resolver-rules=\"MAP * ~NOTFOUND\"");
}

WEB_ENGINE_TEST_MAIN_AFTER(TestShowPost, prepareProcess)

#include "tst_showpost.moc"
