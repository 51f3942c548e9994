/*
 * Registers the login and password change screens under their class names; a null storyboard
 * registers nothing.
 */
#include "signin/AccountScreens.h"

#include "platform/navigation/Storyboard.h"
#include "signin/VCChangePass.h"
#include "signin/VCLogin.h"

void AccountScreens::registerScreens(Storyboard *main)
{
    if (!main)
        return;
    main->registerScreen<VCLogin>(QStringLiteral("VCLogin"));
    main->registerScreen<VCChangePass>(QStringLiteral("VCChangePass"));
}
