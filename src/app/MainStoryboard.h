#pragma once

// The application's storyboard "Main": every screen identifier, the initial
// screen and the segues between screens are registered here, in one place.
class MainStoryboard
{
public:
    // Registers everything once; later calls do nothing.
    static void registerAll();
};
