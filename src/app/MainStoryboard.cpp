#include "app/MainStoryboard.h"

#include "app/AppWindow.h"
#include "app/VC_Splash.h"
#include "media/MediaScreens.h"
#include "platform/NavigationController.h"
#include "platform/Storyboard.h"
#include "posts/ListScreens.h"
#include "posts/PostScreens.h"
#include "shell/MenuScreens.h"
#include "shell/VC_MainPage.h"
#include "shell/WebScreens.h"

namespace
{

// "goMainPage": the main page at the bottom of the application's navigation
// controller, which becomes the window's root screen in place of the splash.
void showMainPage(ViewController *source, ViewController *mainPage)
{
    auto *nav = new NavigationController(mainPage);
    if (auto *window = qobject_cast<AppWindow *>(source->window())) {
        nav->resize(window->size());
        window->setRootScreen(nav);
        return;
    }
    // A splash shown outside the application's window: the navigation
    // controller covers it.
    source->presentViewController(nav, false);
}

} // namespace

void MainStoryboard::registerAll()
{
    static bool done = false;
    if (done)
        return;
    done = true;

    Storyboard *main = Storyboard::named(QStringLiteral("Main"));

    main->registerScreen<VC_Splash>(QStringLiteral("VC_Splash"));
    main->registerScreen<VC_MainPage>(QStringLiteral("VC_MainPage"));

    main->registerSegue(
        QStringLiteral("VC_Splash"), QStringLiteral("goMainPage"), QStringLiteral("VC_MainPage"), &showMainPage);
    main->registerSegue(QStringLiteral("VC_MainPage"), QStringLiteral("goPlayerHistory"),
        QStringLiteral("VCPlayerHistory"), Storyboard::SegueKind::Push);

    // The screens of the other parts of the application.
    PostScreens::registerScreens(main);
    ListScreens::registerScreens(main);
    MenuScreens::registerScreens(main);
    WebScreens::registerScreens(main);
    MediaScreens::registerScreens(main);
}
