#include "platform/style/FontWarmUp.h"

#include "platform/system/StartupTrace.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>

#include <fontconfig/fontconfig.h>

#include <thread>

namespace
{

// A worker joined at the latest when the process ends, so that an early
// return from main never leaves a running thread behind.
struct Worker {
    std::thread thread;

    void join()
    {
        if (thread.joinable())
            thread.join();
    }
    ~Worker() { join(); }
};

Worker &configurationWorker()
{
    static Worker worker;
    return worker;
}

Worker &fontListWorker()
{
    static Worker worker;
    return worker;
}

} // namespace

void FontWarmUp::startConfiguration()
{
    Worker &worker = configurationWorker();
    if (worker.thread.joinable())
        return;
    // FcInit() loads the configuration and the font cache into fontconfig's
    // current configuration, which it publishes atomically; Qt's font database
    // finds it there.
    worker.thread = std::thread([]() { FcInit(); });
}

void FontWarmUp::waitForConfiguration()
{
    Worker &worker = configurationWorker();
    if (!worker.thread.joinable())
        return;
    const StartupTrace::Step step("font wait");
    worker.join();
}

void FontWarmUp::startFontList(const QList<QStringList> &fonts)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    Worker &worker = fontListWorker();
    if (worker.thread.joinable())
        return;
    waitForConfiguration();
    // The platform's font database is made by the first font use on the main
    // thread (the start's faces); the worker fills Qt's list of families, then
    // resolves each font once for Latin and Persian text. The engines it loads
    // stay with the worker, but the lookups behind them (which families stand
    // in for a missing letter, per family and script) are kept in the shared
    // database, where the main thread finds them.
    worker.thread = std::thread([fonts]() {
        QFontDatabase::families();
        for (const QStringList &families : fonts) {
            QFont font(families.value(0));
            font.setFamilies(families);
            QFontMetrics(font).horizontalAdvance(QStringLiteral("Aa 12 \u0633\u0644\u0627\u0645"));
        }
    });
    // Joined before the application goes (its post routines run first, and
    // each application runs and drops them once).
    qRemovePostRoutine(&FontWarmUp::finish);
    qAddPostRoutine(&FontWarmUp::finish);
}

void FontWarmUp::finish()
{
    fontListWorker().join();
    configurationWorker().join();
}
