#pragma once

#include <QImage>
#include <QRect>

class QFileDialog;
class QWidget;

// What a real screen shows over the widgets of a test, read from the X
// server's root window (whatever window lies on top is what is read), and
// the widgets that a test reads there.
namespace ScreenPixels
{

// What the screen shows over a widget, or over an area of it (in the
// widget's coordinates; the whole widget when the area is null), 32 bits a
// pixel.
QImage onScreen(const QWidget *widget, QRect area = {});

// The file dialog that is shown (a top-level one), or nullptr while none is.
QFileDialog *shownFileDialog();

} // namespace ScreenPixels
