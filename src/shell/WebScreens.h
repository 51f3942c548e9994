#pragma once

class Storyboard;

// The in-app web page in the storyboard "Main".
class WebScreens
{
public:
    // Registers the screen "VC_Webview".
    static void registerScreens(Storyboard *main);
};
