/*
 * Builds and fills a single banner block. The constructor sets the block's constant size from the
 * host's screen width, then builds the child views at once or leaves them for the first show. Data
 * from setData is kept in m_dicData and flagged by m_hasData, so it can come before or after the
 * views; whichever of buildViews and setData runs second calls showData. Geometry is recomputed on
 * every resize. The tap control calls click_b1, which passes through doAction to the host.
 */
#include "home/CV1Banner.h"

#include "core/AppSetting.h"
#include "core/Values.h"
#include "home/BlockPictureView.h"
#include "home/BlockTapControl.h"
#include "home/HomeBlockHost.h"
#include "home/HomeBlockSupport.h"
#include "platform/network/ImageLoader.h"
#include "platform/style/SiteText.h"
#include "platform/system/PlatformLog.h"

#include <QLabel>

#include <algorithm>
#include <cmath>

namespace
{

// Height of the caption bar along the banner's bottom edge; the label inside the bar has the same
// height.
constexpr int CaptionBarHeight = 28;
constexpr int CaptionMargin = 8;

} // namespace

CV1Banner::CV1Banner(HomeBlockHost *vcMP, QWidget *parent, HomeBlockBuild build)
    : QWidget(parent)
    , m_vcMP(vcMP)
{
    setObjectName(QStringLiteral("CV1Banner"));
    setFixedSize(frameSize(HomeBlockSupport::screenWidth(vcMP)));
    if (build == HomeBlockBuild::Now)
        buildViews();
}

void CV1Banner::buildViews()
{
    // This guard keeps a show after an explicit build, or a second show, from making the views
    // twice.
    if (isBuilt())
        return;

    m_containerView = new QWidget(this);
    m_containerView->setObjectName(QStringLiteral("containerView"));

    m_img1 = new BlockPictureView(m_containerView);
    m_img1->setObjectName(QStringLiteral("img1"));

    m_vBGLabel = new QWidget(m_containerView);
    m_vBGLabel->setObjectName(QStringLiteral("vBGLabel"));
    QPalette barPalette = m_vBGLabel->palette();
    barPalette.setColor(QPalette::Window, QColor(0, 0, 0, 120));
    m_vBGLabel->setPalette(barPalette);
    m_vBGLabel->setAutoFillBackground(true);

    m_lbl1 = SiteText::label(m_vBGLabel);
    m_lbl1->setObjectName(QStringLiteral("lbl1"));
    m_lbl1->setAlignment(Qt::AlignCenter);
    HomeBlockSupport::setTextColor(m_lbl1, Qt::white);

    m_tap = new BlockTapControl(m_containerView);
    m_tap->setObjectName(QStringLiteral("btn_b1"));
    // The lambda has this block as its context object, so the connection ends when the banner is
    // destroyed.
    connect(m_tap, &BlockTapControl::clicked, this, [this]() { click_b1(); });

    HomeBlockSupport::setAllFonts(m_lbl1, 12);
    // Layout comes first so the children have their final geometry; data given earlier through
    // setData is shown only now.
    layoutViews();
    if (m_hasData)
        showData();
    // Made after the block was shown: show them now.
    if (isVisible())
        m_containerView->show();
}

void CV1Banner::showEvent(QShowEvent *event)
{
    // Building before the base show covers blocks made with a deferred build.
    buildViews();
    QWidget::showEvent(event);
}

QSize CV1Banner::frameSize(int screenWidth)
{
    // The height is a third of the width, rounded to the nearest point: 400 gives 133.33, so 133;
    // 361 gives 120.33, so 120.
    return QSize(screenWidth, int(std::lround(screenWidth / 3.0)));
}

HomeBlockHost *CV1Banner::vcMP() const
{
    return m_vcMP;
}

QLabel *CV1Banner::img1() const
{
    return m_img1;
}

void CV1Banner::setData(const QJsonValue &element)
{
    m_dicData = element.toObject();
    // Data counts as present even when the views are not built yet; buildViews shows it later.
    m_hasData = true;
    if (isBuilt())
        showData();
}

void CV1Banner::showData()
{
    ImageLoader::setImageWithURL(
        m_img1, HomeBlockSupport::pictureUrl(m_dicData.value(QStringLiteral("pic"))), ImageLoader::placeholderImage());

    const QJsonValue title = m_dicData.value(QStringLiteral("title"));
    if (title.isUndefined()) {
        // No title at all: the bar stays, empty.
        m_lbl1->setText(QString());
        m_vBGLabel->show();
        return;
    }
    const QString text = HomeBlockSupport::caption(title);
    m_lbl1->setText(text);
    m_vBGLabel->setVisible(!text.isEmpty());
}

void CV1Banner::click_b1()
{
    PlatformLog::write(lcScreens(), QStringLiteral("Banner clicked!!"));
    // The action code is read from the element's "action" key. When contentActionOf maps it to
    // nothing, the tap is only logged.
    if (const auto action = HomeBlockHost::contentActionOf(Values::intValue(m_dicData.value(QStringLiteral("action")))))
        doAction(*action, m_dicData.value(QStringLiteral("value")),
            HomeBlockSupport::caption(m_dicData.value(QStringLiteral("title"))));
}

void CV1Banner::doAction(HomeBlockHost::ContentAction action, const QJsonValue &value, const QString &title)
{
    // When the host pointer is empty, the tap is dropped.
    if (m_vcMP)
        m_vcMP->doContentAction(action, value, title);
}

void CV1Banner::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutViews();
}

void CV1Banner::layoutViews()
{
    if (!isBuilt())
        return;
    const QRect area(QPoint(0, 0), size());
    m_containerView->setGeometry(area);
    m_img1->setGeometry(area);
    // The bar covers the bottom 28 points across the full width. On a 360 by 120 banner it spans y
    // 92 to 120.
    m_vBGLabel->setGeometry(0, area.height() - CaptionBarHeight, area.width(), CaptionBarHeight);
    // Label coordinates are relative to the bar. The label is inset 8 points on each side, and its
    // width is clamped at zero for widths under 16.
    m_lbl1->setGeometry(CaptionMargin, 0, std::max(0, area.width() - 2 * CaptionMargin), CaptionBarHeight);
    m_tap->setGeometry(area);
    // The tap control is raised last so it lies above the picture and the bar and gets the taps.
    m_tap->raise();
}
