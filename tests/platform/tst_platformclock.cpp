/*
 * Tests PlatformClock's one-shot calls in real and virtual time: calls run in order of due time,
 * virtual time moves only through advance, and a call never runs if it is cancelled by its id or
 * its context object is deleted. setVirtualTime is a switch shared by the whole process. cleanup
 * turns it off after every test function so the next test does not inherit virtual time.
 */
#include "platform/system/PlatformClock.h"

#include <QtTest>

class TestPlatformClock : public QObject
{
    Q_OBJECT
private slots:
    // Runs after each test function and after each data row, including after a failed check.
    void cleanup() { PlatformClock::setVirtualTime(false); }
    void realTime();
    void virtualTimeRunsCallsInOrder();
    void cancelledAndOrphanedCallsNeverRun_data();
    void cancelledAndOrphanedCallsNeverRun();
};

void TestPlatformClock::realTime()
{
    QObject context;
    QStringList calls;
    PlatformClock::singleShot(30, &context, [&] { calls << QStringLiteral("late"); });
    // A 0 ms call scheduled second still runs first, and its id stays pending until it has run.
    const auto id = PlatformClock::singleShot(0, &context, [&] { calls << QStringLiteral("soon"); });
    QVERIFY(PlatformClock::isPending(id));
    QTRY_COMPARE(calls, (QStringList { QStringLiteral("soon"), QStringLiteral("late") }));
    QVERIFY(!PlatformClock::isPending(id));
}

void TestPlatformClock::virtualTimeRunsCallsInOrder()
{
    PlatformClock::setVirtualTime(true);
    QObject context;
    QStringList calls;
    PlatformClock::singleShot(100, &context, [&] { calls << QStringLiteral("b100"); });
    // Trace: advance(99) reaches 50, so this call runs with virtualNow 50 and schedules c for 50 +
    // 50 = 100. b, due at 100, is not yet due, so only "a50" is recorded.
    PlatformClock::singleShot(50, &context, [&] {
        calls << QStringLiteral("a%1").arg(PlatformClock::virtualNow());
        // Scheduled from a call: runs in the same advance when it falls due.
        PlatformClock::singleShot(
            50, &context, [&] { calls << QStringLiteral("c%1").arg(PlatformClock::virtualNow()); });
    });
    PlatformClock::singleShot(300, &context, [&] { calls << QStringLiteral("d300"); });

    PlatformClock::advance(99);
    QCOMPARE(calls, QStringList { QStringLiteral("a50") });
    QCoreApplication::processEvents(); // real time does not move virtual calls
    // 99 + 1 brings virtual time to 100, where both b and c fall due in the same advance.
    PlatformClock::advance(1);
    // Equal due times keep the order of scheduling.
    QCOMPARE(calls, (QStringList { QStringLiteral("a50"), QStringLiteral("b100"), QStringLiteral("c100") }));
    // 100 + 200 = 300 reaches d's due time exactly, and virtualNow reports the sum of all
    // advances.
    PlatformClock::advance(200);
    QCOMPARE(calls.last(), QStringLiteral("d300"));
    QCOMPARE(PlatformClock::virtualNow(), 300);
}

void TestPlatformClock::cancelledAndOrphanedCallsNeverRun_data()
{
    QTest::addColumn<bool>("virtualTime");
    QTest::newRow("real") << false;
    QTest::newRow("virtual") << true;
}

void TestPlatformClock::cancelledAndOrphanedCallsNeverRun()
{
    QFETCH(bool, virtualTime);
    PlatformClock::setVirtualTime(virtualTime);
    QObject keeper;
    auto *doomed = new QObject;
    QStringList calls;
    const auto cancelled = PlatformClock::singleShot(10, &keeper, [&] { calls << QStringLiteral("cancelled"); });
    PlatformClock::singleShot(10, doomed, [&] { calls << QStringLiteral("orphaned"); });
    PlatformClock::singleShot(20, &keeper, [&] { calls << QStringLiteral("kept"); });
    // The cancellation and the context's deletion both happen before any time passes, so only
    // "kept" (20 ms) may run. In virtual mode advance(20) reaches both due times; in real mode
    // QTRY_COMPARE waits on the event loop.
    PlatformClock::cancel(cancelled);
    delete doomed;
    QVERIFY(!PlatformClock::isPending(cancelled));
    if (virtualTime)
        PlatformClock::advance(20);
    QTRY_COMPARE(calls, QStringList { QStringLiteral("kept") });
}

QTEST_GUILESS_MAIN(TestPlatformClock)
#include "tst_platformclock.moc"
