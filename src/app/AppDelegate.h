#pragma once

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include <memory>

class PersistentContainer;
struct Notification;
struct PushNotification;

// The application delegate: registers the lifecycle observers, hands the map
// key over, starts the push client, and owns the object container.
class AppDelegate : public QObject
{
    Q_OBJECT
public:
    // What a push notification's "action" opens; any other code opens nothing.
    enum class PushAction { Link = 1, Post = 2, Category = 3 };

    explicit AppDelegate(QObject *parent = nullptr);
    ~AppDelegate() override;

    static AppDelegate *shared(); // the delegate of the running application, if any

    QWidget *window() const { return m_window; }
    void setWindow(QWidget *window) { m_window = window; }

    bool didFinishLaunchingWithOptions(const QVariantMap &launchOptions);

    void apptoBackground(const Notification &notification);
    void apptoFourground(const Notification &notification);
    void applicationWillResignActive() { }
    void applicationDidEnterBackground() { }
    void applicationWillEnterForeground() { }
    void applicationDidBecomeActive() { }
    void applicationWillTerminate();

    PersistentContainer *persistentContainer();
    void saveContext();

    // Records which content an opened notification asks for.
    static void handleNotificationOpened(const PushNotification &notification);

private:
    static void fatal(const QString &error, const QString &userInfo);

    QPointer<QWidget> m_window;
    bool m_cookiesRestored = false;
    QMutex m_containerMutex;
    std::unique_ptr<PersistentContainer> m_container;
};
