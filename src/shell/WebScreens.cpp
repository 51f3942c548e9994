#include "shell/WebScreens.h"

#include "app/AppWindow.h"
#include "app/VCTest.h"
#include "platform/Storyboard.h"
#include "shell/VC_Webview.h"

namespace
{

void showSplash(ViewController *source, ViewController *splash)
{
    auto *window = qobject_cast<AppWindow *>(source->window());
    if (window && window->rootScreen() == source) {
        splash->resize(window->size());
        window->setRootScreen(splash);
        return;
    }
    source->presentViewController(splash, false);
}

} // namespace

void WebScreens::registerScreens(Storyboard *main)
{
    if (!main)
        return;
    main->registerScreen<VC_Webview>(QStringLiteral("VC_Webview"));
    main->registerScreen<VCTest>(QStringLiteral("VCTest"));
    main->registerSegue(QStringLiteral("VCTest"), QStringLiteral("goStart"), QStringLiteral("VC_Splash"), &showSplash);
}
