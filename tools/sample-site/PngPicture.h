#pragma once

#include <cstdint>
#include <string>

// Generated pictures: a PNG of the given size whose colours follow a seed
// (a gradient, a ring and stripes), with an optional number drawn in its
// middle so that each picture can be told apart on screen.
class PngPicture
{
public:
    static constexpr int MaxSide = 2000;

    // Empty when the size is outside 1..MaxSide.
    static std::string make(int width, int height, uint32_t seed, long label = -1);
};
