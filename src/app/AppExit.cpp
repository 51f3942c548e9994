#include "app/AppExit.h"

#include "core/AppSetting.h"
#include "platform/store/UserDefaults.h"
#include "platform/system/ApplicationLifecycle.h"

#include <QCoreApplication>

void AppExit::quit(int exitCode)
{
    // Saved here even when the application is not active, so that no path
    // out of the process loses the session.
    AppSetting().saveCookies();
    UserDefaults::standard().synchronize();
    ApplicationLifecycle::instance().terminate();
    QCoreApplication::exit(exitCode);
}
