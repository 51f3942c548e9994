#include "posts/PostScreens.h"

#include "platform/Storyboard.h"
#include "posts/VC_ShowPost.h"

void PostScreens::registerScreens(Storyboard *main)
{
    if (!main)
        return;
    main->registerScreen<VC_ShowPost>(QStringLiteral("VC_ShowPost"));
    main->registerSegue(QStringLiteral("VC_MainPage"), QStringLiteral("goShowPost"), QStringLiteral("VC_ShowPost"),
        Storyboard::SegueKind::Push);
}
