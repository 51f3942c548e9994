// The heights and places of a list's rows, with no widgets: one height for
// every row, one that follows the width, and a height per row measured as
// rows come into view, through inserts, removals (a list read again with
// fewer rows), forgotten and re-measured rows and changed gaps.

#include "platform/lists/RowHeights.h"

#include <QtTest>

namespace
{

// Runs "op args; op args; ..." on heights: fixed H, follow (a height of a
// quarter of the width), width W, measured E, gap G, reset N, insert FIRST
// COUNT, measure ROW H, forget FIRST LAST.
void run(RowHeights &heights, const QString &script)
{
    const QStringList steps = script.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &step : steps) {
        const QStringList words = step.simplified().split(QLatin1Char(' '));
        const QString op = words.value(0);
        const int a = words.value(1).toInt();
        const int b = words.value(2).toInt();
        if (op == QLatin1String("fixed"))
            heights.setFixed(a);
        else if (op == QLatin1String("follow"))
            heights.setFollowingWidth([](int width) { return width / 4; });
        else if (op == QLatin1String("width"))
            heights.setWidth(a);
        else if (op == QLatin1String("measured"))
            heights.setMeasured(a);
        else if (op == QLatin1String("gap"))
            heights.setGap(a);
        else if (op == QLatin1String("reset"))
            heights.reset(a);
        else if (op == QLatin1String("insert"))
            heights.insert(a, b);
        else if (op == QLatin1String("measure"))
            heights.setMeasuredHeight(a, b);
        else if (op == QLatin1String("forget"))
            heights.forget(a, b);
        else
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

} // namespace

class TestRowHeights : public QObject
{
    Q_OBJECT

private slots:
    // After each script: the top of every row's gap and the total (tops),
    // which rows count as measured (measured, a string of 0 and 1), and the
    // row found at every place: each row's first and last point, and places
    // above the first and below the last row.
    void places_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QList<qint64>>("tops");
        QTest::addColumn<QString>("measured");

        QTest::newRow("fixed, with gaps")
            << QStringLiteral("gap 2; fixed 30; reset 3") << QList<qint64> { 0, 32, 64, 96 } << QStringLiteral("111");
        QTest::newRow("fixed height below one")
            << QStringLiteral("fixed 0; reset 2") << QList<qint64> { 0, 1, 2 } << QStringLiteral("11");
        QTest::newRow("fixed, rows inserted") << QStringLiteral("fixed 10; reset 2; insert 0 3")
                                              << QList<qint64> { 0, 10, 20, 30, 40, 50 } << QStringLiteral("11111");
        QTest::newRow("no rows") << QStringLiteral("gap 3; measured 20; reset 0") << QList<qint64> { 0 } << QString();
        QTest::newRow("follows the width") << QStringLiteral("gap 1; follow; width 200; reset 2")
                                           << QList<qint64> { 0, 51, 102 } << QStringLiteral("11");
        QTest::newRow("follows a new width") << QStringLiteral("gap 1; follow; width 200; reset 2; width 40")
                                             << QList<qint64> { 0, 11, 22 } << QStringLiteral("11");
        QTest::newRow("follows a width too narrow")
            << QStringLiteral("follow; width 3; reset 2") << QList<qint64> { 0, 1, 2 } << QStringLiteral("11");
        QTest::newRow("follows a width past the tallest row")
            << QStringLiteral("follow; width 8000000; reset 2") << QList<qint64> { 0, 1 << 20, 2 << 20 }
            << QStringLiteral("11");
        QTest::newRow("measured, all estimates") << QStringLiteral("gap 2; measured 20; reset 3")
                                                 << QList<qint64> { 0, 22, 44, 66 } << QStringLiteral("000");
        QTest::newRow("measured, one row") << QStringLiteral("gap 2; measured 20; reset 3; measure 1 50")
                                           << QList<qint64> { 0, 22, 74, 96 } << QStringLiteral("010");
        QTest::newRow("measured, height clamped")
            << QStringLiteral("measured 20; reset 2; measure 0 0; measure 1 2000000")
            << QList<qint64> { 0, 1, 1 + (1 << 20) } << QStringLiteral("11");
        QTest::newRow("measured, rows inserted between measured ones")
            << QStringLiteral("measured 20; reset 3; measure 0 10; measure 2 30; insert 1 2")
            << QList<qint64> { 0, 10, 30, 50, 70, 100 } << QStringLiteral("10001");
        QTest::newRow("measured, rows inserted past the end")
            << QStringLiteral("measured 20; reset 2; measure 1 5; insert 9 1") << QList<qint64> { 0, 20, 25, 45 }
            << QStringLiteral("010");
        QTest::newRow("measured, rows removed (read again)")
            << QStringLiteral("measured 20; reset 4; measure 1 50; reset 2") << QList<qint64> { 0, 20, 40 }
            << QStringLiteral("00");
        QTest::newRow("measured, forgotten rows keep their heights")
            << QStringLiteral("measured 20; reset 3; measure 1 50; forget 0 5") << QList<qint64> { 0, 20, 70, 90 }
            << QStringLiteral("000");
        QTest::newRow("measured, forgotten row measured again")
            << QStringLiteral("measured 20; reset 3; measure 1 50; forget 1 1; measure 1 60")
            << QList<qint64> { 0, 20, 80, 100 } << QStringLiteral("010");
        QTest::newRow("measured, gap changed after measuring")
            << QStringLiteral("measured 20; reset 2; measure 0 40; gap 5") << QList<qint64> { 0, 45, 70 }
            << QStringLiteral("10");
        QTest::newRow("measured, then one height for all")
            << QStringLiteral("measured 20; reset 2; measure 0 40; fixed 30") << QList<qint64> { 0, 30, 60 }
            << QStringLiteral("11");
        QTest::newRow("measured, many rows and an insert")
            << QStringLiteral("gap 1; measured 10; reset 13; measure 0 5; measure 6 25; measure 12 3; "
                              "insert 7 1; measure 7 40")
            << QList<qint64> { 0, 6, 17, 28, 39, 50, 61, 87, 128, 139, 150, 161, 172, 183, 187 }
            << QStringLiteral("10000011000001");
    }

    void places()
    {
        QFETCH(QString, script);
        QFETCH(QList<qint64>, tops);
        QFETCH(QString, measured);

        RowHeights heights;
        run(heights, script);
        const int rows = int(tops.size()) - 1;
        QCOMPARE(heights.rowCount(), rows);
        QCOMPARE(heights.total(), tops.last());
        QString seen;
        for (int row = 0; row < rows; ++row) {
            QCOMPARE(heights.top(row), tops[row]);
            QCOMPARE(heights.height(row) + heights.gap(), tops[row + 1] - tops[row]);
            seen += heights.isRowMeasured(row) ? QLatin1Char('1') : QLatin1Char('0');
            QCOMPARE(heights.rowAt(tops[row]), row);
            QCOMPARE(heights.rowAt(tops[row + 1] - 1), row);
        }
        QCOMPARE(seen, measured);
        QCOMPARE(heights.isRowMeasured(-1), false);
        QCOMPARE(heights.isRowMeasured(rows), false);
        QCOMPARE(heights.rowAt(-7), 0);
        QCOMPARE(heights.rowAt(tops.last() + 1000), std::max(0, rows - 1));
    }
};

QTEST_APPLESS_MAIN(TestRowHeights)
#include "tst_rowheights.moc"
