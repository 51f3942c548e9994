/*
 * Registers the three media screen classes with the given storyboard under their class names; a
 * null storyboard registers nothing.
 */
#include "media/MediaScreens.h"

#include "media/VCDownloadManager.h"
#include "media/VCPlayer.h"
#include "media/VCPlayerHistory.h"
#include "platform/navigation/Storyboard.h"

void MediaScreens::registerScreens(Storyboard *main)
{
    if (!main)
        return;
    main->registerScreen<VCDownloadManager>(QStringLiteral("VCDownloadManager"));
    main->registerScreen<VCPlayer>(QStringLiteral("VCPlayer"));
    main->registerScreen<VCPlayerHistory>(QStringLiteral("VCPlayerHistory"));
}
