/*
 * A label that paints its pixmap so it covers the whole widget, keeping the picture's proportions,
 * centring it and cropping what overflows; no label text is drawn.
 */
#include "platform/widgets/AspectFillImageView.h"

#include <QPainter>

AspectFillImageView::AspectFillImageView(QWidget *parent)
    : QLabel(parent)
{
}

void AspectFillImageView::paintEvent(QPaintEvent *)
{
    const QPixmap picture = pixmap();
    if (picture.isNull() || width() <= 0 || height() <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipRect(rect());
    // Measured in logical pixels, so a high-density pixmap is sized like a plain one: 200×100 into
    // a 100×100 view gives 200×100, drawn at x = -50.
    const QSizeF target = picture.deviceIndependentSize().scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
    const QRectF area(
        (width() - target.width()) / 2, (height() - target.height()) / 2, target.width(), target.height());
    painter.drawPixmap(area, picture, QRectF(QPointF(0, 0), picture.size()));
}
