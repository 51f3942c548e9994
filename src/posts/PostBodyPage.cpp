#include "posts/PostBodyPage.h"

#include "core/AppSetting.h"
#include "platform/system/PlatformLog.h"
#include "platform/system/SystemUrlHandler.h"
#include "platform/web/WebView.h"
#include "posts/ObjPost.h"

#include <QJsonValue>
#include <QTimer>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <algorithm>

namespace
{

// The page's style makes the body as wide as the page and gives it side
// margins besides, and every element (the page itself too) at most 99% of
// its container: in right to left the body then runs past the left edge.
// Laid over the page's style, the body fills the page between its margins.
const QString BodyBoxStyle = QStringLiteral("html{max-width:none !important;}body{width:auto !important;}");

// How long a page takes to reflow at a new width before it is measured.
constexpr int ReflowDelayMs = 100;

} // namespace

PostBodyPage::PostBodyPage(WebView *webview, QObject *parent)
    : QObject(parent)
    , m_webview(webview)
{
    // The page fits its height when its content's height changes.
    connect(m_webview, &WebView::contentHeightChanged, this, [this](int height) {
        if (m_loaded)
            fit(height);
    });
}

void PostBodyPage::load(const ObjPost &post)
{
    if (!m_webview)
        return;
    m_webview->setUserInteractionEnabled(true);
    m_webview->setOpaque(false);
    m_webview->setMediaPlaybackRequiresUserAction(false);
    m_webview->setScrollEnabled(false);
    m_webview->setBounces(false);
    m_webview->setUserStyleSheet(BodyBoxStyle);

    const AppSetting setting;
    // A family the page names but the system lacks falls back to the
    // application's Persian family, as the screen's own texts do.
    if (QWebEngineView *engine = m_webview->engineView()) {
        engine->settings()->setFontFamily(QWebEngineSettings::StandardFont, AppSetting::fallbackFontFamily());
        engine->settings()->setFontFamily(QWebEngineSettings::SansSerifFont, AppSetting::fallbackFontFamily());
    }
    const QJsonValue visitSetting = setting.getValue(QStringLiteral("txt_post_meta_visit"));
    const bool visitsShown = !(visitSetting.isString() && visitSetting.toString().isEmpty());
    const QString visitCount = post.getVisitCount();
    const QString visitLine = visitsShown && !visitCount.isEmpty() ? visitParagraph(visitCount) : QString();
    m_webview->loadHtml(postPage(setting.getFontName(), post.getContent(), visitLine));
}

void PostBodyPage::setWidth(int width)
{
    if (!m_webview)
        return;
    const bool widthChanged = m_width != width;
    m_width = width;
    m_webview->resize(width, m_webview->height());
    // The body reflows at a new width: measure it again once it has.
    if (widthChanged && m_loaded) {
        QTimer::singleShot(ReflowDelayMs, this, [this] {
            if (m_webview)
                m_webview->measureContentHeight();
        });
    }
}

bool PostBodyPage::isLinkSchemeAllowed(const QUrl &url)
{
    static const QStringList allowed { QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"),
        QStringLiteral("tel"), QStringLiteral("sms") };
    return url.isValid() && allowed.contains(url.scheme().toLower());
}

bool PostBodyPage::webViewShouldStartLoadWithRequest(
    WebView *webView, const QUrl &url, WebNavigationType navigationType)
{
    Q_UNUSED(webView)
    return allowsNavigation(url, navigationType);
}

bool PostBodyPage::allowsNavigation(const QUrl &url, WebNavigationType navigationType)
{
    if (navigationType != WebNavigationType::LinkClicked)
        return true;
    if (isLinkSchemeAllowed(url))
        SystemUrlHandler::openUrl(url);
    else
        PlatformLog::write(lcNavigation(), QStringLiteral("Link not opened = %1").arg(url.toString()));
    return false;
}

void PostBodyPage::webViewDidFinishLoad(WebView *webView)
{
    m_loaded = true;
    emit loaded();
    if (webView)
        fit(webView->contentHeight());
}

void PostBodyPage::fit(int contentHeight)
{
    if (contentHeight < 0 || !m_webview)
        return;
    m_webview->resize(m_webview->width(), std::max(1, contentHeight));
}

QString PostBodyPage::visitParagraph(const QString &visitCount)
{
    return QStringLiteral("<P style=\"width:100%;text-align:left;word-break: break-all;\">بازدیدها : ") + visitCount
        + QStringLiteral("</P><br>");
}

QString PostBodyPage::postPage(const QString &fontName, const QString &content, const QString &visitLine)
{
    // Filled by position: whatever the font, body or visit line hold is put
    // in as it is.
    return QStringLiteral("<html> \n"
                          "<head> \n"
                          "<style type=\"text/css\"> \n"
                          "body { \n"
                          "font-family: \"")
        + fontName
        + QStringLiteral("\"; \n"
                         "font-size: ")
        + QStringLiteral("15")
        + QStringLiteral("; \n"
                         "direction: rtl; \n"
                         "margin-right: 10; \n"
                         "margin-left: 10; \n"
                         "width:100%; \n"
                         "background-color: white;\n"
                         "} \n"
                         "*{ \n"
                         "margin-left: 0; \n"
                         "margin-right: 0; \n"
                         "max-width: 99%; \n"
                         "height: auto; \n"
                         "} \n"
                         "</style> \n"
                         "</head> \n"
                         "<body> \n")
        + content + visitLine
        + QStringLiteral("</body> \n"
                         "</html> \n");
}
