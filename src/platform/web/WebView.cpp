/*
 * WebView wraps a QWebEngineView and a WebPage that sit on one shared off-the-record profile. It
 * loads either web addresses or HTML texts and reports the outcome to a delegate and to signals.
 * Every load goes through beginLoad(): it bumps a generation counter and holds the actual load
 * back until the cookie bridge has settled. Every navigation is decided in decideNavigation(),
 * which asks the delegate and remembers refused main-frame URLs so that their stop or failure is
 * not reported as a failed page. After a successful load the view waits for bundled fonts,
 * measures the content height, and only then reports the finish. Styles, fonts and the no-scroll
 * rule are kept as named page scripts, each replaced on every change. m_destroying makes each late
 * callback return once destruction has begun.
 */
#include "platform/web/WebView.h"

#include "platform/network/CookieStore.h"
#include "platform/network/WebAddress.h"
#include "platform/network/WebCookieBridge.h"
#include "platform/style/BundledFonts.h"
#include "platform/system/AppResources.h"
#include "platform/web/HtmlSchemeHandler.h"
#include "platform/web/WebPage.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWheelEvent>

namespace
{
// Created once by sharedProfile(). They are QPointers, so they read as null once the profile,
// their parent, is gone.
QPointer<QWebEngineProfile> s_profile;
QPointer<HtmlSchemeHandler> s_htmlHandler;
QPointer<WebCookieBridge> s_cookieBridge;

const QString NoScrollScriptName = QStringLiteral("webview-no-scroll");
const QString FontsScriptName = QStringLiteral("webview-bundled-fonts");
const QString NoScrollStyleId = QStringLiteral("webview-no-scroll-style");
const QString UserStyleScriptName = QStringLiteral("webview-user-style");
const QString UserStyleId = QStringLiteral("webview-user-style");
const QString DefaultFontScriptName = QStringLiteral("webview-default-font");
const QString DefaultFontStyleId = QStringLiteral("webview-default-font");
const QString ContentWatchScriptName = QStringLiteral("webview-content-watch");
// Caps the height re-measures that the page's resize messages can trigger for one shown page;
// reportFinishedLoad() resets the count.
constexpr int MaxContentRemeasures = 20;
// Once the list is full, the oldest refused URL is dropped for each new one.
constexpr int MaxRememberedRefusals = 16;

// The page scripts live under resources/webview/, each one function
// expression of one argument: the call is the file's text followed by the
// argument as JSON.
QString pageScript(const QString &name, const QJsonObject &argument = QJsonObject())
{
    // Each file is read once and its text cached by name. Example: pageScript("style",
    // {"id":"a","css":"b"}) gives the cached text followed by ({"id":"a","css":"b"});
    static QHash<QString, QString> sources;
    auto it = sources.constFind(name);
    if (it == sources.constEnd()) {
        AppResources::init();
        QFile file(QStringLiteral(":/webview/%1.js").arg(name));
        const bool opened = file.open(QIODevice::ReadOnly);
        Q_ASSERT_X(opened, "pageScript", "a page script missing from the resources");
        it = sources.insert(name, QString::fromUtf8(file.readAll()).trimmed());
    }
    // The JSON is compact. With the default empty argument the call ends in ({});
    return *it + QLatin1Char('(') + QString::fromUtf8(QJsonDocument(argument).toJson(QJsonDocument::Compact))
        + QStringLiteral(");");
}

const QString NoScrollStyle = QStringLiteral("html,body{overflow:hidden !important;}");

QString styleScript(const QString &id, const QString &css)
{
    return pageScript(
        QStringLiteral("style"), QJsonObject { { QStringLiteral("id"), id }, { QStringLiteral("css"), css } });
}

// Typed, redirect and other navigations all map to Other.
WebNavigationType navigationTypeOf(int qtType)
{
    switch (static_cast<QWebEnginePage::NavigationType>(qtType)) {
    case QWebEnginePage::NavigationTypeLinkClicked:
        return WebNavigationType::LinkClicked;
    case QWebEnginePage::NavigationTypeFormSubmitted:
        return WebNavigationType::FormSubmitted;
    case QWebEnginePage::NavigationTypeBackForward:
        return WebNavigationType::BackForward;
    case QWebEnginePage::NavigationTypeReload:
        return WebNavigationType::Reload;
    default: // typed, redirect, other
        return WebNavigationType::Other;
    }
}

// What a frame inside the page may show without being a navigation of its
// own to decide on: empty frames and frames of inline content.
bool isFrameLocal(const QUrl &url)
{
    // The scheme is lowered first, so "DATA:" is also treated as local to the frame.
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("about") || scheme == QLatin1String("data") || scheme == QLatin1String("blob");
}
} // namespace

void WebView::prepareEngine()
{
    HtmlSchemeHandler::registerScheme();
}

// The profile is built once, as a child of the application, and every later call and every view
// gets the same one. prepareEngine() runs first because the scheme must be registered before any
// engine object is made.
QWebEngineProfile *WebView::sharedProfile()
{
    if (s_profile)
        return s_profile;
    prepareEngine();
    auto *profile = new QWebEngineProfile(QCoreApplication::instance()); // no storage name: off the record
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    QWebEngineSettings *settings = profile->settings();
    // A page may reach neither local files nor remote addresses through file-scheme content.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false); // a failed load leaves the page as it was
    settings->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);

    // The handler and the bridge are children of the profile and go away with it.
    s_htmlHandler = new HtmlSchemeHandler(profile);
    profile->installUrlSchemeHandler(HtmlSchemeHandler::scheme(), s_htmlHandler);
    // The bridge links the engine's cookie store to the application's shared store. Its settled
    // signal releases the loads that beginLoad() held back.
    s_cookieBridge = new WebCookieBridge(profile->cookieStore(), CookieStore::shared(), profile);
    s_profile = profile;
    return profile;
}

QString WebView::copyText()
{
    return QStringLiteral("کپی");
}

void WebView::showContextMenu(const QPoint &pos)
{
    if (m_destroying)
        return;
    // The menu appears only when some non-blank text is selected; otherwise a right click shows
    // nothing.
    const QWebEngineContextMenuRequest *request = m_view->lastContextMenuRequest();
    if (!request || request->selectedText().trimmed().isEmpty())
        return;
    auto *menu = new QMenu(m_view);
    // The menu deletes itself when closed. The page is held by a QPointer so that Copy does
    // nothing if the page is gone by then.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setLayoutDirection(Qt::RightToLeft);
    QPointer<WebPage> page(m_page);
    connect(menu->addAction(copyText()), &QAction::triggered, this, [page] {
        if (page)
            page->triggerAction(QWebEnginePage::Copy);
    });
    menu->popup(m_view->mapToGlobal(pos));
}

WebView::WebView(QWidget *parent)
    : QWidget(parent)
{
    QWebEngineProfile *profile = sharedProfile();
    m_view = new QWebEngineView(this);
    // The page's parent is the view, so deleting m_view also deletes m_page.
    m_page = new WebPage(profile, m_view);
    m_view->setPage(m_page);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this, &WebView::showContextMenu);
    // The decider captures this. The destructor clears it before the page is deleted.
    m_page->setDecider([this](const QUrl &url, QWebEnginePage::NavigationType type, bool isMainFrame) {
        return decideNavigation(url, type, isMainFrame);
    });
    connect(m_page, &QWebEnginePage::loadingChanged, this, &WebView::onLoadingChanged);
    connect(m_page, &QWebEnginePage::newWindowRequested, this, &WebView::onNewWindowRequested);
    connect(m_page, &QWebEnginePage::urlChanged, this, &WebView::urlChanged);
    // Every view listens to the one shared bridge, but runDeferredLoad() acts only when this view
    // has a load waiting.
    connect(s_cookieBridge, &WebCookieBridge::settled, this, &WebView::runDeferredLoad);
    connect(m_page, &WebPage::contentResized, this, [this] {
        // Resize messages count only after a page was shown, and for at most MaxContentRemeasures
        // re-measures of it.
        if (!m_pageShown || m_destroying || m_contentRemeasures >= MaxContentRemeasures)
            return;
        ++m_contentRemeasures;
        measureContentHeight();
    });
    {
        // The watch script runs in the page's main world, on the main frame only, once the
        // document is ready. It is told the exact console line to write when the content changes
        // size.
        QWebEngineScript watch;
        watch.setName(ContentWatchScriptName);
        watch.setInjectionPoint(QWebEngineScript::DocumentReady);
        watch.setWorldId(QWebEngineScript::MainWorld);
        watch.setRunsOnSubFrames(false);
        watch.setSourceCode(pageScript(QStringLiteral("content-watch"),
            QJsonObject { { QStringLiteral("message"), WebPage::contentResizedMessage() } }));
        m_page->scripts().insert(watch);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    setFocusProxy(m_view);
    // Filters go on the view and on its direct children that exist now. Children added later get
    // theirs in eventFilter() when the ChildAdded event arrives.
    m_view->installEventFilter(this);
    for (QWidget *child : m_view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->installEventFilter(this);

    // On timeout the flag is set before the page is stopped, so the resulting stopped or failed
    // status is reported as "timed out".
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, [this] {
        m_timedOut = true;
        m_page->triggerAction(QWebEnginePage::Stop);
    });
}

WebView::~WebView()
{
    // This is set first so that callbacks arriving during teardown return at once. Only then are
    // the signals cut and the decider cleared, before the view and page are deleted.
    m_destroying = true;
    m_delegate = nullptr;
    m_delegateObject = nullptr;
    m_page->disconnect(this);
    m_page->setDecider({});
    m_view->removeEventFilter(this);
    for (QWidget *child : m_view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->removeEventFilter(this);
    delete m_view; // the page goes with it, while this object is still whole
    m_view = nullptr;
    m_page = nullptr;
    // Runs after the page is gone, so the shared handler drops the text no page will ask for
    // again.
    withdrawHtml();
}

void WebView::setDelegate(WebViewDelegate *delegate)
{
    m_delegate = delegate;
    // A delegate that is a QObject is tracked through a QPointer, so delegate() returns null once
    // it is destroyed. A delegate that is not a QObject is returned as given.
    QObject *object = dynamic_cast<QObject *>(delegate);
    m_delegateObject = object;
    m_delegateIsObject = object != nullptr;
}

WebViewDelegate *WebView::delegate() const
{
    if (m_destroying || (m_delegateIsObject && m_delegateObject.isNull()))
        return nullptr;
    return m_delegate;
}

QUrl WebView::url() const
{
    return m_page ? m_page->url() : QUrl();
}

// Clearing the pending flag means a later navigation to the old address is refused in
// decideNavigation().
void WebView::withdrawHtml()
{
    if (m_htmlUrl.isValid() && s_htmlHandler)
        s_htmlHandler->withdraw(m_htmlUrl);
    m_htmlUrl = QUrl();
    m_htmlLoadPending = false;
}

void WebView::beginLoad(std::function<void()> load)
{
    // Callbacks queued for an earlier load compare this generation and drop out. Refusals and the
    // pre-approved URL belong to the old load and are cleared.
    ++m_loadGeneration;
    m_timeout.stop();
    m_timedOut = false;
    m_refused.clear();
    m_preapprovedUrl = QUrl();
    m_deferredLoad = std::move(load);
    // Cookies just handed to the engine must be there before the page asks
    // for them; the bridge says when (or gives up waiting).
    if (!s_cookieBridge || !s_cookieBridge->hasPendingChanges())
        runDeferredLoad();
}

void WebView::runDeferredLoad()
{
    if (!m_deferredLoad || m_destroying)
        return;
    // The load is moved out before it runs, so a second settled signal finds nothing left to run.
    auto load = std::move(m_deferredLoad);
    m_deferredLoad = nullptr;
    load();
}

void WebView::loadRequest(const QUrl &url, CachePolicy cachePolicy, int timeoutMs)
{
    withdrawHtml();
    m_html.clear();
    m_requestedUrl = url;
    provideFonts(QString());
    // A non-web URL still goes through beginLoad() to cancel any load waiting. Its failure is
    // reported on the next event-loop turn, and only if no newer load began in between. Example:
    // loadRequest(file URL) followed by loadHtml() before the loop runs leaves generation 2
    // against 1, so no failure is reported.
    if (!WebAddress::isWebUrl(url)) {
        beginLoad({});
        const quint64 generation = m_loadGeneration;
        QTimer::singleShot(0, this, [this, generation] {
            if (generation == m_loadGeneration)
                failLoad(QStringLiteral("unsupported URL"));
        });
        return;
    }
    QWebEngineHttpRequest request(url);
    if (cachePolicy == CachePolicy::ReloadIgnoringCache) {
        request.setHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-cache"));
        request.setHeader(QByteArrayLiteral("Pragma"), QByteArrayLiteral("no-cache"));
    }
    // The timeout starts only when the engine is actually asked to load, so time spent waiting on
    // cookies does not count. A timeout of zero or less sets no timer.
    beginLoad([this, request, timeoutMs] {
        m_page->load(request);
        if (timeoutMs > 0)
            m_timeout.start(timeoutMs);
    });
}

void WebView::loadHtml(const QString &html)
{
    withdrawHtml();
    m_html = html;
    m_requestedUrl = QUrl();
    provideFonts(html);
    // The text is published only when the held-back load runs, under a fresh key. The pending flag
    // lets decideNavigation() admit exactly that address, exactly once.
    beginLoad([this] {
        withdrawHtml();
        m_htmlUrl = s_htmlHandler->publish(m_html);
        m_htmlLoadPending = true;
        m_page->load(m_htmlUrl);
    });
}

void WebView::stopLoading()
{
    // Dropping the held-back load keeps it from starting once cookies settle.
    m_deferredLoad = nullptr;
    m_timeout.stop();
    m_page->triggerAction(QWebEnginePage::Stop);
}

bool WebView::decideNavigation(const QUrl &url, int qtType, bool isMainFrame)
{
    if (m_destroying)
        return false;
    // The order of checks matters: the view's own scheme first, then the one pre-approved URL,
    // then frame-local subframes. Only after those is the delegate asked.
    if (url.scheme() == QLatin1String(HtmlSchemeHandler::scheme())) {
        // The view's own HTML text is not a navigation to decide on. Any other
        // address of that scheme (an old text, one named in a page) is no page.
        if (isMainFrame && m_htmlLoadPending && url == m_htmlUrl) {
            m_htmlLoadPending = false;
            return true;
        }
        if (isMainFrame)
            noteRefused(url);
        return false;
    }
    // A URL approved in onNewWindowRequested() is let through once without asking the delegate a
    // second time.
    if (isMainFrame && m_preapprovedUrl.isValid() && url == m_preapprovedUrl) {
        m_preapprovedUrl = QUrl();
        return true;
    }
    if (!isMainFrame && isFrameLocal(url))
        return true;

    // The delegate may destroy this view, so the view is checked again after the call.
    QPointer<WebView> self(this);
    bool allowed = true;
    if (WebViewDelegate *d = delegate())
        allowed = d->webViewShouldStartLoadWithRequest(this, url, navigationTypeOf(qtType));
    if (!self || m_destroying)
        return false;
    // A non-web URL is refused even when the delegate allows it.
    if (allowed && WebAddress::isWebUrl(url))
        return true;
    if (isMainFrame)
        noteRefused(url);
    return false;
}

void WebView::noteRefused(const QUrl &url)
{
    m_refused.append(url);
    // Example: with 16 refusals already remembered, adding a 17th drops the first one.
    while (m_refused.size() > MaxRememberedRefusals)
        m_refused.removeFirst();
}

void WebView::onNewWindowRequested(QWebEngineNewWindowRequest &request)
{
    // A link meant for another window opens here, as a tapped link. Windows
    // that a script opens by itself are not opened at all.
    if (!request.isUserInitiated())
        return;
    // The new window's address is loaded in this page instead and is treated as a clicked link.
    const QUrl url = request.requestedUrl();
    QPointer<WebView> self(this);
    bool allowed = true;
    if (WebViewDelegate *d = delegate())
        allowed = d->webViewShouldStartLoadWithRequest(this, url, WebNavigationType::LinkClicked);
    if (!self || m_destroying || !allowed || !WebAddress::isWebUrl(url))
        return;
    m_preapprovedUrl = url;
    m_page->load(url);
}

void WebView::onLoadingChanged(const QWebEngineLoadingInfo &info)
{
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        m_timeout.stop();
        finishLoad();
        return;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
    case QWebEngineLoadingInfo::LoadFailedStatus:
        // The end of a navigation refused above is no failure of the page.
        if (m_refused.contains(info.url()))
            return;
        m_timeout.stop();
        if (m_timedOut) {
            m_timedOut = false;
            failLoad(QStringLiteral("timed out"));
        } else {
            // An empty error text from the engine is reported as "load stopped".
            failLoad(info.errorString().isEmpty() ? QStringLiteral("load stopped") : info.errorString());
        }
        return;
    }
}

void WebView::finishLoad()
{
    QPointer<WebView> self(this);
    // The height of a page that uses bundled faces counts once they are in.
    whenFontsReady([self] {
        if (self && !self->m_destroying)
            self->reportFinishedLoad();
    });
}

void WebView::whenFontsReady(std::function<void()> then, int attempt)
{
    // With no bundled-font script there is nothing to wait for, so the finish is reported at once.
    if (!m_fontsProvided) {
        then();
        return;
    }
    QPointer<WebView> self(this);
    m_page->runJavaScript(QStringLiteral("document.fonts.status"), QWebEngineScript::MainWorld,
        [self, then, attempt](const QVariant &status) {
            if (!self || self->m_destroying)
                return;
            // The wait polls document.fonts.status every FontWaitStepMs and stops waiting once the
            // status is no longer "loading" or the attempts are used up. Either way the finish is
            // then reported.
            if (status.toString() != QLatin1String("loading") || attempt >= FontWaitAttempts) {
                then();
                return;
            }
            QTimer::singleShot(FontWaitStepMs, self, [self, then, attempt] {
                if (self && !self->m_destroying)
                    self->whenFontsReady(then, attempt + 1);
            });
        });
}

void WebView::reportFinishedLoad()
{
    // Setting this enables the redraw on resize and the re-measures on content resize. Each
    // finished load starts the re-measure count again from zero.
    m_pageShown = true;
    m_contentRemeasures = 0;
    QPointer<WebView> self(this);
    // The delegate and the signal hear of the finish only after the height has been measured. The
    // view is checked again after the delegate, because the delegate may destroy it.
    measureContentHeight([self](int) {
        if (!self || self->m_destroying)
            return;
        if (WebViewDelegate *d = self->delegate())
            d->webViewDidFinishLoad(self);
        if (self)
            emit self->loadDidFinish();
    });
}

// The engine draws a resized page into a surface of the new size. On a real
// window system the view can go on showing the surface of the old size (for
// a page loaded while the view was one point high: nothing) until the page
// draws again, which a page that does not change never does; a wheel turn
// or a hover would bring it. So every new size of a loaded page is followed
// by one more drawing of the page at that size.
void WebView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_pageShown && !m_destroying && event->size() != event->oldSize())
        redrawAtSize(event->size());
}

void WebView::redrawAtSize(const QSize &size)
{
    // The sizes are passed in CSS pixels. Example: a width of 800 at zoom 2 is passed as 400. A
    // zoom of zero or less counts as 1.
    const qreal zoom = m_page->zoomFactor() > 0 ? m_page->zoomFactor() : 1.0;
    m_page->runJavaScript(pageScript(QStringLiteral("redraw-at-size"),
                              QJsonObject { { QStringLiteral("width"), size.width() / zoom },
                                  { QStringLiteral("height"), size.height() / zoom } }),
        QWebEngineScript::ApplicationWorld);
}

void WebView::failLoad(const QString &error)
{
    // The delegate may destroy this view, so the signal is emitted only if the view still stands.
    QPointer<WebView> self(this);
    if (WebViewDelegate *d = delegate())
        d->webViewDidFailLoadWithError(this, error);
    if (self && !m_destroying)
        emit loadDidFail(error);
}

void WebView::measureContentHeight(std::function<void(int)> done)
{
    QPointer<WebView> self(this);
    m_page->runJavaScript(pageScript(QStringLiteral("content-height")), QWebEngineScript::ApplicationWorld,
        [self, done](const QVariant &result) {
            if (!self || self->m_destroying)
                return;
            bool ok = false;
            const double value = result.toDouble(&ok);
            // A result that is not a number, or not above zero, counts as 0. A fraction is cut
            // off: 1234.7 becomes 1234.
            const int height = ok && value > 0 ? int(value) : 0;
            // The signal fires only on a change, but done is called with the height either way.
            if (height != self->m_contentHeight) {
                self->m_contentHeight = height;
                emit self->contentHeightChanged(height);
            }
            if (self && done)
                done(height);
        });
}

void WebView::setScrollEnabled(bool enabled)
{
    if (m_scrollEnabled == enabled)
        return;
    m_scrollEnabled = enabled;
    applyScrolling();
}

// The page names its font family in its own style; a bundled family reaches
// the engine (which sees only the system's fonts) through a script that runs
// as each document is created, before the page's text is laid out.
void WebView::provideFonts(const QString &html)
{
    QWebEngineScriptCollection &scripts = m_page->scripts();
    // Any earlier font script is removed first, so at most one is installed. m_fontsProvided tells
    // whenFontsReady() whether there is anything to wait for.
    for (const QWebEngineScript &script : scripts.find(FontsScriptName))
        scripts.remove(script);
    const QString source = BundledFonts::webFontScript(html, m_defaultFamilies);
    m_fontsProvided = !source.isEmpty();
    if (source.isEmpty())
        return;
    QWebEngineScript script;
    script.setName(FontsScriptName);
    // The script runs at document creation, so the faces are declared before the page's text is
    // laid out.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(source);
    scripts.insert(script);
}

void WebView::applyScrolling()
{
    m_page->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, m_scrollEnabled);
    // The style element is put in while scrolling is off, taken out when it is on.
    keepStyle(NoScrollScriptName, NoScrollStyleId, m_scrollEnabled ? QString() : NoScrollStyle, true);
}

void WebView::keepStyle(const QString &scriptName, const QString &styleId, const QString &css, bool now)
{
    // Replaces the named script. An empty css installs no script, so later documents get no style,
    // while `now` still runs the script on the current document.
    QWebEngineScriptCollection &scripts = m_page->scripts();
    for (const QWebEngineScript &script : scripts.find(scriptName))
        scripts.remove(script);
    const QString source = styleScript(styleId, css);
    if (!css.isEmpty()) {
        QWebEngineScript script;
        script.setName(scriptName);
        script.setInjectionPoint(QWebEngineScript::DocumentReady);
        script.setWorldId(QWebEngineScript::ApplicationWorld);
        script.setRunsOnSubFrames(false);
        script.setSourceCode(source);
        scripts.insert(script);
    }
    if (now)
        m_page->runJavaScript(source, QWebEngineScript::ApplicationWorld);
}

void WebView::setUserStyleSheet(const QString &css)
{
    if (m_userStyleSheet == css)
        return;
    m_userStyleSheet = css;
    applyUserStyleSheet();
}

void WebView::applyUserStyleSheet()
{
    keepStyle(UserStyleScriptName, UserStyleId, m_userStyleSheet, true);
}

void WebView::setDefaultFontFamilies(const QStringList &families)
{
    if (m_defaultFamilies == families)
        return;
    m_defaultFamilies = families;
    applyDefaultFont();
}

// The default face as the root's font at no specificity (:where), ahead of
// nothing the page says: any rule of the page's on a face wins.
void WebView::applyDefaultFont()
{
    // Quote marks and backslashes are stripped so that no family can break out of its quoted
    // string, and names left empty are skipped. Example: ["Sans", "a\"b"] gives
    // :where(html){font-family:"Sans","ab";}
    QStringList quoted;
    for (QString family : std::as_const(m_defaultFamilies)) {
        family.remove(QLatin1Char('"')).remove(QLatin1Char('\\'));
        if (!family.isEmpty())
            quoted << QLatin1Char('"') + family + QLatin1Char('"');
    }
    const QString css = quoted.isEmpty()
        ? QString()
        : QStringLiteral(":where(html){font-family:%1;}").arg(quoted.join(QLatin1Char(',')));
    // Without `now`, the change reaches only documents loaded after it.
    keepStyle(DefaultFontScriptName, DefaultFontStyleId, css, false);
}

void WebView::setOpaque(bool opaque)
{
    m_opaque = opaque;
    // White or transparent behind the page, matched by the widget's translucency attribute.
    m_page->setBackgroundColor(opaque ? QColor(Qt::white) : QColor(Qt::transparent));
    setAttribute(Qt::WA_TranslucentBackground, !opaque);
}

void WebView::setMediaPlaybackRequiresUserAction(bool required)
{
    m_page->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, required);
}

bool WebView::mediaPlaybackRequiresUserAction() const
{
    return m_page->settings()->testAttribute(QWebEngineSettings::PlaybackRequiresUserGesture);
}

void WebView::setUserInteractionEnabled(bool enabled)
{
    m_userInteraction = enabled;
    applyInteraction(this);
}

// Without user interaction, mouse events pass through to what lies beneath
// (the screen's own scrolling column) and the page takes no focus.
void WebView::applyInteraction(QWidget *widget)
{
    // The setting is applied recursively to every descendant. The view itself keeps its own focus
    // policy.
    widget->setAttribute(Qt::WA_TransparentForMouseEvents, !m_userInteraction);
    if (widget != this)
        widget->setFocusPolicy(m_userInteraction ? Qt::StrongFocus : Qt::NoFocus);
    const QList<QWidget *> children = widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children)
        applyInteraction(child);
}

bool WebView::passWheelOn(const QWheelEvent *event)
{
    // Each ancestor gets a copy mapped into its own coordinates and marked ignored first. The walk
    // stops at the first ancestor that accepts it, at a window, or at a widget that blocks mouse
    // propagation.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        QWheelEvent copy(w->mapFromGlobal(event->globalPosition()), event->globalPosition(), event->pixelDelta(),
            event->angleDelta(), event->buttons(), event->modifiers(), event->phase(), event->inverted(),
            event->source());
        copy.ignore();
        QCoreApplication::sendEvent(w, &copy);
        if (copy.isAccepted())
            return true;
        if (w->isWindow() || w->testAttribute(Qt::WA_NoMousePropagation))
            break;
    }
    return false;
}

bool WebView::eventFilter(QObject *watched, QEvent *event)
{
    // Once destruction has begun, events go straight to the base filter.
    if (m_destroying)
        return QWidget::eventFilter(watched, event);
    // With its own scrolling off the page has no use for a wheel turn but in
    // an inner scrolling box: the widgets beneath (the column around the
    // view) have it first, and the page only when none of them takes it.
    if (event->type() == QEvent::Wheel && !m_scrollEnabled) {
        // An accepted wheel event is consumed; otherwise the page gets it after all.
        if (passWheelOn(static_cast<QWheelEvent *>(event)))
            return true;
    }
    // The engine makes the widget that draws the page when it needs it.
    if (watched == m_view && event->type() == QEvent::ChildAdded) {
        if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child())) {
            // The engine's drawing widget arrives later than the constructor. It is filtered from
            // here on, and it follows the current interaction setting.
            child->installEventFilter(this);
            if (!m_userInteraction)
                applyInteraction(child);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void WebView::runJavaScript(const QString &script, std::function<void(const QVariant &)> done)
{
    QPointer<WebView> self(this);
    // The done callback is not called once the view is gone or is being destroyed.
    m_page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [self, done](const QVariant &result) {
        if (self && !self->m_destroying && done)
            done(result);
    });
}

void WebView::tapElement(const QString &selector)
{
    const QString script
        = pageScript(QStringLiteral("element-centre"), QJsonObject { { QStringLiteral("selector"), selector } });
    QPointer<WebView> self(this);
    // The script is expected to return [x, y] for the element's centre; any other result, such as
    // no matching element, does nothing.
    runJavaScript(script, [self](const QVariant &result) {
        const QVariantList point = result.toList();
        if (!self || point.size() != 2)
            return;
        // The clicks go to the widget that draws the page, the focus proxy, when there is one. The
        // press carries the left button among its held buttons, and the release carries none.
        QWidget *target = self->m_view->focusProxy() ? self->m_view->focusProxy() : self->m_view;
        const QPointF local(point.at(0).toDouble(), point.at(1).toDouble());
        const QPointF global = target->mapToGlobal(local);
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        QCoreApplication::sendEvent(target, &release);
    });
}
