#pragma once

#include "platform/system/PlatformClock.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <vector>

class QLabel;
class QVariantAnimation;
class ImageCarouselDataSource;
class ImageCarouselDelegate;

// A slide show of remote pictures.
//
// The pictures come from a data source (a number of picture URLs); each is
// loaded through ImageLoader without a placeholder. Setting the data source
// shows picture 0. The carousel moves by one picture, forwards or backwards
// and wrapping at either end, when asked (showNext, showPrevious, a swipe)
// or by itself once started; it moves only while it has at least two
// pictures, is visible in a window, and is not already moving.
//
// start() shows the next picture at once and arms the timed moves: after
// every transition that ends while armed, the next picture follows after the
// slide-show delay. A timed move that falls due while the carousel cannot
// move (for example because its screen is hidden under another one) does
// nothing and schedules no further move; the next move that does happen
// (a swipe, showNext) arms the timer again.
//
// Gestures (gesture set SwipeAndTap): dragging to the left shows the next
// picture and to the right the previous one, each with a quick transition of
// 0.25 s; a press and release without movement is reported to the delegate
// as a click on the current picture. Directions are those of the screen,
// whatever the layout direction.
//
// Delays go through PlatformClock, so tests can move time on at will.
class ImageCarousel : public QWidget
{
    Q_OBJECT
public:
    enum class TransitionType { Fade = 0, VerticalSlide = 1, HorizontalSlide = 2 };
    enum class ContentMode { ScaleToFill = 0, AspectFit = 1, AspectFill = 2 };
    enum class GestureSet { None = 0, SwipeAndTap = 1 };

    static constexpr qreal SwipeTransitionDuration = 0.25;

    explicit ImageCarousel(QWidget *parent = nullptr);
    ~ImageCarousel() override;

    // Neither is owned; both must outlive the carousel or be replaced first.
    ImageCarouselDataSource *dataSource() const { return m_dataSource; }
    void setDataSource(ImageCarouselDataSource *dataSource);
    ImageCarouselDelegate *delegate() const { return m_delegate; }
    void setDelegate(ImageCarouselDelegate *delegate) { m_delegate = delegate; }

    // Reads the data source again and shows picture 0. A move under way is
    // dropped; the timed moves stay armed.
    void reloadData();

    int numberOfPictures() const { return m_count; }
    int currentIndex() const { return m_currentIndex; }

    // Seconds between the end of one timed move and the start of the next.
    qreal slideshowDelay() const { return m_delay; }
    void setSlideshowDelay(qreal seconds);
    // Seconds a move takes.
    qreal transitionDuration() const { return m_transitionDuration; }
    void setTransitionDuration(qreal seconds);
    TransitionType transitionType() const { return m_transitionType; }
    void setTransitionType(TransitionType type) { m_transitionType = type; }
    ContentMode contentMode() const { return m_contentMode; }
    void setContentMode(ContentMode mode);
    GestureSet gestureSet() const { return m_gestureSet; }
    void setGestureSet(GestureSet set) { m_gestureSet = set; }

    // Colour behind the pictures (the carousel and its picture views).
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor &color);

    // Shows the next picture now and arms the timed moves.
    void start();
    bool isStarted() const { return m_started; }

    // Ask for the next or previous picture; true when a move started.
    bool showNext();
    bool showPrevious();

    bool isMoving() const { return m_moving; }
    // Whether a timed move is waiting for its time.
    bool hasPendingTimedMove() const;

    // The view that shows picture index (made when first needed), for
    // inspection; nullptr outside the pictures' range.
    QLabel *pictureView(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    enum class Direction { Next, Previous };

    bool canMove() const;
    bool move(Direction direction, qreal duration);
    void finishMove();
    void abortMove();
    void scheduleTimedMove();
    void cancelTimedMove();
    void loadPicture(int index);
    void placeViews(qreal progress);
    void clearPictures();

    ImageCarouselDataSource *m_dataSource = nullptr;
    ImageCarouselDelegate *m_delegate = nullptr;
    int m_count = 0;
    int m_currentIndex = 0;
    int m_targetIndex = 0;
    Direction m_direction = Direction::Next;

    qreal m_delay = 4.0;
    qreal m_transitionDuration = 0.5;
    TransitionType m_transitionType = TransitionType::HorizontalSlide;
    ContentMode m_contentMode = ContentMode::AspectFill;
    GestureSet m_gestureSet = GestureSet::SwipeAndTap;
    QColor m_background;

    bool m_started = false;
    bool m_moving = false;
    PlatformClock::CallId m_timedMove = 0;
    PlatformClock::CallId m_moveEnd = 0;
    QVariantAnimation *m_animation = nullptr;

    std::vector<QPointer<QLabel>> m_views;
    std::vector<bool> m_requested;

    bool m_pressed = false;
    QPoint m_pressPos;
    bool m_dragged = false;
};
