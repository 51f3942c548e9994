/*
 * Presses keys on the X server through XTest over one display connection, opened at construction
 * and closed by the destructor. tap maps a Qt key to a keysym, then to the server's keycode, and
 * fakes a press and a release.
 */
#include "RealKeyboard.h"
#include "XTestDisplay.h"

// After the Qt headers: Xlib's macros (None, Bool, Status) would clash.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace
{
// Only these four keys map; every other key gives NoSymbol, which makes tap return false.
KeySym keySymOf(Qt::Key key)
{
    switch (key) {
    case Qt::Key_Return:
        return XK_Return;
    case Qt::Key_Enter:
        return XK_KP_Enter;
    case Qt::Key_Escape:
        return XK_Escape;
    case Qt::Key_Tab:
        return XK_Tab;
    default:
        return NoSymbol;
    }
}
} // namespace

RealKeyboard::RealKeyboard()
    : m_display(openXTestDisplay())
{
}

RealKeyboard::~RealKeyboard()
{
    if (m_display)
        XCloseDisplay(m_display);
}

bool RealKeyboard::tap(Qt::Key key)
{
    const KeySym sym = keySymOf(key);
    if (!m_display || sym == NoSymbol)
        return false;
    const KeyCode code = XKeysymToKeycode(m_display, sym);
    if (code == 0)
        return false;
    XTestFakeKeyEvent(m_display, code, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    // Flushes both events and waits until the server has handled them, so they are not left in
    // Xlib's buffer when tap returns.
    XSync(m_display, False);
    return true;
}
