// Downloads: the throughput of FileDownloader (through DManager) for a
// 200 MiB file from the sample site on loopback, against curl fetching the
// same file in the same iteration, and how much the process's resident
// memory grows while the body streams to disk (it should not follow the
// file's size). Run with the sample site built beside it.

#include "BenchScreens.h"
#include "media/DManager.h"
#include "platform/network/NetworkAccess.h"
#include "platform/store/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

// The size in MiB names the file the site serves, /media/200.bin. It also gives the byte count
// that is checked: 200 << 20 = 209,715,200.
constexpr int FileMiB = 200;

// Resident memory of this process, in bytes (VmRSS).
qint64 residentBytes()
{
    return qint64(statusKiB("VmRSS")) * 1024;
}

// Runs the sample site as a child process on a port it picks itself (--port 0). It learns the base
// URL from the process's standard output, and the destructor stops the process.
class Site
{
public:
    bool start()
    {
        m_process.setProgram(QStringLiteral(SAMPLE_SITE_BIN));
        m_process.setArguments({ QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"),
            QStringLiteral(SAMPLE_SITE_DATA) });
        m_process.start();
        if (!m_process.waitForStarted(5000))
            return false;
        QByteArray line;
        while (!line.contains('\n') && m_process.waitForReadyRead(5000))
            line += m_process.readAllStandardOutput();
        const QRegularExpressionMatch match
            = QRegularExpression(QStringLiteral("listening on (http://[^\\s]+)")).match(QString::fromLatin1(line));
        m_base = match.captured(1);
        return !m_base.isEmpty();
    }
    ~Site()
    {
        m_process.terminate();
        m_process.waitForFinished(5000);
    }
    QString base() const { return m_base; }

private:
    QProcess m_process;
    QString m_base;
};

// Receives the end of one download.
class Waiter : public DManagerDelegate
{
public:
    QEventLoop loop;
    // Only onComplete sets ok; onError just ends the loop, so the caller detects failure by ok
    // staying false.
    bool ok = false;
    void onComplete(const QString &) override
    {
        ok = true;
        loop.quit();
    }
    void onError(int, const QString &) override { loop.quit(); }
};

// The site is started on the first call and kept in a static for the rest of the process, so both
// benchmarks share it.
Site *site()
{
    static std::unique_ptr<Site> s;
    if (!s) {
        s = std::make_unique<Site>();
        if (!s->start())
            return nullptr;
    }
    return s.get();
}

void downloadAgainstCurl(benchmark::State &state, bool lengthKnown)
{
    Site *server = site();
    if (!server) {
        state.SkipWithError("the sample site did not start");
        return;
    }
    // With lengthKnown false, the path is /media/200-nolen.bin.
    const QString path
        = QStringLiteral("/media/%1%2.bin").arg(FileMiB).arg(lengthKnown ? QString() : QStringLiteral("-nolen"));
    const QString url = server->base() + path;
    const qint64 bytes = qint64(FileMiB) << 20;
    const QString curlCopy = QDir(AppPaths::dataDir()).filePath(QStringLiteral("curl-copy"));
    double curlSeconds = 0, ownSeconds = 0;
    qint64 worstGrowth = 0;

    {
        // Warm-up, untimed: the first connection and the first pages of the cache folder.
        DManager warm;
        warm.setUrl(server->base() + QStringLiteral("/media/16.bin"));
        Waiter waiter;
        warm.setDelegate(&waiter);
        // removeDownload runs before and after, so the warm-up starts with no local copy and
        // leaves none behind.
        warm.removeDownload();
        warm.downloadFile();
        waiter.loop.exec();
        warm.removeDownload();
    }

    for (auto _ : state) {
        DManager dm;
        dm.setUrl(url);
        dm.removeDownload();
        Waiter waiter;
        dm.setDelegate(&waiter);

        // Resident memory is sampled every 20 ms while the download runs. The largest sample minus
        // the starting value is the growth reported, so a body held in memory instead of streamed
        // would show here.
        const qint64 before = residentBytes();
        qint64 peak = before;
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, [&peak] { peak = qMax(peak, residentBytes()); });
        sampler.start(20);
        QElapsedTimer clock;
        clock.start();
        dm.downloadFile();
        waiter.loop.exec();
        // Only this download's time becomes the iteration time; curl's run below is added to
        // curlSeconds instead.
        const double seconds = clock.nsecsElapsed() / 1e9;
        sampler.stop();
        peak = qMax(peak, residentBytes());
        // The file must be exactly 200 MiB; an error or a size mismatch skips the benchmark at
        // once.
        if (!waiter.ok || QFileInfo(dm.getLocalPath()).size() != bytes) {
            state.SkipWithError("the download failed");
            return;
        }
        state.SetIterationTime(seconds);
        ownSeconds += seconds;
        worstGrowth = qMax(worstGrowth, peak - before);

        // Any earlier curl copy is removed so the size check sees only this run. The -f flag makes
        // curl return nonzero on an HTTP error status.
        QFile::remove(curlCopy);
        clock.restart();
        const int rc = QProcess::execute(QStringLiteral("curl"),
            { QStringLiteral("-s"), QStringLiteral("-f"), QStringLiteral("-o"), curlCopy, url });
        curlSeconds += clock.nsecsElapsed() / 1e9;
        if (rc != 0 || QFileInfo(curlCopy).size() != bytes) {
            state.SkipWithError("curl failed (is it installed?)");
            return;
        }
        QFile::remove(curlCopy);
        dm.removeDownload();
    }
    // Rates are totals over all iterations. For example, five runs of 200 MiB taking 10 s give
    // own_MiBps 100, and a rate_vs_curl above 1 means this download beat curl.
    const double mib = double(FileMiB) * state.iterations();
    state.SetBytesProcessed(bytes * state.iterations());
    state.counters["own_MiBps"] = mib / ownSeconds;
    state.counters["curl_MiBps"] = mib / curlSeconds;
    state.counters["rate_vs_curl"] = curlSeconds / ownSeconds;
    state.counters["rss_growth_MiB"] = double(worstGrowth) / (1 << 20);
}

void BM_Download200MiB(benchmark::State &state)
{
    downloadAgainstCurl(state, true);
}

void BM_Download200MiBNoLength(benchmark::State &state)
{
    downloadAgainstCurl(state, false);
}

} // namespace

BENCHMARK(BM_Download200MiB)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Download200MiBNoLength)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    AppPaths::setDataDir(dir.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The network manager is reset after the benchmarks and before the site's static object is
    // destroyed at exit.
    NetworkAccess::resetManager();
    return 0;
}
