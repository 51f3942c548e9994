/*
 * Registers the member list and its filter form with the given storyboard under their class names;
 * a null storyboard registers nothing.
 */
#include "directory/DirectoryScreens.h"

#include "directory/VCUserFilter.h"
#include "directory/VCUserList.h"
#include "platform/navigation/Storyboard.h"

void DirectoryScreens::registerScreens(Storyboard *main)
{
    if (!main)
        return;
    main->registerScreen<VCUserList>(QStringLiteral("VCUserList"));
    main->registerScreen<VCUserFilter>(QStringLiteral("VCUserFilter"));
}
