// The bundled font families: every family the settings can name is a face of
// its own, found by widgets and by web pages; every one draws the ASCII digits
// in Persian shapes, and measures its lines tall enough for its letters.
#include "platform/style/BundledFonts.h"
#include "platform/web/WebView.h"
#include "platform/web/WebViewDelegate.h"
#include "support/WebEngineTestMain.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFontInfo>
#include <QRawFont>
#include <QSet>
#include <QtTest>

namespace
{
constexpr int EngineStartMs = 60000;
constexpr int ScriptMs = 20000;

const QString DefaultFamily = QStringLiteral("IRANSansMobileFaNum-Light");

struct FinishCounter : WebViewDelegate {
    int finished = 0;
    QString fontsAtFinish;
    void webViewDidFinishLoad(WebView *view) override
    {
        ++finished;
        view->runJavaScript(QStringLiteral("document.fonts.status"),
            [this](const QVariant &status) { fontsAtFinish = status.toString(); });
    }
};

QVariant evaluate(WebView &view, const QString &script)
{
    QVariant result;
    bool done = false;
    view.runJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, ScriptMs))
        return QStringLiteral("<no answer>");
    return result;
}
} // namespace

class TestBundledFonts : public QObject
{
    Q_OBJECT
private slots:
    void everyFamilyIsADistinctFace();
    void everyFamilyDrawsPersianDigits_data();
    void everyFamilyDrawsPersianDigits();
    void linesHoldTheirLetters_data();
    void linesHoldTheirLetters();
    void pageFindsTheFamilyItNames();
};

void TestBundledFonts::everyFamilyIsADistinctFace()
{
    BundledFonts::registerAll();
    const QStringList families = BundledFonts::families();
    QCOMPARE(families,
        QStringList({ DefaultFamily, QStringLiteral("WebYekan"), QStringLiteral("BKoodakBold"),
            QStringLiteral("2--TrafficBold"), QStringLiteral("Nazanin") }));
    QSet<QByteArray> digests;
    for (const QString &family : families) {
        const QByteArray data = BundledFonts::fontData(family);
        QVERIFY2(!data.isEmpty(), qPrintable(family));
        digests.insert(QCryptographicHash::hash(data, QCryptographicHash::Sha256));
        // A widget asking for the family gets that face, not a fallback.
        QCOMPARE(QFontInfo(QFont(family)).family(), family);
        // Persian letters are in every face.
        const QRawFont raw(data, 16);
        QVERIFY2(raw.supportsCharacter(QChar(0x0641)), qPrintable(family)); // FEH
        QVERIFY2(raw.supportsCharacter(QChar(0x06CC)), qPrintable(family)); // Persian YEH
    }
    QCOMPARE(digests.size(), families.size());
    QVERIFY(BundledFonts::fontData(QStringLiteral("B Mitra")).isEmpty());
}

void TestBundledFonts::everyFamilyDrawsPersianDigits_data()
{
    QTest::addColumn<QString>("family");
    for (const QString &family : BundledFonts::families())
        QTest::newRow(qPrintable(family)) << family;
}

void TestBundledFonts::everyFamilyDrawsPersianDigits()
{
    QFETCH(QString, family);
    const QRawFont raw(BundledFonts::fontData(family), 16);
    QVERIFY(raw.isValid());
    const QString ascii = QStringLiteral("0123456789");
    QString persian;
    for (int i = 0; i < 10; ++i)
        persian += QChar(0x06F0 + i);
    const QList<quint32> asciiGlyphs = raw.glyphIndexesForString(ascii);
    const QList<quint32> persianGlyphs = raw.glyphIndexesForString(persian);
    QCOMPARE(asciiGlyphs, persianGlyphs);
    QVERIFY(!asciiGlyphs.contains(0));
    // Ten distinct shapes, not one glyph standing in for all.
    QCOMPARE(QSet<quint32>(asciiGlyphs.cbegin(), asciiGlyphs.cend()).size(), 10);
}

// A label is as tall as its font's lines: every face, at the sizes the
// screens use (12 to 18 points, 16 to 24 pixels) and the small ones between,
// has lines that reach above and below what its letters draw, so that no
// label cuts a name or a title.
void TestBundledFonts::linesHoldTheirLetters_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixels");
    for (const QString &family : BundledFonts::families()) {
        for (int pixels = 10; pixels <= 24; ++pixels)
            QTest::newRow(qPrintable(QStringLiteral("%1 %2px").arg(family).arg(pixels))) << family << pixels;
    }
}

void TestBundledFonts::linesHoldTheirLetters()
{
    QFETCH(QString, family);
    QFETCH(int, pixels);
    BundledFonts::registerAll();
    QFont font(family);
    font.setPixelSize(pixels);
    QCOMPARE(QFontInfo(font).family(), family);
    const QFontMetrics metrics(font);
    // Tall letters, letters below the line, and Persian digits.
    for (const QString &text : { QStringLiteral("حسین کریمی"), QStringLiteral("گل‌های ژاله و آبی"),
             QStringLiteral("ساعت ۱۲:۳۰") }) {
        const QRect drawn = metrics.tightBoundingRect(text);
        QVERIFY2(-drawn.top() <= metrics.ascent() + 1 && drawn.bottom() <= metrics.descent() + 1,
            qPrintable(QStringLiteral("\"%1\" draws from %2 to %3, the line holds %4 to %5")
                           .arg(text)
                           .arg(drawn.top())
                           .arg(drawn.bottom())
                           .arg(-metrics.ascent())
                           .arg(metrics.descent())));
    }
}

void TestBundledFonts::pageFindsTheFamilyItNames()
{
    // The page text names the family in its own style and is not changed.
    const QString html = QStringLiteral("<html><head><style>body { font-family: \"%1\"; }</style></head>"
                                        "<body><p id='t'>بازدیدها : 77</p></body></html>")
                             .arg(DefaultFamily);
    FinishCounter delegate;
    WebView view;
    view.setDelegate(&delegate);
    view.resize(400, 300);
    view.show();
    view.loadHtml(html);
    QTRY_COMPARE_WITH_TIMEOUT(delegate.finished, 1, EngineStartMs);
    QCOMPARE(view.html(), html);
    // The load is reported (and the content measured) once the face is in.
    QTRY_VERIFY_WITH_TIMEOUT(!delegate.fontsAtFinish.isEmpty(), ScriptMs);
    QCOMPARE(delegate.fontsAtFinish, QStringLiteral("loaded"));

    const QString status = QStringLiteral(
        "document.fonts.load('16px \"%1\"', '77').then(function(f){return f.length;});"
        "Array.from(document.fonts).map(function(f){return f.family.replace(/\"/g,'') + ':' + f.status;}).join(',')");
    // Only the named family is added, and it loads.
    QTRY_COMPARE_WITH_TIMEOUT(
        evaluate(view, status.arg(DefaultFamily)).toString(), DefaultFamily + QStringLiteral(":loaded"), ScriptMs);
    QCOMPARE(evaluate(view, QStringLiteral("document.fonts.check('16px \"%1\"')").arg(DefaultFamily)).toBool(), true);
    QCOMPARE(evaluate(view, QStringLiteral("document.documentElement.outerHTML.indexOf('FontFace')")).toInt(), -1);

    // A later page that names no bundled family gets none.
    view.loadHtml(QStringLiteral("<html><body><p>سلام</p></body></html>"));
    QTRY_COMPARE_WITH_TIMEOUT(delegate.finished, 2, ScriptMs);
    QCOMPARE(evaluate(view, QStringLiteral("document.fonts.size")).toInt(), 0);
}

WEB_ENGINE_TEST_MAIN(TestBundledFonts)

#include "tst_bundledfonts.moc"
