#pragma once

// The application's bundled files (the pictures ":/placeholder.png",
// ":/user-avator.png", the map page ":/map/map.html" and Leaflet under
// ":/leaflet/") live in the static library: init() registers them
// once; every reader of a bundled picture calls it first.
class AppResources
{
public:
    static void init();
};
