/*
 * Registers the two account screens by name on the given storyboard; a null storyboard registers
 * nothing.
 */
#include "accounts/AccountScreens.h"

#include "accounts/VCChangePass.h"
#include "accounts/VCLogin.h"
#include "platform/Storyboard.h"

void AccountScreens::registerScreens(Storyboard *main)
{
    if (!main)
        return;
    main->registerScreen<VCLogin>(QStringLiteral("VCLogin"));
    main->registerScreen<VCChangePass>(QStringLiteral("VCChangePass"));
}
