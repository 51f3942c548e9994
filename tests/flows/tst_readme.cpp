// The README's instructions, followed as written. The block that starts the
// sample site for an installed application runs in a shell (the build's
// sample site in place of build-run's, a free port in place of 8642, and
// a wait for the site in place of the application): once the block has run,
// the site is no longer serving. What the README says of scripts/run.sh
// (where its data lives, that it ends its site) is what the script does.

#include "support/SampleSite.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QtTest>

#include <signal.h>

namespace
{

QString sourceFile(const QString &name)
{
    QFile file(QStringLiteral(TESTS_SOURCE_DIR "/../") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The indented block (lines of four spaces) holding a line with needle.
QStringList blockWith(const QString &text, const QString &needle)
{
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines.at(i).startsWith(QStringLiteral("    ")) || !lines.at(i).contains(needle))
            continue;
        qsizetype first = i;
        while (first > 0 && lines.at(first - 1).startsWith(QStringLiteral("    ")))
            --first;
        QStringList block;
        for (qsizetype j = first; j < lines.size() && lines.at(j).startsWith(QStringLiteral("    ")); ++j)
            block << lines.at(j).mid(4);
        return block;
    }
    return {};
}

bool answers(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    return socket.waitForConnected(2000);
}

} // namespace

class TestReadme : public QObject
{
    Q_OBJECT
private slots:
    void sampleSiteBlockStopsItsSite();
    void runScriptAsDescribed();
    void cleanup();

private:
    qint64 m_leftPid = 0;
};

void TestReadme::cleanup()
{
    // A site the README's block left serving goes with the case.
    if (m_leftPid > 0)
        ::kill(pid_t(m_leftPid), SIGTERM);
    m_leftPid = 0;
}

void TestReadme::sampleSiteBlockStopsItsSite()
{
    const QString readme = sourceFile(QStringLiteral("README.md"));
    QVERIFY(!readme.isEmpty());
    const QStringList block = blockWith(readme, QStringLiteral("sample-site --port 8642"));
    QVERIFY2(!block.isEmpty(), "no block starts the sample site");

    const quint16 port = SampleSite::freeClosedPort();
    QStringList script { QStringLiteral("set -u") };
    for (QString line : block) {
        if (line.contains(QStringLiteral("site-reader"))) {
            // The application's run: until the site answers.
            script
                << QStringLiteral("until (exec 3<>/dev/tcp/127.0.0.1/%1) 2>/dev/null; do sleep 0.05; done").arg(port);
            continue;
        }
        line.replace(QStringLiteral("build-run/tools/sample-site/sample-site"), QStringLiteral(SAMPLE_SITE_BIN));
        line.replace(QStringLiteral("tools/sample-site/data"), QStringLiteral(SAMPLE_SITE_DATA));
        line.replace(QStringLiteral("8642"), QString::number(port));
        script << line;
    }
    script << QStringLiteral("echo \"left=$!\"");

    QProcess shell;
    shell.start(QStringLiteral("bash"), { QStringLiteral("-c"), script.join(u'\n') });
    QVERIFY(shell.waitForFinished(60000));
    const QString out = QString::fromUtf8(shell.readAllStandardOutput());
    static const QRegularExpression left(QStringLiteral("left=(\\d+)"));
    const QRegularExpressionMatch match = left.match(out);
    QVERIFY2(match.hasMatch(), qPrintable(out + QString::fromUtf8(shell.readAllStandardError())));
    m_leftPid = match.captured(1).toLongLong();
    QCOMPARE(shell.exitCode(), 0);
    // The block ended its site: nothing serves on the port any more.
    QTRY_VERIFY_WITH_TIMEOUT(!answers(port), 10000);
    m_leftPid = 0;
    QVERIFY(!readme.contains(QStringLiteral("until Ctrl-C")));
}

void TestReadme::runScriptAsDescribed()
{
    const QString readme = sourceFile(QStringLiteral("README.md"));
    const QString script = sourceFile(QStringLiteral("scripts/run.sh"));
    QVERIFY(!readme.isEmpty() && !script.isEmpty());
    // Its data folder, named in the README.
    QVERIFY(script.contains(QStringLiteral("DATA_DIR=\"${DATA_DIR:-$ROOT/run-data}\"")));
    QVERIFY(script.contains(QStringLiteral("--data-dir \"$DATA_DIR\"")));
    QVERIFY(readme.contains(QStringLiteral("`run-data/`")));
    // It ends the site it started when it ends (the application's window
    // closed), and the README says so.
    QVERIFY(script.contains(QStringLiteral("trap 'kill $SITE_PID")));
    QVERIFY(readme.contains(QStringLiteral("the script stops\nthe sample site it started")));
}

QTEST_GUILESS_MAIN(TestReadme)
#include "tst_readme.moc"
