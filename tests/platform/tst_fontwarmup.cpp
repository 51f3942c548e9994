// Fontconfig's start and Qt's font list on a worker thread: the main thread,
// asking for fonts while the worker is busy, finds the list complete and the
// faces added before the start; nothing runs where a stage was not started.
// A program of its own, with its own main: the configuration starts before
// the application is made, as the application's start does it.
#include "platform/style/BundledFonts.h"
#include "platform/style/FontWarmUp.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QtTest>

namespace
{
const QString DefaultFamily = QStringLiteral("IRANSansMobileFaNum-Light");
const QString Fallback = QStringLiteral("Noto Sans Arabic");
const QString PersianText = QStringLiteral("\u0633\u0644\u0627\u0645 \u06F1\u06F2");
} // namespace

class TestFontWarmUp : public QObject
{
    Q_OBJECT
private slots:
    void mainThreadFindsTheWholeList();
    void fontsResolveAsWithoutTheWorker();
    void stagesNotStartedDoNothing();
};

void TestFontWarmUp::mainThreadFindsTheWholeList()
{
    // The first face added waits for fontconfig's configuration.
    BundledFonts::registerFamily(DefaultFamily);
    FontWarmUp::startFontList({ { DefaultFamily, Fallback }, { QStringLiteral("Nazanin") } });
    // At once, while the worker may still be listing: the main thread waits on
    // the database's lock and never sees a part of the list.
    const QStringList seen = QFontDatabase::families();
    FontWarmUp::finish();
    QCOMPARE(seen, QFontDatabase::families());
    QVERIFY(seen.contains(DefaultFamily));
    QVERIFY(seen.contains(Fallback));
    // A face added after the worker's start is found as well.
    BundledFonts::registerFamily(QStringLiteral("Nazanin"));
    QVERIFY(QFontDatabase::families().contains(QStringLiteral("Nazanin")));
    QCOMPARE(QFontInfo(QFont(QStringLiteral("Nazanin"))).family(), QStringLiteral("Nazanin"));
}

void TestFontWarmUp::fontsResolveAsWithoutTheWorker()
{
    // The worker resolved the application's font (its family list); the main
    // thread's own engines draw the same face, with the Persian letters the
    // bundled face has, at the width of the same font loaded without the
    // family list the worker had cached lookups for.
    QFont font(DefaultFamily);
    font.setFamilies({ DefaultFamily, Fallback });
    font.setPixelSize(12);
    QCOMPARE(QFontInfo(font).family(), DefaultFamily);
    QFont single(DefaultFamily);
    single.setPixelSize(12);
    single.setStyleStrategy(QFont::NoFontMerging);
    const int width = QFontMetrics(font).horizontalAdvance(PersianText);
    QVERIFY(width > 0);
    QCOMPARE(width, QFontMetrics(single).horizontalAdvance(PersianText));
}

void TestFontWarmUp::stagesNotStartedDoNothing()
{
    // Joined stages: waiting again returns at once, and so does the end.
    FontWarmUp::waitForConfiguration();
    FontWarmUp::finish();
    FontWarmUp::finish();
    // A second list started after the first ended lists again without harm.
    FontWarmUp::startFontList({});
    FontWarmUp::finish();
    QVERIFY(QFontDatabase::families().contains(DefaultFamily));
}

int main(int argc, char *argv[])
{
    // Before the application: the font list needs a QGuiApplication and is
    // not started (a worker would end the process asking for one).
    FontWarmUp::startFontList({ { DefaultFamily } });
    FontWarmUp::finish();
    FontWarmUp::startConfiguration();
    QGuiApplication app(argc, argv);
    TestFontWarmUp test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fontwarmup.moc"
