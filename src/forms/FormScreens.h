#pragma once

class Storyboard;

// The form screens of the storyboard "Main".
class FormScreens
{
public:
    // Registers "VCProfRegister" (the login screen and the profile sheet
    // open it by that identifier, with the properties "myVC" and
    // "isEditMode").
    static void registerScreens(Storyboard *main);
};
