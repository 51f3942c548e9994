/*
 * Serves a generated PNG for any picture path on the fake network. pictureFor takes the size from
 * the end of the file's base name, fills the image with a hue taken from the path's hash, writes
 * the name across it and encodes it as PNG; route answers every GET matching "*.png" with those
 * bytes and an image/png Content-Type.
 */
#include "HomePictures.h"

#include <QBuffer>
#include <QColor>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

namespace HomePictures
{

QByteArray pictureFor(const QUrl &url)
{
    const QString name = QFileInfo(url.path()).completeBaseName();
    QSize size(96, 96);
    // The base name must end in digits, "x", digits: "12-640x360" gives 640 x 360, and each side
    // is bounded to 1..2000, so "0x5" gives 1 x 5.
    static const QRegularExpression sized(QStringLiteral("(\\d+)x(\\d+)$"));
    const QRegularExpressionMatch match = sized.match(name);
    if (match.hasMatch())
        size = QSize(qBound(1, match.captured(1).toInt(), 2000), qBound(1, match.captured(2).toInt(), 2000));

    QImage image(size, QImage::Format_RGB32);
    // The hue is the path's hash modulo 360, so the same path is drawn in the same colour each
    // time it is asked for.
    image.fill(QColor::fromHsv(int(qHash(url.path()) % 360), 90, 220));
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, name);
    painter.end();

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void route(FakeNetworkAccessManager &net)
{
    net.route("GET", QStringLiteral("*.png"), [](const FakeNetworkAccessManager::Request &request) {
        FakeReply::Answer answer = FakeNetworkAccessManager::bytes(pictureFor(request.url));
        answer.headers.append({ QByteArray("Content-Type"), QByteArray("image/png") });
        return answer;
    });
}

} // namespace HomePictures
