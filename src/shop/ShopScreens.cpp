/*
 * Registers the subscription and purchase screens in a storyboard under their class names; a null
 * storyboard registers nothing.
 */
#include "shop/ShopScreens.h"

#include "platform/navigation/Storyboard.h"
#include "shop/VCManageShop.h"
#include "shop/VCSubmitOrder.h"

void ShopScreens::registerScreens(Storyboard *main)
{
    if (!main)
        return;
    main->registerScreen<VCManageShop>(QStringLiteral("VCManageShop"));
    main->registerScreen<VCSubmitOrder>(QStringLiteral("VCSubmitOrder"));
}
