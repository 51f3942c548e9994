#pragma once

#include <QObject>

// Turns Qt's application state into the lifecycle notifications that the
// screens observe: did become active, did enter background, will terminate.
class ApplicationLifecycle : public QObject
{
    Q_OBJECT
public:
    static inline const QString DidBecomeActive = QStringLiteral("UIApplicationDidBecomeActiveNotification");
    static inline const QString DidEnterBackground = QStringLiteral("UIApplicationDidEnterBackgroundNotification");
    static inline const QString WillTerminate = QStringLiteral("UIApplicationWillTerminateNotification");

    static ApplicationLifecycle &instance();

    // Follows the application's state from now on. When the application is
    // already active and stays so, the first activation is posted once the
    // event loop runs.
    void start();

    bool isActive() const { return m_active; }

    // Drive the lifecycle directly (tests, platforms without a state).
    void becomeActive();
    void enterBackground();
    void terminate();

private:
    ApplicationLifecycle() = default;
    void onStateChanged(Qt::ApplicationState state);

    bool m_started = false;
    bool m_active = false;
    bool m_terminated = false;
};
