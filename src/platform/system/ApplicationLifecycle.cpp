#include "platform/system/ApplicationLifecycle.h"

#include "platform/system/NotificationCenter.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>

ApplicationLifecycle &ApplicationLifecycle::instance()
{
    static ApplicationLifecycle *lifecycle = new ApplicationLifecycle; // lives for the process
    return *lifecycle;
}

void ApplicationLifecycle::start()
{
    if (m_started)
        return;
    m_started = true;
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, &ApplicationLifecycle::onStateChanged);
        QTimer::singleShot(0, this, [this] { onStateChanged(QGuiApplication::applicationState()); });
    }
    if (auto *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &ApplicationLifecycle::terminate);
}

// On a desktop an application whose window is shown is in the foreground
// whether or not its window has the keyboard focus (a window without focus,
// or a display without a window manager, reports "inactive"): both count as
// active. Hidden and suspended count as the background.
void ApplicationLifecycle::onStateChanged(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationActive || state == Qt::ApplicationInactive)
        becomeActive();
    else if (state == Qt::ApplicationSuspended || state == Qt::ApplicationHidden)
        enterBackground();
}

void ApplicationLifecycle::becomeActive()
{
    if (m_active)
        return;
    m_active = true;
    NotificationCenter::defaultCenter().post(DidBecomeActive);
}

void ApplicationLifecycle::enterBackground()
{
    if (!m_active)
        return;
    m_active = false;
    NotificationCenter::defaultCenter().post(DidEnterBackground);
}

void ApplicationLifecycle::terminate()
{
    if (m_terminated)
        return;
    m_terminated = true;
    // A phone application passes through the background before it ends.
    enterBackground();
    NotificationCenter::defaultCenter().post(WillTerminate);
}
