#pragma once

// The application's storyboard "Main": every screen identifier and the
// segues between screens are registered from here (the launch picks the
// initial screen).
class MainStoryboard
{
public:
    // Registers everything once; later calls do nothing.
    static void registerAll();
};
