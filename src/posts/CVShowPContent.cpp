/*
 * Builds a post's view of a title, a category-and-date line, a comments button and a web view
 * holding the post's HTML body. loadNib makes the parts and places them once, and resizeEvent
 * places them again for each new size. setup fills the title, makes the web view inert and loads
 * the page from pageText. When the web view reports its load, webViewDidFinishLoad fixes the
 * view's height so that the web view matches the body. layoutParts and webTop must agree on the
 * title's height, so that the web view starts just under the date line.
 */
#include "posts/CVShowPContent.h"

#include "core/AppSetting.h"
#include "core/Values.h"
#include "platform/style/IconFont.h"
#include "platform/style/SiteText.h"
#include "platform/web/WebView.h"
#include "platform/widgets/RippleButton.h"
#include "posts/VC_ShowPost.h"

#include <QLabel>
#include <QStyle>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <algorithm>
#include <cmath>

namespace
{

constexpr int Padding = 10;
constexpr int ButtonSide = 36;
constexpr int Gap = 6;

} // namespace

CVShowPContent::CVShowPContent(VC_ShowPost *myVC, QWidget *parent)
    : QWidget(parent)
    , m_myVC(myVC)
{
    // Without a post screen the width starts at 0. layoutParts still runs, because its max(1, …)
    // guards keep every label width positive.
    resize(myVC ? myVC->width() : 0, InitialHeight);
    loadNib();
    m_webvContent->setDelegate(this);
}

CVShowPContent::CVShowPContent(QWidget *parent)
    : QWidget(parent)
{
    loadNib();
}

CVShowPContent::~CVShowPContent()
{
    // The web view may outlive this view through Qt's deletion order, so it is left with no
    // delegate to call back into freed memory.
    m_webvContent->setDelegate(nullptr);
}

VC_ShowPost *CVShowPContent::myVC() const
{
    // The QPointer becomes null once the screen is destroyed, so this returns null then, as it
    // also does for a widget that is not a VC_ShowPost.
    return qobject_cast<VC_ShowPost *>(m_myVC.data());
}

void CVShowPContent::loadNib()
{
    setObjectName(QStringLiteral("CVShowPContent"));
    // The view is right-to-left, so layoutParts' logical rectangles are mirrored by
    // QStyle::visualRect: the title stands at the right and the button at the left.
    setLayoutDirection(Qt::RightToLeft);
    m_containerView = new QWidget(this);
    m_containerView->setObjectName(QStringLiteral("containerView"));

    const AppSetting setting;
    m_lblTitle = SiteText::label(m_containerView);
    m_lblTitle->setObjectName(QStringLiteral("lbl_title"));
    m_lblTitle->setWordWrap(true);
    m_lblTitle->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    m_lblTitle->setFont(setting.getFont(16));

    m_lblCatDate = SiteText::label(m_containerView);
    m_lblCatDate->setObjectName(QStringLiteral("lbl_cat_date"));
    m_lblCatDate->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    m_lblCatDate->setFont(setting.getFont(12));

    m_btnComments = new RippleButton(m_containerView);
    m_btnComments->setObjectName(QStringLiteral("btn_comments"));
    m_btnComments->setText(IconFont::glyph(QStringLiteral("fa-comments")));
    m_btnComments->setFont(IconFont::font(20));
    m_btnComments->setTitleColor(setting.getColor(QStringLiteral("CLR_ACTBG")));
    m_btnComments->setBackgroundColor(Qt::transparent);
    connect(m_btnComments, &QAbstractButton::clicked, this, &CVShowPContent::click_comments);

    m_webvContent = new WebView(m_containerView);
    m_webvContent->setObjectName(QStringLiteral("webv_content"));
    layoutParts();
}

QString CVShowPContent::pageText(const QString &fontName, int fontSize, const QString &body)
{
    // Put together piece by piece: a body holding "%@" or "%1" stays as it is.
    return QStringLiteral("<html> \n<head> \n<style type=\"text/css\"> \nbody {font-family: \"") + fontName
        + QStringLiteral("\"; font-size: ") + QString::number(fontSize)
        + QStringLiteral(";direction: rtl;text-align: justify;text-justify: inter-word;background-color: white;}\n"
                         "</style> \n</head> \n<body>")
        + body + QStringLiteral("</body> \n</html>");
}

void CVShowPContent::setup(const QJsonObject &post)
{
    m_post = post;
    m_lblTitle->setText(Values::text(post.value(QStringLiteral("Post_title"))));
    // A title of another height moves the body: place the parts again.
    layoutParts();

    // The body can neither be tapped nor scrolled; the view's own height grows instead, in
    // webViewDidFinishLoad.
    m_webvContent->setUserInteractionEnabled(false);
    m_webvContent->setOpaque(false);
    m_webvContent->setScrollEnabled(false);
    // A family the page names but the system lacks falls back to the
    // application's Persian family.
    if (QWebEngineView *engine = m_webvContent->engineView()) {
        engine->settings()->setFontFamily(QWebEngineSettings::StandardFont, AppSetting::fallbackFontFamily());
        engine->settings()->setFontFamily(QWebEngineSettings::SansSerifFont, AppSetting::fallbackFontFamily());
    }
    const QString body = Values::text(post.value(QStringLiteral("Post_content")));
    m_webvContent->loadHtml(pageText(AppSetting().getFontName(), FontSize, body));
}

void CVShowPContent::click_comments() { }

void CVShowPContent::webViewDidFinishLoad(WebView *webView)
{
    const int c = webView->contentHeight();
    // A negative height is taken as no measurement, and the view keeps its size.
    if (c < 0)
        return;
    const int h = webView->height();
    const int growth = c - h;
    // The view grows or shrinks by the body's excess over the web view. For example, at 200 high
    // with webTop 80, the web view is 120 high; a 500-high body gives growth 380, so the view
    // becomes 580.
    setFixedHeight(std::max(0, height() + growth));
    // The web view is set to the body's height directly rather than waiting for layoutParts, whose
    // own result (height() - webTop, here 580 - 80 = 500) arrives only with the resize event.
    webView->resize(webView->width(), c);
}

int CVShowPContent::webTop() const
{
    // This repeats layoutParts' sum: padding, then the title's wrapped height (at least one line),
    // then a gap, the date line and another gap.
    return Padding
        + std::max(m_lblTitle->heightForWidth(std::max(1, width() - 2 * Padding - ButtonSide - Gap)),
            m_lblTitle->fontMetrics().height())
        + Gap + m_lblCatDate->fontMetrics().height() + Gap;
}

void CVShowPContent::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void CVShowPContent::layoutParts()
{
    // The interface's first view fills the whole view.
    m_containerView->setGeometry(rect());
    const int w = width();
    const int inner = std::max(1, w - 2 * Padding);
    const int titleWidth = std::max(1, inner - ButtonSide - Gap);
    const int titleHeight = std::max(m_lblTitle->heightForWidth(titleWidth), m_lblTitle->fontMetrics().height());
    const auto place = [this](QWidget *part, const QRect &logical) {
        // For example, at width 320 the title's logical x of 10 with width 258 becomes visual x
        // 52, ending 10 short of the right edge.
        part->setGeometry(QStyle::visualRect(layoutDirection(), rect(), logical));
    };
    place(m_lblTitle, QRect(Padding, Padding, titleWidth, titleHeight));
    // The button takes the logical end of the first row, which is the left edge once mirrored.
    place(m_btnComments, QRect(Padding + inner - ButtonSide, Padding, ButtonSide, ButtonSide));
    const int catTop = Padding + titleHeight + Gap;
    place(m_lblCatDate, QRect(Padding, catTop, inner, m_lblCatDate->fontMetrics().height()));
    const int top = webTop();
    // The web view spans the full width without padding and takes all the height below the date
    // line, never a negative height.
    m_webvContent->setGeometry(0, top, w, std::max(0, height() - top));
}
