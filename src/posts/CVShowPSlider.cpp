/*
 * Shows a post's pictures in an image carousel that fills the view. The view is the carousel's
 * data source and delegate. setup escapes and filters the URL texts into m_datasource, configures
 * the carousel and schedules its start one second later through PlatformClock. The carousel reads
 * only the filtered list, and the delegate callbacks just write to the log. The pending start is
 * cancelled whenever setup runs again and in the destructor, so that its callback never runs
 * against a destroyed or reconfigured view.
 */
#include "posts/CVShowPSlider.h"

#include "core/AppSetting.h"
#include "platform/network/WebAddress.h"
#include "platform/system/PlatformLog.h"
#include "platform/widgets/ImageCarousel.h"
#include "posts/ObjPost.h"

#include <QGuiApplication>
#include <QScreen>

namespace
{

constexpr qreal SlideDelay = 4.0;
constexpr qreal TransitionDuration = 0.5;

int screenWidth(const QWidget *parent)
{
    // A parent that has not been laid out yet reports width 0. The screen's available width is
    // used then, and 0 when there is no screen.
    if (parent && parent->width() > 0)
        return parent->width();
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().width() : 0;
}

} // namespace

CVShowPSlider::CVShowPSlider(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CVShowPSlider"));
    resize(screenWidth(parent), InitialHeight);
    m_containerView = new QWidget(this);
    m_containerView->setObjectName(QStringLiteral("containerView"));
    m_slideshow = new ImageCarousel(m_containerView);
    m_slideshow->setObjectName(QStringLiteral("slideshow"));
    m_slideshow->setBackgroundColor(AppSetting().getColor(QStringLiteral("COLOR_PRODUCTGALLERY_BG")));
    m_containerView->setGeometry(rect());
    m_slideshow->setGeometry(m_containerView->rect());
}

CVShowPSlider::~CVShowPSlider()
{
    // This cancels a start that has not run yet, since its lambda captures this.
    PlatformClock::cancel(m_start);
    // The carousel asks and tells this view while it goes; it must not
    // reach the view's parts then.
    m_slideshow->setDelegate(nullptr);
    m_slideshow->setDataSource(nullptr);
}

void CVShowPSlider::setup(const QStringList &pictures)
{
    m_arrPic = pictures;
    // m_datasource keeps only the URLs that pass the check, so its indexes match m_arrPic only
    // when no text was dropped. For example, three texts with the second invalid give two slides.
    m_datasource.clear();
    for (const QString &text : pictures) {
        const QUrl url = ObjPost::escapePictureUrl(text);
        if (WebAddress::isWebUrl(url))
            m_datasource.append(url);
    }
    // The carousel is attached after the list is filled, so its first query sees the full count.
    m_slideshow->setDataSource(this);
    m_slideshow->setDelegate(this);
    m_slideshow->setSlideshowDelay(SlideDelay);
    m_slideshow->setTransitionDuration(TransitionDuration);
    m_slideshow->setTransitionType(ImageCarousel::TransitionType::HorizontalSlide);
    m_slideshow->setContentMode(ImageCarousel::ContentMode::AspectFit);
    m_slideshow->setGestureSet(ImageCarousel::GestureSet::SwipeAndTap);

    // Running setup again restarts the one-second wait rather than adding a second start.
    PlatformClock::cancel(m_start);
    m_start = PlatformClock::singleShot(StartDelayMs, this, [this]() {
        // The id is cleared before starting, so isStartPending reports false from then on.
        m_start = 0;
        m_slideshow->start();
    });
}

bool CVShowPSlider::isStartPending() const
{
    // Zero means that no start was scheduled or that it has already run.
    return m_start != 0 && PlatformClock::isPending(m_start);
}

int CVShowPSlider::numberOfPictures(ImageCarousel *)
{
    return int(m_datasource.size());
}

QUrl CVShowPSlider::pictureUrl(ImageCarousel *, int index)
{
    // QList::value returns an empty QUrl for an index out of range.
    return m_datasource.value(index);
}

void CVShowPSlider::carouselWillShowNext(ImageCarousel *carousel)
{
    PlatformLog::write(lcScreens(), QStringLiteral("Slideshow will show next: %1").arg(carousel->currentIndex()));
}

void CVShowPSlider::carouselWillShowPrevious(ImageCarousel *carousel)
{
    PlatformLog::write(lcScreens(), QStringLiteral("Slideshow will show previous: %1").arg(carousel->currentIndex()));
}

void CVShowPSlider::carouselDidShowNext(ImageCarousel *carousel)
{
    PlatformLog::write(lcScreens(), QStringLiteral("Slideshow did show next: %1").arg(carousel->currentIndex()));
}

void CVShowPSlider::carouselDidShowPrevious(ImageCarousel *carousel)
{
    PlatformLog::write(lcScreens(), QStringLiteral("Slideshow did show previous: %1").arg(carousel->currentIndex()));
}

void CVShowPSlider::carouselDidClick(ImageCarousel *carousel, int)
{
    PlatformLog::write(lcScreens(), QStringLiteral("Slideshow clicked: %1").arg(carousel->currentIndex()));
}

void CVShowPSlider::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_containerView->setGeometry(rect());
    // The container and carousel are kept filling the whole view at every size.
    m_slideshow->setGeometry(m_containerView->rect());
}
