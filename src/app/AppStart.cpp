#include "app/AppStart.h"

#include "app/AppDelegate.h"
#include "app/AppWindow.h"
#include "app/LaunchArguments.h"
#include "app/MainStoryboard.h"
#include "core/AppSetting.h"
#include "core/ServiceRoots.h"
#include "platform/map/MapComponent.h"
#include "platform/navigation/Storyboard.h"
#include "platform/navigation/ViewController.h"
#include "platform/store/AppPaths.h"
#include "platform/store/Bundle.h"
#include "platform/store/SecretStore.h"
#include "platform/style/BundledFonts.h"
#include "platform/style/FontWarmUp.h"
#include "platform/style/IconFont.h"
#include "platform/system/AppResources.h"
#include "platform/system/ApplicationLifecycle.h"
#include "platform/system/QuitOnSignal.h"
#include "platform/system/StandardTexts.h"
#include "platform/web/WebView.h"
#include "platform/widgets/MessageBar.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <unistd.h>

void AppStart::prepareEnvironment()
{
    // Fontconfig reads its configuration while the QApplication is made.
    FontWarmUp::startConfiguration();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The web engine refuses to start its sandbox as root.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (!qEnvironmentVariableIsSet("QT_LOGGING_RULES"))
        qputenv("QT_LOGGING_RULES", "qt.webenginecontext.info=false");
    QCoreApplication::setOrganizationName(QStringLiteral("site-reader"));
    QCoreApplication::setApplicationName(QStringLiteral("site-reader"));
    // The installed desktop entry, site-reader.desktop.
    QGuiApplication::setDesktopFileName(QStringLiteral("site-reader"));
    // The web engine's widget draws through the scene graph. With the
    // default (OpenGL) scene graph the widget is a texture that the window
    // composes with its other widgets, and on X11 that composition at times
    // leaves a stale frame on the screen: a post's body stays blank after it
    // has been laid out, until a hover or a resize draws it. The software
    // scene graph paints the page into the window's ordinary backing store,
    // which reaches the screen with every flush. A scene graph named in
    // QT_QUICK_BACKEND is kept (set, not inherited by the programs that the
    // application starts, such as the browser for a link).
    if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND"))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // The web views' private scheme must be known before any web engine object exists.
    WebView::prepareEngine();
}

void AppStart::apply(const LaunchArguments &args)
{
    if (!args.dataDir.isEmpty())
        AppPaths::setDataDir(args.dataDir);
    if (args.demo)
        Bundle::setInfoValue(QStringLiteral("TEST_MODE"), true);
    if (!args.site.isEmpty())
        ServiceRoots::setSite(args.site);
    if (!args.services.isEmpty())
        ServiceRoots::setServices(args.services);
    if (!args.mapTiles.isEmpty())
        MapComponent::setTileTemplate(args.mapTiles);
}

void AppStart::launch(AppDelegate &delegate, const LaunchArguments &args)
{
    // The window with the storyboard's initial screen, then the delegate's
    // launch steps; the initial screen's view loads when the window shows,
    // and the first activation follows from the event loop.
    AppResources::init();
    // Qt's own words (a text field's menu, a dialog's buttons) in Persian.
    StandardTexts::install();
    const QString selectedFamily = AppSetting().getSelectedFont();
    const QString defaultFamily = BundledFonts::families().value(0);
    // Texts in no font of the site's draw numbers in Persian digits too.
    QFont font = QApplication::font();
    font.setFamilies({ defaultFamily, AppSetting::fallbackFontFamily() });
    QApplication::setFont(font);
    MainStoryboard::registerAll();
    auto *window = new AppWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    Storyboard *main = Storyboard::named(QStringLiteral("Main"));
    // Demo builds start on the demo screen, which leads to the splash.
    main->setInitialScreen(Bundle::isTestMode() ? QStringLiteral("VCTest") : QStringLiteral("VC_Splash"));
    if (ViewController *initial = main->instantiateInitialViewController()) {
        initial->resize(window->size());
        window->setRootScreen(initial);
    }
    delegate.setWindow(window);
    MessageBar::setHostWindow(window);
    SecretStore::loadAtStartup();
    delegate.didFinishLaunchingWithOptions(args.launchOptions());
    // Only the faces a start draws in, the settings' own and the default
    // one, and the icon font: added just before the window shows, which
    // measures the first text, so that fontconfig has the time to start on
    // its worker. All before any text: a face added later empties the
    // thread's font cache. The other bundled faces are added when first drawn.
    BundledFonts::registerFamily(selectedFamily);
    BundledFonts::registerFamily(defaultFamily);
    IconFont::family();
    // The installed families are listed, and the screens' fonts (the
    // application's and the settings' face) resolved once, on the worker
    // while the window shows; the first text measured waits for the font
    // database's lock if that is not done.
    QList<QStringList> startFonts { font.families() };
    if (selectedFamily != defaultFamily)
        startFonts.append(QStringList { selectedFamily });
    FontWarmUp::startFontList(startFonts);
    window->show();
    QuitOnSignal::install();
    ApplicationLifecycle::instance().start();
}
