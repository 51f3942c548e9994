// The web view over the real web engine, against a small HTTP server on the
// loopback. The engine is slow to start: every case shares one process.
#include "support/LocalHttpServer.h"
#include "support/WebEngineTestMain.h"
#include "support/WebViewProbe.h"

#include "platform/network/CookieStore.h"
#include "platform/network/WebCookieBridge.h"
#include "platform/web/WebView.h"
#include "platform/web/WebViewDelegate.h"

#include <QApplication>
#include <QDesktopServices>
#include <QImage>
#include <QNetworkCookie>
#include <QPointer>
#include <QSignalSpy>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QtTest>

#include <functional>
#include <memory>

namespace
{
constexpr int EngineStartMs = 60000; // the first page starts the engine
constexpr int LoadMs = 20000;
} // namespace

// A shown view with the delegate, showing html (its first finished load).
#define VIEW_WITH_HTML(view, delegate, html)                                                                           \
    auto view = shownView(delegate);                                                                                   \
    view->loadHtml(html);                                                                                              \
    QTRY_COMPARE_WITH_TIMEOUT((delegate).finished, 1, EngineStartMs)

class RecordingDelegate : public QObject, public WebViewDelegate
{
    Q_OBJECT
public:
    struct Ask {
        QUrl url;
        WebNavigationType type;
    };
    QList<Ask> asks;
    int finished = 0;
    QList<int> heightsAtFinish;
    QStringList failures;
    std::function<bool(const QUrl &, WebNavigationType)> answer;

    bool webViewShouldStartLoadWithRequest(WebView *, const QUrl &url, WebNavigationType type) override
    {
        asks << Ask { url, type };
        return answer ? answer(url, type) : true;
    }
    void webViewDidFinishLoad(WebView *webView) override
    {
        ++finished;
        heightsAtFinish << webView->contentHeight();
    }
    void webViewDidFailLoadWithError(WebView *, const QString &error) override { failures << error; }
};

// Stands in for the desktop's handlers of mail, phone and message links.
class DesktopOpener : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

class TestWebView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void htmlTextIsNotANavigation_data();
    void htmlTextIsNotANavigation();
    void tappedLinkAsksWithTypeZero_data();
    void tappedLinkAsksWithTypeZero();
    void navigationKinds();
    void onlyWebUrlsLoad_data();
    void onlyWebUrlsLoad();
    void tappedLinksOfOtherSchemesAreAskedButNeverLoaded_data();
    void tappedLinksOfOtherSchemesAreAskedButNeverLoaded();
    void cookiesJoinTheSharedStore();
    void requestOptions();
    void rendersOffscreen();
    void transparentWhenNotOpaque();
    void scrollingSwitch_data();
    void scrollingSwitch();
    void linkForAnotherWindowOpensHere();
    void withoutUserInteractionTapsPassThrough();
    void goneDelegateIsNotCalled();
    void contentThatGrowsLaterIsMeasuredAgain();
    void contentChangedBeforeItsFirstFrameIsMeasuredWhenShown();

private:
    // A shown web view of 400 x 400 with the delegate.
    std::unique_ptr<WebView> shownView(RecordingDelegate &delegate);

    // Its url() as a QUrl.
    QUrl url(const QByteArray &target) const { return QUrl(m_server.url(QString::fromLatin1(target))); }

    LocalHttpServer m_server;
    DesktopOpener m_desktop;
    QUrl m_initialCookieUrl;
};

void TestWebView::initTestCase()
{
    QVERIFY(m_server.start());
    using Answer = LocalHttpServer::Answer;
    const auto page = [](const QByteArray &body) { return Answer::html("<html><body>" + body + "</body></html>"); };
    m_server.route(QStringLiteral("/target"), page("target"));
    m_server.route(QStringLiteral("/blank"), page("blank"));
    m_server.route(QStringLiteral("/echo"), page("echo"));
    m_server.route(
        QStringLiteral("/form"), page("<form id=f action='/submitted' method='get'><input name=q value='a'></form>"));
    m_server.route(QStringLiteral("/submitted"), page("submitted"));
    m_server.route(
        QStringLiteral("/redirect"), Answer::html({}, 302).withHeader("Location", "/target?close_webview=1"));
    m_server.route(QStringLiteral("/set-cookie"),
        page("<script>document.cookie='jscookie=fromScript; path=/';</script>")
            .withHeader("Set-Cookie", "pagecookie=fromPage; Path=/"));
    m_server.setFailure(QStringLiteral("/hang"), { .mode = LocalHttpServer::Failure::Silent });

    // A cookie the application already holds when its first web view is made.
    CookieStore::shared()->removeAll();
    QNetworkCookie early("earlycookie", "beforeTheEngine");
    early.setDomain(QStringLiteral("127.0.0.1"));
    early.setPath(QStringLiteral("/"));
    CookieStore::shared()->putCookie(early);

    for (const char *scheme : { "mailto", "tel", "sms", "file" })
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_desktop, "open");
}

void TestWebView::cleanupTestCase()
{
    for (const char *scheme : { "mailto", "tel", "sms", "file" })
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

std::unique_ptr<WebView> TestWebView::shownView(RecordingDelegate &delegate)
{
    auto view = std::make_unique<WebView>();
    view->setDelegate(&delegate);
    view->resize(400, 400);
    view->show();
    return view;
}

void TestWebView::htmlTextIsNotANavigation_data()
{
    QTest::addColumn<int>("blockHeight");
    QTest::newRow("taller than the view") << 2400;
    QTest::newRow("shorter than the view") << 100;
}

void TestWebView::htmlTextIsNotANavigation()
{
    QFETCH(int, blockHeight);
    // The text mentions a close marker and holds Persian; it is shown as it is,
    // without being taken for a navigation.
    const QString html = QStringLiteral("<html><head><style>body{margin:8px;direction:rtl}</style></head><body>"
                                        "<p id=t>سلام دنیا close_webview</p>"
                                        "<div style='height:%1px'></div></body></html>")
                             .arg(blockHeight);
    RecordingDelegate delegate;
    VIEW_WITH_HTML(view, delegate, html);
    QVERIFY(delegate.asks.isEmpty());
    QVERIFY(delegate.failures.isEmpty());
    QCOMPARE(view->html(), html);

    // The content height is the content's, not the view's.
    QCOMPARE(delegate.heightsAtFinish.value(0), view->contentHeight());
    QVERIFY2(view->contentHeight() >= blockHeight + 16, qPrintable(QString::number(view->contentHeight())));
    QVERIFY2(view->contentHeight() < blockHeight + 100, qPrintable(QString::number(view->contentHeight())));

    QVariant text;
    view->runJavaScript(QStringLiteral("document.getElementById('t').textContent + '|' + document.characterSet"),
        [&text](const QVariant &v) { text = v; });
    QTRY_VERIFY_WITH_TIMEOUT(text.isValid(), LoadMs);
    QCOMPARE(text.toString(), QStringLiteral("سلام دنیا close_webview|UTF-8"));

    QVERIFY(WebViewProbe::caughtUp(&*view));
    QCOMPARE(delegate.finished, 1);
    QVERIFY(delegate.asks.isEmpty());
}

void TestWebView::tappedLinkAsksWithTypeZero_data()
{
    QTest::addColumn<bool>("allow");
    QTest::newRow("refused") << false;
    QTest::newRow("allowed") << true;
}

void TestWebView::tappedLinkAsksWithTypeZero()
{
    QFETCH(bool, allow);
    const QUrl target = url("/target?from=" + QByteArray(allow ? "allowed" : "refused"));
    RecordingDelegate delegate;
    delegate.answer = [allow](const QUrl &, WebNavigationType) { return allow; };
    VIEW_WITH_HTML(
        view, delegate, QStringLiteral("<html><body><a id=l href='%1'>link</a></body></html>").arg(target.toString()));
    const QUrl page = view->url();
    const qsizetype served = m_server.requests(QStringLiteral("/target")).size();

    view->runJavaScript(QStringLiteral("document.getElementById('l').click()"));
    QTRY_COMPARE_WITH_TIMEOUT(delegate.asks.size(), 1, LoadMs);
    QCOMPARE(delegate.asks[0].url, target);
    QCOMPARE(delegate.asks[0].type, WebNavigationType::LinkClicked);

    if (allow) {
        QTRY_COMPARE_WITH_TIMEOUT(delegate.finished, 2, LoadMs);
        QCOMPARE(view->url(), target);
        QCOMPARE(m_server.requests(QStringLiteral("/target")).size(), served + 1);
    } else {
        QVERIFY(WebViewProbe::caughtUp(&*view));
        QCOMPARE(delegate.finished, 1);
        QCOMPARE(view->url(), page);
        QCOMPARE(m_server.requests(QStringLiteral("/target")).size(), served);
    }
    QVERIFY2(delegate.failures.isEmpty(), qPrintable(delegate.failures.join(QStringLiteral(", "))));
    QCOMPARE(delegate.asks.size(), 1);
}

void TestWebView::navigationKinds()
{
    RecordingDelegate delegate;
    WebView view;
    view.setDelegate(&delegate);
    view.resize(400, 400);
    view.show();

    // A requested load is asked as Other, and so is each redirect on its way.
    view.loadRequest(url("/redirect"));
    QTRY_COMPARE_WITH_TIMEOUT(delegate.finished, 1, EngineStartMs);
    QCOMPARE(delegate.asks.size(), 2);
    QCOMPARE(delegate.asks[0].url, url("/redirect"));
    QCOMPARE(delegate.asks[0].type, WebNavigationType::Other);
    QCOMPARE(delegate.asks[1].url, url("/target?close_webview=1"));
    QCOMPARE(delegate.asks[1].type, WebNavigationType::Other);

    view.loadRequest(url("/form"));
    QTRY_COMPARE_WITH_TIMEOUT(delegate.finished, 2, LoadMs);
    view.runJavaScript(QStringLiteral("document.getElementById('f').submit()"));
    QTRY_COMPARE_WITH_TIMEOUT(delegate.finished, 3, LoadMs);
    QCOMPARE(delegate.asks.last().url, url("/submitted?q=a"));
    QCOMPARE(delegate.asks.last().type, WebNavigationType::FormSubmitted);

    view.engineView()->triggerPageAction(QWebEnginePage::Reload);
    QTRY_COMPARE_WITH_TIMEOUT(delegate.finished, 4, LoadMs);
    QCOMPARE(delegate.asks.last().type, WebNavigationType::Reload);

    view.engineView()->triggerPageAction(QWebEnginePage::Back);
    QTRY_COMPARE_WITH_TIMEOUT(delegate.finished, 5, LoadMs);
    QCOMPARE(delegate.asks.last().url, view.url());
    QCOMPARE(delegate.asks.last().type, WebNavigationType::BackForward);
    QCOMPARE(delegate.asks.size(), 6);
    QVERIFY(delegate.failures.isEmpty());
}

void TestWebView::onlyWebUrlsLoad_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::newRow("file") << QUrl(QStringLiteral("file:///etc/hostname"));
    QTest::newRow("ftp") << QUrl(QStringLiteral("ftp://127.0.0.1/x"));
    QTest::newRow("mailto") << QUrl(QStringLiteral("mailto:a@example.com"));
    QTest::newRow("javascript") << QUrl(QStringLiteral("javascript:alert(1)"));
    QTest::newRow("data") << QUrl(QStringLiteral("data:text/html,<b>hi</b>"));
    QTest::newRow("about") << QUrl(QStringLiteral("about:blank"));
    QTest::newRow("the view's own scheme") << QUrl(QStringLiteral("sitereader-html:1"));
    QTest::newRow("http without host") << QUrl(QStringLiteral("http:///x"));
    QTest::newRow("relative") << QUrl(QStringLiteral("/target"));
    QTest::newRow("invalid") << QUrl(QStringLiteral("http://exa mple.com/"), QUrl::StrictMode);
}

void TestWebView::onlyWebUrlsLoad()
{
    QFETCH(QUrl, url);
    RecordingDelegate delegate;
    VIEW_WITH_HTML(view, delegate, QStringLiteral("<html><body>before</body></html>"));
    const QUrl page = view->url();

    view->loadRequest(url);
    QVERIFY(delegate.failures.isEmpty()); // told once the caller has returned
    QTRY_COMPARE_WITH_TIMEOUT(delegate.failures.size(), 1, LoadMs);
    QCOMPARE(delegate.failures[0], QStringLiteral("unsupported URL"));
    QCOMPARE(view->requestedUrl(), url);
    QVERIFY(WebViewProbe::caughtUp(&*view));
    QVERIFY(delegate.asks.isEmpty());
    QCOMPARE(delegate.finished, 1);
    QCOMPARE(delegate.failures.size(), 1);
    QCOMPARE(view->url(), page);
    QVERIFY(m_desktop.opened.isEmpty());
}

void TestWebView::tappedLinksOfOtherSchemesAreAskedButNeverLoaded_data()
{
    QTest::addColumn<QString>("href");
    QTest::addColumn<bool>("asked");
    QTest::newRow("mailto") << QStringLiteral("mailto:a@example.com") << true;
    QTest::newRow("tel") << QStringLiteral("tel:+989121234567") << true;
    QTest::newRow("sms") << QStringLiteral("sms:09121234567&body=x") << true;
    // The engine itself stops a page's link to a local file.
    QTest::newRow("file") << QStringLiteral("file:///etc/hostname") << false;
}

void TestWebView::tappedLinksOfOtherSchemesAreAskedButNeverLoaded()
{
    // A real tap (the engine hands such links on only after a user's gesture).
    QFETCH(QString, href);
    QFETCH(bool, asked);
    RecordingDelegate delegate; // allows everything
    // A second link, tapped afterwards, is asked about once the engine has
    // dealt with the first tap.
    const QUrl probe(QStringLiteral("mailto:probe@example.com"));
    VIEW_WITH_HTML(view, delegate,
        QStringLiteral("<html><body style='margin:0'><a id=l href='%1' "
                       "style='display:block;width:200px;height:60px'>link</a>"
                       "<a id=probe href='%2' style='display:block;width:200px;height:60px'>probe</a></body></html>")
            .arg(href, probe.toString()));
    const QUrl page = view->url();
    if (!asked)
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("Not allowed to load local resource")));
    view->tapElement(QStringLiteral("#l"));
    if (asked) {
        QTRY_COMPARE_WITH_TIMEOUT(delegate.asks.size(), 1, LoadMs);
        QCOMPARE(delegate.asks[0].url, QUrl(href));
        QCOMPARE(delegate.asks[0].type, WebNavigationType::LinkClicked);
    }
    view->tapElement(QStringLiteral("#probe"));
    QTRY_VERIFY_WITH_TIMEOUT(!delegate.asks.isEmpty() && delegate.asks.last().url == probe, LoadMs);
    QVERIFY(WebViewProbe::caughtUp(&*view));
    QCOMPARE(delegate.asks.size(), asked ? 2 : 1);
    QCOMPARE(view->url(), page);
    QCOMPARE(delegate.finished, 1);
    QVERIFY2(delegate.failures.isEmpty(), qPrintable(delegate.failures.join(QStringLiteral(", "))));
    QVERIFY(m_desktop.opened.isEmpty()); // the engine did not hand it to the desktop either
}

void TestWebView::cookiesJoinTheSharedStore()
{
    CookieStore *shared = CookieStore::shared();
    const auto named = [shared](const QByteArray &name) {
        QList<QNetworkCookie> found;
        for (const QNetworkCookie &c : shared->cookies()) {
            if (c.name() == name)
                found << c;
        }
        return found;
    };
    const auto lastCookieHeader = [this] { return m_server.requests(QStringLiteral("/echo")).last().header("cookie"); };

    RecordingDelegate delegate;
    WebView view;
    view.setDelegate(&delegate);
    view.resize(400, 400);
    view.show();

    // Held before the first web view was made: sent with the first request.
    view.loadRequest(url("/echo"));
    QTRY_COMPARE_WITH_TIMEOUT(delegate.finished, 1, EngineStartMs);
    QVERIFY2(lastCookieHeader().contains("earlycookie=beforeTheEngine"), lastCookieHeader().constData());

    // Set by a page (a header and a script): in the shared store, once each.
    view.loadRequest(url("/set-cookie"));
    QTRY_COMPARE_WITH_TIMEOUT(delegate.finished, 2, LoadMs);
    QTRY_COMPARE_WITH_TIMEOUT(named("pagecookie").size(), 1, LoadMs);
    QTRY_COMPARE_WITH_TIMEOUT(named("jscookie").size(), 1, LoadMs);
    QCOMPARE(named("pagecookie")[0].value(), QByteArray("fromPage"));
    QCOMPARE(named("pagecookie")[0].domain(), QStringLiteral("127.0.0.1"));
    QCOMPARE(named("jscookie")[0].value(), QByteArray("fromScript"));

    // The stores bridge through the engine's own cookie channel, which
    // reports its changes in order. A cookie set in the engine now has
    // reached the shared store once every report sent before it has been
    // taken: after the bridge's own changes have been confirmed, two such
    // probes in turn let a change bounced once (and the engine's report of
    // it) show itself, however late the engine runs.
    const auto bridge = WebView::sharedProfile()->findChild<WebCookieBridge *>();
    QVERIFY(bridge);
    int probes = 0;
    const auto engineCaughtUp = [&] {
        if (!QTest::qWaitFor([&] { return !bridge->hasPendingChanges(); }, LoadMs))
            return false;
        for (int i = 0; i < 2; ++i) {
            const QByteArray name = "probe" + QByteArray::number(++probes);
            QNetworkCookie probe(name, "x");
            probe.setDomain(QStringLiteral("127.0.0.1"));
            probe.setPath(QStringLiteral("/"));
            WebView::sharedProfile()->cookieStore()->setCookie(probe, url("/"));
            if (!QTest::qWaitFor([&] { return named(name).size() == 1; }, LoadMs))
                return false;
        }
        return true;
    };
    const auto withoutProbes = [](const QSignalSpy &spy) {
        int count = 0;
        for (const QList<QVariant> &args : spy)
            count += !args.at(0).value<QNetworkCookie>().name().startsWith("probe");
        return count;
    };

    // Nothing bounces between the stores.
    QSignalSpy added(shared, &CookieStore::cookieAdded);
    QSignalSpy removed(shared, &CookieStore::cookieRemoved);
    QVERIFY(engineCaughtUp());
    QCOMPARE(withoutProbes(added), 0);
    QCOMPARE(withoutProbes(removed), 0);

    // Put into the shared store: sent with the view's next request.
    QNetworkCookie app("appcookie", "fromApp");
    app.setDomain(QStringLiteral("127.0.0.1"));
    app.setPath(QStringLiteral("/"));
    shared->putCookie(app);
    view.loadRequest(url("/echo"));
    QTRY_COMPARE_WITH_TIMEOUT(delegate.finished, 3, LoadMs);
    QByteArray header = lastCookieHeader();
    QVERIFY2(header.contains("appcookie=fromApp"), header.constData());
    QVERIFY2(header.contains("pagecookie=fromPage"), header.constData());

    // Replaced, then removed, in the shared store: so in the engine.
    app.setValue("second");
    shared->putCookie(app);
    view.loadRequest(url("/echo"));
    QTRY_COMPARE_WITH_TIMEOUT(delegate.finished, 4, LoadMs);
    header = lastCookieHeader();
    QCOMPARE(header.count("appcookie="), 1);
    QVERIFY2(header.contains("appcookie=second"), header.constData());
    QCOMPARE(named("appcookie").size(), 1);
    QCOMPARE(named("appcookie")[0].value(), QByteArray("second"));

    shared->deleteCookie(app);
    view.loadRequest(url("/echo"));
    QTRY_COMPARE_WITH_TIMEOUT(delegate.finished, 5, LoadMs);
    QVERIFY2(!lastCookieHeader().contains("appcookie"), lastCookieHeader().constData());

    // Emptied and restored at once (as when cookies are reloaded): the
    // engine's reports of the removal must not undo the restore.
    const QList<QNetworkCookie> all = shared->cookies();
    shared->removeAll();
    for (const QNetworkCookie &c : all)
        shared->putCookie(c);
    QVERIFY(engineCaughtUp());
    QCOMPARE(named("pagecookie").size(), 1);
    view.loadRequest(url("/echo"));
    QTRY_COMPARE_WITH_TIMEOUT(delegate.finished, 6, LoadMs);
    QVERIFY2(lastCookieHeader().contains("pagecookie=fromPage"), lastCookieHeader().constData());

    // Removed by a page: gone from the shared store.
    view.runJavaScript(QStringLiteral("document.cookie='jscookie=; expires=Thu, 01 Jan 1970 00:00:00 GMT; path=/'"));
    QTRY_COMPARE_WITH_TIMEOUT(named("jscookie").size(), 0, LoadMs);
    QCOMPARE(named("pagecookie").size(), 1);
    QVERIFY(delegate.failures.isEmpty());
}

void TestWebView::requestOptions()
{
    RecordingDelegate delegate;
    WebView view;
    view.setDelegate(&delegate);
    view.resize(400, 400);
    view.show();

    view.loadRequest(url("/echo?fresh"), WebView::CachePolicy::ReloadIgnoringCache);
    QTRY_COMPARE_WITH_TIMEOUT(delegate.finished, 1, EngineStartMs);
    QCOMPARE(m_server.requests(QStringLiteral("/echo")).last().header("cache-control"), QByteArray("no-cache"));

    // A page that never answers is stopped at the timeout and reported once.
    view.loadRequest(url("/hang"), WebView::CachePolicy::UseProtocolCache, 700);
    QTRY_COMPARE_WITH_TIMEOUT(delegate.failures.size(), 1, LoadMs);
    QCOMPARE(delegate.failures[0], QStringLiteral("timed out"));
    QVERIFY(WebViewProbe::caughtUp(&view));
    QCOMPARE(delegate.failures.size(), 1);
    QCOMPARE(delegate.finished, 1);
}

// Content that grows after the load (a picture or a font that came late):
// the height is measured again and told, once per change, and a page that
// stays as it is is not measured over and over.
void TestWebView::contentThatGrowsLaterIsMeasuredAgain()
{
    const QString html
        = QStringLiteral("<html><body style='margin:0'><div id=b style='height:300px'></div></body></html>");
    RecordingDelegate delegate;
    VIEW_WITH_HTML(view, delegate, html);
    QSignalSpy told(&*view, &WebView::contentHeightChanged);
    QCOMPARE(delegate.heightsAtFinish.value(0), 300);
    QVERIFY(WebViewProbe::caughtUp(&*view));
    QCOMPARE(told.size(), 0);
    view->runJavaScript(QStringLiteral("document.getElementById('b').style.height = '900px';"));
    QTRY_COMPARE_WITH_TIMEOUT(view->contentHeight(), 900, LoadMs);
    QVERIFY(WebViewProbe::caughtUp(&*view));
    QCOMPARE(told.size(), 1);
    QCOMPARE(told.first().first().toInt(), 900);
    QCOMPARE(delegate.finished, 1);
}

// A page loaded in a view not shown yet draws no frame: its size watch has
// not looked at it when it changes. Shown, the view measures it again.
void TestWebView::contentChangedBeforeItsFirstFrameIsMeasuredWhenShown()
{
    RecordingDelegate delegate;
    auto view = std::make_unique<WebView>();
    view->setDelegate(&delegate);
    view->resize(400, 400);
    view->loadHtml(QStringLiteral("<html><body style='margin:0'><div id=b style='height:300px'></div></body></html>"));
    QTRY_COMPARE_WITH_TIMEOUT(delegate.finished, 1, EngineStartMs);
    QCOMPARE(view->contentHeight(), 300);
    view->runJavaScript(QStringLiteral("document.getElementById('b').style.height = '900px';"));
    QVERIFY(WebViewProbe::caughtUp(&*view));
    view->show();
    QTRY_COMPARE_WITH_TIMEOUT(view->contentHeight(), 900, LoadMs);
}

void TestWebView::rendersOffscreen()
{
    RecordingDelegate delegate;
    VIEW_WITH_HTML(view, delegate, QStringLiteral("<html><body style='background:#ff0000'></body></html>"));
    QTRY_VERIFY_WITH_TIMEOUT(view->engineView()->grab().toImage().pixelColor(200, 200) == QColor(255, 0, 0), LoadMs);
}

void TestWebView::transparentWhenNotOpaque()
{
    QWidget holder;
    holder.setAutoFillBackground(true);
    QPalette palette = holder.palette();
    palette.setColor(QPalette::Window, QColor(0, 0, 255));
    holder.setPalette(palette);
    holder.resize(400, 400);
    RecordingDelegate delegate;
    auto *view = new WebView(&holder);
    view->setDelegate(&delegate);
    view->setOpaque(false);
    view->resize(400, 400);
    holder.show();
    view->loadHtml(QStringLiteral("<html><body></body></html>"));
    QTRY_COMPARE_WITH_TIMEOUT(delegate.finished, 1, LoadMs);
    QTRY_VERIFY_WITH_TIMEOUT(holder.grab().toImage().pixelColor(200, 200) == QColor(0, 0, 255), LoadMs);
}

void TestWebView::scrollingSwitch_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::newRow("scrolls") << true;
    QTest::newRow("does not scroll") << false;
}

void TestWebView::scrollingSwitch()
{
    QFETCH(bool, enabled);
    RecordingDelegate delegate;
    auto view = shownView(delegate);
    view->setScrollEnabled(enabled);
    // The page counts the wheel events that reach it, where our scripts
    // (in a world of their own) can read it: on its body.
    view->loadHtml(QStringLiteral("<html><body style='background:#0000ff'><div style='height:3000px'>tall</div><script>"
                                  "let wheels = 0;"
                                  "addEventListener('wheel', () => { document.body.dataset.wheels = ++wheels; },"
                                  " { passive: true });"
                                  "</script></body></html>"));
    QTRY_COMPARE_WITH_TIMEOUT(delegate.finished, 1, LoadMs);
    QVERIFY(view->contentHeight() > 3000);
    // The engine drops input that comes before the page's first frame has
    // reached the view: wheel only once the page shows.
    QTRY_VERIFY_WITH_TIMEOUT(view->grab().toImage().pixelColor(200, 200) == QColor(0, 0, 255), LoadMs);
    const auto number = [&view](const QString &script) {
        auto result = std::make_shared<QVariant>();
        view->runJavaScript(script, [result](const QVariant &v) { *result = v; });
        // No answer (-1) fails the check it was asked for.
        return QTest::qWaitFor([&result] { return result->isValid(); }, LoadMs) ? result->toDouble() : -1.0;
    };

    QWidget *target = view->engineView()->focusProxy();
    QVERIFY(target);
    const QPointF at(200, 200);
    // One wheel event at a time, each once the one before has reached the
    // page (the engine merges events that queue up).
    const QString wheelsSeen = QStringLiteral("Number(document.body.dataset.wheels || 0)");
    for (int i = 0; i < 5; ++i) {
        QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(target, &wheel);
        QTRY_COMPARE_WITH_TIMEOUT(number(wheelsSeen), double(i + 1), LoadMs);
    }
    if (enabled) {
        // The page scrolls smoothly over several frames.
        QTRY_VERIFY_WITH_TIMEOUT(number(QStringLiteral("window.scrollY")) > 0, LoadMs);
    } else {
        // A scroll begins with the first frame after its wheel event: ten
        // frames drawn since the last one came, and still nothing moved.
        number(QStringLiteral("window.drawn = 0;"
                              "const next = () => { ++window.drawn; requestAnimationFrame(next); };"
                              "requestAnimationFrame(next);"
                              "0"));
        QTRY_VERIFY_WITH_TIMEOUT(number(QStringLiteral("window.drawn")) >= 10, LoadMs);
        QCOMPARE(number(QStringLiteral("window.scrollY")), 0.0);
    }
}

void TestWebView::linkForAnotherWindowOpensHere()
{
    RecordingDelegate delegate;
    const QUrl target = url("/blank");
    VIEW_WITH_HTML(view, delegate,
        QStringLiteral("<html><body style='margin:0'><a id=l target=_blank href='%1' "
                       "style='display:block;width:200px;height:60px'>link</a></body></html>")
            .arg(target.toString()));
    // A window a script opens by itself is not opened, nor asked about.
    view->runJavaScript(QStringLiteral("window.open('%1')").arg(url("/target?popup").toString()));
    QVERIFY(WebViewProbe::caughtUp(&*view));
    QVERIFY(delegate.asks.isEmpty());

    view->tapElement(QStringLiteral("#l"));
    QTRY_COMPARE_WITH_TIMEOUT(delegate.finished, 2, LoadMs);
    QCOMPARE(delegate.asks.size(), 1);
    QCOMPARE(delegate.asks[0].url, target);
    QCOMPARE(delegate.asks[0].type, WebNavigationType::LinkClicked);
    QCOMPARE(view->url(), target);
    for (const LocalHttpServer::Request &r : m_server.requests())
        QVERIFY(!r.target.contains("popup"));
}

void TestWebView::withoutUserInteractionTapsPassThrough()
{
    QWidget holder;
    holder.resize(400, 400);
    RecordingDelegate delegate;
    auto *view = new WebView(&holder);
    view->setDelegate(&delegate);
    view->resize(400, 400);
    view->setUserInteractionEnabled(false); // before the engine makes its drawing widget
    holder.show();
    view->loadHtml(QStringLiteral("<html><body>x</body></html>"));
    QTRY_COMPARE_WITH_TIMEOUT(delegate.finished, 1, LoadMs);
    QCOMPARE(holder.childAt(200, 200), nullptr); // the holder itself gets the mouse

    view->setUserInteractionEnabled(true);
    QWidget *under = holder.childAt(200, 200);
    QVERIFY(under);
    QVERIFY(view->isAncestorOf(under));
}

void TestWebView::goneDelegateIsNotCalled()
{
    auto *delegate = new RecordingDelegate;
    WebView view;
    view.setDelegate(delegate);
    QSignalSpy finished(&view, &WebView::loadDidFinish);
    view.loadHtml(QStringLiteral("<html><body>x</body></html>"));
    delete delegate;
    QVERIFY(view.delegate() == nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, LoadMs);
}

WEB_ENGINE_TEST_MAIN(TestWebView)

#include "tst_webview.moc"
