/*
 * Builds the "Main" storyboard's VC_MainPage, makes it the root of a new NavigationController
 * stored in nav (which destroys the previous one), then sizes and shows the window and returns the
 * page.
 */
#include "MainPageWindow.h"

#include "platform/navigation/NavigationController.h"
#include "platform/navigation/Storyboard.h"
#include "shell/VC_MainPage.h"

VC_MainPage *showMainPage(std::unique_ptr<NavigationController> &nav, QSize size)
{
    auto *page = qobject_cast<VC_MainPage *>(
        Storyboard::named(QStringLiteral("Main"))->instantiateViewController(QStringLiteral("VC_MainPage")));
    nav = std::make_unique<NavigationController>(page);
    nav->resize(size);
    nav->show();
    return page;
}
