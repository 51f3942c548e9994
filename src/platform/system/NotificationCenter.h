#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <vector>

// A notification as observers receive it.
struct Notification {
    QString name;
    QObject *sender = nullptr;
    QVariantMap userInfo;
};

// Observers by name, called in the order in which they registered.
// An observer tied to a context object is dropped when that object dies.
class NotificationCenter
{
public:
    using Handler = std::function<void(const Notification &)>;

    static NotificationCenter &defaultCenter();

    // Returns an id for removeObserver. A null context keeps the observer
    // for the life of the process.
    int addObserver(const QString &name, QObject *context, Handler handler);
    void removeObserver(int id);
    void removeObservers(QObject *context);
    void post(const QString &name, QObject *sender = nullptr, const QVariantMap &userInfo = {});
    int observerCount(const QString &name) const;

private:
    struct Entry {
        int id;
        QString name;
        bool hasContext;
        QPointer<QObject> context;
        Handler handler;
    };
    std::vector<Entry> m_entries;
    int m_nextId = 1;
};
