/*
 * Tests how GetData sends GET and POST requests, reports failures to its delegate and to a message
 * bar, logs each request with secrets masked and long values cut, and handles the lifetime of
 * fetchers and delegates. Around each case, TestEnvironment records log lines and message bars,
 * and DelegateRecorder keeps one entry per delegate call. Cases use a fake network or real closed
 * loopback ports. Non-web URLs and refused connections must both end in exactly one failure,
 * delivered later from the event loop and never from inside the request call.
 */
#include "support/DelegateRecorder.h"
#include "support/EventQueue.h"
#include "support/FakeNetworkAccessManager.h"
#include "support/LogRecorder.h"
#include "support/MessageBarRecorder.h"
#include "support/TestEnvironment.h"

#include "core/GetData.h"
#include "core/LInkMaker.h"
#include "core/LogMask.h"
#include "platform/network/NetworkAccess.h"
#include "platform/system/PlatformLog.h"
#include "platform/widgets/MessageBar.h"

#include <QTcpServer>
#include <QtTest>

#include <memory>

namespace
{

// The bar every GET failure is expected to show; unlike the POST bar, it carries no code.
const MessageBar::Shown GetFailureBar { QStringLiteral("خطای اتصال"), QStringLiteral("اتصال به اینترنت را چک کنید"),
    QColor(Qt::red) };

// Builds the POST failure bar by putting the code into the title's placeholder; the cases pass 0
// because no HTTP status ever arrived.
MessageBar::Shown postFailureBar(int code)
{
    return { QStringLiteral("کد:%1").arg(code), QStringLiteral("خطا در اتصال به سرور"), QColor(Qt::red) };
}

// A loopback port on which nothing listens.
int closedPort()
{
    // Opening a listening socket gets the system to pick a free loopback port, whose number is
    // then read.
    QTcpServer server;
    // If listening fails, the fallback is port 1.
    if (!server.listen(QHostAddress::LocalHost))
        return 1;
    const int port = server.serverPort();
    // The port is closed again at once, so a later connection to it is refused instead of
    // answered.
    server.close();
    return port;
}

} // namespace

// Cases run with recording on, so each one checks only the log lines and bars its own requests
// produce.
class TestGetData : public QObject
{
    Q_OBJECT

private slots:
    // Recording restarts before each case and stops after it, so nothing from one case is counted
    // in the next.
    void init() { m_env.startRecording(); }
    void cleanup() { m_env.stopRecording(); }

    // Anything but an http or https URL takes the no-answer path, later,
    // from the event loop.
    void onlyWebUrlsAreFetched_data()
    {
        // Each row gives the method and a URL that is not an http or https address with a host.
        QTest::addColumn<bool>("post");
        QTest::addColumn<QString>("url");
        // "N/A" is the root LInkMaker gives in test mode when no base URL is stored, as the
        // link-maker tests show.
        QTest::newRow("GET, no demo site chosen") << false << "N/A/?setting";
        QTest::newRow("GET, local file") << false << "file:///etc/hostname";
        QTest::newRow("GET, other scheme") << false << "ftp://127.0.0.1/x";
        QTest::newRow("GET, no host") << false << "http:///?setting";
        QTest::newRow("GET, empty") << false << "";
        QTest::newRow("POST, no demo site chosen") << true << "N/A//wp-json/zolvex/api/v1/post/get";
        QTest::newRow("POST, local file") << true << "file:///etc/passwd";
        // Only POST is tried with a space, which is left unescaped; the test expects it to be
        // turned away like the other rows.
        QTest::newRow("POST, unescaped space") << true << "http://127.0.0.1/a b";
    }

    void onlyWebUrlsAreFetched()
    {
        QFETCH(bool, post);
        QFETCH(QString, url);
        GetData fetcher;
        DelegateRecorder recorder;
        recorder.watch(&fetcher);
        fetcher.setGdata_delegate(&recorder);
        if (post)
            fetcher.getByPost(url, QStringLiteral("in=%7B%7D"));
        else
            fetcher.get(url);
        // URL() already holds the requested text right after the call, before any answer arrives.
        QCOMPARE(fetcher.URL(), url);
        // A delegate must never be called from inside get or getByPost, so a caller can finish its
        // own set-up after starting the request.
        QVERIFY(recorder.calls.isEmpty()); // never from within the call
        QVERIFY(MessageBarRecorder::recorded().isEmpty());

        // QTRY_COMPARE runs the event loop until the deferred failure arrives, then checks that it
        // came exactly once.
        QTRY_COMPARE(recorder.calls.size(), 1);
        const auto call = recorder.calls.first();
        // This is what a failure looks like to the delegate: not completed, code -1, and status 0,
        // meaning no HTTP answer was read.
        QVERIFY(!call.completed);
        QCOMPARE(call.code, -1);
        QCOMPARE(call.url, url);
        QCOMPARE(call.status, 0);
        // Exactly one bar, chosen by method: POST shows code 0 and GET shows the fixed connection
        // bar.
        QCOMPARE(MessageBarRecorder::recorded(), QList<MessageBar::Shown> { post ? postFailureBar(0) : GetFailureBar });
        QVERIFY(LogRecorder::recorded().contains(QStringLiteral("Response is Nil")));
    }

    void closedPortShowsTheBarOfItsMethod_data()
    {
        QTest::addColumn<bool>("post");
        QTest::newRow("GET") << false;
        QTest::newRow("POST") << true;
    }

    void closedPortShowsTheBarOfItsMethod()
    {
        QFETCH(bool, post);
        // A real network is used so that the refused connection comes from the system rather than
        // from a fake.
        m_env.useRealNetwork(); // a real closed port
        // The double slash matches the "//?setting" form that LInkMaker builds from a root ending
        // in "/".
        const QString url = QStringLiteral("http://127.0.0.1:%1//?setting").arg(closedPort());
        GetData fetcher;
        DelegateRecorder recorder;
        recorder.watch(&fetcher);
        fetcher.setGdata_delegate(&recorder);
        // For POST, the body is the form that getAddvisitParms builds, an "in" field holding
        // {"post_id":3}.
        post ? fetcher.getByPost(url, LInkMaker().getAddvisitParms(3)) : fetcher.get(url);

        QTRY_COMPARE(recorder.calls.size(), 1);
        QCOMPARE(recorder.calls.first().code, -1);
        QCOMPARE(recorder.calls.first().status, 0); // no answer arrived
        // The delegate is called on the main thread even though the failure comes from the network
        // layer.
        QVERIFY(recorder.calls.first().onMainThread);
        QCOMPARE(recorder.calls.first().url, url);
        QCOMPARE(MessageBarRecorder::recorded(), QList<MessageBar::Shown> { post ? postFailureBar(0) : GetFailureBar });
        // The missing response is logged once per failed request, never twice.
        QCOMPARE(LogRecorder::recorded().count(QStringLiteral("Response is Nil")), 1);
    }

    // Request lines are written at once, during the call; only the bars are waited for.
    void requestLogLines()
    {
        GetData fetcher;
        // The body holds a login name and a password field, so the log can be checked for which of
        // the two is kept.
        const QString body = LInkMaker::inBody(QStringLiteral(R"({"log":"reza","user_pass":"s3cr&t"})"));
        fetcher.getByPost(QStringLiteral("N/A//zolvex/login"), body);
        fetcher.get(QStringLiteral("N/A/?setting"));
        const QStringList lines = LogRecorder::recorded();
        // A POST logs two lines, its URL and then its parameters; a GET logs a single URL line.
        QCOMPARE(lines.value(0), QStringLiteral("Request-POST-URL = N/A//zolvex/login"));
        QVERIFY(lines.value(1).startsWith(QLatin1String("Request-POST-Parms = in=")));
        QVERIFY(lines.value(1).contains(QLatin1String("reza")));
        // The password value is masked in the logged parameters, while the login name stays
        // readable.
        QVERIFY(!lines.value(1).contains(QLatin1String("s3cr")));
        QCOMPARE(lines.value(2), QStringLiteral("Request-GET-URL = N/A/?setting"));
        // Both requests fail later. Waiting for both bars stops their deliveries from running into
        // the next case.
        QTRY_COMPARE(MessageBarRecorder::recorded().size(), 2);
    }

    void maskSecrets_data()
    {
        // Each row gives the input text and the exact masked text expected back.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked");
        QTest::newRow("nothing secret") << "in=%7B%22a%22%3A1%7D"
                                        << "in=%7B%22a%22%3A1%7D";
        // The "&" inside the raw JSON value does not split a form field, so the whole value is
        // masked.
        QTest::newRow("raw JSON body") << R"(in={"uname":"a","pass":"x&y","n":2})"
                                       << R"(in={"uname":"a","pass":"***","n":2})";
        // Key matching ignores case, whitespace is kept as written, and a number under a secret
        // key becomes the quoted "***".
        QTest::newRow("raw pretty JSON, any case") << "in={\n    \"Password\": \"p\\\"q\",\n    \"old_pass\": 1234\n}"
                                                   << "in={\n    \"Password\": \"***\",\n    \"old_pass\": \"***\"\n}";
        // An encoded body is decoded, masked and encoded again, so the result equals inBody of the
        // masked JSON.
        QTest::newRow("encoded body") << LInkMaker::inBody(QStringLiteral(R"({"user_pass":"سلام","mail":"a@b"})"))
                                      << LInkMaker::inBody(QStringLiteral(R"({"user_pass":"***","mail":"a@b"})"));
        // The "in" value of a GET query gets the same treatment, encoded again with inValue.
        QTest::newRow("GET URL") << QStringLiteral("http://s//?zaff_changepass&in=")
                + LInkMaker::inValue(QStringLiteral(R"({"new_pass":"n","id":"7"})"))
                                 << QStringLiteral("http://s//?zaff_changepass&in=")
                + LInkMaker::inValue(QStringLiteral(R"({"new_pass":"***","id":"7"})"));
        // In a plain form, only the value of the password field is replaced.
        QTest::newRow("form field") << "email=a%40b&password=hunter2&app_key=k"
                                    << "email=a%40b&password=***&app_key=k";
        QTest::newRow("no query") << "http://s//?setting"
                                  << "http://s//?setting";
        QTest::newRow("nested object") << R"(in={"user":{"name":"a","user_pass":"x"},"n":1})"
                                       << R"(in={"user":{"name":"a","user_pass":"***"},"n":1})";
        // Keys are checked at any depth, including inside objects in arrays; an object value under
        // a secret key collapses to "***".
        QTest::newRow("objects in an array") << R"(in={"users":[{"pass":"a"},{"n":2,"Pass":{"x":1}}]})"
                                             << R"(in={"users":[{"pass":"***"},{"n":2,"Pass":"***"}]})";
        // The whole value under a secret key is replaced, however deeply it nests. The "}" inside
        // a string must not end the value early, and the spaces around ":" survive.
        QTest::newRow("object and array under a secret key, whole")
            << "{\"passwords\": {\"old\": \"a\", \"new\": [\"b\", \"}\"]}, \"pass\" : [1, [2]], \"id\": 7}"
            << "{\"passwords\": \"***\", \"pass\" : \"***\", \"id\": 7}";
        QTest::newRow("escaped key names") << "{\"pa\\u0073s\":\"x\",\"my\\\"pass\\\\\":\"y\",\"a\":\"b\"}"
                                           << "{\"pa\\u0073s\":\"***\",\"my\\\"pass\\\\\":\"***\",\"a\":\"b\"}";
        // The value ends only at its first unescaped quote; "pass" appearing as the value of "b"
        // is left alone.
        QTest::newRow("value with quotes and braces") << "{\"pass\":\"a\\\"},{\\\\\",\"b\":\"pass\"}"
                                                      << "{\"pass\":\"***\",\"b\":\"pass\"}";
        // Strings that stand as values or as array items are never taken for keys.
        QTest::newRow("a text that says pass is no key") << R"({"note":"pass","list":["pass", "x"]})"
                                                         << R"({"note":"pass","list":["pass", "x"]})";
        // In cut-off JSON, the unfinished secret value is masked and given a closing quote, but
        // the missing braces are not added.
        QTest::newRow("broken JSON") << "in={\"a\":{\"old_pass\":\"abc"
                                     << "in={\"a\":{\"old_pass\":\"***\"";
        QTest::newRow("GET URL, nested and escaped") << QStringLiteral("http://s//?x&in=")
                + LInkMaker::inValue(QStringLiteral("{\"user\":{\"pa\\u0073sword\":\"n\",\"id\":\"7\"}}"))
                                                     << QStringLiteral("http://s//?x&in=")
                + LInkMaker::inValue(QStringLiteral("{\"user\":{\"pa\\u0073sword\":\"***\",\"id\":\"7\"}}"));
        // Everything in the authority up to its last "@" is masked, port and path kept: the user
        // information may itself contain an "@".
        QTest::newRow("user information") << "http://reza:s3cr@t@site.example:8080//?setting"
                                          << "http://***@site.example:8080//?setting";
        // Everything after "#" is masked.
        QTest::newRow("fragment") << "https://s/a?x=1#token=abc"
                                  << "https://s/a?x=1#***";
        QTest::newRow("both, no query") << "http://u@s/page#f"
                                        << "http://***@s/page#***";
        // An "@" in the query is not user information, so the URL comes back unchanged.
        QTest::newRow("at sign in the query") << "http://s//?in=a%40b&m=a@b.co"
                                              << "http://s//?in=a%40b&m=a@b.co";
    }

    void maskSecrets()
    {
        QFETCH(QString, text);
        QFETCH(QString, masked);
        // maskSecrets is static and needs no fetcher.
        QCOMPARE(GetData::maskSecrets(text), masked);
    }

    // A logged parameter longer than the limit is cut, with a marker of its
    // full length; secrets stay masked and short parameters whole.
    void longParametersAreCut_data()
    {
        QTest::addColumn<bool>("post");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("logged");

        // A large upload body. Its logged form is "in=", then the first MaxLoggedValue characters
        // of the value, then a marker giving the value's length, which is the body size minus 3.
        const QString base64 = QString(12800, u'Q');
        const QString upload = LInkMaker().getUploadImageParm(base64);
        QTest::newRow("upload body") << true << upload
                                     << QStringLiteral("Request-POST-Parms = ")
                + upload.left(3 + LogMask::MaxLoggedValue) + QStringLiteral("…[%1 chars]").arg(upload.size() - 3);
        // The secret is masked and the 500-character note is cut with "…[500 chars]", while "id"
        // stays whole. Cutting is done field by field, not over the whole body.
        const QString secretAndLong
            = QStringLiteral("password=hunter2&note=") + QString(500, u'n') + QStringLiteral("&id=7");
        QTest::newRow("form body, secret and long field") << true << secretAndLong
                                                          << QStringLiteral("Request-POST-Parms = password=***&note=")
                + QString(LogMask::MaxLoggedValue, u'n') + QStringLiteral("…[500 chars]&id=7");
        // The cut never splits a percent escape.
        const QString escaped = QString(LogMask::MaxLoggedValue - 1, u'a') + QStringLiteral("%7B");
        // MaxLoggedValue-1 letters are followed by "%7B". A cut at MaxLoggedValue would fall just
        // after the "%", so it backs off to before the escape. The marker counts the raw length,
        // MaxLoggedValue+2.
        QTest::newRow("GET URL, long query value") << false << QStringLiteral("N/A/?x&in=") + escaped
                                                   << QStringLiteral("Request-GET-URL = N/A/?x&in=")
                + QString(LogMask::MaxLoggedValue - 1, u'a') + QStringLiteral("…[%1 chars]").arg(escaped.size());
        // A value of exactly MaxLoggedValue characters is logged whole and gets no marker, so the
        // limit is inclusive.
        const QString atLimit = QStringLiteral("in=") + QString(LogMask::MaxLoggedValue, u'z');
        QTest::newRow("at the limit, whole") << true << atLimit << QStringLiteral("Request-POST-Parms = ") + atLimit;
    }

    void longParametersAreCut()
    {
        QFETCH(bool, post);
        QFETCH(QString, text);
        QFETCH(QString, logged);
        GetData fetcher;
        if (post)
            fetcher.getByPost(QStringLiteral("N/A//?zolvex_upload_base64"), text);
        else
            fetcher.get(text);
        // The line is checked at once, since logging happens during the call.
        QVERIFY(LogRecorder::recorded().contains(logged));
        // Waiting for the bar lets the deferred failure finish inside this case.
        QTRY_COMPARE(MessageBarRecorder::recorded().size(), 1);
    }

    // A screen destroyed before its reply receives nothing; the failure is
    // still shown.
    void destroyedScreenGetsNothing()
    {
        GetData fetcher;
        auto *screen = new DelegateRecorder;
        bool called = false;
        // then records whether the callback ever ran.
        screen->then = [&called](const DelegateRecorder::Call &) { called = true; };
        fetcher.setGdata_delegate(screen);
        fetcher.get(QStringLiteral("N/A/?setting"));
        delete screen;
        // Deleting the delegate clears the fetcher's pointer to it, so a delivery later on finds
        // no delegate.
        QCOMPARE(fetcher.gdata_delegate(), nullptr);
        // The bar is shown even with no delegate left.
        QTRY_COMPARE(MessageBarRecorder::recorded().size(), 1);
        QVERIFY(!called);
    }

    // A fetcher destroyed with its requests in flight delivers nothing and
    // shows nothing.
    void destroyedFetcherCancels_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("in flight") << QStringLiteral("http://site.test//?setting");
        QTest::newRow("not a web URL") << QStringLiteral("N/A/?setting");
    }

    void destroyedFetcherCancels()
    {
        QFETCH(QString, url);
        // A fresh fake network, so no routes or replies are left over from earlier cases.
        m_env.resetNetwork();
        FakeNetworkAccessManager &net = *m_env.network(); // answers every request, unless cancelled
        // This proves the fetcher will reach the fake, because NetworkAccess hands out that same
        // manager.
        QCOMPARE(NetworkAccess::manager(), static_cast<QNetworkAccessManager *>(&net));
        // Every request gets an answer of "{}", so any delivery that arrived would be seen by the
        // checks below.
        net.route(QByteArray(), QStringLiteral("*"), FakeNetworkAccessManager::bytes("{}"));
        DelegateRecorder recorder;
        auto *owner = new QObject;
        // The owner is the fetcher's QObject parent, so deleting the owner also deletes the
        // fetcher, with both requests still open.
        auto *fetcher = new GetData(owner);
        fetcher->setGdata_delegate(&recorder);
        fetcher->get(url);
        fetcher->getByPost(url, QStringLiteral("in=%7B%7D"));
        delete owner;
        QVERIFY(net.settle());
        // Posted events are drained so that any deferred failure delivery would have run before
        // the checks.
        EventQueue::drain();
        // Neither the in-flight reply nor the deferred non-web failure reaches the delegate or
        // shows a bar.
        QVERIFY(recorder.calls.isEmpty());
        QVERIFY(MessageBarRecorder::recorded().isEmpty());
    }

    // Fire and forget: the caller keeps neither the fetcher nor the delegate;
    // the request keeps both until delivery and lets them go after it.
    void requestKeepsAnUnheldDelegate()
    {
        m_env.useRealNetwork(); // a real closed port
        std::weak_ptr<GetData> fetcherSeen;
        std::weak_ptr<PlainRecorder> delegateSeen;
        QList<int> errors;
        {
            // The delegate and the fetcher are held only by shared pointers inside this scope, and
            // weak pointers watch them.
            auto delegate = std::make_shared<PlainRecorder>();
            delegateSeen = delegate;
            // GetData::create gives a shared pointer, which the request can keep a strong hold on.
            auto fetcher = GetData::create();
            fetcherSeen = fetcher;
            fetcher->setGdata_delegate(delegate);
            fetcher->getByPost(QStringLiteral("http://127.0.0.1:%1//wp-json/zolvex/api/v1/post/like").arg(closedPort()),
                LInkMaker().getLikeParms(1, 12));
        }
        // Both still live after the scope ends, so the open request must hold them.
        QVERIFY(!fetcherSeen.expired());
        QVERIFY(!delegateSeen.expired());
        QTRY_COMPARE(MessageBarRecorder::recorded().size(), 1);
        QCOMPARE(MessageBarRecorder::recorded().first(), postFailureBar(0));
        // Release can come after delivery, on a later turn of the event loop, so this waits for
        // it.
        QTRY_VERIFY(fetcherSeen.expired());
        // The delegate is released together with the fetcher.
        QVERIFY(delegateSeen.expired());
    }

    void unheldDelegateReceivesItsCall()
    {
        // Here the test keeps the delegate and drops only the fetcher.
        auto delegate = std::make_shared<PlainRecorder>();
        {
            auto fetcher = GetData::create();
            fetcher->setGdata_delegate(delegate);
            fetcher->get(QStringLiteral("file:///etc/hostname"));
        }
        // The file URL takes the no-answer path, so the single error is -1.
        QTRY_COMPARE(delegate->errors, QList<int> { -1 });
        // After delivery, only the test still holds the delegate.
        QTRY_COMPARE(delegate.use_count(), 1L);
    }

    void withoutDelegateFailureStillShows()
    {
        std::weak_ptr<GetData> seen;
        {
            // No delegate is set, so the message bar is the only sign of the failure.
            auto fetcher = GetData::create();
            seen = fetcher;
            fetcher->getByPost(
                QStringLiteral("N/A//wp-json/zolvex/api/v1/post/visit"), LInkMaker().getAddvisitParms(4));
        }
        QTRY_COMPARE(MessageBarRecorder::recorded(), QList<MessageBar::Shown> { postFailureBar(0) });
        // The fetcher is still freed once it has delivered.
        QTRY_VERIFY(seen.expired());
    }

    // The next request may start from inside the callback of the previous
    // one; each callback reads the URL of the request that answered.
    void nextRequestFromTheCallback()
    {
        GetData fetcher;
        DelegateRecorder recorder;
        recorder.watch(&fetcher);
        fetcher.setGdata_delegate(&recorder);
        const QString first = QStringLiteral("N/A/?setting");
        const QString second = QStringLiteral("N/A/?appost");
        // The callback starts the second request from inside the first one's delivery.
        recorder.then = [&](const DelegateRecorder::Call &c) {
            if (c.url == first)
                fetcher.get(second);
        };
        fetcher.get(first);
        // Each request is delivered once and in order, with no extra call from starting the second
        // one inside the first.
        QTRY_COMPARE(recorder.calls.size(), 2);
        QCOMPARE(recorder.calls.at(0).url, first);
        QCOMPARE(recorder.calls.at(1).url, second);
        // URL() ends on the most recent request, while each delivery carried its own URL.
        QCOMPARE(fetcher.URL(), second);
    }

private:
    // The fake network is installed by the cases that use it; the others
    // talk to real closed loopback ports.
    TestEnvironment m_env { TestEnvironment::Log | TestEnvironment::MessageBars };
};

QTEST_MAIN(TestGetData)
#include "tst_getdata.moc"
