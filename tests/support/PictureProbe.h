#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QScreen>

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

// Whether a pixel is near a colour: each channel within the tolerance.
inline bool isNear(QRgb pixel, const QColor &color, int tolerance)
{
    return qAbs(qRed(pixel) - color.red()) <= tolerance && qAbs(qGreen(pixel) - color.green()) <= tolerance
        && qAbs(qBlue(pixel) - color.blue()) <= tolerance;
}

inline bool isNear(const QColor &a, const QColor &b, int tolerance)
{
    return isNear(a.rgb(), b, tolerance);
}

// How far a pixel is from a colour: its channels' differences added up.
inline int distance(QRgb pixel, const QColor &color)
{
    return qAbs(qRed(pixel) - color.red()) + qAbs(qGreen(pixel) - color.green()) + qAbs(qBlue(pixel) - color.blue());
}

// The bounding box of the pixels near a colour (each channel within the
// tolerance): where a glyph or a text of that colour was drawn.
inline QRect inkBounds(const QImage &image, const QColor &color, int tolerance = 48)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (isNear(image.pixel(x, y), color, tolerance))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// How many pixels of an image the test holds for (it takes a QRgb).
template<typename Test> int countPixels(const QImage &image, Test test)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (test(image.pixel(x, y)))
                ++n;
        }
    }
    return n;
}

// How many pixels of an image are near a colour (each channel within the
// tolerance).
inline int pixelsNear(const QImage &image, const QColor &color, int tolerance)
{
    return countPixels(image, [&](QRgb pixel) { return isNear(pixel, color, tolerance); });
}

// What the screen shows over a rectangle of it (global coordinates, read
// from the root window, so whatever window is on top), 32 bits a pixel. A
// null image where no screen is.
inline QImage shownAt(const QRect &global)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    return screen->grabWindow(0, global.x(), global.y(), global.width(), global.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

} // namespace PictureProbe
