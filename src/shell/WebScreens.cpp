/*
 * Registers the in-app web page in a storyboard; a null storyboard registers nothing.
 */
#include "shell/WebScreens.h"

#include "platform/navigation/Storyboard.h"
#include "shell/VC_Webview.h"

void WebScreens::registerScreens(Storyboard *main)
{
    if (!main)
        return;
    main->registerScreen<VC_Webview>(QStringLiteral("VC_Webview"));
}
