#pragma once

#include "platform/navigation/ViewController.h"

#include <QColor>
#include <QPointer>
#include <QSize>

class QWidget;

// A screen with a root view (the screen's own content) and a side screen at
// either edge that slides over the root when shown.
//
// Sides are physical edges: the left side screen comes in at the screen's
// left edge and the right one at its right edge, whatever the layout
// direction of the application.
//
// A side screen stands in a side view as high as the container and
// 80 % of its width (at most 320 points). While a side shows, a cover in that
// side's cover colour lies over the root view (the colour is laid on at
// 40 % of its own opacity, so an opaque colour tints the root rather than
// hiding it); a tap on the cover closes the side. Sides open and close at
// once, without animation. A side without a screen never shows.
//
// Side screens are child screens of the container: they appear when their
// side opens and disappear when it closes (viewWillAppear ... viewDidDisappear).
//
// A derived screen puts its content in rootView(), never directly in the
// container or in a layout of the container: the container places the root
// view, the covers and the side views itself.
class SideMenuContainer : public ViewController
{
    Q_OBJECT
public:
    enum class Side { Left, Right };
    // SlideAbove: the side view slides in over the root view, which stays.
    enum class PresentationStyle { SlideAbove = 0 };

    static constexpr qreal SideWidthRatio = 0.8;
    static constexpr int MaximumSideWidth = 320;
    static constexpr qreal CoverOpacity = 0.4;

    explicit SideMenuContainer(QWidget *parent = nullptr);
    ~SideMenuContainer() override;

    // The area that holds the screen's own content.
    QWidget *rootView() const { return m_root; }

    // Makes the screen the side's screen: its view loads at once and it
    // replaces the side's previous screen, which leaves the container (it is
    // deleted unless something holds it). The screen is shown (polished and
    // laid out) with its side, the first time that opens. Null removes the
    // side's screen and closes the side.
    void setSideViewController(Side side, ViewController *screen);
    ViewController *sideViewController(Side side) const;

    void setPresentationStyle(Side side, PresentationStyle style);
    PresentationStyle presentationStyle(Side side) const;

    // Colour laid over the root view while the side shows.
    void setRootViewCoverColor(Side side, const QColor &color);
    QColor rootViewCoverColor(Side side) const;

    // Whether the side is shown (sides never stay opening or closing: they
    // open and close at once).
    bool isSideVisible(Side side) const;
    // Opens the side when it is closed and closes it when it is open,
    // without animation.
    void toggleSide(Side side);

    // The view that holds the side's screen, and the cover laid over the root
    // view while that side shows.
    QWidget *sideView(Side side) const;
    QWidget *coverView(Side side) const;
    // Width of the side views at the container's present width.
    int sideWidth() const;

    // Called whenever a side view is laid out, with the size of the area the
    // container gives it. The container's own step places the side's screen
    // over the whole area; overrides call it first.
    virtual void leftViewWillLayoutSubviewsWithSize(const QSize &size);
    virtual void rightViewWillLayoutSubviewsWithSize(const QSize &size);

signals:
    void sideVisibilityChanged(SideMenuContainer::Side side, bool visible);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct SideState {
        QWidget *view = nullptr;
        QWidget *cover = nullptr;
        QPointer<ViewController> screen;
        PresentationStyle style = PresentationStyle::SlideAbove;
        QColor coverColor;
        bool visible = false;
    };

    SideState &state(Side side) { return side == Side::Left ? m_left : m_right; }
    const SideState &state(Side side) const { return side == Side::Left ? m_left : m_right; }
    void setSideVisible(Side side, bool visible);
    void layoutSide(Side side);
    void layoutScreen(Side side, const QSize &size);
    void updateCover(Side side);

    QWidget *m_root = nullptr;
    SideState m_left;
    SideState m_right;
};
