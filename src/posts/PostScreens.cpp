/*
 * Registers the post screens on the given storyboard, each under its class name, and the push
 * segues between them.
 */
#include "posts/PostScreens.h"

#include "platform/navigation/Storyboard.h"
#include "posts/VCComment.h"
#include "posts/VC_SendComment.h"
#include "posts/VC_ShowPost.h"

void PostScreens::registerScreens(Storyboard *main)
{
    // Without a storyboard nothing is registered.
    if (!main)
        return;
    main->registerScreen<VC_ShowPost>(QStringLiteral("VC_ShowPost"));
    // Each segue names its source screen, its identifier and its destination screen.
    main->registerSegue(QStringLiteral("VC_MainPage"), QStringLiteral("goShowPost"), QStringLiteral("VC_ShowPost"),
        Storyboard::SegueKind::Push);
    main->registerScreen<VCComment>(QStringLiteral("VCComment"));
    main->registerScreen<VC_SendComment>(QStringLiteral("VC_SendComment"));
    main->registerSegue(QStringLiteral("VC_ShowPost"), QStringLiteral("goComment"), QStringLiteral("VCComment"),
        Storyboard::SegueKind::Push);
    main->registerSegue(QStringLiteral("VCComment"), QStringLiteral("goSendComment"), QStringLiteral("VC_SendComment"),
        Storyboard::SegueKind::Push);
}
