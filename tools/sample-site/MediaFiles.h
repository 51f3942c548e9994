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
};
