#pragma once

class Storyboard;

// The paid-content screens of the storyboard "Main": "VCSubmitOrder" (the
// purchase screen) and "VCManageShop" (the subscription screen).
class ShopScreens
{
public:
    static void registerScreens(Storyboard *main);
};
