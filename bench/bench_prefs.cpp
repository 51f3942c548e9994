/*
 * Benchmarks the preference store and the parser on settings data: writing and reading a small
 * integer and a large settings-like text under one key through PrefSetting, and parsing that same
 * text with ParseData. Each store benchmark first calls storeDir(), which points the data folder
 * at a temporary directory and resets the standard defaults, so all of them write into one folder
 * that exists only for this process. The read benchmarks write their value once before timing, so
 * each timed read finds the key present.
 */
#include "core/ParseData.h"
#include "core/PrefSetting.h"
#include "platform/store/AppPaths.h"
#include "platform/store/UserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace
{

// The lambda behind the static once runs only on the first call, so the data folder is set and the
// defaults reset a single time. setDataDir comes before resetStandard so that the reset standard
// defaults are opened in the temporary folder.
QTemporaryDir &storeDir()
{
    static QTemporaryDir dir;
    static bool once = [] {
        AppPaths::setDataDir(dir.path());
        UserDefaults::resetStandard();
        return true;
    }();
    Q_UNUSED(once)
    return dir;
}

// A settings-like document of about 300 KB: many setting entries and posts.
QByteArray settingsLikeDocument()
{
    QJsonArray settings;
    for (int i = 0; i < 1500; ++i)
        settings.append(QJsonObject { { QStringLiteral("name"), QStringLiteral("TXT_KEY_%1").arg(i) },
            { QStringLiteral("value"), QStringLiteral("متن نمونه برای تنظیمات شماره %1").arg(i) } });
    QJsonArray elements;
    // The element type cycles from 1 to 6 through i % 6 + 1, and each value is itself JSON text
    // held in a string, so the parser meets escaped quotes inside it.
    for (int i = 0; i < 300; ++i)
        elements.append(QJsonObject { { QStringLiteral("type"), i % 6 + 1 },
            { QStringLiteral("title"), QStringLiteral("بلوک %1").arg(i) },
            { QStringLiteral("value"), QStringLiteral("{\"cat_id\":[%1],\"sort\":\"new\"}").arg(i) } });
    const QJsonObject doc { { QStringLiteral("setting"), settings }, { QStringLiteral("main_page"), elements } };
    return QJsonDocument(doc).toJson(QJsonDocument::Compact);
}

void BM_PrefWriteSmall(benchmark::State &state)
{
    storeDir();
    PrefSetting pref;
    int i = 0;
    // The pre-increment gives each write a different value, so no write repeats the one before it.
    for (auto _ : state)
        pref.WriteKey(QStringLiteral("small"), ++i);
}
BENCHMARK(BM_PrefWriteSmall);

void BM_PrefReadSmall(benchmark::State &state)
{
    storeDir();
    PrefSetting pref;
    pref.WriteKey(QStringLiteral("small"), 52);
    for (auto _ : state)
        benchmark::DoNotOptimize(pref.ReadKey(QStringLiteral("small")));
}
BENCHMARK(BM_PrefReadSmall);

void BM_PrefWriteLargeText(benchmark::State &state)
{
    storeDir();
    PrefSetting pref;
    const QString text = QString::fromUtf8(settingsLikeDocument());
    for (auto _ : state)
        pref.WriteKey(QStringLiteral("setting_data"), text);
    // Throughput counts the text as UTF-8, which is the size of the settings document built above
    // rather than the QString's UTF-16 length.
    state.SetBytesProcessed(state.iterations() * text.toUtf8().size());
}
BENCHMARK(BM_PrefWriteLargeText);

void BM_PrefReadLargeText(benchmark::State &state)
{
    storeDir();
    PrefSetting pref;
    const QString text = QString::fromUtf8(settingsLikeDocument());
    pref.WriteKey(QStringLiteral("setting_data"), text);
    for (auto _ : state)
        benchmark::DoNotOptimize(pref.ReadKey(QStringLiteral("setting_data")));
    state.SetBytesProcessed(state.iterations() * text.toUtf8().size());
}
BENCHMARK(BM_PrefReadLargeText);

void BM_ParseSettingsDocument(benchmark::State &state)
{
    const QString text = QString::fromUtf8(settingsLikeDocument());
    ParseData parse;
    for (auto _ : state)
        benchmark::DoNotOptimize(parse.toDic(text));
    state.SetBytesProcessed(state.iterations() * text.toUtf8().size());
}
BENCHMARK(BM_ParseSettingsDocument);

} // namespace

BENCHMARK_MAIN();
