/*
 * Registers the two list screens on the storyboard and the push segues that lead to and from them.
 */
#include "posts/ListScreens.h"

#include "platform/navigation/Storyboard.h"
#include "posts/VC_FilterPosts.h"
#include "posts/VC_Search.h"

void ListScreens::registerScreens(Storyboard *main)
{
    // A null storyboard registers nothing.
    if (!main)
        return;
    main->registerScreen<VC_FilterPosts>(QStringLiteral("VC_FilterPosts"));
    main->registerScreen<VC_Search>(QStringLiteral("VC_Search"));
    // Each segue is named by its source screen and identifier and pushes its target screen.
    main->registerSegue(QStringLiteral("VC_MainPage"), QStringLiteral("goSearch"), QStringLiteral("VC_Search"),
        Storyboard::SegueKind::Push);
    main->registerSegue(QStringLiteral("VC_FilterPosts"), QStringLiteral("goShowPost"), QStringLiteral("VC_ShowPost"),
        Storyboard::SegueKind::Push);
}
