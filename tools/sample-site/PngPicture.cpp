/*
 * Draws a picture pixel by pixel into raw RGB scanlines, deflates them with zlib and wraps them in
 * the chunks IHDR, IDAT and IEND. The colours are HSV hues derived from the seed. Over a vertical
 * gradient it lays faint diagonal stripes and a ring around the centre. When a label is given, its
 * decimal digits are drawn in a 5x7 dot font scaled to the picture. The same arguments always give
 * the same bytes.
 */
#include "PngPicture.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

struct Rgb {
    double r, g, b;
};

// Hue is in degrees; saturation and value are in 0..1. Chroma c goes into one of six 60-degree
// sectors, and m lifts all three channels. Hue 120 with s = v = 1 gives h = 2 and x = 0, so {0, 1,
// 0}.
Rgb fromHsv(double hue, double saturation, double value)
{
    const double c = value * saturation;
    const double h = std::fmod(hue, 360.0) / 60.0;
    const double x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1));
    Rgb rgb { 0, 0, 0 };
    if (h < 1)
        rgb = { c, x, 0 };
    else if (h < 2)
        rgb = { x, c, 0 };
    else if (h < 3)
        rgb = { 0, c, x };
    else if (h < 4)
        rgb = { 0, x, c };
    else if (h < 5)
        rgb = { x, 0, c };
    else
        rgb = { c, 0, x };
    const double m = value - c;
    return { rgb.r + m, rgb.g + m, rgb.b + m };
}

// Linear blend: t = 0 gives a and t = 1 gives b.
Rgb mix(const Rgb &a, const Rgb &b, double t)
{
    return { a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t };
}

// 5x7 digits, one row a byte, high bit on the left.
const uint8_t Digits[10][7] = {
    { 0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E },
    { 0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E },
    { 0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F },
    { 0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E },
    { 0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02 },
    { 0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E },
    { 0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E },
    { 0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08 },
    { 0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E },
    { 0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C },
};

// PNG stores its integers big-endian.
void putUint32(std::string &out, uint32_t value)
{
    out.push_back(char(value >> 24));
    out.push_back(char(value >> 16));
    out.push_back(char(value >> 8));
    out.push_back(char(value));
}

// A chunk is its length, type, data and a CRC-32. The CRC covers the type and data but not the
// length.
void putChunk(std::string &out, const char *type, const std::string &data)
{
    putUint32(out, uint32_t(data.size()));
    std::string typed(type, 4);
    typed += data;
    out += typed;
    putUint32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef *>(typed.data()), uInt(typed.size()))));
}

} // namespace

std::string PngPicture::make(int width, int height, uint32_t seed, long label)
{
    // Callers must treat the empty string as failure.
    if (width < 1 || height < 1 || width > MaxSide || height > MaxSide)
        return {};

    // The base hue is seed × 47 mod 360 (seed 3 gives 141 degrees). The bottom colour is 40
    // degrees on, and the ring uses the opposite hue.
    const double hue = double((seed * 47u) % 360u);
    const Rgb top = fromHsv(hue, 0.55, 0.95);
    const Rgb bottom = fromHsv(hue + 40, 0.75, 0.55);
    const Rgb ring = fromHsv(hue + 180, 0.35, 1.0);
    // Stripe width is 8, 12, 16, 20 or 24 pixels by seed % 5.
    const double stripe = 8.0 + double(seed % 5) * 4.0;

    const std::string text = label >= 0 ? std::to_string(label) : std::string();
    // cell is the pixel size of one font dot. It keeps the 7 dot rows within a quarter of the
    // height, and the digits (6 columns each, gap included) within two thirds of the width. For
    // 300x200 with label 42 it is min(7, 16) = 7.
    const int cell = std::max(1, std::min(height / 4 / 7, width * 2 / 3 / std::max<int>(1, int(text.size()) * 6)));
    // The last digit's gap column is dropped: 2 × 6 × 7 − 7 = 77 pixels.
    const int textWidth = int(text.size()) * 6 * cell - cell;
    const int textLeft = (width - textWidth) / 2;
    const int textTop = (height - 7 * cell) / 2;

    const double cx = width / 2.0, cy = height / 2.0;
    const double radius = std::min(width, height) * 0.33;

    std::vector<uint8_t> raw;
    raw.reserve(size_t(height) * (size_t(width) * 3 + 1));
    for (int y = 0; y < height; ++y) {
        // Every scanline starts with its filter-type byte.
        raw.push_back(0); // no filter
        // t runs from 0 on the top row to 1 on the bottom row. A one-row picture uses only the top
        // colour.
        const double t = height > 1 ? double(y) / (height - 1) : 0.0;
        for (int x = 0; x < width; ++x) {
            Rgb colour = mix(top, bottom, t);
            // x + y repeats every 2 × stripe, and the first half of each period is lightened by
            // 8%, which makes diagonal bands.
            if (std::fmod(double(x + y), stripe * 2) < stripe)
                colour = mix(colour, Rgb { 1, 1, 1 }, 0.08);
            const double distance = std::hypot(x - cx, y - cy);
            // The ring reaches at least 2 pixels either side of the radius, or 8% of the radius
            // when that is larger.
            if (std::fabs(distance - radius) < std::max(2.0, radius * 0.08))
                colour = mix(colour, ring, 0.7);
            if (!text.empty() && y >= textTop && y < textTop + 7 * cell && x >= textLeft && x < textLeft + textWidth) {
                // Inside the text box, column / 6 picks the digit and column % 6 picks the dot;
                // dot 5 is the gap between digits.
                const int column = (x - textLeft) / cell;
                const int glyph = column / 6, bit = column % 6, row = (y - textTop) / cell;
                // text comes from to_string of a non-negative label, so it holds only digits and
                // text[glyph] − '0' stays in 0..9.
                if (bit < 5 && (Digits[text[size_t(glyph)] - '0'][row] >> (4 - bit) & 1))
                    colour = Rgb { 1, 1, 1 };
            }
            // Each channel is clamped to 0..1 and rounded to the nearest byte value.
            raw.push_back(uint8_t(std::clamp(colour.r, 0.0, 1.0) * 255 + 0.5));
            raw.push_back(uint8_t(std::clamp(colour.g, 0.0, 1.0) * 255 + 0.5));
            raw.push_back(uint8_t(std::clamp(colour.b, 0.0, 1.0) * 255 + 0.5));
        }
    }

    // compressBound is the worst-case size. The buffer is cut to the real size after compress2
    // runs at level 6.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef *>(packed.data()), &packedSize, raw.data(), uLong(raw.size()), 6) != Z_OK)
        return {};
    packed.resize(packedSize);

    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    putUint32(header, uint32_t(width));
    putUint32(header, uint32_t(height));
    header += std::string("\x08\x02\x00\x00\x00", 5); // 8-bit RGB, deflate, no interlace
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", packed);
    putChunk(png, "IEND", std::string());
    return png;
}
