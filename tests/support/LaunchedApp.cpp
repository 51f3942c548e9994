/*
 * Launches the application inside the test process through AppStart, with a parsed command line
 * and a fresh AppDelegate. It keeps the delegate and a guarded pointer to the delegate's window.
 * close tears down both, together with the process-wide push client, network manager and lifecycle
 * state, so that a later launch begins from scratch. navigation and mainPage read screens from the
 * window only while it still exists.
 */
#include "support/LaunchedApp.h"

#include "app/AppDelegate.h"
#include "app/AppStart.h"
#include "app/AppWindow.h"
#include "app/LaunchArguments.h"
#include "platform/navigation/NavigationController.h"
#include "platform/network/NetworkAccess.h"
#include "platform/system/ApplicationLifecycle.h"
#include "platform/system/PushClient.h"
#include "shell/VC_MainPage.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

void LaunchedApp::prepareAsOnADesktop()
{
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    // Only the flag's text is removed; any other flags in the variable are kept.
    flags.replace("--disable-gpu", "");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    AppStart::prepareEnvironment();
}

LaunchedApp::LaunchedApp() = default;

LaunchedApp::~LaunchedApp()
{
    close();
}

bool LaunchedApp::launch(const QStringList &arguments, QString *error)
{
    LaunchArguments args;
    QString refused;
    // The parser is given a program name first, as argv would have it.
    if (!args.parse(QStringList { QStringLiteral("site-reader") } + arguments, &refused)) {
        if (error)
            *error = refused;
        return false;
    }
    AppStart::apply(args);
    m_delegate = std::make_unique<AppDelegate>();
    AppStart::launch(*m_delegate, args);
    // m_window is a QPointer, so it reads null once the window is deleted elsewhere, and a
    // delegate without an AppWindow fails the launch.
    m_window = qobject_cast<AppWindow *>(m_delegate->window());
    if (!m_window) {
        if (error)
            *error = QStringLiteral("the delegate made no application window");
        return false;
    }
    return true;
}

void LaunchedApp::becomeActiveSoon()
{
    if (!ApplicationLifecycle::instance().isActive())
        QTimer::singleShot(0, [] { ApplicationLifecycle::instance().becomeActive(); });
}

void LaunchedApp::close()
{
    if (!m_delegate && !m_window)
        return;
    // Deleting through the QPointer does nothing when the window is already gone. Pending
    // deleteLater deletions are then run at once, before the delegate itself is destroyed.
    delete m_window;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_delegate.reset();
    PushClient::reset();
    NetworkAccess::resetManager();
    ApplicationLifecycle::instance().enterBackground();
}

NavigationController *LaunchedApp::navigation() const
{
    return m_window ? qobject_cast<NavigationController *>(m_window->rootScreen()) : nullptr;
}

VC_MainPage *LaunchedApp::mainPage() const
{
    NavigationController *nav = navigation();
    if (!nav || nav->viewControllers().isEmpty())
        return nullptr;
    auto *page = qobject_cast<VC_MainPage *>(nav->viewControllers().first());
    // A first controller whose view is not yet loaded counts as no main page.
    return page && page->isViewLoaded() ? page : nullptr;
}
