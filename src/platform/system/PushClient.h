#pragma once

#include <QJsonObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

// A notification that the user opened: its custom data, when it has any.
struct PushNotification {
    std::optional<QJsonObject> customData;
};

// The push-notification client. No push service reaches this machine: a
// notification arrives through the launch options (key "push", the custom
// data as a JSON text, given on the command line) or through deliver().
class PushClient
{
public:
    using Handler = std::function<void(const PushNotification &)>;

    static inline const QString LaunchOptionPush = QStringLiteral("push");

    // Starts the client once; later calls are ignored. A notification held in
    // the launch options is handed to the handler as the one that launched
    // the application.
    static bool start(const QVariantMap &launchOptions, const QString &appId, Handler handler);
    // Hands an opened notification to the handler (from any thread).
    static void deliver(const PushNotification &notification);
    // Reads a payload text: a JSON object is the custom data; anything else
    // gives a notification without custom data.
    static PushNotification notificationFromJson(const QString &payload);

    static bool isStarted();
    static void reset(); // tests
};
