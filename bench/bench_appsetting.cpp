/*
 * Compares two ways of reading one colour from a large stored settings document. One reads through
 * AppSetting after a first read; the other reads the stored text and parses it into a
 * SettingDocument on every read. Both benchmarks share a store that prepareStore sets up once per
 * process. It points the data folder at a temporary directory, resets the defaults and writes the
 * generated document under setting_data.
 */
#include "core/AppSetting.h"
#include "core/PrefSetting.h"
#include "core/SettingDocument.h"
#include "platform/store/AppPaths.h"
#include "platform/store/UserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace
{

// A settings document of about 300 KB, with the colour asked for near its end.
QString largeSettings()
{
    QJsonArray entries;
    for (int i = 0; i < 2600; ++i)
        entries.append(QJsonObject { { QStringLiteral("name"), QStringLiteral("TXT_SAMPLE_%1").arg(i) },
            { QStringLiteral("value"), QStringLiteral("متن نمونه برای تنظیم شماره %1").arg(i) } });
    entries.append(QJsonObject { { QStringLiteral("name"), QStringLiteral("CLR_ACTBG") },
        { QStringLiteral("value"), QStringLiteral("#1e88e5") } });
    QJsonArray elements;
    for (int i = 0; i < 200; ++i)
        elements.append(
            QJsonObject { { QStringLiteral("type"), 5 }, { QStringLiteral("title"), QStringLiteral("بلوک %1").arg(i) },
                { QStringLiteral("value"), QStringLiteral("{\"cat_id\":[1]}") } });
    return QString::fromUtf8(QJsonDocument(
        QJsonObject { { QStringLiteral("app_set"), entries }, { QStringLiteral("tarnel_mainpage"), elements } })
                                 .toJson(QJsonDocument::Compact));
}

void prepareStore()
{
    // The directory is static so it outlives every benchmark. The lambda-initialized static runs
    // its setup only on the first call, however many benchmarks call this.
    static QTemporaryDir dir;
    static bool done = [] {
        AppPaths::setDataDir(dir.path());
        UserDefaults::resetStandard();
        PrefSetting().WriteKey(QStringLiteral("setting_data"), largeSettings());
        return true;
    }();
    Q_UNUSED(done)
}

// getColor: with the parsed document kept between reads.
void BM_GetColorCached(benchmark::State &state)
{
    prepareStore();
    AppSetting().getColor(QStringLiteral("CLR_ACTBG")); // fills the cache
    for (auto _ : state)
        benchmark::DoNotOptimize(AppSetting().getColor(QStringLiteral("CLR_ACTBG")));
}
BENCHMARK(BM_GetColorCached);

// The same lookup when every read reads and parses the stored text again.
void BM_GetColorParsingEachRead(benchmark::State &state)
{
    prepareStore();
    for (auto _ : state) {
        // Each iteration reads the whole stored text back and parses it again, so its cost covers
        // the full document, not just the lookup.
        const SettingDocument doc = SettingDocument::fromText(PrefSetting().ReadKey(QStringLiteral("setting_data")));
        benchmark::DoNotOptimize(doc.value(QStringLiteral("CLR_ACTBG")));
    }
}
BENCHMARK(BM_GetColorParsingEachRead);

} // namespace

BENCHMARK_MAIN();
