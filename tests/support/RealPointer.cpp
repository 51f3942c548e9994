#include "RealPointer.h"
#include "XTestDisplay.h"

#include <QEventLoop>
#include <QTimer>

#include <cmath>
#include <cstdlib>

// After the Qt headers: Xlib's macros (None, Bool, Status) would clash.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace
{
constexpr int StepPixels = 24;
constexpr int StepMs = 8; // a hand's pace: about 3000 pixels a second

// The application goes on as in its own event loop meanwhile (QTest::qWait
// would sleep between turns of the loop, which changes what the
// application's timers and the window system's events meet).
void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
} // namespace

RealPointer::RealPointer()
    : m_display(openXTestDisplay())
{
}

RealPointer::~RealPointer()
{
    if (m_display)
        XCloseDisplay(m_display);
}

QPoint RealPointer::position() const
{
    if (!m_display)
        return QPoint();
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int x = 0;
    int y = 0;
    unsigned int mask = 0;
    XQueryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &rootX, &rootY, &x, &y, &mask);
    return QPoint(rootX, rootY);
}

void RealPointer::moveTo(const QPoint &target)
{
    if (!m_display)
        return;
    const QPoint from = position();
    const QPoint way = target - from;
    const int steps = std::max(1, int(std::ceil(std::hypot(way.x(), way.y()) / StepPixels)));
    for (int i = 1; i <= steps; ++i) {
        const QPoint at = from + way * i / steps;
        XTestFakeMotionEvent(m_display, -1, at.x(), at.y(), CurrentTime);
        sync();
        pause(StepMs);
    }
}

void RealPointer::click(const QPoint &target)
{
    moveTo(target);
    button(true);
    pause(StepMs * 6); // a tap lasts a moment
    button(false);
}

void RealPointer::rightClick(const QPoint &target)
{
    moveTo(target);
    button(true, 3);
    pause(StepMs * 6);
    button(false, 3);
}

void RealPointer::scroll(const QPoint &target, int notches)
{
    moveTo(target);
    // X reports the wheel as buttons 4 (up) and 5 (down), pressed and
    // released at once.
    const unsigned int which = notches > 0 ? 5 : 4;
    for (int i = 0; i < std::abs(notches); ++i) {
        button(true, which);
        button(false, which);
        pause(StepMs * 2);
    }
}

void RealPointer::button(bool down, unsigned int which)
{
    if (!m_display)
        return;
    XTestFakeButtonEvent(m_display, which, down ? True : False, CurrentTime);
    sync();
}

void RealPointer::sync()
{
    XSync(m_display, False);
}
