/*
 * Builds PNG, GIF and JPEG files by hand for one-colour pictures of any size. Each builder writes
 * only the format's headers and a compressed body that exploits the single colour, so very large
 * pictures stay small; writeFile() saves the bytes to a temporary directory.
 */
#include "PictureFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

#include <zlib.h>

namespace
{

QByteArray be16(int v)
{
    // Big-endian: be16(0x1234) gives the bytes 12 34.
    QByteArray two(2, 0);
    two[0] = char((v >> 8) & 0xff);
    two[1] = char(v & 0xff);
    return two;
}

QByteArray be32(quint32 v)
{
    QByteArray four(4, 0);
    for (int i = 0; i < 4; ++i)
        four[i] = char((v >> (24 - 8 * i)) & 0xff);
    return four;
}

QByteArray pngChunk(const char *type, const QByteArray &data)
{
    const QByteArray typed = QByteArray(type, 4) + data;
    // A PNG chunk is the data length, then the type and data, then the CRC-32 of the type and
    // data.
    return be32(quint32(data.size())) + typed
        + be32(quint32(::crc32(0, reinterpret_cast<const Bytef *>(typed.constData()), uInt(typed.size()))));
}

// The zlib stream of a PNG of height rows whose first row is first (its
// filter byte included) and every later row "same as above", compressed row
// by row as it is made (a 15000x15000 picture is 675 MB of rows).
QByteArray rowsZlib(const QByteArray &first, int height)
{
    z_stream z {};
    deflateInit(&z, 9);
    QByteArray out;
    // Every later row is filter byte 2 followed by zeros, meaning each byte equals the one above.
    QByteArray up(first.size(), 0);
    up[0] = 2; // "up"
    QByteArray buffer(1 << 16, 0);
    auto feed = [&](const QByteArray &row, int flush) {
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(row.constData()));
        z.avail_in = uInt(row.size());
        // Deflate is called again as long as it fills the whole output buffer, since a full buffer
        // may leave output still pending.
        do {
            z.next_out = reinterpret_cast<Bytef *>(buffer.data());
            z.avail_out = uInt(buffer.size());
            deflate(&z, flush);
            out.append(buffer.constData(), buffer.size() - qsizetype(z.avail_out));
        } while (z.avail_out == 0);
    };
    // A one-row picture finishes with its first row; otherwise the stream finishes with the last
    // "up" row.
    feed(first, height == 1 ? Z_FINISH : Z_NO_FLUSH);
    for (int row = 1; row < height; ++row)
        feed(up, row == height - 1 ? Z_FINISH : Z_NO_FLUSH);
    deflateEnd(&z);
    return out;
}

QByteArray png(const QSize &size, char depth, const QByteArray &zlib, bool ended)
{
    QByteArray header = be32(quint32(size.width())) + be32(quint32(size.height()));
    header += depth;
    header += QByteArray("\x02\x00\x00\x00", 4); // RGB, deflate, no filter set, no interlace
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", zlib)
        + (ended ? pngChunk("IEND", {}) : QByteArray());
}

} // namespace

namespace PictureFiles
{

QByteArray flatPng(const QSize &size, const QColor &colour)
{
    // One filter byte (0, none) then three bytes a pixel: a 15000-pixel row is 45001 bytes.
    QByteArray first(1 + qsizetype(size.width()) * 3, 0);
    for (int x = 0; x < size.width(); ++x) {
        first[1 + x * 3] = char(colour.red());
        first[2 + x * 3] = char(colour.green());
        first[3 + x * 3] = char(colour.blue());
    }
    return png(size, 8, rowsZlib(first, size.height()), true);
}

QByteArray greyPng16(const QSize &size, bool pixelData)
{
    // Three 16-bit channels make six bytes a pixel, each byte 0x80; only the filter byte is set
    // back to 0.
    QByteArray first(1 + qsizetype(size.width()) * 6, char(0x80));
    first[0] = 0;
    if (pixelData)
        return png(size, 16, rowsZlib(first, size.height()), true);
    // Without pixel data only one row is compressed, the first half of that stream is kept and the
    // end chunk is left out, so the header promises the full size but the data stops early.
    const QByteArray zlib = rowsZlib(first, 1);
    return png(size, 16, zlib.left(zlib.size() / 2), false);
}

QByteArray greyGif(const QSize &size)
{
    auto le16 = [](int v) { return QByteArray(1, char(v & 0xff)) + QByteArray(1, char((v >> 8) & 0xff)); };
    QByteArray out("GIF89a");
    out += le16(size.width()) + le16(size.height()) + QByteArray("\x80\x00\x00", 3); // two colours
    out += QByteArray("\x80\x80\x80\xff\xff\xff", 6);
    out += QByteArray(1, ',') + le16(0) + le16(0) + le16(size.width()) + le16(size.height()) + QByteArray(1, 0);
    constexpr int MinCodeSize = 2;
    constexpr int Clear = 1 << MinCodeSize;
    constexpr int End = Clear + 1;
    QByteArray codes;
    quint32 bits = 0;
    int used = 0;
    int width = MinCodeSize + 1;
    auto put = [&](int code) {
        // Codes are packed least significant bit first, and whole bytes are moved out as they
        // fill.
        bits |= quint32(code) << used;
        used += width;
        while (used >= 8) {
            codes += char(bits & 0xff);
            bits >>= 8;
            used -= 8;
        }
    };
    // Only colour 0 occurs: a code's one extension is "the same plus one".
    std::vector<int> longer(4096, -1);
    int next = End + 1;
    put(Clear);
    int prefix = 0;
    const qint64 pixels = qint64(size.width()) * size.height();
    // Each pixel extends the current run while the table has a longer code for it; otherwise the
    // run's code is sent and a code one pixel longer is added. With Clear 4 and End 5, the codes
    // sent are 0, 6, 7, 8, and so on, covering 1, 2, 3, 4 pixels, and the width grows from 3 to 4
    // bits once next passes 8.
    for (qint64 i = 1; i < pixels; ++i) {
        if (longer[size_t(prefix)] >= 0) {
            prefix = longer[size_t(prefix)];
            continue;
        }
        put(prefix);
        if (next < 4096) {
            longer[size_t(prefix)] = next++;
            if (next > (1 << width) && width < 12)
                ++width;
        } else {
            // When the table reaches 4096 codes, a Clear code is sent and the table and code width
            // start over.
            put(Clear);
            std::fill(longer.begin(), longer.end(), -1);
            width = MinCodeSize + 1;
            next = End + 1;
        }
        prefix = 0;
    }
    put(prefix);
    put(End);
    if (used > 0)
        codes += char(bits & 0xff);
    out += char(MinCodeSize);
    // The code bytes go out in sub-blocks of at most 255 bytes, each preceded by its length, and a
    // zero-length block ends them.
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        out += char(block.size()) + block;
    }
    out += QByteArray(1, 0) + QByteArray(1, ';');
    return out;
}

QByteArray flatJpeg(const QSize &size)
{
    QByteArray out("\xff\xd8", 2); // SOI
    out += QByteArray("\xff\xdb", 2) + be16(67) + QByteArray(1, 0) + QByteArray(64, 1); // DQT: all ones
    out += QByteArray("\xff\xc0", 2) + be16(11) + QByteArray(1, 8) + be16(size.height()) + be16(size.width())
        + QByteArray("\x01\x01\x11\x00", 4); // SOF0: one component, table 0
    for (const char tableClass : { '\x00', '\x10' }) { // DHT: one code, "0", for symbol 0
        QByteArray counts(16, 0);
        counts[0] = 1;
        out += QByteArray("\xff\xc4", 2) + be16(20) + QByteArray(1, tableClass) + counts + QByteArray(1, 0);
    }
    out += QByteArray("\xff\xda", 2) + be16(8) + QByteArray("\x01\x01\x00\x00\x3f\x00", 6); // SOS
    // Blocks are 8x8 and rounded up: a 20x10 picture has 3 * 2 = 6 blocks and 12 bits, giving one
    // zero byte and then 0xff >> 4 = 0x0f, four zero bits and four padding ones.
    const qint64 blocks = qint64((size.width() + 7) / 8) * ((size.height() + 7) / 8);
    const qint64 bits = blocks * 2;
    out += QByteArray(bits / 8, 0);
    // The padding byte is at most 0x7f, so the data never holds a 0xff that would need a stuffed
    // byte.
    if (bits % 8)
        out += char(0xff >> (bits % 8)); // padded with ones
    out += QByteArray("\xff\xd9", 2); // EOI
    return out;
}

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // A failure to open the file or a short write both give an empty path.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

} // namespace PictureFiles
