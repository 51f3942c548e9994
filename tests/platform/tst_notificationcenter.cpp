/*
 * Checks that NotificationCenter delivers a post only to the observers of the posted name, in the
 * order they were added. An observer whose context object is destroyed neither runs nor stays
 * counted. An observer removed while a post is running is skipped, and one added during that post
 * does not run in it. Each test builds its own center and records calls in a local list or counter
 * captured by reference.
 */
#include "platform/system/NotificationCenter.h"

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
    // Three observers on "ping" with no context; the list records the order in which they are
    // called.
    for (const char *name : { "first", "second", "third" })
        center.addObserver(QStringLiteral("ping"), nullptr,
            [&calls, name](const Notification &) { calls << QString::fromLatin1(name); });
    // An observer of another name must not run when "ping" is posted, so the expected list holds
    // only the three "ping" entries.
    center.addObserver(
        QStringLiteral("other"), nullptr, [&calls](const Notification &) { calls << QStringLiteral("other"); });
    center.post(QStringLiteral("ping"), nullptr, { { QStringLiteral("k"), 1 } });
    QCOMPARE(calls, (QStringList { QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third") }));
}

void TestNotificationCenter::deadContextIsDropped()
{
    NotificationCenter center;
    int calls = 0;
    auto *context = new QObject;
    center.addObserver(QStringLiteral("ping"), context, [&calls](const Notification &) { ++calls; });
    center.post(QStringLiteral("ping"));
    // The second post comes after the context is gone, so calls stays 1. An observer count of 0
    // shows the entry was dropped, not merely skipped.
    delete context;
    center.post(QStringLiteral("ping"));
    QCOMPARE(calls, 1);
    QCOMPARE(center.observerCount(QStringLiteral("ping")), 0);
}

void TestNotificationCenter::removalDuringPost()
{
    NotificationCenter center;
    QStringList calls;
    int second = 0;
    // During its call the first observer removes the second and adds a third. The id it removes is
    // read through the reference, set by the second addObserver before posting. The result {"a"}
    // shows that neither the removed observer nor the newly added one runs within that same post.
    center.addObserver(QStringLiteral("ping"), nullptr, [&](const Notification &) {
        calls << QStringLiteral("a");
        center.removeObserver(second);
        center.addObserver(
            QStringLiteral("ping"), nullptr, [&calls](const Notification &) { calls << QStringLiteral("late"); });
    });
    second = center.addObserver(
        QStringLiteral("ping"), nullptr, [&calls](const Notification &) { calls << QStringLiteral("b"); });
    center.post(QStringLiteral("ping"));
    QCOMPARE(calls, QStringList { QStringLiteral("a") });
}

QTEST_GUILESS_MAIN(TestNotificationCenter)
#include "tst_notificationcenter.moc"
