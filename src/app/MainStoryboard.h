#pragma once

// The application's storyboard "Main": every screen identifier and the
// segues between screens are registered from here (the launch picks the
// initial screen), and the side menu's quit item is given its handler.
class MainStoryboard
{
public:
    // Registers everything once; later calls do nothing.
    static void registerAll();
};
