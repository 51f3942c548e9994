/*
 * Opens a connection to the default X display and keeps it only when the server answers the XTest
 * query; otherwise returns null.
 */
#include "XTestDisplay.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

_XDisplay *openXTestDisplay()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return nullptr;
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    // Only the query's result matters here, not the codes or version it fills in; closing first
    // means a failed check leaves no connection open.
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        XCloseDisplay(display);
        return nullptr;
    }
    return display;
}
