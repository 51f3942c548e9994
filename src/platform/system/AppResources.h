#pragma once

// The application's bundled files (the pictures ":/placeholder.png",
// ":/user-avator.png", the icon font ":/fonts/fontawesome-webfont.ttf", the
// map page ":/map/map.html", the web view's page scripts under
// ":/webview/" and Leaflet under ":/leaflet/") live in the
// static library: init() registers them once; every reader of a bundled
// file calls it first.
class AppResources
{
public:
    static void init();
};
