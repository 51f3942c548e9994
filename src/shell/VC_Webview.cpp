#include "shell/VC_Webview.h"

#include "core/AppSetting.h"
#include "platform/navigation/NavigationBar.h"
#include "platform/navigation/NavigationController.h"
#include "platform/network/WebAddress.h"
#include "platform/system/SystemUrlHandler.h"
#include "platform/web/WebView.h"
#include "platform/widgets/ProgressIndicator.h"
#include "platform/widgets/RippleButton.h"

#include <QHBoxLayout>
#include <QPalette>
#include <QResizeEvent>
#include <QShortcut>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace
{

constexpr int SpinnerBox = 40;
constexpr qreal SpinnerCircle = 25.0;

const QString CloseMarkerUpper = QStringLiteral("CLOSE_WEBVIEW");
const QString CloseMarkerLower = QStringLiteral("close_webview");

// The messenger's hosts: its web host, and its short-link host (https only).
const QString MessengerWebHost = QStringLiteral("telegram.me");
const QString MessengerShortHost = QStringLiteral("t.me");

// A text that can be taken as a URL as it stands: printable ASCII only.
bool isPlainUrlText(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7F)
            return false;
    }
    return true;
}

} // namespace

VC_Webview::VC_Webview(QWidget *parent)
    : ViewController(parent)
{
    m_viewBAR = new QWidget(this);
    m_viewBAR->setObjectName(QStringLiteral("viewBAR"));
    m_viewBAR->setAutoFillBackground(true);
    // The same back button as the navigation bar's: a chevron pointing
    // right, at the bar's right edge.
    m_viewBAR->setLayoutDirection(Qt::RightToLeft);
    m_btnBack = new RippleButton(NavigationBar::backGlyph(), m_viewBAR);
    m_btnBack->setObjectName(QStringLiteral("btn_back"));
    m_btnBack->setFixedSize(BarHeight, BarHeight);
    auto *bar = new QHBoxLayout(m_viewBAR);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(m_btnBack);
    bar->addStretch(1);
    connect(m_btnBack, &QPushButton::clicked, this, &VC_Webview::clickBack);
    // Escape closes the page as its back button does, from the moment the
    // page shows, wherever the focus is in its window (nothing clicked yet,
    // or a field of the screen beneath still holding it). A screen the page
    // presents takes the key for itself.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, this, [this] {
        if (!presentedViewController())
            clickBack();
    });
    escape->setContext(Qt::WindowShortcut);

    m_webview = new WebView(this);
    m_webview->setObjectName(QStringLiteral("webview"));
    // A link within the page (to a marked fragment) changes the address
    // without a navigation to ask about: the marker is sought there too.
    connect(m_webview, &WebView::urlChanged, this, [this](const QUrl &url) {
        if (!m_closing && hasCloseMarker(url))
            closePage();
    });
    // The end of each load of the page, with its address: a marked
    // navigation closes the page once it has ended.
    if (QWebEngineView *engine = m_webview->engineView()) {
        connect(engine->page(), &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
            if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus)
                markedLoadEnded(info.url());
        });
    }
    m_loading = new ProgressIndicator(this);
    m_loading->setObjectName(QStringLiteral("loading"));
    placeViews();
}

VC_Webview::~VC_Webview()
{
    if (m_webview)
        m_webview->setDelegate(nullptr);
    if (m_keeper)
        m_keeper->deleteLater();
}

bool VC_Webview::hasCloseMarker(const QUrl &url)
{
    const QString text = url.toString(QUrl::FullyEncoded);
    return text.contains(CloseMarkerUpper) || text.contains(CloseMarkerLower);
}

bool VC_Webview::isMessengerLink(const QUrl &url)
{
    if (!WebAddress::isWebUrl(url))
        return false;
    const QString scheme = url.scheme().toLower();
    const QString host = url.host().toLower();
    if (host == MessengerShortHost)
        return scheme == QLatin1String("https");
    return host == MessengerWebHost || host == QStringLiteral("www.") + MessengerWebHost;
}

QUrl VC_Webview::pageUrl(const QString &text)
{
    if (!isPlainUrlText(text))
        return QUrl();
    const QUrl url(text, QUrl::StrictMode);
    return WebAddress::isWebUrl(url) ? url : QUrl();
}

void VC_Webview::viewDidLoad()
{
    ViewController::viewDidLoad();
    m_webview->setDelegate(this);

    const AppSetting setting;
    m_loading->setColor(setting.getColor(QStringLiteral("CLR_ACTBG")));
    m_loading->setCircularSize(SpinnerCircle);
    m_loading->show();

    if (m_type == TypeHtml) {
        m_navigating = true;
        // The text (a custom field's) reads in the site's face, as a post's
        // body does, where it names none of its own.
        m_webview->setDefaultFontFamilies({ setting.getFontName(), AppSetting::fallbackFontFamily() });
        m_webview->loadHtml(m_value);
    } else if (m_type == TypeUrl) {
        const QUrl url = pageUrl(m_value);
        if (url.isValid()) {
            m_navigating = true;
            m_webview->loadRequest(url, WebView::CachePolicy::ReloadIgnoringCache, LoadTimeoutMs);
            if (isMessengerLink(url))
                SystemUrlHandler::openUrl(url);
        }
    }

    applyLook();
}

void VC_Webview::applyLook()
{
    const AppSetting setting;
    // The chevron is drawn in the icon font at the navigation bar's size.
    m_btnBack->setFont(NavigationBar::backFont());
    m_btnBack->setTitleColor(setting.getColor(QStringLiteral("CLR_ACTTX")));
    QPalette palette = m_viewBAR->palette();
    palette.setColor(QPalette::Window, setting.getColor(QStringLiteral("CLR_ACTBG")));
    m_viewBAR->setPalette(palette);
}

bool VC_Webview::webViewShouldStartLoadWithRequest(WebView *, const QUrl &url, WebNavigationType)
{
    m_navigating = true;
    if (m_awaitingMarkedLoad) {
        // A redirect of the marked request (or a navigation after it): the
        // page closes when that one has ended.
        m_markedUrl = url;
        return true;
    }
    if (!m_closing && hasCloseMarker(url))
        closeAfterMarkedLoad(url);
    // The marked navigation goes on: the site must receive it.
    return true;
}

void VC_Webview::closeAfterMarkedLoad(const QUrl &url)
{
    // A marked fragment of the page shown asks the site nothing: close now.
    const QUrl shown = m_webview->url();
    if (url.hasFragment() && shown.isValid()
        && url.adjusted(QUrl::RemoveFragment) == shown.adjusted(QUrl::RemoveFragment)) {
        closePage();
        return;
    }
    m_closing = true;
    m_awaitingMarkedLoad = true;
    m_markedUrl = url;
    // A load that never ends lets the page go at last all the same.
    QPointer<VC_Webview> self(this);
    QTimer::singleShot(CloseGraceMs, this, [self] {
        if (self && self->m_awaitingMarkedLoad)
            self->finishMarkedLoad();
    });
}

void VC_Webview::markedLoadEnded(const QUrl &url)
{
    if (!m_awaitingMarkedLoad)
        return;
    // The end of an earlier load that the marked one replaced is not its end.
    if (url != m_markedUrl && !hasCloseMarker(url))
        return;
    finishMarkedLoad();
}

void VC_Webview::finishMarkedLoad()
{
    m_awaitingMarkedLoad = false;
    m_navigating = false;
    // Not from inside the web view's own call: close once control returns.
    QTimer::singleShot(0, this, &VC_Webview::closeNow);
}

void VC_Webview::webViewDidFinishLoad(WebView *)
{
    m_loading->hide();
    loadEnded();
}

void VC_Webview::webViewDidFailLoadWithError(WebView *, const QString &)
{
    // A failed load leaves the spinner up; nothing else tells of it.
    loadEnded();
}

void VC_Webview::loadEnded()
{
    m_navigating = false;
    if (m_closing && m_keeper)
        m_keeper->deleteLater();
}

void VC_Webview::clickBack()
{
    // The reader does not wait for a marked load: it goes on in the hidden page.
    if (m_awaitingMarkedLoad) {
        m_awaitingMarkedLoad = false;
        m_closing = false;
    }
    closePage();
}

void VC_Webview::closePage()
{
    if (m_closing)
        return;
    m_closing = true;
    // Held while the load under way ends (released in loadEnded, or after
    // the grace period), so that the marked request still reaches the site.
    if (m_navigating) {
        m_keeper = new QObject;
        retain(m_keeper);
        QTimer::singleShot(CloseGraceMs, m_keeper, [keeper = m_keeper.data()] { keeper->deleteLater(); });
    }
    // Not from inside the web view's own call: close once control returns.
    QTimer::singleShot(0, this, &VC_Webview::closeNow);
}

void VC_Webview::closeNow()
{
    NavigationController *nav = navigationController();
    if (nav && nav->viewControllers().contains(this)) {
        const QList<ViewController *> stack = nav->viewControllers();
        if (stack.size() > 1) {
            if (nav->topViewController() == this) {
                nav->popViewController(true);
            } else {
                QList<ViewController *> rest = stack;
                rest.removeAll(this);
                nav->setViewControllers(rest, true);
            }
            return;
        }
        // The only screen of its navigation controller: close what shows it.
        if (ViewController *presenter = nav->presentingViewController())
            presenter->dismissViewController(true);
        return;
    }
    if (ViewController *presenter = presentingViewController())
        presenter->dismissViewController(true);
}

void VC_Webview::dismissViewController(bool animated, std::function<void()> completion)
{
    if (!presentedViewController())
        return;
    ViewController::dismissViewController(animated, std::move(completion));
}

void VC_Webview::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    placeViews();
}

void VC_Webview::placeViews()
{
    m_viewBAR->setGeometry(0, 0, width(), BarHeight);
    const int pageHeight = qMax(0, height() - BarHeight);
    m_webview->setGeometry(0, BarHeight, width(), pageHeight);
    m_loading->setGeometry(
        (width() - SpinnerBox) / 2, BarHeight + (pageHeight - SpinnerBox) / 2, SpinnerBox, SpinnerBox);
    m_loading->raise();
}
