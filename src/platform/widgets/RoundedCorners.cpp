/*
 * The rounded shape is rebuilt from the widget's current rectangle on every call. fill() paints it
 * antialiased, and clip() turns it into a mask that goes stale once the widget resizes.
 */
#include "platform/widgets/RoundedCorners.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QWidget>

QPainterPath RoundedCorners::shape(const QWidget *widget, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(widget->rect()), radius, radius);
    return path;
}

void RoundedCorners::fill(QWidget *widget, const QColor &color, qreal radius)
{
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape(widget, radius), color);
}

void RoundedCorners::clip(QWidget *widget, qreal radius)
{
    // A mask is a region of whole pixels, so the clipped edge is not antialiased.
    widget->setMask(QRegion(shape(widget, radius).toFillPolygon().toPolygon()));
}
