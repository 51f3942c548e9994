#pragma once

// The application's bundled pictures (":/placeholder.png",
// ":/user-avator.png") and icon font (":/fonts/fontawesome-webfont.ttf")
// live in the static library: init() registers them once; every reader of
// a bundled file calls it first.
class AppResources
{
public:
    static void init();
};
