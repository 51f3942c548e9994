/*
 * Serves generated map tiles. The route handler reads z, x and y from the path, and tile() checks
 * them against the world's bounds and builds a PNG seeded from them.
 */
#include "TileApi.h"

#include "PngPicture.h"

#include <regex>

namespace
{

constexpr int MaxZoom = 19;
constexpr int TileSide = 256;

SiteReply tileReply(const SiteRequest &request)
{
    // The digit limits keep the numbers within what stoi and stol can read: at most 99 for z and
    // 9999999 for x and y.
    static const std::regex name(R"(^/tiles/(\d{1,2})/(\d{1,7})/(\d{1,7})\.png$)");
    std::smatch match;
    if (!std::regex_match(request.sitePath, match, name))
        return SiteReply::notFound(request.origin);
    std::string png = TileApi::tile(std::stoi(match[1].str()), std::stol(match[2].str()), std::stol(match[3].str()));
    // An empty result means the tile lies outside the world, which the route answers with 404.
    if (png.empty())
        return SiteReply::notFound(request.origin);
    return SiteReply::bytes("image/png", std::move(png));
}

} // namespace

void TileApi::addRoutes(Router &router)
{
    router.addPrefix("tiles", "GET", "/tiles/", tileReply);
}

std::string TileApi::tile(int z, long x, long y)
{
    // At zoom z there are 2^z tiles per side, so at z 2 both x and y must lie in 0 to 3.
    if (z < 0 || z > MaxZoom || x < 0 || y < 0 || x >= (1L << z) || y >= (1L << z))
        return {};
    // Neighbouring tiles differ, and the same tile always looks the same.
    const auto seed = uint32_t(z * 7919 + x * 104729 + y * 1299709);
    return PngPicture::make(TileSide, TileSide, seed);
}
