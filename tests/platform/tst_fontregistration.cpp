// A start adds to the font database only the bundled face its settings name:
// the other faces are added when first asked for. A program of its own, so
// that no other test has added them before.
#include "platform/style/BundledFonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QSignalSpy>
#include <QtTest>

class TestFontRegistration : public QObject
{
    Q_OBJECT
private slots:
    void facesAreAddedOneByOne();
};

void TestFontRegistration::facesAreAddedOneByOne()
{
    const QStringList families = BundledFonts::families();
    for (const QString &family : families)
        QVERIFY2(!QFontDatabase::hasFamily(family), qPrintable(family));

    QSignalSpy changes(qGuiApp, &QGuiApplication::fontDatabaseChanged);
    BundledFonts::registerFamily(QStringLiteral("Nazanin"));
    QVERIFY(QFontDatabase::hasFamily(QStringLiteral("Nazanin")));
    QCOMPARE(QFontInfo(QFont(QStringLiteral("Nazanin"))).family(), QStringLiteral("Nazanin"));
    for (const QString &family : families) {
        if (family != QLatin1String("Nazanin"))
            QVERIFY2(!QFontDatabase::hasFamily(family), qPrintable(family));
    }
    QCOMPARE(changes.size(), 1);

    // Once per face; a family that is not bundled adds nothing.
    BundledFonts::registerFamily(QStringLiteral("Nazanin"));
    BundledFonts::registerFamily(QStringLiteral("B Mitra"));
    QCOMPARE(changes.size(), 1);

    BundledFonts::registerAll();
    for (const QString &family : families)
        QVERIFY2(QFontDatabase::hasFamily(family), qPrintable(family));
    QCOMPARE(changes.size(), families.size());
}

QTEST_MAIN(TestFontRegistration)
#include "tst_fontregistration.moc"
