#include "app/AppStart.h"

#include "app/AppDelegate.h"
#include "app/AppWindow.h"
#include "app/LaunchArguments.h"
#include "core/ServiceRoots.h"
#include "platform/AppPaths.h"
#include "platform/ApplicationLifecycle.h"

#include <QCoreApplication>

#include <unistd.h>

void AppStart::prepareEnvironment()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The web engine refuses to start its sandbox as root.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (!qEnvironmentVariableIsSet("QT_LOGGING_RULES"))
        qputenv("QT_LOGGING_RULES", "qt.webenginecontext.info=false");
    QCoreApplication::setOrganizationName(QStringLiteral("site-reader"));
    QCoreApplication::setApplicationName(QStringLiteral("site-reader"));
}

void AppStart::apply(const LaunchArguments &args)
{
    if (!args.dataDir.isEmpty())
        AppPaths::setDataDir(args.dataDir);
    if (!args.site.isEmpty())
        ServiceRoots::setSite(args.site);
    if (!args.services.isEmpty())
        ServiceRoots::setServices(args.services);
}

void AppStart::launch(AppDelegate &delegate, const LaunchArguments &args)
{
    auto *window = new AppWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    delegate.setWindow(window);
    delegate.didFinishLaunchingWithOptions(args.launchOptions());
    window->show();
    ApplicationLifecycle::instance().start();
}
