#pragma once

class Storyboard;

// The post screens of the storyboard "Main" and the segues that reach them.
class PostScreens
{
public:
    // Registers the screen "VC_ShowPost" and the main page's segue
    // "goShowPost" to it (a push).
    static void registerScreens(Storyboard *main);
};
