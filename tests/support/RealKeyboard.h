#pragma once

#include <Qt>

struct _XDisplay;

// The X server's own keyboard, pressed through XTest as a reader's hand
// would: the key reaches the window that has the input focus through the
// window system, exactly like a real keyboard's. Needs an X display (the
// *_display programs run on their own Xvfb).
class RealKeyboard
{
public:
    RealKeyboard();
    ~RealKeyboard();
    RealKeyboard(const RealKeyboard &) = delete;
    RealKeyboard &operator=(const RealKeyboard &) = delete;

    // False without an X display or without the XTest extension.
    bool isAvailable() const { return m_display != nullptr; }
    // Presses and releases key (Return, Enter, Escape, Tab); false for a key
    // it does not know or without a display.
    bool tap(Qt::Key key);

private:
    _XDisplay *m_display = nullptr;
};
