// Lists against replies and documents far longer than they show: a post
// strip given a reply of 100,000 posts (it shows 10), a side menu of
// 100,000 items (rows are built only for those in view), and a member list
// given the same page of 20,000 or 100,000 members twice. Time and the
// growth of the resident memory; the counters give the tiles and rows built
// and the pictures asked for.

#include "BenchScreens.h"
#include "core/AppSetting.h"
#include "directory/UserListModel.h"
#include "home/CVHList.h"
#include "home/CellCollectionView.h"
#include "platform/lists/RowListView.h"
#include "platform/network/ImageLoader.h"
#include "shell/VC_Menu.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace
{

constexpr int LongCount = 100000;

long residentKiB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts.at(1).toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

QString longReply(int count)
{
    QJsonArray posts;
    for (int id = 1; id <= count; ++id) {
        posts.append(QJsonObject { { QStringLiteral("id"), id },
            { QStringLiteral("Post_title"), QStringLiteral("نوشتهٔ شماره %1").arg(id) },
            { QStringLiteral("Post_pic"), QStringLiteral("http://pics.test/%1.png").arg(id) },
            { QStringLiteral("Post_date"), QStringLiteral("2024-03-20 10:30:00") } });
    }
    return QString::fromUtf8(
        QJsonDocument(QJsonObject { { QStringLiteral("post"), posts } }).toJson(QJsonDocument::Compact));
}

QString longMenu(int count)
{
    QJsonArray items;
    for (int i = 0; i < count; ++i) {
        items.append(QJsonObject { { QStringLiteral("Menu"), 1 }, { QStringLiteral("Type"), 3 },
            { QStringLiteral("Title"), QStringLiteral("پیوند شماره %1").arg(i) },
            { QStringLiteral("icon"), QJsonValue::Null },
            { QStringLiteral("Metadata"), QStringLiteral("http://127.0.0.1:9/page/%1").arg(i) } });
    }
    return QString::fromUtf8(
        QJsonDocument(QJsonObject { { QStringLiteral("appost"), items } }).toJson(QJsonDocument::Compact));
}

// A strip given the long reply: the reply handled, the tiles shown.
void BM_StripLongReply(benchmark::State &state)
{
    const QString reply = longReply(int(state.range(0)));
    long growth = 0;
    int tiles = 0;
    qsizetype pictures = 0;
    for (auto _ : state) {
        ImageLoader::clearRequestedUrls();
        const long before = residentKiB();
        QElapsedTimer timer;
        timer.start();
        auto *strip = new CVHList(CVHList::Kind::Strip, nullptr);
        strip->show();
        strip->onCompleteData(FetchedReply::fromText(reply));
        settle();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        growth = std::max(growth, residentKiB() - before);
        tiles = strip->collectionV()->cellCount();
        pictures = ImageLoader::requestedUrls().size();
        delete strip;
        settle();
    }
    state.counters["tiles"] = tiles;
    state.counters["pictures_asked"] = double(pictures);
    state.counters["rss_growth_KiB"] = double(growth);
}
BENCHMARK(BM_StripLongReply)
    ->Arg(LongCount)
    ->Arg(10)
    ->ArgName("posts")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// A side menu of the long document: read, listed and shown.
void BM_MenuLongDocument(benchmark::State &state)
{
    AppSetting().UpdateAppost(longMenu(int(state.range(0))));
    long growth = 0;
    int built = 0;
    int rows = 0;
    for (auto _ : state) {
        const long before = residentKiB();
        QElapsedTimer timer;
        timer.start();
        auto *menu = new VC_Menu;
        menu->setMenu_number(1);
        menu->resize(300, 844);
        menu->loadViewIfNeeded();
        menu->show();
        settle();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        growth = std::max(growth, residentKiB() - before);
        built = menu->table_v()->builtRowCount();
        rows = menu->numberOfRowsInSection();
        delete menu;
        settle();
    }
    state.counters["rows"] = rows;
    state.counters["rows_built"] = built;
    state.counters["rss_growth_KiB"] = double(growth);
}
BENCHMARK(BM_MenuLongDocument)
    ->Arg(LongCount)
    ->Arg(10)
    ->ArgName("items")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

QString memberPage(int count)
{
    QJsonArray users;
    for (int i = 0; i < count; ++i) {
        users.append(QJsonObject { { QStringLiteral("info_user"),
                                       QJsonObject { { QStringLiteral("first_name"), QStringLiteral("عضو %1").arg(i) },
                                           { QStringLiteral("last_name"), QStringLiteral("نمونه") } } },
            { QStringLiteral("meta"),
                QJsonObject { { QStringLiteral("user_login"), QStringLiteral("member%1").arg(i) },
                    { QStringLiteral("user_pic_avatar"), QStringLiteral("http://pics.test/u%1.png").arg(i) } } } });
    }
    return QString::fromUtf8(
        QJsonDocument(QJsonObject { { QStringLiteral("users"), users } }).toJson(QJsonDocument::Compact));
}

// A hostile member list: a site that answers every page with the same
// members. The first page is appended, then the same page again (every
// member checked against the listed ones; it ends the list). Main-thread
// time of both, the reply read included; it grows linearly with the page.
void BM_MemberPageRepeated(benchmark::State &state)
{
    const QString page = memberPage(int(state.range(0)));
    int rows = 0;
    for (auto _ : state) {
        UserListModel model;
        model.reset(-1);
        QElapsedTimer timer;
        timer.start();
        model.advance();
        model.takeReply(page);
        model.advance();
        model.takeReply(page);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        rows = model.rowCount();
        if (!model.hasEnded())
            state.SkipWithError("the repeated page did not end the list");
    }
    state.counters["rows"] = rows;
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_MemberPageRepeated)
    ->Arg(20000)
    ->Arg(100000)
    ->ArgName("members")
    ->UseManualTime()
    ->Iterations(3)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runScreenBenchmarks(argc, argv, [] { ImageLoader::useMemorySource(); });
}
