/*
 * Shows one picture of a data source at a time and moves to a neighbour by a slide or a fade.
 * Views are made per index on first need (m_views), and m_requested marks indices whose load was
 * already asked for. move() picks the target, starts the 0-to-1 animation whose values drive
 * placeViews, and sets a PlatformClock call that runs finishMove after the duration. finishMove
 * commits the index, preloads both neighbours, tells the delegate and, while started, schedules
 * the next timed move. Mouse events become clicks or swipes, and reloadData resets all of this.
 */
#include "platform/widgets/ImageCarousel.h"

#include "platform/network/ImageLoader.h"
#include "platform/widgets/ImageCarouselDataSource.h"
#include "platform/widgets/ImageCarouselDelegate.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace
{

// A swipe must cover this many points, mostly sideways.
constexpr int SwipeMinimumDistance = 24;

int toMilliseconds(qreal seconds)
{
    // Negative seconds count as zero; 0.25 s gives 250 ms.
    return int(std::lround(std::max<qreal>(0, seconds) * 1000));
}

// One picture of the carousel. ImageLoader fills it as it fills any label;
// it draws the picture by the carousel's content mode over its background.
class CarouselPictureView : public QLabel
{
public:
    explicit CarouselPictureView(QWidget *parent)
        : QLabel(parent)
    {
        // Presses pass through the picture to the carousel, whose handlers turn them into clicks
        // and swipes.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    ImageCarousel::ContentMode mode = ImageCarousel::ContentMode::AspectFill;
    QColor background;

protected:
    // Example: a 400×200 picture in a 300×300 view: AspectFit draws 300×150 at y 75; AspectFill
    // draws 600×300 at x −150, clipped to the view; ScaleToFill stretches it to 300×300.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        if (background.isValid())
            painter.fillRect(rect(), background);
        const QPixmap picture = pixmap();
        if (picture.isNull() || width() <= 0 || height() <= 0)
            return;
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Scaling uses the logical size, while the source rectangle below takes the pixmap's
        // device pixels so that all of it is drawn.
        const QSizeF source = picture.deviceIndependentSize();
        QSizeF target = QSizeF(size());
        switch (mode) {
        case ImageCarousel::ContentMode::ScaleToFill:
            break;
        case ImageCarousel::ContentMode::AspectFit:
            target = source.scaled(target, Qt::KeepAspectRatio);
            break;
        case ImageCarousel::ContentMode::AspectFill:
            target = source.scaled(target, Qt::KeepAspectRatioByExpanding);
            break;
        }
        const QRectF area(
            (width() - target.width()) / 2, (height() - target.height()) / 2, target.width(), target.height());
        painter.setClipRect(rect());
        painter.drawPixmap(area, picture, QRectF(QPointF(0, 0), picture.size()));
    }
};

CarouselPictureView *asPicture(QLabel *view)
{
    // Holds because pictureView makes every view in m_views as a CarouselPictureView.
    return static_cast<CarouselPictureView *>(view);
}

} // namespace

ImageCarousel::ImageCarousel(QWidget *parent)
    : QWidget(parent)
{
    m_animation = new QVariantAnimation(this);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setEasingCurve(QEasingCurve::InOutQuad);
    // Only values of a move under way place views.
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        if (m_moving)
            placeViews(value.toReal());
    });
}

ImageCarousel::~ImageCarousel()
{
    // Both clock calls capture this, so they are cancelled with the carousel.
    PlatformClock::cancel(m_timedMove);
    PlatformClock::cancel(m_moveEnd);
}

void ImageCarousel::setDataSource(ImageCarouselDataSource *dataSource)
{
    m_dataSource = dataSource;
    reloadData();
}

void ImageCarousel::reloadData()
{
    abortMove();
    cancelTimedMove();
    clearPictures();
    // A negative count from the data source counts as zero.
    m_count = m_dataSource ? std::max(0, m_dataSource->numberOfPictures(this)) : 0;
    m_currentIndex = 0;
    m_targetIndex = 0;
    // Views start null and are made only when a picture is loaded.
    m_views.assign(size_t(m_count), nullptr);
    m_requested.assign(size_t(m_count), false);
    if (m_count > 0) {
        loadPicture(0);
        placeViews(0);
        // Have the neighbours ready before they slide in.
        loadPicture(1 % m_count);
        loadPicture(m_count - 1);
    }
    if (m_started)
        scheduleTimedMove();
}

void ImageCarousel::setSlideshowDelay(qreal seconds)
{
    m_delay = std::max<qreal>(0, seconds);
}

void ImageCarousel::setTransitionDuration(qreal seconds)
{
    m_transitionDuration = std::max<qreal>(0, seconds);
}

void ImageCarousel::setContentMode(ContentMode mode)
{
    m_contentMode = mode;
    for (const auto &view : m_views) {
        if (view) {
            asPicture(view)->mode = mode;
            view->update();
        }
    }
}

void ImageCarousel::setBackgroundColor(const QColor &color)
{
    m_background = color;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, color);
    setPalette(pal);
    setAutoFillBackground(color.isValid());
    for (const auto &view : m_views) {
        if (view) {
            asPicture(view)->background = color;
            view->update();
        }
    }
}

void ImageCarousel::start()
{
    m_started = true;
    // If no move can start (fewer than two pictures, hidden), nothing is scheduled until a later
    // move finishes.
    move(Direction::Next, m_transitionDuration);
}

bool ImageCarousel::showNext()
{
    return move(Direction::Next, m_transitionDuration);
}

bool ImageCarousel::showPrevious()
{
    return move(Direction::Previous, m_transitionDuration);
}

bool ImageCarousel::hasPendingTimedMove() const
{
    return m_timedMove != 0 && PlatformClock::isPending(m_timedMove);
}

QLabel *ImageCarousel::pictureView(int index)
{
    if (index < 0 || index >= m_count)
        return nullptr;
    // A reference into the vector, so assigning to view stores the new picture; a deleted view
    // reads as null and is made again.
    QPointer<QLabel> &view = m_views[size_t(index)];
    if (!view) {
        auto *picture = new CarouselPictureView(this);
        picture->mode = m_contentMode;
        picture->background = m_background;
        picture->setGeometry(rect());
        // Hidden until placeViews shows it as current or incoming.
        picture->hide();
        view = picture;
    }
    return view;
}

bool ImageCarousel::canMove() const
{
    return m_count >= 2 && !m_moving && isVisible();
}

bool ImageCarousel::move(Direction direction, qreal duration)
{
    if (!canMove())
        return false;
    // The timed move must not fire during this move; finishMove schedules it again.
    cancelTimedMove();
    if (m_delegate) {
        if (direction == Direction::Next)
            m_delegate->carouselWillShowNext(this);
        else
            m_delegate->carouselWillShowPrevious(this);
    }
    // The delegate may reload, move, or hide the carousel itself.
    if (!canMove())
        return false; // the delegate moved or emptied the carousel itself

    m_direction = direction;
    // With five pictures, Previous from 0 gives (0 − 1 + 5) % 5 = 4, and Next from 4 gives 0.
    m_targetIndex
        = direction == Direction::Next ? (m_currentIndex + 1) % m_count : (m_currentIndex - 1 + m_count) % m_count;
    m_moving = true;
    loadPicture(m_targetIndex);
    // The incoming view sits at its starting place before the animation's first value.
    placeViews(0);
    const int ms = toMilliseconds(duration);
    m_animation->stop();
    // The animation needs at least 1 ms, but the move ends when the clock call below fires, so
    // PlatformClock alone decides when.
    m_animation->setDuration(std::max(1, ms));
    m_animation->start();
    m_moveEnd = PlatformClock::singleShot(ms, this, [this]() {
        m_moveEnd = 0;
        finishMove();
    });
    return true;
}

void ImageCarousel::finishMove()
{
    // A late clock call after abortMove or reloadData does nothing.
    if (!m_moving)
        return;
    m_animation->stop();
    const Direction direction = m_direction;
    m_currentIndex = m_targetIndex;
    m_moving = false;
    placeViews(0);
    loadPicture((m_currentIndex + 1) % m_count);
    loadPicture((m_currentIndex - 1 + m_count) % m_count);

    // The delegate may delete the carousel or start a move itself, so nothing is scheduled in
    // either case.
    QPointer<ImageCarousel> self(this);
    if (m_delegate) {
        if (direction == Direction::Next)
            m_delegate->carouselDidShowNext(this);
        else
            m_delegate->carouselDidShowPrevious(this);
    }
    if (self && m_started && !m_moving)
        scheduleTimedMove();
}

void ImageCarousel::abortMove()
{
    PlatformClock::cancel(m_moveEnd);
    m_moveEnd = 0;
    m_animation->stop();
    m_moving = false;
}

void ImageCarousel::scheduleTimedMove()
{
    cancelTimedMove();
    // If the carousel cannot move when this fires, move() returns false and nothing further is
    // scheduled.
    m_timedMove = PlatformClock::singleShot(toMilliseconds(m_delay), this, [this]() {
        m_timedMove = 0;
        move(Direction::Next, m_transitionDuration);
    });
}

void ImageCarousel::cancelTimedMove()
{
    PlatformClock::cancel(m_timedMove);
    m_timedMove = 0;
}

void ImageCarousel::loadPicture(int index)
{
    QLabel *view = pictureView(index);
    // Each index is requested once until reloadData clears m_requested.
    if (!view || m_requested[size_t(index)])
        return;
    m_requested[size_t(index)] = true;
    ImageLoader::setImageWithURL(view, m_dataSource ? m_dataSource->pictureUrl(this, index) : QUrl());
}

void ImageCarousel::placeViews(qreal progress)
{
    // Example: width 300, Next, progress 0.25: incoming shift 0.75 gives x 225 and current shift
    // −0.25 gives x −75; Previous mirrors these to −225 and 75.
    const int w = width();
    const int h = height();
    for (int i = 0; i < int(m_views.size()); ++i) {
        QLabel *view = m_views[size_t(i)];
        if (!view)
            continue;
        const bool current = i == m_currentIndex;
        const bool incoming = m_moving && i == m_targetIndex && !current;
        if (!current && !incoming) {
            view->hide();
            // Dropping the effect keeps a later move from starting with the old opacity.
            view->setGraphicsEffect(nullptr);
            continue;
        }
        QPoint offset;
        const int sign = m_direction == Direction::Next ? 1 : -1;
        if (m_moving) {
            const qreal shift = incoming ? 1.0 - progress : -progress;
            switch (m_transitionType) {
            case TransitionType::HorizontalSlide:
                offset.setX(int(std::lround(sign * shift * w)));
                break;
            case TransitionType::VerticalSlide:
                offset.setY(int(std::lround(sign * shift * h)));
                break;
            case TransitionType::Fade:
                break;
            }
        }
        view->setGeometry(QRect(offset, QSize(w, h)));
        if (incoming && m_transitionType == TransitionType::Fade) {
            auto *effect = qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect());
            if (!effect) {
                effect = new QGraphicsOpacityEffect(view);
                view->setGraphicsEffect(effect);
            }
            effect->setOpacity(progress);
        } else if (view->graphicsEffect()) {
            view->setGraphicsEffect(nullptr);
        }
        view->show();
        // The incoming view covers the current one while it slides or fades in.
        if (incoming)
            view->raise();
    }
}

void ImageCarousel::clearPictures()
{
    for (const auto &view : m_views) {
        if (view) {
            // The load is cancelled before deletion; data() is the raw view the QPointer tracks.
            ImageLoader::cancel(view);
            delete view.data();
        }
    }
    m_views.clear();
    m_requested.clear();
}

void ImageCarousel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A resize during a move keeps its progress.
    placeViews(m_moving ? m_animation->currentValue().toReal() : 0);
}

void ImageCarousel::mousePressEvent(QMouseEvent *event)
{
    // With gestures off or another button, the press is left to QWidget.
    if (m_gestureSet == GestureSet::None || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    m_dragged = false;
    m_pressPos = event->position().toPoint();
    event->accept();
}

void ImageCarousel::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // m_dragged stays set even if the pointer comes back near the start.
    if ((event->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance())
        m_dragged = true;
    event->accept();
}

void ImageCarousel::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    event->accept();
    const QPoint delta = event->position().toPoint() - m_pressPos;
    // A click needs no drag at any point and a release within the drag distance.
    if (!m_dragged && delta.manhattanLength() < QApplication::startDragDistance()) {
        if (m_count > 0 && m_delegate)
            m_delegate->carouselDidClick(this, m_currentIndex);
        return;
    }
    // Example: a delta of (−40, 10) is a swipe to the next picture; (−20, 0) is too short, and
    // (30, 40) is mostly vertical.
    if (std::abs(delta.x()) >= SwipeMinimumDistance && std::abs(delta.x()) > std::abs(delta.y()))
        move(delta.x() < 0 ? Direction::Next : Direction::Previous, SwipeTransitionDuration);
}
