#pragma once

class Storyboard;

// The post screens of the storyboard "Main" and the segues that reach them.
class PostScreens
{
public:
    // Registers the screens "VC_ShowPost", "VCComment" and
    // "VC_SendComment" and their segues, all pushes: "goShowPost" from the
    // main page, "goComment" from the post screen to the comment list,
    // "goSendComment" from the list to the comment form.
    static void registerScreens(Storyboard *main);
};
