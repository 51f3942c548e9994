#pragma once

struct _XDisplay;

// A new connection to the X server of DISPLAY that has the XTest extension,
// for the real pointer and keyboard of the display tests; nullptr without a
// display or without the extension. The caller closes it (XCloseDisplay).
_XDisplay *openXTestDisplay();
