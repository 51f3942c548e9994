#include "platform/NotificationCenter.h"

#include <QtTest>

class TestNotificationCenter : public QObject
{
    Q_OBJECT
private slots:
    void observersInRegistrationOrder();
    void deadContextIsDropped();
    void removalDuringPost();
};

void TestNotificationCenter::observersInRegistrationOrder()
{
    NotificationCenter center;
    QStringList calls;
    for (const char *name : {"first", "second", "third"})
        center.addObserver("ping", nullptr, [&calls, name](const Notification &) { calls << QString::fromLatin1(name); });
    center.addObserver("other", nullptr, [&calls](const Notification &) { calls << "other"; });
    center.post("ping", nullptr, {{"k", 1}});
    QCOMPARE(calls, (QStringList{"first", "second", "third"}));
}

void TestNotificationCenter::deadContextIsDropped()
{
    NotificationCenter center;
    int calls = 0;
    auto *context = new QObject;
    center.addObserver("ping", context, [&calls](const Notification &) { ++calls; });
    center.post("ping");
    delete context;
    center.post("ping");
    QCOMPARE(calls, 1);
    QCOMPARE(center.observerCount("ping"), 0);
}

void TestNotificationCenter::removalDuringPost()
{
    NotificationCenter center;
    QStringList calls;
    int second = 0;
    center.addObserver("ping", nullptr, [&](const Notification &) {
        calls << "a";
        center.removeObserver(second);
        center.addObserver("ping", nullptr, [&calls](const Notification &) { calls << "late"; });
    });
    second = center.addObserver("ping", nullptr, [&calls](const Notification &) { calls << "b"; });
    center.post("ping");
    QCOMPARE(calls, QStringList{"a"});
}

QTEST_GUILESS_MAIN(TestNotificationCenter)
#include "tst_notificationcenter.moc"
