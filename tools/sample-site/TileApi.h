#pragma once

#include "Router.h"

#include <string>

// Map tiles in the usual z/x/y scheme, generated so that a map works with no
// outside service:
//
//   tiles  GET  /tiles/<z>/<x>/<y>.png   a 256 x 256 PNG whose colours follow
//                                         the tile's place; 404 outside the
//                                         world (x or y not below 2^z, z > 19)
class TileApi
{
public:
    static void addRoutes(Router &router);

    // The tile's PNG, or empty outside the world.
    static std::string tile(int z, long x, long y);
};
