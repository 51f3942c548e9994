#pragma once

class Storyboard;

// The post-list screens of the storyboard "Main": the filtered post list
// ("VC_FilterPosts", pushed by AppSetting::goFilterPost, opening its rows on
// the post screen with the segue "goShowPost") and the search screen
// ("VC_Search", reached from the main page by the segue "goSearch").
class ListScreens
{
public:
    static void registerScreens(Storyboard *main);
};
