#pragma once

class Storyboard;

// The media screens of the storyboard "Main": "VCDownloadManager",
// "VCPlayer" and "VCPlayerHistory" (the destination of the main page's
// segue "goPlayerHistory").
class MediaScreens
{
public:
    static void registerScreens(Storyboard *main);
};
