// Log lines go out under their layer's category with their text unchanged,
// and logging rules silence a layer without touching the others.

#include "support/LogRecorder.h"

#include "platform/system/PlatformLog.h"

#include <QLoggingCategory>
#include <QtTest>

namespace
{

// One message as the handler saw it: its category name, type and text, copied so they outlive the
// handler call.
struct Line {
    QByteArray category;
    QtMsgType type;
    QString text;
};
QList<Line> s_lines;
// The handler that was active before keep was installed; keep passes each message on to it, and
// cleanup puts it back.
QtMessageHandler s_previous = nullptr;

// Records every message that reaches the installed handler, then forwards it to the previous
// handler so the output still appears as usual.
void keep(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    s_lines.append({ QByteArray(context.category), type, text });
    s_previous(type, context, text);
}

} // namespace

class TestPlatformLog : public QObject
{
    Q_OBJECT

private slots:
    // init runs before each test function and each data row, so s_lines starts empty and keep is
    // installed each time.
    void init()
    {
        s_lines.clear();
        s_previous = qInstallMessageHandler(keep);
    }

    void cleanup()
    {
        qInstallMessageHandler(s_previous);
        // Empty rules after each test, so a rule set by rulesSilenceALayer does not silence lines
        // in later tests.
        QLoggingCategory::setFilterRules(QString());
    }

    void eachLayerHasItsCategory_data()
    {
        QTest::addColumn<int>("layer");
        QTest::addColumn<QByteArray>("category");
        QTest::newRow("network") << 0 << QByteArray("sitereader.network");
        QTest::newRow("settings") << 1 << QByteArray("sitereader.settings");
        QTest::newRow("navigation") << 2 << QByteArray("sitereader.navigation");
        QTest::newRow("screens") << 3 << QByteArray("sitereader.screens");
        QTest::newRow("store") << 4 << QByteArray("sitereader.store");
        QTest::newRow("accounts") << 5 << QByteArray("sitereader.accounts");
        QTest::newRow("media") << 6 << QByteArray("sitereader.media");
    }

    void eachLayerHasItsCategory()
    {
        QFETCH(int, layer);
        QFETCH(QByteArray, category);
        // Category functions in the same order as the data rows' layer numbers 0 to 6; for
        // example, the row "store" uses index 4, lcStore.
        const QLoggingCategory &(*const layers[])()
            = { lcNetwork, lcSettings, lcNavigation, lcScreens, lcStore, lcAccounts, lcMedia };
        // Text exactly as given: spaces, "%", Persian, no quotes added.
        const QString line = QStringLiteral("Request-GET-URL = http://x//?in=%7B%22a%22%7D  بازدید ");
        PlatformLog::write(layers[layer](), line);
        // Exactly one line, at info level, under the layer's category: write emits a single
        // message per call.
        QCOMPARE(s_lines.size(), 1);
        QCOMPARE(s_lines[0].category, category);
        QCOMPARE(s_lines[0].type, QtInfoMsg);
        QCOMPARE(s_lines[0].text, line);
    }

    // A rule silences one layer; the others still write, and the recorder
    // tests use sees exactly what was written.
    void rulesSilenceALayer()
    {
        // The rule turns off only info messages of sitereader.network. Since write logs at info
        // level, the network line is dropped and keep sees only the screens line.
        QLoggingCategory::setFilterRules(QStringLiteral("sitereader.network.info=false"));
        LogRecorder recorder;
        PlatformLog::write(lcNetwork(), QStringLiteral("Request-GET-URL = http://x"));
        PlatformLog::write(lcScreens(), QStringLiteral("Slider did show next: 1"));
        QCOMPARE(s_lines.size(), 1);
        QCOMPARE(s_lines[0].text, QStringLiteral("Slider did show next: 1"));
        // The recorder holds the same single line, so a silenced layer leaves nothing in it
        // either.
        QCOMPARE(LogRecorder::recorded(), QStringList { QStringLiteral("Slider did show next: 1") });
    }
};

QTEST_GUILESS_MAIN(TestPlatformLog)
#include "tst_platformlog.moc"
