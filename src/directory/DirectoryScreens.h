#pragma once

class Storyboard;

// The member directory of the storyboard "Main": the member list
// ("VCUserList", pushed by the main page's goUsersList) and its filter form
// ("VCUserFilter", pushed by the list's filter button).
class DirectoryScreens
{
public:
    static void registerScreens(Storyboard *main);
};
