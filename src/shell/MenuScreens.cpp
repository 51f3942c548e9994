/*
 * Registers the two side screens under the names the main page instantiates them by; a null
 * storyboard is ignored.
 */
#include "shell/MenuScreens.h"

#include "platform/navigation/Storyboard.h"
#include "shell/VC_Menu.h"
#include "shell/VC_MenuCats.h"

void MenuScreens::registerScreens(Storyboard *main)
{
    if (!main)
        return;
    main->registerScreen<VC_Menu>(QStringLiteral("VC_Menu"));
    main->registerScreen<VC_MenuCats>(QStringLiteral("VC_MenuCats"));
}
