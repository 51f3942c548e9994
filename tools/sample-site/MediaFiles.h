#pragma once

#include <cstdint>
#include <string>

// Generated media for the posts' custom fields: a short tune (WAV), a short
// clip of uncompressed video (AVI) and a small text document.
class MediaFiles
{
public:
    static std::string tune(uint32_t seed);
    static std::string clip(uint32_t seed);
    static std::string document(uint32_t seed);
    // Bytes [offset, offset + maxBytes) of a generated file of `size` bytes:
    // byte i is pattern()[i % pattern().size()]. Empty at the end.
    static std::string largePiece(uint64_t size, uint64_t offset, size_t maxBytes);
    // 1,000,003 pseudo-random bytes (a prime length, so the file repeats at
    // no power of two).
    static const std::string &pattern();
};
