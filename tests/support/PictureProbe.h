#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>

// Pictures whose shape shows whether a view keeps their aspect: a black
// disc in the middle of a white picture of another shape. Drawn stretched,
// the disc's ink is wider than high (or higher than wide).
namespace PictureProbe
{

inline QImage discPicture(const QSize &size, int diameter)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QRectF((size.width() - diameter) / 2.0, (size.height() - diameter) / 2.0, diameter, diameter));
    return image;
}

inline QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The bounding box of the dark pixels of an image.
inline QRect inkBounds(const QImage &image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// The bounding box of the pixels near a colour (each channel within the
// tolerance): where a glyph or a text of that colour was drawn.
inline QRect inkBounds(const QImage &image, const QColor &color, int tolerance = 48)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAbs(qRed(p) - color.red()) <= tolerance && qAbs(qGreen(p) - color.green()) <= tolerance
                && qAbs(qBlue(p) - color.blue()) <= tolerance)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

} // namespace PictureProbe
