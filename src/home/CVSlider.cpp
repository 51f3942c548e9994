/*
 * Builds the home slider and drives its carousel. The block holds a placeholder picture, the
 * carousel over it, a dark caption bar along the bottom and a round next button. setup() turns the
 * slides into two lists of the same length: the picture URLs, which the carousel reads through the
 * data-source methods, and the slides themselves, which captions and taps read at the carousel's
 * current index. runSlider() makes this block the carousel's data source and delegate and
 * schedules its start; the did-show callbacks refresh the caption, and a tap hands the slide's
 * action to the main page.
 */
#include "home/CVSlider.h"

#include "core/AppSetting.h"
#include "core/Values.h"
#include "home/BlockPictureView.h"
#include "home/HomeBlockHost.h"
#include "home/HomeBlockSupport.h"
#include "platform/network/ImageLoader.h"
#include "platform/style/IconFont.h"
#include "platform/style/SiteText.h"
#include "platform/system/PlatformLog.h"
#include "platform/widgets/ImageCarousel.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace
{

// The first move waits this many milliseconds; the two delays below are in seconds, as the
// carousel takes them.
constexpr int StartDelayMs = 1000;
constexpr qreal SlideDelay = 4.0;
constexpr qreal TransitionDuration = 0.5;
constexpr int CaptionBarHeight = 32;
constexpr int CaptionMargin = 10;
constexpr int NextButtonSize = 36;
constexpr int NextButtonMargin = 8;

} // namespace

CVSlider::CVSlider(HomeBlockHost *vcMP, QWidget *parent)
    : QWidget(parent)
    , m_vcMP(vcMP)
{
    setObjectName(QStringLiteral("CVSlider"));
    // The size depends only on the screen width: a 375-wide screen gives 375 by 188, since
    // lround(187.5) rounds half away from zero.
    setFixedSize(frameSize(HomeBlockSupport::screenWidth(vcMP)));

    // Siblings paint in the order they are made: placeholder, then carousel, then caption bar,
    // then button.
    m_containerView = new QWidget(this);
    m_containerView->setObjectName(QStringLiteral("containerView"));

    // Behind the pictures: what a slide without a picture (or with one not
    // there yet) shows.
    m_backdrop = new BlockPictureView(m_containerView);
    m_backdrop->setObjectName(QStringLiteral("placeholder"));
    m_backdrop->setPixmap(ImageLoader::placeholderImage());

    m_slideshow = new ImageCarousel(m_containerView);
    m_slideshow->setObjectName(QStringLiteral("slideshow"));

    m_vTitleBG = new QWidget(m_containerView);
    m_vTitleBG->setObjectName(QStringLiteral("vTitleBG"));
    // Taps on the caption bar fall through to the carousel, so they still count as a tap on the
    // slide.
    m_vTitleBG->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette barPalette = m_vTitleBG->palette();
    // Black at alpha 120 of 255 darkens the picture under the caption enough for white text.
    barPalette.setColor(QPalette::Window, QColor(0, 0, 0, 120));
    m_vTitleBG->setPalette(barPalette);
    m_vTitleBG->setAutoFillBackground(true);

    m_lblTitle = SiteText::label(m_vTitleBG);
    m_lblTitle->setObjectName(QStringLiteral("lblTitle"));
    m_lblTitle->setAlignment(Qt::AlignCenter);
    HomeBlockSupport::setTextColor(m_lblTitle, Qt::white);

    m_btnNext = new QPushButton(m_containerView);
    m_btnNext->setObjectName(QStringLiteral("btnNext"));
    m_btnNext->setFocusPolicy(Qt::NoFocus);
    m_btnNext->setCursor(Qt::PointingHandCursor);
    m_btnNext->setText(IconFont::glyph(QStringLiteral("fa-angle-right")));
    m_btnNext->setFont(IconFont::font(22));
    // A radius of half the button's size turns the 36-point button into a circle (18px).
    m_btnNext->setStyleSheet(QStringLiteral("QPushButton { color: white; background: rgba(0, 0, 0, 90);"
                                            " border: none; border-radius: %1px; padding: 0 0 2px 2px; }"
                                            "QPushButton:pressed { background: rgba(0, 0, 0, 150); }")
                                 .arg(NextButtonSize / 2));
    connect(m_btnNext, &QPushButton::clicked, this, [this]() { clickNext(); });

    const AppSetting setting;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, setting.getColor(QStringLiteral("CLR_MBG")));
    setPalette(pal);
    setAutoFillBackground(true);
    HomeBlockSupport::setAllFonts(m_lblTitle, 14);

    // No slide yet: no caption.
    m_vTitleBG->hide();
    m_lblTitle->hide();
    layoutViews();
}

CVSlider::~CVSlider()
{
    // A start still scheduled would otherwise run its lambda on a destroyed block.
    PlatformClock::cancel(m_start);
    // The carousel asks its data source and tells its delegate while it
    // goes; it must not reach this block's parts then.
    m_slideshow->setDelegate(nullptr);
    m_slideshow->setDataSource(nullptr);
}

QSize CVSlider::frameSize(int screenWidth)
{
    return QSize(screenWidth, int(std::lround(0.5 * screenWidth)));
}

HomeBlockHost *CVSlider::vcMP() const
{
    return m_vcMP;
}

void CVSlider::setup(const QJsonArray &list)
{
    m_dic = list;
    m_arr.clear();
    m_datasource.clear();
    // One entry per slide in both lists, so that the carousel's index names
    // the same slide in each: a slide with no usable picture keeps its
    // place with an empty URL.
    for (const QJsonValue &slide : list) {
        m_datasource.append(HomeBlockSupport::pictureUrl(Values::get(slide, QStringLiteral("pic"))));
        m_arr.append(slide);
    }
    // Calling setup() again cancels any start still waiting and schedules a new one.
    runSlider();
    // An index past the slides reads as an undefined value.
    applyCaption(m_slideshow->currentIndex());
}

void CVSlider::runSlider()
{
    m_slideshow->setDelegate(this);
    m_slideshow->setDataSource(this);
    m_slideshow->setSlideshowDelay(SlideDelay);
    m_slideshow->setTransitionDuration(TransitionDuration);
    m_slideshow->setTransitionType(ImageCarousel::TransitionType::HorizontalSlide);
    m_slideshow->setContentMode(ImageCarousel::ContentMode::AspectFill);
    m_slideshow->setGestureSet(ImageCarousel::GestureSet::SwipeAndTap);

    PlatformClock::cancel(m_start);
    m_start = PlatformClock::singleShot(StartDelayMs, this, [this]() {
        // Clearing the id first makes isStartPending() report false once the carousel has started.
        m_start = 0;
        m_slideshow->start();
    });
}

bool CVSlider::isStartPending() const
{
    // An id of zero means nothing is scheduled, or the start has already run.
    return m_start != 0 && PlatformClock::isPending(m_start);
}

void CVSlider::clickNext()
{
    m_slideshow->showNext();
}

void CVSlider::doAction(HomeBlockHost::ContentAction action, const QJsonValue &value, const QString &title)
{
    // With no main page left, the tap does nothing.
    if (m_vcMP)
        m_vcMP->doContentAction(action, value, title);
}

int CVSlider::numberOfPictures(ImageCarousel *)
{
    return int(m_datasource.size());
}

QUrl CVSlider::pictureUrl(ImageCarousel *, int index)
{
    // An index out of range gives an empty URL, the same as a slide without a usable picture.
    return m_datasource.value(index);
}

void CVSlider::carouselWillShowNext(ImageCarousel *carousel)
{
    // The will-show callbacks only log; the caption changes on the did-show callbacks, once the
    // new slide is in place.
    PlatformLog::write(lcScreens(), QStringLiteral("Slider will show next: %1").arg(carousel->currentIndex()));
}

void CVSlider::carouselWillShowPrevious(ImageCarousel *carousel)
{
    PlatformLog::write(lcScreens(), QStringLiteral("Slider will show previous: %1").arg(carousel->currentIndex()));
}

void CVSlider::carouselDidShowNext(ImageCarousel *carousel)
{
    applyCaption(carousel->currentIndex());
    PlatformLog::write(lcScreens(), QStringLiteral("Slider did show next: %1").arg(carousel->currentIndex()));
}

void CVSlider::carouselDidShowPrevious(ImageCarousel *carousel)
{
    applyCaption(carousel->currentIndex());
    PlatformLog::write(lcScreens(), QStringLiteral("Slider did show previous: %1").arg(carousel->currentIndex()));
}

void CVSlider::carouselDidClick(ImageCarousel *carousel, int)
{
    // The index argument is unused; the slide is found by the carousel's current index, the same
    // one the caption uses.
    const int index = carousel->currentIndex();
    PlatformLog::write(lcScreens(), QStringLiteral("Slider clicked: %1").arg(index));
    const QJsonValue slide = m_arr.value(index, QJsonValue(QJsonValue::Undefined));
    // A slide whose action number maps to no content action is tapped without effect.
    if (const auto action
        = HomeBlockHost::contentActionOf(Values::intValue(Values::get(slide, QStringLiteral("action")))))
        doAction(*action, Values::get(slide, QStringLiteral("value")),
            HomeBlockSupport::caption(Values::get(slide, QStringLiteral("title"))));
}

void CVSlider::applyCaption(int index)
{
    const QJsonValue title
        = Values::get(m_arr.value(index, QJsonValue(QJsonValue::Undefined)), QStringLiteral("title"));
    const QString text = HomeBlockSupport::caption(title);
    m_lblTitle->setText(text);
    // Bar and label show and hide together, so an empty caption leaves no dark strip over the
    // picture.
    m_vTitleBG->setVisible(!text.isEmpty());
    m_lblTitle->setVisible(!text.isEmpty());
}

void CVSlider::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutViews();
}

void CVSlider::layoutViews()
{
    const QRect area(QPoint(0, 0), size());
    m_containerView->setGeometry(area);
    m_backdrop->setGeometry(area);
    m_slideshow->setGeometry(area);
    // The bar sits along the bottom edge: on a 375 by 188 block it spans y 156 to 188.
    m_vTitleBG->setGeometry(0, area.height() - CaptionBarHeight, area.width(), CaptionBarHeight);
    // The label is placed in the bar's coordinates, ten points in from each side; the width never
    // goes below zero.
    m_lblTitle->setGeometry(CaptionMargin, 0, std::max(0, area.width() - 2 * CaptionMargin), CaptionBarHeight);
    // The next picture comes in from the right, so its control stands there.
    m_btnNext->setGeometry(area.width() - NextButtonMargin - NextButtonSize, (area.height() - NextButtonSize) / 2,
        NextButtonSize, NextButtonSize);
    // Raising keeps the button on top of the carousel, so its clicks never reach the slide.
    m_btnNext->raise();
}
