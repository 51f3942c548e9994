/*
 * Serves the test-tiles scheme from memory: registerScheme() must run before the application
 * exists, install() then puts one handler on the shared web profile and points the map component's
 * tile template at it, and requestStarted() answers each tile request with a PNG drawn on the spot
 * and appends its "z/x/y" to the record that requested() returns.
 */
#include "MapTileScheme.h"

#include "platform/map/MapComponent.h"
#include "platform/web/WebView.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace
{

// The hue comes from the tile coordinates modulo 360, so neighbouring tiles differ: tile 0/0/0
// gets hue 0 and 0/1/0 gets hue 37.
QByteArray tilePng(int z, int x, int y)
{
    QImage tile(256, 256, QImage::Format_RGB32);
    tile.fill(QColor::fromHsv((x * 37 + y * 91 + z * 13) % 360, 40, 240));
    QPainter painter(&tile);
    painter.setPen(QColor(160, 160, 160));
    painter.drawRect(0, 0, 255, 255);
    // Painting is ended before the image is saved.
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    tile.save(&buffer, "PNG");
    return png;
}

MapTileScheme *s_installed = nullptr;

} // namespace

QByteArray MapTileScheme::scheme()
{
    return QByteArrayLiteral("test-tiles");
}

void MapTileScheme::registerScheme()
{
    QWebEngineUrlScheme tiles(scheme());
    tiles.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    tiles.setFlags(QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(tiles);
}

MapTileScheme *MapTileScheme::install()
{
    // The handler is made only once and parented to the profile; later calls just reset the tile
    // template.
    if (!s_installed) {
        QWebEngineProfile *profile = WebView::sharedProfile();
        s_installed = new MapTileScheme(profile);
        profile->installUrlSchemeHandler(scheme(), s_installed);
    }
    MapComponent::setTileTemplate(QString::fromLatin1(scheme()) + QStringLiteral(":{z}/{x}/{y}.png"));
    return s_installed;
}

MapTileScheme::MapTileScheme(QObject *parent)
    : QWebEngineUrlSchemeHandler(parent)
{
}

void MapTileScheme::requestStarted(QWebEngineUrlRequestJob *job)
{
    // With the path syntax the path is the part after the scheme, e.g. "15/21069/12923.png"; z has
    // at most two digits and x and y at most seven.
    static const QRegularExpression name(QStringLiteral("^(\\d{1,2})/(\\d{1,7})/(\\d{1,7})\\.png$"));
    const QRegularExpressionMatch match = name.match(job->requestUrl().path());
    if (job->requestMethod() != QByteArrayLiteral("GET") || !match.hasMatch()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    const int z = match.captured(1).toInt();
    const int x = match.captured(2).toInt();
    const int y = match.captured(3).toInt();
    // The record holds the parsed numbers, so "05/1/2.png" is recorded as "5/1/2".
    m_requested.append(QStringLiteral("%1/%2/%3").arg(z).arg(x).arg(y));
    // The buffer is parented to the job, so it lives exactly as long as the reply needs it.
    auto *buffer = new QBuffer(job);
    buffer->setData(tilePng(z, x, y));
    buffer->open(QIODevice::ReadOnly);
    job->reply(QByteArrayLiteral("image/png"), buffer);
}
