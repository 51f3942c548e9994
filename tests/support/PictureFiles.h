#pragma once

#include <QByteArray>
#include <QColor>
#include <QSize>
#include <QString>

class QTemporaryDir;

// Picture files of any size written by hand, small on disk however large the
// picture: one colour, so that every row after the first compresses to
// almost nothing. For the tests and benchmarks of chosen pictures.
namespace PictureFiles
{

// An 8-bit RGB PNG of size in one colour (a 15000x15000 one is 687 KB).
QByteArray flatPng(const QSize &size, const QColor &colour);

// A flat grey 16-bit RGB PNG of size: Qt decodes it to 8 bytes a pixel.
// With pixel data false the picture data stops after a few bytes.
QByteArray greyPng16(const QSize &size, bool pixelData = true);

// A flat grey GIF of size, LZW-coded by hand (runs of one colour give long
// codes, so even 8000x6000 stays small on disk).
QByteArray greyGif(const QSize &size);

// A baseline grey JPEG of size, every block flat: the entropy-coded data is
// two bits a block (DC difference 0, end of block), so even a picture far
// too large to decode whole is small on disk.
QByteArray flatJpeg(const QSize &size);

// Writes bytes (a picture made above) as the file name in dir: its path,
// empty when it could not be written whole.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes);

} // namespace PictureFiles
