/*
 * Ties the application's lifecycle to its persisted state. Lifecycle notifications save the cookie
 * archive on entering the background, restore it once on the first activation and save the object
 * container on termination. The container is opened lazily under a mutex, and any load or save
 * error ends the process through fatal. Opened push notifications become the preference keys
 * "next_view" and "next_view_value" for a screen to read.
 */
#include "app/AppDelegate.h"

#include "BuildConfig.h"
#include "core/AppSetting.h"
#include "core/PrefSetting.h"
#include "core/Values.h"
#include "platform/map/MapComponent.h"
#include "platform/store/PersistentContainer.h"
#include "platform/system/ApplicationLifecycle.h"
#include "platform/system/NotificationCenter.h"
#include "platform/system/PlatformLog.h"
#include "platform/system/PushClient.h"

#include <QMutexLocker>

#include <cstdlib>

namespace
{
// The most recently constructed delegate. A destructor clears it only when it still points at that
// delegate, so destroying an older one leaves a newer one reachable.
AppDelegate *s_shared = nullptr;
}

AppDelegate::AppDelegate(QObject *parent)
    : QObject(parent)
{
    s_shared = this;
}

AppDelegate::~AppDelegate()
{
    // The observers' lambdas capture this, so they must be removed before the object goes.
    NotificationCenter::defaultCenter().removeObservers(this);
    if (s_shared == this)
        s_shared = nullptr;
}

AppDelegate *AppDelegate::shared()
{
    return s_shared;
}

bool AppDelegate::didFinishLaunchingWithOptions(const QVariantMap &launchOptions)
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(
        ApplicationLifecycle::DidEnterBackground, this, [this](const Notification &n) { apptoBackground(n); });
    center.addObserver(
        ApplicationLifecycle::DidBecomeActive, this, [this](const Notification &n) { apptoFourground(n); });
    center.addObserver(
        ApplicationLifecycle::WillTerminate, this, [this](const Notification &) { applicationWillTerminate(); });

    MapComponent::provideApiKey(QStringLiteral(SITE_READER_MAP_KEY));
    // A plain function is handed over, so the handler works without an instance and writes only to
    // the preference store.
    PushClient::start(launchOptions, QStringLiteral(SITE_READER_PUSH_APP_ID), &AppDelegate::handleNotificationOpened);
    return true;
}

void AppDelegate::apptoBackground(const Notification &)
{
    PlatformLog::write(lcScreens(), QStringLiteral("TESTAPP-Go BackGround"));
    // Saved at every move to the background, not only at quit.
    AppSetting().saveCookies();
}

void AppDelegate::apptoFourground(const Notification &)
{
    PlatformLog::write(lcScreens(), QStringLiteral("TESTAPP-Go BackGround FOR"));
    // Only the first activation after launch restores the archive: a desktop
    // application becomes active again at every change of window focus, and
    // restoring then would bring back cookies the site has since removed.
    if (m_cookiesRestored)
        return;
    m_cookiesRestored = true;
    AppSetting().loadCookies();
}

void AppDelegate::applicationWillTerminate()
{
    saveContext();
}

PersistentContainer *AppDelegate::persistentContainer()
{
    QMutexLocker lock(&m_containerMutex);
    // Created on first use only; a load error reported to the callback ends the process through
    // fatal.
    if (!m_container) {
        m_container = std::make_unique<PersistentContainer>(QStringLiteral("TARNEL"));
        m_container->loadPersistentStores([](const QString &error) {
            if (!error.isEmpty())
                fatal(error, QString());
        });
    }
    return m_container.get();
}

void AppDelegate::saveContext()
{
    {
        // Nothing is ever stored in the container: one that was never opened
        // has nothing to save, and is not opened just to find that out.
        QMutexLocker lock(&m_containerMutex);
        if (!m_container)
            return;
    }
    // The lock is released first because persistentContainer takes the same non-recursive QMutex,
    // and holding it here would deadlock.
    PersistentContainer *container = persistentContainer();
    // Only a container with changes is saved.
    if (container->hasChanges()) {
        QString error;
        if (!container->save(&error))
            fatal(error, QString());
    }
}

void AppDelegate::fatal(const QString &error, const QString &userInfo)
{
    PlatformLog::write(lcStore(), QStringLiteral("Unresolved error %1, %2").arg(error, userInfo));
    // Never returns: the process ends right after the log line.
    std::abort();
}

void AppDelegate::handleNotificationOpened(const PushNotification &notification)
{
    if (!notification.customData)
        return;
    const QJsonObject data = *notification.customData;
    PlatformLog::write(lcNavigation(), QStringLiteral("XXXXXXX"));
    QString target;
    // An "action" of 1, 2 or 3 picks the target, so 2 gives "goPost". Any other value returns
    // before anything is written, which leaves an earlier request in place.
    switch (static_cast<PushAction>(Values::intValue(data.value(QStringLiteral("action"))))) {
    case PushAction::Link:
        PlatformLog::write(lcNavigation(), QStringLiteral("Action 1 is link"));
        target = QStringLiteral("goURL");
        break;
    case PushAction::Post:
        PlatformLog::write(lcNavigation(), QStringLiteral("Action 2 is post"));
        target = QStringLiteral("goPost");
        break;
    case PushAction::Category:
        PlatformLog::write(lcNavigation(), QStringLiteral("Action 3 is category"));
        target = QStringLiteral("goCat");
        break;
    default:
        return;
    }
    QJsonValue value = data.value(QStringLiteral("value"));
    if (value.isNull())
        value = QJsonValue(QJsonValue::Undefined); // a null value leaves no stored value
    // Both keys in one transaction, so that no reader pairs a new target with
    // an old value.
    PrefSetting().WriteKeys({ { QStringLiteral("next_view"), target }, { QStringLiteral("next_view_value"), value } });
}
