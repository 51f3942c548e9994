/*
 * Builds small media files byte by byte: a WAV tune and an uncompressed AVI clip, both RIFF
 * containers made of nested chunks written little-endian by the helpers below, plus a fixed text
 * document and a repeating pseudo-random pattern that largePiece slices to serve a file of any
 * length. Each generator depends only on its seed, so a given seed always yields the same bytes.
 * The pattern is built once, on the first call, and shared by every later call.
 */
#include "MediaFiles.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

// Writes the low 16 bits, low byte first; any higher bits are dropped.
void put16(std::string &out, uint32_t value)
{
    out.push_back(char(value & 0xFF));
    out.push_back(char((value >> 8) & 0xFF));
}

// Little-endian 32 bits, written as two 16-bit halves with the low half first.
void put32(std::string &out, uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// A RIFF chunk is a four-character id, the 32-bit size of the data alone, and the data. An
// odd-sized chunk gets one pad byte so the next chunk starts on an even offset; the stated size
// leaves the pad out.
void putChunk(std::string &out, const char *id, const std::string &data)
{
    out.append(id, 4);
    put32(out, uint32_t(data.size()));
    out += data;
    if (data.size() % 2)
        out.push_back('\0');
}

// A LIST chunk's data begins with its four-character list type, so the chunk size counts the type
// as well.
std::string list(const char *type, const std::string &data)
{
    std::string body(type, 4);
    body += data;
    std::string out;
    putChunk(out, "LIST", body);
    return out;
}

} // namespace

std::string MediaFiles::tune(uint32_t seed)
{
    constexpr uint32_t Rate = 16000;
    constexpr double NoteSeconds = 0.75;
    // The seed picks one of twelve semitones above 220 Hz; seed 14 gives 14 % 12 = 2 semitones,
    // about 246.9 Hz.
    const double base = 220.0 * std::pow(2.0, double(seed % 12) / 12.0);
    const double steps[] = { 0, 4, 7, 12 };

    std::string samples;
    for (double step : steps) {
        const double frequency = base * std::pow(2.0, step / 12.0);
        // 16000 × 0.75 = 12000 samples a note, so the four notes make 48000 samples: 96000 data
        // bytes and three seconds of sound.
        const auto count = uint32_t(Rate * NoteSeconds);
        for (uint32_t i = 0; i < count; ++i) {
            const double t = double(i) / Rate;
            // The envelope rises over the first 20 ms and falls over the last 100 ms, and is
            // capped at 1; at t = 0.7 it is (0.75 − 0.7) / 0.1 = 0.5.
            const double envelope = std::min(1.0, std::min(t / 0.02, (NoteSeconds - t) / 0.1));
            const double value = 0.4 * envelope * std::sin(2 * M_PI * frequency * t);
            // A peak of 0.4 keeps value × 32767 well inside int16. Masking the int16 gives its
            // two's-complement bits for put16.
            put16(samples, uint32_t(int16_t(value * 32767)) & 0xFFFF);
        }
    }

    std::string format;
    put16(format, 1); // PCM
    put16(format, 1); // mono
    put32(format, Rate);
    put32(format, Rate * 2); // bytes a second
    put16(format, 2); // block align
    put16(format, 16); // bits a sample

    std::string body("WAVE", 4);
    putChunk(body, "fmt ", format);
    putChunk(body, "data", samples);
    std::string wav;
    putChunk(wav, "RIFF", body);
    return wav;
}

std::string MediaFiles::clip(uint32_t seed)
{
    constexpr uint32_t Width = 128, Height = 96, Fps = 10, Frames = 30;
    // Rows of 24-bit pixels are padded to a multiple of four bytes. 128 × 3 = 384 already is one,
    // so each frame is 384 × 96 = 36864 bytes.
    constexpr uint32_t RowBytes = (Width * 3 + 3) & ~3u;
    constexpr uint32_t FrameBytes = RowBytes * Height;
    // Each channel falls in 60..219; seed 1 gives red 113, green 157 and blue 91.
    const uint8_t red = uint8_t(60 + seed * 53 % 160), green = uint8_t(60 + seed * 97 % 160),
                  blue = uint8_t(60 + seed * 31 % 160);

    std::string movi("movi", 4);
    std::string index;
    for (uint32_t frame = 0; frame < Frames; ++frame) {
        std::string pixels(FrameBytes, '\0');
        // The 16-pixel white bar moves from x = 0 in the first frame to 29 × 112 / 29 = 112 in the
        // last, where it touches the right edge.
        const uint32_t barX = frame * (Width - 16) / (Frames - 1);
        for (uint32_t y = 0; y < Height; ++y) {
            for (uint32_t x = 0; x < Width; ++x) {
                const size_t at = size_t(y) * RowBytes + x * 3; // rows bottom-up, BGR
                const bool bar = x >= barX && x < barX + 16;
                pixels[at] = char(bar ? 255 : blue);
                // Green grows with the row. The cast to uint8_t takes the sum modulo 256.
                pixels[at + 1] = char(bar ? 255 : uint8_t(green + y));
                pixels[at + 2] = char(bar ? 255 : red);
            }
        }
        // Each idx1 entry holds the chunk id, flags, offset and size. The offset is movi.size()
        // before the frame is appended, counted from the "movi" type itself, so the first frame is
        // at 4.
        index.append("00db", 4);
        put32(index, 0x10); // key frame
        put32(index, uint32_t(movi.size()));
        put32(index, FrameBytes);
        putChunk(movi, "00db", pixels);
    }

    std::string mainHeader;
    // 100000 microseconds a frame. The bytes-a-second field is one frame times the frame rate.
    put32(mainHeader, 1000000 / Fps);
    put32(mainHeader, FrameBytes * Fps);
    put32(mainHeader, 0);
    put32(mainHeader, 0x10); // has an index
    put32(mainHeader, Frames);
    put32(mainHeader, 0);
    put32(mainHeader, 1);
    put32(mainHeader, FrameBytes);
    put32(mainHeader, Width);
    put32(mainHeader, Height);
    for (int i = 0; i < 4; ++i)
        put32(mainHeader, 0);

    // The stream header opens with type "vids" and handler "DIB ". Its rate / scale below gives 10
    // frames a second.
    std::string streamHeader("vidsDIB ", 8);
    put32(streamHeader, 0);
    put16(streamHeader, 0);
    put16(streamHeader, 0);
    put32(streamHeader, 0);
    put32(streamHeader, 1); // scale
    put32(streamHeader, Fps); // rate
    put32(streamHeader, 0);
    put32(streamHeader, Frames);
    put32(streamHeader, FrameBytes);
    put32(streamHeader, 0xFFFFFFFF);
    put32(streamHeader, 0);
    put16(streamHeader, 0);
    put16(streamHeader, 0);
    put16(streamHeader, Width);
    put16(streamHeader, Height);

    std::string bitmap;
    // A 40-byte bitmap header. A positive height means rows are stored bottom-up, as the pixel
    // loop writes them.
    put32(bitmap, 40);
    put32(bitmap, Width);
    put32(bitmap, Height);
    put16(bitmap, 1);
    put16(bitmap, 24);
    put32(bitmap, 0); // uncompressed
    put32(bitmap, FrameBytes);
    for (int i = 0; i < 4; ++i)
        put32(bitmap, 0);

    std::string streamList;
    putChunk(streamList, "strh", streamHeader);
    putChunk(streamList, "strf", bitmap);

    std::string headerList;
    putChunk(headerList, "avih", mainHeader);
    headerList += list("strl", streamList);

    std::string body("AVI ", 4);
    body += list("hdrl", headerList);
    std::string moviChunk;
    // movi already begins with its type, so it is wrapped as a LIST chunk directly rather than
    // through list().
    putChunk(moviChunk, "LIST", movi);
    body += moviChunk;
    // idx1 comes after the movi list, 16 bytes a frame.
    putChunk(body, "idx1", index);
    std::string avi;
    putChunk(avi, "RIFF", body);
    return avi;
}

std::string MediaFiles::document(uint32_t seed)
{
    // Fixed text with the seed's digits put in. Its length changes only with the number of digits.
    return "سند نمونهٔ شمارهٔ " + std::to_string(seed)
        + "\n\nاین پرونده را سایت نمونه ساخته است تا بارگیری پرونده‌ها "
          "آزموده "
          "شود.\n"
          "هر بار همین متن با همین اندازه برگردانده می‌شود.\n";
}

const std::string &MediaFiles::pattern()
{
    // Built on the first call only. The language makes concurrent first callers wait for that
    // single initialisation.
    static const std::string bytes = [] {
        std::string out(1000003, '\0');
        uint32_t state = 0x2545F491u;
        for (char &c : out) {
            // One xorshift step with shifts 13, 17 and 5; the low byte of each new state is the
            // next output byte.
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            c = char(state & 0xFF);
        }
        return out;
    }();
    return bytes;
}

std::string MediaFiles::largePiece(uint64_t size, uint64_t offset, size_t maxBytes)
{
    // An offset at or past the end gives an empty piece, which marks the end of the file.
    if (offset >= size)
        return std::string();
    const std::string &source = pattern();
    std::string out;
    out.reserve(size_t(std::min<uint64_t>(maxBytes, size - offset)));
    // Copies in runs that stop at the pattern's end, the request's limit or the file's end. For
    // size 2,500,000, offset 999,000 and maxBytes 10,000, it takes 1,003 bytes up to the pattern's
    // end, then wraps to index 0 for 8,997 more. A maxBytes of 0 gives an empty piece.
    while (out.size() < maxBytes && offset < size) {
        const size_t at = size_t(offset % source.size());
        const size_t take = size_t(
            std::min<uint64_t>({ uint64_t(source.size() - at), uint64_t(maxBytes - out.size()), size - offset }));
        out.append(source, at, take);
        offset += take;
    }
    return out;
}
