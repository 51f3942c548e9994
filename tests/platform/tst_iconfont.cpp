/*
 * Checks the icon table that maps identifiers to code points, and the icon font that draws them.
 * It covers the table's size and membership, the code point and one-character glyph for known,
 * aliased and unknown identifiers, and that the loaded font resolves to the FontAwesome family
 * with a glyph for every identifier.
 */
#include "platform/style/IconFont.h"

#include <QFontMetrics>
#include <QRawFont>
#include <QtTest>

class TestIconFont : public QObject
{
    Q_OBJECT
private slots:
    void table();
    void glyphs_data();
    void glyphs();
    void fontHoldsEveryGlyph();
};

void TestIconFont::table()
{
    // The same count must equal the length of the identifiers() list that fontHoldsEveryGlyph
    // walks.
    QCOMPARE(IconFont::count(), 786);
    QVERIFY(IconFont::contains(QStringLiteral("fa-glass")));
    QVERIFY(!IconFont::contains(QStringLiteral("fa-no-such-icon")));
}

void TestIconFont::glyphs_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<uint>("code");
    QTest::newRow("first") << "fa-glass" << 0xf000u;
    QTest::newRow("share") << "fa-share-alt" << 0xf1e0u;
    QTest::newRow("bars") << "fa-bars" << 0xf0c9u;
    // Two identifiers may share one code point: this alias gives the same 0xf0c9 as fa-bars.
    QTest::newRow("alias of bars") << "fa-navicon" << 0xf0c9u;
    QTest::newRow("play") << "fa-play" << 0xf04bu;
    QTest::newRow("user") << "fa-user" << 0xf007u;
    QTest::newRow("angle left") << "fa-angle-left" << 0xf104u;
    QTest::newRow("font awesome") << "fa-font-awesome" << 0xf2b4u;
    QTest::newRow("last of the table") << "fa-meetup" << 0xf2e0u;
    // An identifier not in the table falls back to 0xf000, the same code as fa-glass. The rows
    // below show that matching is exact: the empty text, a name without the fa- prefix and an
    // upper-case name all fall back.
    QTest::newRow("unknown") << "fa-no-such-icon" << 0xf000u;
    QTest::newRow("empty") << "" << 0xf000u;
    QTest::newRow("without prefix") << "bars" << 0xf000u;
    QTest::newRow("other case") << "FA-BARS" << 0xf000u;
}

void TestIconFont::glyphs()
{
    QFETCH(QString, identifier);
    QFETCH(uint, code);
    QCOMPARE(uint(IconFont::codePoint(identifier)), code);
    const QString glyph = IconFont::glyph(identifier);
    // The glyph is exactly one UTF-16 unit, even for an unknown identifier; every code in these
    // rows is below 0x10000.
    QCOMPARE(glyph.size(), 1);
    QCOMPARE(uint(glyph.at(0).unicode()), code);
}

void TestIconFont::fontHoldsEveryGlyph()
{
    QVERIFY(IconFont::isLoaded());
    QCOMPARE(IconFont::family(), QStringLiteral("FontAwesome"));
    const QFont font = IconFont::font(24);
    QCOMPARE(font.family(), QStringLiteral("FontAwesome"));
    QCOMPARE(font.pointSizeF(), 24.0);
    // QFontInfo reports the family the font database actually matched, not only the family the
    // QFont asked for.
    const QFontInfo info(font);
    QCOMPARE(info.family(), QStringLiteral("FontAwesome"));

    const QRawFont raw = QRawFont::fromFont(font);
    QVERIFY(raw.isValid());
    const QStringList identifiers = IconFont::identifiers();
    QCOMPARE(identifiers.size(), IconFont::count());
    QCOMPARE(identifiers.first(), QStringLiteral("fa-glass"));
    // Each identifier's code point is checked against the raw font, and a failure prints that
    // identifier.
    for (const QString &id : identifiers)
        QVERIFY2(raw.supportsCharacter(IconFont::codePoint(id)), qPrintable(id));
}

QTEST_MAIN(TestIconFont)
#include "tst_iconfont.moc"
