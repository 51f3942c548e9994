/*
 * Keeps a single handler behind a mutex. start() stores it only once; deliver() copies it under
 * the lock and calls it after the lock is released, so a handler that calls back into the client
 * does not block on the non-recursive mutex.
 */
#include "platform/system/PushClient.h"

#include "platform/system/PlatformLog.h"

#include <QJsonDocument>
#include <QMutex>
#include <QMutexLocker>

namespace
{
QMutex s_mutex;
bool s_started = false;
PushClient::Handler s_handler;
} // namespace

bool PushClient::start(const QVariantMap &launchOptions, const QString &appId, Handler handler)
{
    Q_UNUSED(appId) // registration with a push service does not happen here
    {
        QMutexLocker lock(&s_mutex);
        if (s_started)
            return false;
        s_started = true;
        // Stored under the lock, so a deliver() on another thread sees either no handler or this
        // one.
        s_handler = std::move(handler);
    }
    // This runs after the lock is released, because deliver() takes the same lock again.
    if (launchOptions.contains(LaunchOptionPush))
        deliver(notificationFromJson(launchOptions.value(LaunchOptionPush).toString()));
    return true;
}

void PushClient::deliver(const PushNotification &notification)
{
    Handler handler;
    {
        QMutexLocker lock(&s_mutex);
        handler = s_handler;
    }
    if (handler)
        handler(notification);
}

PushNotification PushClient::notificationFromJson(const QString &payload)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(payload.toUtf8(), &error);
    // An empty or broken payload, or valid JSON that is not an object (such as "[1]"), gives a
    // notification with no custom data.
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        PlatformLog::write(
            lcNavigation(), QStringLiteral("Push payload is not a JSON object; delivered without custom data"));
        return {};
    }
    return PushNotification { doc.object() };
}

bool PushClient::isStarted()
{
    QMutexLocker lock(&s_mutex);
    return s_started;
}

void PushClient::reset()
{
    QMutexLocker lock(&s_mutex);
    // After a reset, start() accepts a new handler again.
    s_started = false;
    s_handler = nullptr;
}
