/*
 * Tests how ColorParser reads colour texts. readable_data pairs each accepted text with the colour
 * it must give: hex with 3, 6 or 8 digits (alpha first in the 8-digit form), rgb()/rgba() with
 * numbers, percentages and clamping, and colour names. readable checks that canRead accepts the
 * text and that colorFromText returns that colour. unreadable_data lists refused texts, and
 * unreadable checks that canRead rejects each one and that colorFromText falls back to
 * fallbackColor.
 */
#include "platform/style/ColorParser.h"

#include <QtTest>

class TestColorParser : public QObject
{
    Q_OBJECT
private slots:
    void readable_data();
    void readable();
    void unreadable_data();
    void unreadable();
};

void TestColorParser::readable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("expected");
    // Each digit is doubled: f gives 0xff, 8 gives 0x88 and 0 gives 0x00.
    QTest::newRow("#RGB") << "#f80" << QColor(0xff, 0x88, 0x00);
    QTest::newRow("#RGB upper case") << "#0AF" << QColor(0x00, 0xaa, 0xff);
    QTest::newRow("#RRGGBB") << "#3F51B5" << QColor(0x3f, 0x51, 0xb5);
    QTest::newRow("#RRGGBB with blanks") << "  #3f51b5 \n" << QColor(0x3f, 0x51, 0xb5);
    // The first pair is alpha, so 0x80 is alpha 128 and the rest is 3f51b5.
    QTest::newRow("#AARRGGBB, alpha first") << "#803F51B5" << QColor(0x3f, 0x51, 0xb5, 0x80);
    QTest::newRow("#AARRGGBB transparent") << "#00ffffff" << QColor(0xff, 0xff, 0xff, 0);
    QTest::newRow("rgb") << "rgb(10, 20, 30)" << QColor(10, 20, 30);
    QTest::newRow("rgb no blanks, upper case") << "RGB(10,20,30)" << QColor(10, 20, 30);
    // 50% of 255 is 127.5, which the expected value rounds to 128.
    QTest::newRow("rgb percentages") << "rgb(100%, 0%, 50%)" << QColor(255, 0, 128);
    QTest::newRow("rgb clamped") << "rgb(300, -5, 20)" << QColor(255, 0, 20);
    // 0.8 times 255 gives an alpha of 204.
    QTest::newRow("rgba fraction") << "rgba(0, 51, 128, 0.8)" << QColor(0, 51, 128, 204);
    QTest::newRow("rgba opaque") << "rgba(1,2,3,1)" << QColor(1, 2, 3);
    QTest::newRow("rgba percentage alpha") << "rgba(1, 2, 3, 50%)" << QColor(1, 2, 3, 128);
    // An alpha of 7 is clamped to 1, which means fully opaque (255).
    QTest::newRow("rgba alpha clamped") << "rgba(1, 2, 3, 7)" << QColor(1, 2, 3);
    QTest::newRow("name") << "red" << QColor(255, 0, 0);
    QTest::newRow("name in capitals") << "White" << QColor(255, 255, 255);
    QTest::newRow("svg name") << "cornflowerblue" << QColor(100, 149, 237);
    QTest::newRow("transparent") << "transparent" << QColor(0, 0, 0, 0);
}

void TestColorParser::readable()
{
    QFETCH(QString, text);
    QFETCH(QColor, expected);
    QVERIFY(ColorParser::canRead(text));
    const QColor colour = ColorParser::colorFromText(text);
    // Comparing the packed ARGB values checks only the four 8-bit channels, not how each QColor
    // stores its colour.
    QCOMPARE(colour.rgba(), expected.rgba());
}

void TestColorParser::unreadable_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("NULL") << "NULL";
    QTest::newRow("empty") << "";
    QTest::newRow("blanks") << "   ";
    QTest::newRow("(null)") << "(null)";
    QTest::newRow("number text") << "2";
    // Only 3, 6 or 8 hex digits are accepted, so 5, 9 and 12 are refused.
    QTest::newRow("five digits") << "#12345";
    QTest::newRow("nine digits") << "#123456789";
    QTest::newRow("twelve digits") << "#123456789abc";
    QTest::newRow("not hexadecimal") << "#12345g";
    QTest::newRow("sign in hex") << "#+12345";
    QTest::newRow("hash alone") << "#";
    QTest::newRow("hex without hash") << "3f51b5";
    QTest::newRow("rgb with two parts") << "rgb(1, 2)";
    // The function name fixes the count of parts: rgb takes three and rgba takes four.
    QTest::newRow("rgb with alpha") << "rgb(1, 2, 3, 0.5)";
    QTest::newRow("rgba without alpha") << "rgba(1, 2, 3)";
    QTest::newRow("rgb with words") << "rgb(a, b, c)";
    QTest::newRow("rgb unclosed") << "rgb(1, 2, 3";
    QTest::newRow("unknown name") << "reddish";
    QTest::newRow("name with digits") << "red2";
    QTest::newRow("Persian word") << u"قرمز"_qs;
}

void TestColorParser::unreadable()
{
    QFETCH(QString, text);
    QVERIFY(!ColorParser::canRead(text));
    // A refused text still yields a colour, the same one fallbackColor gives.
    QCOMPARE(ColorParser::colorFromText(text), ColorParser::fallbackColor());
}

QTEST_GUILESS_MAIN(TestColorParser)
#include "tst_colorparser.moc"
