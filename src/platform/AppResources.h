#pragma once

// The application's bundled pictures (":/placeholder.png",
// ":/user-avator.png") live in the static library: init() registers them
// once; every reader of a bundled picture calls it first.
class AppResources
{
public:
    static void init();
};
