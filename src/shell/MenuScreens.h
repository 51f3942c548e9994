#pragma once

class Storyboard;

// The side screens of the main page in the storyboard "Main".
class MenuScreens
{
public:
    // Registers "VC_Menu" (the side menu) and "VC_MenuCats" (the category
    // tree).
    static void registerScreens(Storyboard *main);
};
