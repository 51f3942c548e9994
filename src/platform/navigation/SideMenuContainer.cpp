/*
 * Places a root view and, for each physical side, a side view holding that side's screen and a
 * cover over the root view, all as direct children of the container. The constructor makes them
 * all hidden; resizes and changes run layoutSide, which sizes the side view and the cover and
 * calls the virtual layout hook, whose default places the screen inside its side view. Opening a
 * side shows its screen, then raises the cover and then the side view; a tap on the cover closes
 * that side again.
 */
#include "platform/navigation/SideMenuContainer.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include <cmath>

namespace
{

// Lies over the root view while a side shows; a tap closes that side.
class SideCover : public QWidget
{
public:
    SideCover(QWidget *parent, std::function<void()> onTap)
        : QWidget(parent)
        , m_onTap(std::move(onTap))
    {
    }

    // Set by updateCover; painted at CoverOpacity times its own alpha, so opaque black is drawn at
    // alpha 0.4.
    QColor color;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QColor tint = color;
        tint.setAlphaF(float(tint.alphaF() * SideMenuContainer::CoverOpacity));
        QPainter(this).fillRect(rect(), tint);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        // Only a left press arms the tap; the press is accepted so it does not go on to the
        // container.
        m_pressed = event->button() == Qt::LeftButton;
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        event->accept();
        // A tap needs an armed press and a left release inside the cover; exchange disarms it in
        // every case, so a press dragged off the cover and released does nothing.
        if (std::exchange(m_pressed, false) && event->button() == Qt::LeftButton
            && rect().contains(event->position().toPoint()))
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
    bool m_pressed = false;
};

} // namespace

SideMenuContainer::SideMenuContainer(QWidget *parent)
    : ViewController(parent)
{
    m_root = new QWidget(this);
    m_root->setObjectName(QStringLiteral("rootView"));
    for (Side side : { Side::Left, Side::Right }) {
        SideState &s = state(side);
        // Default cover colour: opaque black, so the root is tinted black at 40 %.
        s.coverColor = QColor(0, 0, 0);
        s.cover = new SideCover(this, [this, side]() {
            // Checked again at tap time, so a tap on a side already closed does not reopen it.
            if (isSideVisible(side))
                toggleSide(side);
        });
        s.cover->setObjectName(side == Side::Left ? QStringLiteral("leftCover") : QStringLiteral("rightCover"));
        s.cover->hide();
        s.view = new QWidget(this);
        s.view->setObjectName(side == Side::Left ? QStringLiteral("leftView") : QStringLiteral("rightView"));
        s.view->setAutoFillBackground(true);
        s.view->hide();
        updateCover(side);
    }
}

SideMenuContainer::~SideMenuContainer() = default;

void SideMenuContainer::setSideViewController(Side side, ViewController *screen)
{
    SideState &s = state(side);
    if (s.screen == screen)
        return;
    // s.screen is cleared first, so any call reached from the old screen's hide or removal already
    // finds the side empty.
    if (ViewController *old = s.screen) {
        // The previous screen leaves: it is told it disappears if it showed,
        // and it goes unless someone holds it.
        s.screen = nullptr;
        old->hide();
        old->removeFromParentViewController();
        old->setParent(nullptr);
        if (!old->isRetained())
            old->deleteLater();
    }
    // Null closes the side; on a side already closed setSideVisible returns without a signal.
    if (!screen) {
        setSideVisible(side, false);
        return;
    }
    s.screen = screen;
    addChildViewController(screen);
    screen->setParent(s.view);
    screen->loadViewIfNeeded();
    // The screen shows with its side: until the side first opens it is
    // neither polished nor laid out.
    if (s.visible)
        screen->show();
    layoutSide(side);
}

ViewController *SideMenuContainer::sideViewController(Side side) const
{
    return state(side).screen;
}

void SideMenuContainer::setPresentationStyle(Side side, PresentationStyle style)
{
    // The style is only stored: layoutSide places every side the same way.
    state(side).style = style;
    layoutSide(side);
}

SideMenuContainer::PresentationStyle SideMenuContainer::presentationStyle(Side side) const
{
    return state(side).style;
}

void SideMenuContainer::setRootViewCoverColor(Side side, const QColor &color)
{
    state(side).coverColor = color;
    updateCover(side);
}

QColor SideMenuContainer::rootViewCoverColor(Side side) const
{
    return state(side).coverColor;
}

bool SideMenuContainer::isSideVisible(Side side) const
{
    return state(side).visible;
}

void SideMenuContainer::toggleSide(Side side)
{
    setSideVisible(side, !state(side).visible);
}

QWidget *SideMenuContainer::sideView(Side side) const
{
    return state(side).view;
}

QWidget *SideMenuContainer::coverView(Side side) const
{
    return state(side).cover;
}

int SideMenuContainer::sideWidth() const
{
    // At width 300 the side is lround(240) = 240; at width 500 it would be 400 and is capped at
    // 320.
    return std::min(MaximumSideWidth, int(std::lround(width() * SideWidthRatio)));
}

void SideMenuContainer::leftViewWillLayoutSubviewsWithSize(const QSize &size)
{
    layoutScreen(Side::Left, size);
}

void SideMenuContainer::rightViewWillLayoutSubviewsWithSize(const QSize &size)
{
    layoutScreen(Side::Right, size);
}

void SideMenuContainer::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    // The root fills the container; both sides are laid out even while hidden, so they have the
    // right size when they open.
    m_root->setGeometry(rect());
    layoutSide(Side::Left);
    layoutSide(Side::Right);
}

void SideMenuContainer::setSideVisible(Side side, bool visible)
{
    SideState &s = state(side);
    // Opening a side with no screen is ignored and emits nothing; a repeated open or close also
    // emits nothing.
    if (visible && !s.screen)
        return; // nothing to show on that side
    if (s.visible == visible)
        return;
    s.visible = visible;
    if (visible) {
        // Shown and laid out before the side view appears, which is when a screen first set on a
        // closed side is polished.
        s.screen->show();
        layoutSide(side);
        // Cover raised before the view, so the order is side view above cover above root view.
        s.cover->raise();
        s.cover->show();
        s.view->raise();
        s.view->show();
    } else {
        s.view->hide();
        s.cover->hide();
    }
    emit sideVisibilityChanged(side, visible);
}

void SideMenuContainer::layoutSide(Side side)
{
    SideState &s = state(side);
    const int w = sideWidth();
    // A right side at container width 500 with width 320 starts at x 180.
    const int x = side == Side::Left ? 0 : width() - w;
    s.view->setGeometry(x, 0, w, height());
    s.cover->setGeometry(m_root->geometry());
    if (side == Side::Left)
        leftViewWillLayoutSubviewsWithSize(s.view->size());
    else
        rightViewWillLayoutSubviewsWithSize(s.view->size());
}

void SideMenuContainer::layoutScreen(Side side, const QSize &size)
{
    if (ViewController *screen = state(side).screen)
        screen->setGeometry(QRect(QPoint(0, 0), size));
}

void SideMenuContainer::updateCover(Side side)
{
    SideState &s = state(side);
    // Every cover is a SideCover made in the constructor, so the cast holds; update repaints it in
    // the new colour.
    static_cast<SideCover *>(s.cover)->color = s.coverColor;
    s.cover->update();
}
