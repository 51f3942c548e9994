#pragma once

#include <QtGlobal>

class QColor;
class QPainterPath;
class QWidget;

// The rounded shape of post rows and tiles: the whole widget with corners
// of the given radius. A row paints its background in that shape and is
// clipped to it, so its pictures follow the corners too.
class RoundedCorners
{
public:
    // The widget's rectangle with rounded corners, in its own coordinates.
    static QPainterPath shape(const QWidget *widget, qreal radius);
    // Fills the shape with color; for the widget's paintEvent().
    static void fill(QWidget *widget, const QColor &color, qreal radius);
    // Clips the widget (and its children) to the shape at its present
    // size; for the widget's resizeEvent().
    static void clip(QWidget *widget, qreal radius);
};
