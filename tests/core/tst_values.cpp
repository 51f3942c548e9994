/*
 * Checks the JSON value helpers in Values: how intValue turns numbers, text, booleans and other
 * kinds into an int, what text describe gives each kind, and that get, at and text give undefined
 * or empty results when the value, key or index does not hold what is asked. Each _data slot fills
 * rows that its matching slot fetches and compares; readingNothing stands alone.
 */
#include "core/Values.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

class TestValues : public QObject
{
    Q_OBJECT
private slots:
    void intValue_data();
    void intValue();
    void describe_data();
    void describe();
    void readingNothing();
};

void TestValues::intValue_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("number") << QJsonValue(52) << 52;
    QTest::newRow("negative number") << QJsonValue(-7) << -7;
    QTest::newRow("fraction truncated") << QJsonValue(3.9) << 3;
    QTest::newRow("negative fraction truncated") << QJsonValue(-3.9) << -3;
    // 4294967298 is 2^32 + 2, so wrapping to 32 bits keeps only the low part, 2.
    QTest::newRow("whole number wraps to 32 bits") << QJsonValue(qint64(4294967298LL)) << 2;
    QTest::newRow("text digits") << QJsonValue(QStringLiteral("12")) << 12;
    // Text is read by skipping leading blanks, taking one optional sign, then digits up to the
    // first non-digit: "  -12abc" gives -12.
    QTest::newRow("text blanks and sign") << QJsonValue(QStringLiteral("  -12abc")) << -12;
    QTest::newRow("text plus sign") << QJsonValue(QStringLiteral("+8")) << 8;
    QTest::newRow("text leading junk") << QJsonValue(QStringLiteral(" 2x")) << 2;
    QTest::newRow("text no digits") << QJsonValue(QStringLiteral("abc")) << 0;
    // A second sign stops the reading before any digit, so the result is 0.
    QTest::newRow("text two signs") << QJsonValue(QStringLiteral("--3")) << 0;
    // Out-of-range text clamps to the int limits instead of wrapping, unlike the whole number
    // above.
    QTest::newRow("text saturates high") << QJsonValue(QStringLiteral("99999999999"))
                                         << std::numeric_limits<int>::max();
    QTest::newRow("text saturates low") << QJsonValue(QStringLiteral("-99999999999"))
                                        << std::numeric_limits<int>::min();
    // Only ASCII digits count as digits.
    QTest::newRow("persian digits are not digits") << QJsonValue(QStringLiteral("۱۲")) << 0;
    QTest::newRow("true") << QJsonValue(true) << 1;
    QTest::newRow("false") << QJsonValue(false) << 0;
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << 0;
    QTest::newRow("nothing") << QJsonValue(QJsonValue::Undefined) << 0;
    QTest::newRow("array") << QJsonValue(QJsonArray { 5 }) << 0;
}

void TestValues::intValue()
{
    QFETCH(QJsonValue, value);
    QFETCH(int, expected);
    QCOMPARE(Values::intValue(value), expected);
}

void TestValues::describe_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("text") << QJsonValue(QStringLiteral("#ff0000")) << QStringLiteral("#ff0000");
    QTest::newRow("integer") << QJsonValue(52) << "52";
    QTest::newRow("whole double") << QJsonValue(15.0) << "15";
    QTest::newRow("fraction") << QJsonValue(1.5) << "1.5";
    // Undefined and null are expected to describe differently, so the two cases can be told apart.
    QTest::newRow("nothing") << QJsonValue(QJsonValue::Undefined) << "(null)";
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << "<null>";
    QTest::newRow("true") << QJsonValue(true) << "1";
    // Arrays describe as compact JSON, with no spaces.
    QTest::newRow("array") << QJsonValue(QJsonArray { 1, QStringLiteral("a") }) << QStringLiteral("[1,\"a\"]");
}

void TestValues::describe()
{
    QFETCH(QJsonValue, value);
    QFETCH(QString, expected);
    QCOMPARE(Values::describe(value), expected);
}

void TestValues::readingNothing()
{
    const QJsonValue nothing(QJsonValue::Undefined);
    QVERIFY(Values::get(nothing, QStringLiteral("a")).isUndefined());
    QVERIFY(Values::get(QJsonValue(5), QStringLiteral("a")).isUndefined());
    QVERIFY(Values::get(QJsonValue(QJsonValue::Null), QStringLiteral("a")).isUndefined());
    QVERIFY(Values::at(QJsonValue(QJsonArray { 1 }), 3).isUndefined());
    // A negative index is out of range, the same as one past the end.
    QVERIFY(Values::at(QJsonValue(QJsonArray { 1 }), -1).isUndefined());
    // A key that is present with null stays null, so callers can tell it from a missing key.
    QVERIFY(Values::get(QJsonObject { { QStringLiteral("a"), QJsonValue::Null } }, QStringLiteral("a")).isNull());
    // Text of a number is empty, not its digits.
    QCOMPARE(Values::text(QJsonValue(5)), QString());
}

QTEST_GUILESS_MAIN(TestValues)
#include "tst_values.moc"
