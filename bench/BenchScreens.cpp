/*
 * Shared helpers for the in-process screen benchmarks. One reads a field of /proc/self/status, one
 * turns the event loop once, and a runner sets up the QApplication, a temporary data folder and
 * fresh user defaults before prepare and the benchmarks run.
 */
#include "BenchScreens.h"

#include "app/AppStart.h"
#include "platform/store/AppPaths.h"
#include "platform/store/UserDefaults.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

long statusKiB(const char *name)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = QByteArray(name) + ':';
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

void settle()
{
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
}

int runScreenBenchmarks(int argc, char **argv, const std::function<void()> &prepare)
{
    AppStart::prepareEnvironment();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    AppPaths::setDataDir(dir.path());
    UserDefaults::resetStandard();
    if (prepare)
        prepare();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
