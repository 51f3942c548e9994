// Site requests against the local sample site: the fetcher's success rules,
// bars and deliveries, and every builder's request as the site decodes it.

#include "support/DelegateRecorder.h"
#include "support/EventQueue.h"
#include "support/MessageBarRecorder.h"
#include "support/SampleSite.h"
#include "support/TestEnvironment.h"

#include "core/GetData.h"
#include "core/LInkMaker.h"
#include "core/ParseData.h"
#include "platform/network/CookieStore.h"
#include "platform/network/HttpTransfer.h"
#include "platform/network/ImageLoader.h"
#include "platform/network/NetworkAccess.h"
#include "platform/widgets/MessageBar.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkCookie>
#include <QtTest>

#include <functional>
#include <memory>

namespace
{

// Drives GetData fetchers against the local SampleSite and checks, through DelegateRecorder and
// MessageBarRecorder, what each request delivers and which bar it shows. initTestCase starts the
// site and points the service roots at it. init starts recording and empties the cookie jar, and
// cleanup restores the time-outs and resets the site, so each row starts with no cookies and
// default time-outs. Most tests set a site switch, send one request through run(), then compare
// the recorded calls, the bars and the site's request log. Each log entry is a JSON object with
// method, target, headers, route and the decoded "in". GetFailureBar is the bar every failed GET
// is expected to show, whatever the cause.
const MessageBar::Shown GetFailureBar { QStringLiteral("خطای اتصال"), QStringLiteral("اتصال به اینترنت را چک کنید"),
    QColor(Qt::red) };

// Builds the bar a failed POST is expected to show, with the HTTP status in its title:
// postFailureBar(404) puts 404 there, and a connection that ended with no answer uses 0, as in
// withoutDelegate and the drop rows.
MessageBar::Shown postFailureBar(int code)
{
    return { QStringLiteral("کد:%1").arg(code), QStringLiteral("خطا در اتصال به سرور"), QColor(Qt::red) };
}

// Finds a header in a site log entry by name, ignoring case. The first matching key in the
// object's order wins, and a header that is missing gives a null QString, which callers test with
// isEmpty.
QString header(const QJsonObject &entry, const QString &name)
{
    const QJsonObject headers = entry.value(QStringLiteral("headers")).toObject();
    for (auto it = headers.begin(); it != headers.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value().toString();
    return QString();
}

// One request of a builder: the route key the site files it under, the
// method, the URL and (for a POST) the body.
struct BuiltRequest {
    // Key passed to SampleSite::requestLog and printed in failure messages; it must match the key
    // the site files this URL under.
    QString route;
    // Chooses run(true, url, body) over run(false, url), and decides which failure bar the switch
    // test expects.
    bool post = false;
    QString url;
    // Form body for a POST; left empty for a GET, whose arguments ride in the URL query.
    QString body;
};

// Lists one request for each LInkMaker builder, with fixed sample arguments. The comment holds "&"
// and "+", and the upload a base64 string with "+", "/" and "=", so escaping is exercised under
// every switch. The geturl body is written by hand, not built. The list is rebuilt on each call,
// and everyBuilderUnderEverySwitch walks it twice: once to send and once to check that each route
// was logged.
QList<BuiltRequest> everyBuilderRequest()
{
    const LInkMaker m;
    return {
        { QStringLiteral("setting"), false, m.getSetting(), {} },
        { QStringLiteral("appost"), false, m.getAppost(), {} },
        { QStringLiteral("cats"), false, m.getCats(), {} },
        { QStringLiteral("gcomments"), false, m.getComments(12, 500, 0), {} },
        { QStringLiteral("scomments"), false,
            m.sendComments(QStringLiteral("a@b.co"), QStringLiteral("مریم"), QStringLiteral("عالی بود & +"),
                QStringLiteral("12"), QStringLiteral("0")),
            {} },
        { QStringLiteral("gpost"), false, m.getPost(15, 0), {} },
        { QStringLiteral("apost"), false, m.getPostByID(12), {} },
        { QStringLiteral("gpostcat"), false, m.getPostByCat(3, 15, 0), {} },
        { QStringLiteral("search"), false, m.getPostByPhrase(QStringLiteral("موسیقی")), {} },
        { QStringLiteral("get_ios_demo"), false, m.getDemoApps(), {} },
        { QStringLiteral("post/get"), true, m.getPostLink(),
            m.getPostParms(0, 15, QStringLiteral("سلام"), {}, QJsonArray { 3 }, {}, QStringLiteral("date")) },
        { QStringLiteral("post/like"), true, m.getLikeURL(), m.getLikeParms(1, 12) },
        { QStringLiteral("post/visit"), true, m.getVisitURL(), m.getAddvisitParms(12) },
        { QStringLiteral("upload"), true, m.getUploadImageURL(),
            m.getUploadImageParm(QStringLiteral("iVBORw0KGgo+/=")) },
        { QStringLiteral("geturl"), true, m.getTestUrl(), QStringLiteral("email=a%40b.co&app_key=K1") },
    };
}

} // namespace

// Qt Test class. Each private slot is a test, a slot ending in _data supplies rows to the slot of
// the same name, and init and cleanup run around every row.
class TestRequests : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all tests. A failed reset or start stops the whole case. The service roots
    // are then taken from the running site's base URL, the first with a trailing slash and the
    // second without.
    void initTestCase()
    {
        QVERIFY(m_env.reset());
        QVERIFY(m_site.start());
        m_env.setServiceRoots(m_site.baseUrl() + QStringLiteral("/"), m_site.baseUrl());
    }

    void init()
    {
        // Recording starts per row so the call and bar lists hold only that row's events. The jar
        // is emptied so a cookie from an earlier row, such as sample_session, can't reach the
        // site.
        m_env.startRecording();
        CookieStore::shared()->removeAll();
    }

    void cleanup()
    {
        m_env.stopRecording();
        // Undoes per-row network changes: resetting to 0 takes back the time-outs that
        // requestsThatNeverEnd sets.
        NetworkAccess::resetManager();
        NetworkAccess::setTransferTimeoutMs(0);
        NetworkAccess::setRequestDeadlineMs(0);
        // Tests set switches and never turn them off, so this reset is what keeps one row's switch
        // from reaching the next.
        m_site.reset();
    }

    void cleanupTestCase()
    {
        NetworkAccess::resetManager();
        m_site.stop();
    }

    // A GET succeeds on any HTTP answer: an error page is delivered as the
    // body, the status is readable, and no bar is shown.
    void getDeliversAnErrorPage()
    {
        // With "error" and 500 on the setting route, the site answers with an HTML error page.
        QVERIFY(m_site.setSwitch(QStringLiteral("setting"), QStringLiteral("error"), 500));
        // A GET still completes on this answer, with status 500.
        const auto calls = run(false, LInkMaker().getSetting());
        QCOMPARE(calls.size(), 1);
        QVERIFY(calls.first().completed);
        QCOMPARE(calls.first().status, 500);
        QVERIFY(calls.first().text.contains(QLatin1String("<html"), Qt::CaseInsensitive));
        // For a UTF-8 body, data and text hold the same bytes.
        QCOMPARE(calls.first().data, calls.first().text.toUtf8());
        // The page is not JSON, so parsing it gives undefined; the delivery itself does not reject
        // it.
        QVERIFY(ParseData().toDic(calls.first().text).isUndefined());
        QVERIFY(MessageBarRecorder::recorded().isEmpty());
    }

    void getEmptyBody()
    {
        // The "empty" switch makes the cats route answer 200 with no body.
        QVERIFY(m_site.setSwitch(QStringLiteral("cats"), QStringLiteral("empty")));
        const auto calls = run(false, LInkMaker().getCats());
        QCOMPARE(calls.size(), 1);
        QVERIFY(calls.first().completed);
        QCOMPARE(calls.first().status, 200);
        QVERIFY(calls.first().data.isEmpty());
        // An empty UTF-8 body decodes to empty but non-null text. That differs from the non-UTF-8
        // case below, where text is null, so callers can tell "no text" from "empty text" with
        // isNull.
        QVERIFY(!calls.first().text.isNull());
        QCOMPARE(calls.first().text, QString());
        QVERIFY(MessageBarRecorder::recorded().isEmpty());
    }

    // Bytes that are not UTF-8 arrive as data with no text, whatever the method.
    void bodyThatIsNotUtf8_data()
    {
        QTest::addColumn<bool>("post");
        QTest::newRow("GET") << false;
        QTest::newRow("POST") << true;
    }

    void bodyThatIsNotUtf8()
    {
        QFETCH(bool, post);
        // "*" switches every route, so one switch covers both the setting GET and the post/get
        // POST.
        QVERIFY(m_site.setSwitch(QStringLiteral("*"), QStringLiteral("binary")));
        const auto calls = post
            ? run(true, LInkMaker().getPostLink(), LInkMaker().getPostParms(0, 15, {}, {}, {}, {}, {}))
            : run(false, LInkMaker().getSetting());
        QCOMPARE(calls.size(), 1);
        QVERIFY(calls.first().completed);
        // The bytes 0xFF 0xFE are not valid UTF-8; they still arrive untouched as data.
        QCOMPARE(calls.first().data, QByteArray("\xFF\xFE"));
        // Null text marks the body that could not be decoded. The call still completes and no bar
        // is shown, for a POST answered 200 as well.
        QVERIFY(calls.first().text.isNull());
        QVERIFY(MessageBarRecorder::recorded().isEmpty());
    }

    // A POST succeeds only on 200; any other status shows "کد:<status>".
    void postStatus_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("201") << 201;
        QTest::newRow("204") << 204;
        // A 302 with no Location is not followed, so it counts as a plain non-200 answer.
        QTest::newRow("302 without a place") << 302;
        QTest::newRow("404") << 404;
        QTest::newRow("500") << 500;
    }

    // Unlike a GET, a POST answered with anything but 200 is delivered as not completed, with code
    // -1 and the HTTP status still readable. 201 and 204 fail too.
    void postStatus()
    {
        QFETCH(int, status);
        QVERIFY(m_site.setSwitch(QStringLiteral("post/like"), QStringLiteral("error"), status));
        const auto calls = run(true, LInkMaker().getLikeURL(), LInkMaker().getLikeParms(1, 12));
        QCOMPARE(calls.size(), 1);
        QVERIFY(!calls.first().completed);
        QCOMPARE(calls.first().code, -1);
        QCOMPARE(calls.first().status, status);
        // The bar's title carries that same status; for example, row 404 expects
        // postFailureBar(404).
        QCOMPARE(MessageBarRecorder::recorded(), QList<MessageBar::Shown> { postFailureBar(status) });
    }

    // The site reads the post-list body as a form: the "in" it decodes is
    // exactly the object built, whatever the reader typed.
    void postListAsTheSiteReadsIt()
    {
        // The typed text holds "&", "=", "+" and "%", each special in a form body, so any escaping
        // slip would split a field or change it.
        const QString typed = QStringLiteral("C++ & co = 100% سلام");
        const QString body
            = LInkMaker().getPostParms(0, 15, typed, {}, QJsonArray { 3, 7 }, {}, QStringLiteral("date"));
        const auto calls = run(true, LInkMaker().getPostLink(), body);
        QCOMPARE(calls.size(), 1);
        QVERIFY(calls.first().completed);
        QCOMPARE(calls.first().status, 200);
        // The site answers post/get with a JSON object holding a "post" array.
        QVERIFY(ParseData().toDic(calls.first().text).toObject().value(QStringLiteral("post")).isArray());

        const auto log = m_site.requestLog(QStringLiteral("post/get"));
        QCOMPARE(log.size(), 1);
        const QJsonObject entry = log.first();
        QCOMPARE(entry.value(QStringLiteral("method")).toString(), QStringLiteral("POST"));
        // Qt's HTTP stack merges the doubled slash of the URL on the wire.
        QVERIFY(entry.value(QStringLiteral("target"))
                    .toString()
                    .endsWith(QLatin1String("/wp-json/zolvex/api/v1/post/get")));
        QVERIFY(header(entry, QStringLiteral("Content-Type"))
                    .startsWith(QLatin1String("application/x-www-form-urlencoded")));
        // "in" is what the site decoded from the form body. Comparing the whole object shows that
        // no field was lost, added or split.
        const QJsonObject in = entry.value(QStringLiteral("in")).toObject();
        // The {} arguments given to getPostParms add no key at all, since the comparison covers
        // every field of the object.
        const QJsonObject expected { { QStringLiteral("filter"),
                                         QJsonObject { { QStringLiteral("search"), typed },
                                             { QStringLiteral("cat_id"), QJsonArray { 3, 7 } } } },
            { QStringLiteral("sort"), QStringLiteral("date") }, { QStringLiteral("page"), 0 },
            { QStringLiteral("count"), 15 } };
        QCOMPARE(in, expected);
        // Page must arrive as a JSON number, not as the text "0".
        QVERIFY(in.value(QStringLiteral("page")).isDouble());
    }

    // A comment typed with Persian words, spaces, line breaks, "&", "+", "="
    // and "%" reaches the site as exactly the typed text, on a GET.
    void commentAsTheSiteReadsIt()
    {
        // Persian text, a newline and the form-special characters, all in one comment.
        const QString typed = QStringLiteral("سلام، خیلی خوب بود!\nC++ & Qt = 100% +1");
        // The email holds "+", which a decoder would turn into a space if it were left unescaped.
        const QString url = LInkMaker().sendComments(
            QStringLiteral("a+b@c.co"), QStringLiteral("مریم رضایی"), typed, QStringLiteral("12"), QStringLiteral("0"));
        const auto calls = run(false, url);
        QCOMPARE(calls.size(), 1);
        QVERIFY(calls.first().completed);
        // The delivered call reports the exact URL the fetcher was given.
        QCOMPARE(calls.first().url, url);

        const auto log = m_site.requestLog(QStringLiteral("scomments"));
        QCOMPARE(log.size(), 1);
        const QJsonObject in = log.first().value(QStringLiteral("in")).toObject();
        QCOMPARE(in.value(QStringLiteral("comment_content")).toString(), typed);
        QCOMPARE(in.value(QStringLiteral("comment_author")).toString(), QStringLiteral("مریم رضایی"));
        QCOMPARE(in.value(QStringLiteral("comment_author_email")).toString(), QStringLiteral("a+b@c.co"));
        QCOMPARE(in.value(QStringLiteral("comment_post_id")).toString(), QStringLiteral("12"));
        // The query on the wire is the one built, escaped once.
        const QString target = log.first().value(QStringLiteral("target")).toString();
        // Compared from the "?" on, because the path part can differ on the wire where the doubled
        // slash is merged. Equal queries show the URL was sent as built, with no second round of
        // escaping.
        QCOMPARE(target.mid(target.indexOf(u'?')), url.mid(url.indexOf(u'?')));

        // The comment is read back through the comments request.
        const auto read = run(false, LInkMaker().getComments(12, 500, 0));
        QCOMPARE(read.size(), 1);
        QVERIFY(read.first().text.contains(QStringLiteral("C++ & Qt = 100% +1")));
    }

    void uploadAsTheSiteReadsIt()
    {
        // The base64 text holds "+", "/" and "=", all of which must be escaped in a form body; the
        // site must decode "base" back to the same string.
        const QString base64 = QStringLiteral("iVBORw0KGgoAAAANSUhEUgAA+/+/==");
        const auto calls = run(true, LInkMaker().getUploadImageURL(), LInkMaker().getUploadImageParm(base64));
        QCOMPARE(calls.size(), 1);
        const auto log = m_site.requestLog(QStringLiteral("upload"));
        QCOMPARE(log.size(), 1);
        QCOMPARE(log.first().value(QStringLiteral("in")).toObject().value(QStringLiteral("base")).toString(), base64);
    }

    void likeAndVisitKinds()
    {
        // getLikeParms(0, 12) shows up at the site as like 0 and post_id 12, so the first argument
        // is the like value and the second the post id.
        run(true, LInkMaker().getLikeURL(), LInkMaker().getLikeParms(0, 12));
        run(true, LInkMaker().getVisitURL(), LInkMaker().getAddvisitParms(12));
        // value(0) gives an empty object when nothing was logged, so a missing request fails the
        // comparison instead of crashing.
        const QJsonObject like
            = m_site.requestLog(QStringLiteral("post/like")).value(0).value(QStringLiteral("in")).toObject();
        const QJsonObject visit
            = m_site.requestLog(QStringLiteral("post/visit")).value(0).value(QStringLiteral("in")).toObject();
        QCOMPARE(like, (QJsonObject { { QStringLiteral("post_id"), 12 }, { QStringLiteral("like"), 0 } }));
        // Like must arrive as a number, not as text.
        QVERIFY(like.value(QStringLiteral("like")).isDouble());
        QCOMPARE(visit, (QJsonObject { { QStringLiteral("post_id"), 12 } }));
        QVERIFY(MessageBarRecorder::recorded().isEmpty());
    }

    // Two fetchers in flight each deliver once, to their own delegate, with
    // their own URL, the quicker one first.
    void twoFetchersInFlight()
    {
        // Only the setting route is delayed, so the appost request, though started second, answers
        // first.
        QVERIFY(m_site.setSwitch(QStringLiteral("setting"), QStringLiteral("delay"), 200, 400));
        GetData slow, quick;
        DelegateRecorder slowSeen, quickSeen;
        slowSeen.watch(&slow);
        quickSeen.watch(&quick);
        slow.setGdata_delegate(&slowSeen);
        quick.setGdata_delegate(&quickSeen);
        // order counts deliveries across both recorders; each "then" stores its delegate's place
        // in that count.
        int order = 0, slowAt = 0, quickAt = 0;
        slowSeen.then = [&](const DelegateRecorder::Call &) { slowAt = ++order; };
        quickSeen.then = [&](const DelegateRecorder::Call &) { quickAt = ++order; };
        slow.get(LInkMaker().getSetting());
        quick.get(LInkMaker().getAppost());

        // Waits until both have delivered. The drain then runs anything still queued, so a second
        // call from either fetcher would show in the counts below.
        QTRY_COMPARE(slowSeen.calls.size() + quickSeen.calls.size(), 2);
        EventQueue::drain();
        QCOMPARE(slowSeen.calls.size(), 1);
        QCOMPARE(quickSeen.calls.size(), 1);
        QCOMPARE(slowSeen.calls.first().url, LInkMaker().getSetting());
        QCOMPARE(quickSeen.calls.first().url, LInkMaker().getAppost());
        // Delegates are called on the main thread even when the replies arrive in another order.
        QVERIFY(slowSeen.calls.first().onMainThread && quickSeen.calls.first().onMainThread);
        QVERIFY(slowSeen.calls.first().completed && quickSeen.calls.first().completed);
        QCOMPARE(quickAt, 1);
        QCOMPARE(slowAt, 2);
    }

    // A fetcher with no delegate: success goes nowhere, failure shows its bar.
    void withoutDelegate()
    {
        // The weak_ptr watches the fetcher's life without keeping it alive. Once the block ends,
        // only whatever the request itself holds keeps the fetcher.
        std::weak_ptr<GetData> held;
        {
            auto fetcher = GetData::create();
            held = fetcher;
            // No delegate is set, so a success has nowhere to go and must show no bar.
            fetcher->getByPost(LInkMaker().getVisitURL(), LInkMaker().getAddvisitParms(12));
        }
        QTRY_COMPARE(m_site.requestLog(QStringLiteral("post/visit")).size(), 1);
        QTRY_VERIFY(held.expired()); // the request lets the fetcher go once it has delivered
        EventQueue::drain();
        QVERIFY(MessageBarRecorder::recorded().isEmpty());

        // "drop" makes the site close the connection with no answer.
        QVERIFY(m_site.setSwitch(QStringLiteral("post/visit"), QStringLiteral("drop")));
        std::weak_ptr<GetData> seen;
        {
            auto fetcher = GetData::create();
            seen = fetcher;
            fetcher->getByPost(LInkMaker().getVisitURL(), LInkMaker().getAddvisitParms(12));
        }
        // A dropped POST has no status, so its bar carries 0, and it is shown even with no
        // delegate.
        QTRY_COMPARE(MessageBarRecorder::recorded(), QList<MessageBar::Shown> { postFailureBar(0) });
        QTRY_VERIFY(seen.expired());
    }

    // A screen closed while its request is in flight gets nothing.
    void screenClosedBeforeTheReply()
    {
        QVERIFY(m_site.setSwitch(QStringLiteral("setting"), QStringLiteral("delay"), 200, 300));
        bool called = false;
        std::weak_ptr<GetData> seen;
        {
            // The delegate lives on the heap so it can be deleted while its request is still in
            // flight; the fetcher must not call it afterwards.
            auto *screen = new DelegateRecorder;
            screen->then = [&called](const DelegateRecorder::Call &) { called = true; };
            auto fetcher = GetData::create();
            seen = fetcher;
            fetcher->setGdata_delegate(screen);
            fetcher->get(LInkMaker().getSetting());
            delete screen;
        }
        // Long wait: the delayed reply has to finish before the fetcher is let go.
        QTRY_VERIFY_WITH_TIMEOUT(seen.expired(), 60000);
        QVERIFY(!called);
        // The request still reached the site; only the delivery was dropped.
        QCOMPARE(m_site.requestLog(QStringLiteral("setting")).size(), 1);
    }

    // The cookie the site sets on a GET goes with the next POST.
    void cookieFromGetGoesWithThePost()
    {
        // The setting GET is where the site sets its session cookie; the jar was emptied in init,
        // so this is the only cookie.
        QVERIFY(!run(false, LInkMaker().getSetting()).isEmpty());
        const QList<QNetworkCookie> cookies = CookieStore::shared()->cookies();
        QCOMPARE(cookies.size(), 1);
        QCOMPARE(cookies.first().name(), QByteArray("sample_session"));

        run(true, LInkMaker().getPostLink(), LInkMaker().getPostParms(0, 15, {}, {}, {}, {}, {}));
        const auto log = m_site.requestLog(QStringLiteral("post/get"));
        QCOMPARE(log.size(), 1);
        // The POST's Cookie header carries that exact cookie value.
        QVERIFY(header(log.first(), QStringLiteral("Cookie"))
                    .contains(QLatin1String("sample_session=") + QString::fromUtf8(cookies.first().value())));
    }

    // Every builder's request with each failure switch on: nothing crashes,
    // each request ends in exactly one call, and each failure shows its bar
    // exactly once.
    void everyBuilderUnderEverySwitch_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("status");
        // Rows with status 0 have no status of their own; setSwitch is given 500 for them.
        QTest::newRow("no switch") << "off" << 0;
        QTest::newRow("error 500") << "error" << 500;
        QTest::newRow("error 404") << "error" << 404;
        QTest::newRow("drop") << "drop" << 0;
        QTest::newRow("delay") << "delay" << 0;
        QTest::newRow("badjson") << "badjson" << 0;
        QTest::newRow("empty") << "empty" << 0;
        QTest::newRow("binary") << "binary" << 0;
    }

    void everyBuilderUnderEverySwitch()
    {
        QFETCH(QString, mode);
        QFETCH(int, status);
        // A status of 0 becomes 500, which only matters for the error rows. Delay rows pass 150 as
        // the extra argument, and all other rows pass 0.
        QVERIFY(m_site.setSwitch(
            QStringLiteral("*"), mode, status == 0 ? 500 : status, mode == QStringLiteral("delay") ? 150 : 0));
        const bool connectionFails = mode == QLatin1String("drop");

        for (const BuiltRequest &r : everyBuilderRequest()) {
            const QString row = r.route + QLatin1Char(' ') + mode;
            // Cleared before each request, so the bar check below sees only this request's bars.
            MessageBarRecorder::clearRecorded();
            const auto calls = r.post ? run(true, r.url, r.body) : run(false, r.url);
            QVERIFY2(calls.size() == 1, qPrintable(row));

            // Only a POST fails on "error", because a GET completes on any HTTP answer; "drop"
            // fails both. Under delay, badjson, empty and binary every request completes and shows
            // no bar.
            const bool postRefused = r.post && (connectionFails || mode == QLatin1String("error"));
            const bool fails = connectionFails || postRefused;
            QVERIFY2(calls.first().completed == !fails, qPrintable(row));
            if (!fails) {
                QVERIFY2(MessageBarRecorder::recorded().isEmpty(), qPrintable(row));
                continue;
            }
            QCOMPARE(calls.first().code, -1);
            // GET bars are the same for every cause. A POST bar names the status, or 0 for a
            // dropped connection; for example, post/like under "error 404" expects
            // postFailureBar(404).
            const MessageBar::Shown bar = !r.post ? GetFailureBar : postFailureBar(connectionFails ? 0 : status);
            QVERIFY2(MessageBarRecorder::recorded() == QList<MessageBar::Shown> { bar }, qPrintable(row));
        }
        // Every route was reached and filed under its key.
        if (!connectionFails) {
            for (const BuiltRequest &r : everyBuilderRequest())
                QVERIFY2(!m_site.requestLog(r.route).isEmpty(), qPrintable(r.route));
        }
    }

    // Redirects are followed within http and https only, and a loop ends.
    // Each hop carries the cookies of its own host: the site's session
    // cookie never reaches another host.
    void redirects_data()
    {
        QTest::addColumn<bool>("post");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("to"); // "{SITE}" and "{OTHER}": the site as 127.0.0.1 and as localhost
        QTest::addColumn<QString>("endsAt"); // the route that answers at last; "" when the request fails
        QTest::addColumn<bool>("cookieThere");

        // The like path with the doubled slash, as the builders produce it.
        const QString like = QStringLiteral("//wp-json/zolvex/api/v1/post/like");
        QTest::newRow("GET to another host") << false << 302 << "{OTHER}//?cats"
                                             << "cats" << false;
        QTest::newRow("GET within the site") << false << 301 << "{SITE}//?cats"
                                             << "cats" << true;
        QTest::newRow("GET, relative place") << false << 303 << "/?cats"
                                             << "cats" << true;
        QTest::newRow("POST 307 to another host")
            << true << 307 << QStringLiteral("{OTHER}") + like << QStringLiteral("post/like") << false;
        QTest::newRow("POST 308 within the site")
            << true << 308 << QStringLiteral("{SITE}") + like << QStringLiteral("post/like") << true;
        // A POST answered 302 goes on as a GET to the new place, without its body.
        QTest::newRow("POST 302 goes on as a GET") << true << 302 << "{OTHER}//?cats"
                                                   << "cats" << false;
        // A scheme other than http or https ends the request as a failure, and nothing further is
        // reached.
        QTest::newRow("GET to another scheme") << false << 302 << "ftp://127.0.0.1/x"
                                               << "" << false;
        QTest::newRow("POST to a local file") << true << 302 << "file:///etc/passwd"
                                              << "" << false;
        // The "self" rows keep redirecting. The request must fail within
        // HttpTransfer::MaxRedirects + 1 arrivals.
        QTest::newRow("GET loop") << false << 302 << "self"
                                  << "" << false;
        QTest::newRow("POST loop") << true << 307 << "self"
                                   << "" << false;
    }

    void redirects()
    {
        QFETCH(bool, post);
        QFETCH(int, status);
        QFETCH(QString, to);
        QFETCH(QString, endsAt);
        QFETCH(bool, cookieThere);
        const QString other = QStringLiteral("http://localhost:%1").arg(m_site.port());
        to.replace(QLatin1String("{SITE}"), m_site.baseUrl()).replace(QLatin1String("{OTHER}"), other);
        // Fetched first so the jar holds the site's session cookie before the redirect starts.
        QVERIFY(!run(false, LInkMaker().getSetting()).isEmpty()); // the site's session cookie
        QCOMPARE(CookieStore::shared()->cookies().size(), 1);
        // Cleared so the log starts with the first redirect hop.
        m_site.clearLog();

        // The target is percent-encoded into the query so its own ":", "/" and "?" stay part of
        // the "to" value; for example "/?cats" goes in as "%2F%3Fcats".
        const QString url = m_site.baseUrl()
            + QStringLiteral("/redirect?status=%1&to=%2")
                  .arg(status)
                  .arg(QString::fromLatin1(QUrl::toPercentEncoding(to)));
        const QString body = LInkMaker().getLikeParms(1, 12);
        const auto calls = post ? run(true, url, body) : run(false, url);
        QCOMPARE(calls.size(), 1);
        const auto log = m_site.requestLog();
        QVERIFY(!log.isEmpty());
        QCOMPARE(log.first().value(QStringLiteral("route")).toString(), QStringLiteral("redirect"));
        // The first hop goes to the site itself, so it must carry the session cookie.
        QVERIFY(header(log.first(), QStringLiteral("Cookie")).contains(QLatin1String("sample_session=")));

        if (endsAt.isEmpty()) {
            QVERIFY(!calls.first().completed);
            // A failed POST shows the redirect's status, such as 302 for the file row or 307 for
            // the POST loop; a failed GET shows the plain GET bar.
            QCOMPARE(MessageBarRecorder::recorded(),
                QList<MessageBar::Shown> { post ? postFailureBar(status) : GetFailureBar });
            // Every logged arrival is a redirect hop, so no other route was reached.
            QCOMPARE(m_site.requestLog(QStringLiteral("redirect")).size(), log.size()); // nothing else reached
            QVERIFY(log.size() <= HttpTransfer::MaxRedirects + 1);
            return;
        }
        QVERIFY(calls.first().completed);
        QCOMPARE(calls.first().status, 200);
        QVERIFY(MessageBarRecorder::recorded().isEmpty());
        // Exactly two arrivals: the redirect and the route that answered.
        QCOMPARE(log.size(), 2);
        const QJsonObject last = log.last();
        QCOMPARE(last.value(QStringLiteral("route")).toString(), endsAt);
        // The last hop has a cookie only when it stays on the site's host; no cookie exists for
        // localhost in this test.
        QCOMPARE(!header(last, QStringLiteral("Cookie")).isEmpty(), cookieThere);
        QVERIFY(!header(last, QStringLiteral("Cookie")).contains(QLatin1String("sample_session")) || cookieThere);
        // The Host header names localhost exactly when the target was the other host.
        QCOMPARE(header(last, QStringLiteral("Host")).startsWith(QLatin1String("localhost")), to.startsWith(other));
        // Only 307 and 308 keep the POST and its body; after a 301, 302 or 303 the hop is a GET.
        const bool keepsPost = post && (status == 307 || status == 308);
        QCOMPARE(last.value(QStringLiteral("method")).toString(),
            keepsPost ? QStringLiteral("POST") : QStringLiteral("GET"));
        if (keepsPost)
            QCOMPARE(last.value(QStringLiteral("body")).toString(), body);
    }

    // Pictures are fetched without cookies, on the site, on another host and
    // across a redirect, and the cookies of their answers are not kept.
    void picturesCarryNoCookies_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("picture");
        QTest::newRow("on the site") << "{SITE}/pics/3.png" << true;
        // The redirect target is encoded while it still holds {OTHER}, so the test later replaces
        // the encoded form of that placeholder.
        QTest::newRow("redirected to another host") << QStringLiteral("{SITE}/redirect?to=")
                + QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("{OTHER}/pics/4.png")))
                                                    << true;
        // Not a picture: this answer sets a cookie, which must not be stored, and loaded reports
        // false.
        QTest::newRow("an answer that sets a cookie") << "{OTHER}//?setting" << false;
    }

    void picturesCarryNoCookies()
    {
        QFETCH(QString, url);
        QFETCH(bool, picture);
        const QString other = QStringLiteral("http://localhost:%1").arg(m_site.port());
        url.replace(QLatin1String("{SITE}"), m_site.baseUrl());
        url.replace(QLatin1String("{OTHER}"), other);
        // Replaces the encoded placeholder with the encoded host, so the "to" value decodes to a
        // real URL.
        url.replace(QLatin1String("%7BOTHER%7D"), QString::fromLatin1(QUrl::toPercentEncoding(other)));
        QVERIFY(!run(false, LInkMaker().getSetting()).isEmpty());
        // A second cookie, this one for localhost, so fetches there would have a cookie to send if
        // pictures used the jar.
        QNetworkCookie elsewhere("other_session", "o1");
        elsewhere.setDomain(QStringLiteral("localhost"));
        elsewhere.setPath(QStringLiteral("/"));
        QVERIFY(CookieStore::shared()->insertCookie(elsewhere));
        const QList<QNetworkCookie> jar = CookieStore::shared()->cookies();
        QCOMPARE(jar.size(), 2);
        m_site.clearLog();
        // Both caches are emptied so the picture is fetched from the site rather than served from
        // memory or disk.
        ImageLoader::clearMemoryCache();
        ImageLoader::clearDiskCache();

        QLabel view;
        // The spy's second argument tells whether a picture was set on the view.
        QSignalSpy loaded(ImageLoader::instance(), &ImageLoader::loaded);
        ImageLoader::setImageWithURLString(&view, url);
        QVERIFY(loaded.wait(10000));
        QCOMPARE(loaded.first().at(1).toBool(), picture);
        QCOMPARE(!view.pixmap().isNull(), picture);

        const auto log = m_site.requestLog();
        QVERIFY(!log.isEmpty());
        for (const QJsonObject &entry : log)
            QVERIFY2(header(entry, QStringLiteral("Cookie")).isEmpty(),
                qPrintable(entry.value(QStringLiteral("target")).toString()));
        // Same count as before the fetch, so no cookie from a picture answer was stored.
        QCOMPARE(CookieStore::shared()->cookies().size(), jar.size());
    }

    // A request that changes something reaches the site once, even when the
    // site drops its connection without an answer (Qt's HTTP layer would send
    // it again). Ten runs each.
    void changingRequestArrivesOnce_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("post");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("body");
        const LInkMaker m;
        QTest::newRow("like") << "post/like" << true << m.getLikeURL() << m.getLikeParms(1, 12);
        QTest::newRow("visit") << "post/visit" << true << m.getVisitURL() << m.getAddvisitParms(12);
        QTest::newRow("post list") << "post/get" << true << m.getPostLink()
                                   << m.getPostParms(0, 15, {}, {}, {}, {}, {});
        // The comment is a GET, so its body column is empty and run ignores it.
        QTest::newRow("comment") << "scomments" << false
                                 << m.sendComments(QStringLiteral("a@b.co"), QStringLiteral("مریم"),
                                        QStringLiteral("سلام"), QStringLiteral("12"), QStringLiteral("0"))
                                 << QString();
    }

    void changingRequestArrivesOnce()
    {
        QFETCH(QString, route);
        QFETCH(bool, post);
        QFETCH(QString, url);
        QFETCH(QString, body);
        // The site drops the connection on this route in every run.
        QVERIFY(m_site.setSwitch(route, QStringLiteral("drop")));
        for (int i = 0; i < 10; ++i) {
            const QString row = QStringLiteral("run %1").arg(i + 1);
            // Cleared per run so the arrival count is this run's alone.
            m_site.clearLog();
            MessageBarRecorder::clearRecorded();
            const auto calls = run(post, url, body);
            QVERIFY2(calls.size() == 1 && !calls.first().completed, qPrintable(row));
            QVERIFY2(MessageBarRecorder::recorded().size() == 1, qPrintable(row));
            const int arrivals = int(m_site.requestLog(route).size());
            // One arrival per run: the request was not sent again after the connection was
            // dropped.
            QVERIFY2(arrivals == 1, qPrintable(row + QStringLiteral(": %1 arrivals").arg(arrivals)));
        }
        // Without the switch the same request goes through, once.
        QVERIFY(m_site.setSwitch(route, QStringLiteral("off")));
        m_site.clearLog();
        const auto calls = run(post, url, body);
        QVERIFY(calls.size() == 1 && calls.first().completed);
        QCOMPARE(m_site.requestLog(route).size(), 1);
    }

    // A site that accepts and never answers fails at the transfer time-out;
    // one that trickles its answer, which restarts that time-out with each
    // byte, fails at the request's deadline. Both take the failure path.
    void requestsThatNeverEnd_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("post");
        QTest::addColumn<int>("transferMs");
        QTest::addColumn<int>("deadlineMs");
        QTest::addColumn<int>("failsAfterMs");
        QTest::addColumn<int>("barCode"); // POST: the status on the bar
        // Silent rows have no deadline, so only the 600 ms transfer time-out can end them.
        QTest::newRow("silent, GET") << "delay" << false << 600 << 0 << 600 << 0;
        QTest::newRow("silent, POST") << "delay" << true << 600 << 0 << 600 << 0;
        // In trickle rows each byte restarts the 1000 ms transfer time-out, so the 1500 ms
        // deadline is what ends them.
        QTest::newRow("trickle, GET") << "trickle" << false << 1000 << 1500 << 1500 << 0;
        // A trickling POST has already received its 200 status, so its bar carries 200; a silent
        // POST has none and carries 0.
        QTest::newRow("trickle, POST") << "trickle" << true << 1000 << 1500 << 1500 << 200;
    }

    void requestsThatNeverEnd()
    {
        QFETCH(QString, mode);
        QFETCH(bool, post);
        QFETCH(int, transferMs);
        QFETCH(int, deadlineMs);
        QFETCH(int, failsAfterMs);
        QFETCH(int, barCode);
        // Restored to 0 in cleanup.
        NetworkAccess::setTransferTimeoutMs(transferMs);
        NetworkAccess::setRequestDeadlineMs(deadlineMs);
        const QString route = post ? QStringLiteral("post/get") : QStringLiteral("setting");
        QVERIFY(m_site.setSwitch(route, mode, 500, mode == QLatin1String("delay") ? 8000 : 100));

        QElapsedTimer clock;
        clock.start();
        const auto calls = post
            ? run(true, LInkMaker().getPostLink(), LInkMaker().getPostParms(0, 15, {}, {}, {}, {}, {}))
            : run(false, LInkMaker().getSetting());
        const qint64 elapsed = clock.elapsed();
        QCOMPARE(calls.size(), 1);
        QVERIFY(!calls.first().completed);
        QCOMPARE(calls.first().code, -1);
        // Never before its time-out (timers do not fire early); how much
        // later depends on the machine's load, so the upper bound only
        // tells these time-outs from the defaults (a minute without a byte,
        // three minutes in all).
        QVERIFY2(elapsed >= failsAfterMs * 9 / 10 && elapsed < NetworkAccess::TransferTimeoutMs / 2,
            qPrintable(QString::number(elapsed)));
        QCOMPARE(MessageBarRecorder::recorded(),
            QList<MessageBar::Shown> { post ? postFailureBar(barCode) : GetFailureBar });
        // The request arrived once, with no resend after the time-out.
        QCOMPARE(m_site.requestLog(route).size(), 1);
    }

    // A 200 answer whose body breaks off is no answer: nothing half-read is
    // delivered.
    void bodyThatBreaksOff_data()
    {
        QTest::addColumn<bool>("post");
        QTest::newRow("GET") << false;
        QTest::newRow("POST") << true;
    }

    void bodyThatBreaksOff()
    {
        QFETCH(bool, post);
        // "cut" makes the site send a 200 answer and then stop partway through the body.
        QVERIFY(m_site.setSwitch(QStringLiteral("*"), QStringLiteral("cut")));
        const auto calls = post
            ? run(true, LInkMaker().getPostLink(), LInkMaker().getPostParms(0, 15, {}, {}, {}, {}, {}))
            : run(false, LInkMaker().getSetting());
        QCOMPARE(calls.size(), 1);
        QVERIFY(!calls.first().completed);
        QCOMPARE(calls.first().code, -1);
        // A POST names the status of the answer that broke off.
        QCOMPARE(
            MessageBarRecorder::recorded(), QList<MessageBar::Shown> { post ? postFailureBar(200) : GetFailureBar });
    }

private:
    // Runs one request on a fresh fetcher and waits for its call, and for
    // what was queued after it, so that a second call would show.
    QList<DelegateRecorder::Call> run(bool post, const QString &url, const QString &body = QString())
    {
        // A fresh fetcher and recorder on the stack for every call, so no delegate or state
        // carries from one request to the next; both die on return.
        GetData fetcher;
        DelegateRecorder recorder;
        recorder.watch(&fetcher);
        fetcher.setGdata_delegate(&recorder);
        post ? fetcher.getByPost(url, body) : fetcher.get(url);
        // On a time-out the warning names the URL and the empty list is returned, and the caller
        // then fails on calls.size().
        if (!QTest::qWaitFor([&] { return !recorder.calls.isEmpty(); }, 10000))
            qWarning("no call for %s", qPrintable(url));
        // Runs what was queued after the first call, so a duplicate delivery would land in calls.
        EventQueue::drain();
        return recorder.calls;
    }

    // Built with the MessageBars option; the bars are read back through MessageBarRecorder while
    // recording is on.
    TestEnvironment m_env { TestEnvironment::MessageBars };
    SampleSite m_site;
};

// QTEST_MAIN supplies main(), and the moc include is needed because this Q_OBJECT class is
// declared in a .cpp file.
QTEST_MAIN(TestRequests)
#include "tst_requests.moc"
