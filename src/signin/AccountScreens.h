#pragma once

class Storyboard;

// The account screens of the storyboard "Main".
class AccountScreens
{
public:
    // Registers "VCLogin" and "VCChangePass".
    static void registerScreens(Storyboard *main);
};
