#include "app/MainStoryboard.h"

#include "accounts/SettingProfRegister.h"
#include "app/AppExit.h"
#include "app/AppWindow.h"
#include "app/VCTest.h"
#include "app/VC_Splash.h"
#include "directory/DirectoryScreens.h"
#include "forms/FormScreens.h"
#include "media/MediaScreens.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/Storyboard.h"
#include "platform/system/StartupTrace.h"
#include "posts/ListScreens.h"
#include "posts/PostScreens.h"
#include "shell/MenuScreens.h"
#include "shell/VC_MainPage.h"
#include "shell/VC_Menu.h"
#include "shell/WebScreens.h"
#include "shop/ShopScreens.h"
#include "signin/AccountScreens.h"

namespace
{

// "goMainPage": the main page at the bottom of the application's navigation
// controller, which becomes the window's root screen in place of the splash.
void showMainPage(ViewController *source, ViewController *mainPage)
{
    auto *window = qobject_cast<AppWindow *>(source->window());
    {
        const StartupTrace::Step step("segue");
        auto *nav = new NavigationController(mainPage);
        if (window) {
            nav->resize(window->size());
            // The page loads (its theme, column and bar buttons) before the
            // navigation controller shows, so that the bar is laid out once,
            // in the page's fonts.
            mainPage->loadViewIfNeeded();
            window->setRootScreen(nav);
        } else {
            // A splash shown outside the application's window: the
            // navigation controller covers it.
            source->presentViewController(nav, false);
        }
    }
    // Until the page first paints (the start-up benchmark ends it there).
    StartupTrace::begin("first paint");
    // The page is drawn now, before the event loop turns to the start-up
    // work that its blocks' requests queued in the network layer.
    if (window)
        window->repaint();
}

// "goStart" of the demo screen: the splash takes the demo screen's place as
// the window's root screen (or, for a demo screen shown anywhere else, is
// presented over it).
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
    main->registerScreen<VCTest>(QStringLiteral("VCTest"));
    main->registerSegue(QStringLiteral("VCTest"), QStringLiteral("goStart"), QStringLiteral("VC_Splash"), &showSplash);
    main->registerSegue(QStringLiteral("VC_MainPage"), QStringLiteral("goPlayerHistory"),
        QStringLiteral("VCPlayerHistory"), Storyboard::SegueKind::Push);

    // The screens of the other parts of the application.
    PostScreens::registerScreens(main);
    ListScreens::registerScreens(main);
    MenuScreens::registerScreens(main);
    WebScreens::registerScreens(main);
    AccountScreens::registerScreens(main);
    MediaScreens::registerScreens(main);
    FormScreens::registerScreens(main);
    ShopScreens::registerScreens(main);
    DirectoryScreens::registerScreens(main);

    // The side menu's header opens the profile sheet while a user is logged in.
    VC_Menu::setProfileMenuPresenter([](VC_MainPage *page) { SettingProfRegister().showProfileMenu(page); });

    // The side menu's quit item ends the application.
    VC_Menu::setQuitHandler([](int exitCode) { AppExit::quit(exitCode); });
}
