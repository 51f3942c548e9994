#pragma once

#include <QPoint>

struct _XDisplay;

// The X server's own pointer, moved and pressed through XTest as a reader's
// hand would: the events reach the application through the window system,
// exactly like a real mouse's (hover, enter and leave included). Needs an X
// display (the *_display programs run on their own Xvfb). Positions are the
// screen's (global) coordinates.
class RealPointer
{
public:
    RealPointer();
    ~RealPointer();
    RealPointer(const RealPointer &) = delete;
    RealPointer &operator=(const RealPointer &) = delete;

    // False without an X display or without the XTest extension.
    bool isAvailable() const { return m_display != nullptr; }
    QPoint position() const;
    // Glides from where the pointer is to target in small steps, letting the
    // application see each step.
    void moveTo(const QPoint &target);
    // Moves there, then presses and releases the left button.
    void click(const QPoint &target);
    // Moves there, then turns the wheel by notches (positive: down the page,
    // as a reader reads on), one notch at a time.
    void scroll(const QPoint &target, int notches);
    // Moves there, then presses and releases the right button (a context
    // menu's request).
    void rightClick(const QPoint &target);

private:
    void button(bool down, unsigned int which = 1);
    void sync();

    _XDisplay *m_display = nullptr;
};
