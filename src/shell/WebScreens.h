#pragma once

class Storyboard;

// The in-app web page and the demo screen in the storyboard "Main".
class WebScreens
{
public:
    // Registers the screens "VC_Webview" and "VCTest", and the demo screen's
    // segue "goStart" to the splash "VC_Splash": the splash takes the demo
    // screen's place as the window's root screen (or, for a demo screen shown
    // anywhere else, is presented over it).
    static void registerScreens(Storyboard *main);
};
