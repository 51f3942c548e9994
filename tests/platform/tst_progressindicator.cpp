/*
 * Tests that ProgressIndicator animates only while it is shown and indeterminate, and that a
 * determinate indicator holds its fraction within 0 to 1. Here setTypeCode(1) gives Determinate
 * and setTypeCode(0) gives back a spinning type.
 */
#include "platform/widgets/ProgressIndicator.h"

#include <QtTest>

#include <limits>

class TestProgressIndicator : public QObject
{
    Q_OBJECT
private slots:
    void spinsOnlyWhileShown();
    void fraction_data();
    void fraction();
};

void TestProgressIndicator::spinsOnlyWhileShown()
{
    ProgressIndicator indicator;
    indicator.setIndicatorStyle(1);
    indicator.setColor(Qt::red);
    QVERIFY(!indicator.isAnimating());
    indicator.show();
    // Showing starts the spin and hiding stops it.
    QVERIFY(indicator.isAnimating());
    indicator.hide();
    QVERIFY(!indicator.isAnimating());

    // A determinate indicator shows a fraction and does not spin.
    indicator.setTypeCode(1);
    QCOMPARE(indicator.type(), ProgressIndicator::Type::Determinate);
    indicator.show();
    QVERIFY(!indicator.isAnimating());
    indicator.setTypeCode(0);
    // Switching back to code 0 while shown restarts the spin without another show.
    QVERIFY(indicator.isAnimating());

    indicator.setCircularSize(25.0);
    QVERIFY(indicator.sizeHint().width() >= 25);
    QImage frame(indicator.size(), QImage::Format_ARGB32);
    frame.fill(Qt::transparent);
    // Renders one frame into a transparent image; the test only requires that this completes, and
    // no pixels are checked.
    indicator.render(&frame);
}

void TestProgressIndicator::fraction_data()
{
    QTest::addColumn<double>("set");
    QTest::addColumn<double>("shown");
    QTest::newRow("half") << 0.5 << 0.5;
    QTest::newRow("below zero") << -0.2 << 0.0;
    QTest::newRow("above one") << 1.7 << 1.0;
    // NaN is shown as 0, while infinity, a total not known, counts as full, 1.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0.0;
    QTest::newRow("unknown total") << std::numeric_limits<double>::infinity() << 1.0;
}

void TestProgressIndicator::fraction()
{
    QFETCH(double, set);
    QFETCH(double, shown);
    ProgressIndicator indicator;
    indicator.setType(ProgressIndicator::Type::Determinate);
    indicator.setProgress(set);
    QCOMPARE(indicator.progress(), shown);
}

QTEST_MAIN(TestProgressIndicator)
#include "tst_progressindicator.moc"
