// Posts: opening a post (reply parsed, screen built, body loaded in the web
// view) and appending a page of 15 rows to a list of 1,000 rows, with the
// memory of a list of 1,000 rows against one of 15 (rows that are not shown
// must not cost their widgets). Scrolling an opened post, a frame at a time.

#include "BenchScreens.h"
#include "core/ParseData.h"
#include "platform/web/WebView.h"
#include "platform/widgets/StackScrollView.h"
#include "posts/Cell1.h"
#include "posts/ObjPost.h"
#include "posts/PostListModel.h"
#include "posts/PostListView.h"
#include "posts/VC_ShowPost.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace
{

// Reads the second field of /proc/self/statm (resident pages) and turns it into KiB: for example,
// 25000 pages of 4096 bytes give 25000 * 4 = 100000 KiB. It returns 0 when the file cannot be
// opened or has fewer than two fields.
long residentKiB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts.at(1).toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// The body is thirty mixed Persian and Latin paragraphs, so each post carries a body of real size
// for parsing and loading.
QJsonObject post(int id)
{
    QString body;
    for (int i = 0; i < 30; ++i)
        body += QStringLiteral("<p>پاراگراف شماره %1 از نوشتهٔ نمونه، با متن فارسی و some Latin words.</p>").arg(i);
    return QJsonObject { { QStringLiteral("ID"), id },
        { QStringLiteral("Post_title"), QStringLiteral("نوشتهٔ شماره %1").arg(id) },
        { QStringLiteral("Post_content"), body },
        { QStringLiteral("Post_date"), QStringLiteral("2024-03-20 10:30:00") },
        { QStringLiteral("Post_pic"), QStringLiteral("") },
        { QStringLiteral("display_author"), QStringLiteral("نویسنده") }, { QStringLiteral("like"), 3 },
        { QStringLiteral("visit"), 10 } };
}

// Posts get consecutive ids starting at firstId and are wrapped under "post" as compact JSON, the
// reply shape that takeReply and ParseData receive here.
QString pageReply(int firstId, int count)
{
    QJsonArray posts;
    for (int i = 0; i < count; ++i)
        posts.append(post(firstId + i));
    return QString::fromUtf8(
        QJsonDocument(QJsonObject { { QStringLiteral("post"), posts } }).toJson(QJsonDocument::Compact));
}

// The model is declared before the view, so the view, which holds a pointer to the model, is
// destroyed first.
struct ShownList {
    PostListModel model;
    PostListView view;
    explicit ShownList(int rows)
    {
        model.reset(-1);
        // Each pass feeds one page, and the last page holds only the remainder: with 1000 rows and
        // a page size of 15, 66 full pages cover 990 rows and the 67th page carries 10.
        for (int first = 0; first < rows; first += PostListModel::PageSize) {
            // Every reply here is preceded by advance(), both while filling and while appending.
            model.advance();
            model.takeReply(pageReply(first + 1, std::min(PostListModel::PageSize, rows - first)));
        }
        view.resize(390, 844);
        // The filler captures this, so it must not run after the ShownList is gone; it sets only
        // the title label.
        view.setCellFiller(
            [this](Cell1 *cell, int section) { cell->lbl_title()->setText(ObjPost(model.post(section)).getTitle()); });
        view.setPostModel(&model);
        view.show();
        settle();
    }
};

void BM_AppendPageToThousandRows(benchmark::State &state)
{
    ShownList list(1000);
    // The appended ids start at 100000, well above the 1..1000 already shown, so no appended id
    // repeats a listed one.
    int nextId = 100000;
    // Building the reply is inside the timed loop, so its cost is part of each measured append.
    for (auto _ : state) {
        const QString reply = pageReply(nextId, PostListModel::PageSize);
        nextId += PostListModel::PageSize;
        list.model.advance();
        list.model.takeReply(reply);
    }
    // rows_built against rows shows how many of the rows ended up with widgets.
    state.counters["rows_built"] = list.view.builtRowCount();
    state.counters["rows"] = list.view.numberOfSections();
}
BENCHMARK(BM_AppendPageToThousandRows)->Unit(benchmark::kMicrosecond)->Iterations(60);

void BM_ListMemory(benchmark::State &state)
{
    const int rows = int(state.range(0));
    long delta = 0;
    int built = 0;
    for (auto _ : state) {
        const long before = residentKiB();
        auto *list = new ShownList(rows);
        const long after = residentKiB();
        // The largest growth of the three runs is kept. Each list is deleted and settled before
        // the next run measures again.
        delta = std::max(delta, after - before);
        built = list->view.builtRowCount();
        delete list;
        settle();
    }
    state.counters["rss_growth_KiB"] = double(delta);
    state.counters["rows_built"] = built;
}
BENCHMARK(BM_ListMemory)->Arg(1000)->Arg(15)->ArgName("rows")->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_OpenPost(benchmark::State &state)
{
    // Each timed open runs from parsing the reply to the web view reporting that it finished or
    // failed loading.
    const QString reply = pageReply(7, 1);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QJsonValue parsed = ParseData().toDic(reply);
        const QJsonValue dic = parsed.toObject().value(QStringLiteral("post")).toArray().at(0);
        auto *screen = new VC_ShowPost;
        screen->setDic_post(dic);
        screen->setPost_id(-1);
        screen->resize(390, 844);
        screen->show();
        QEventLoop loop;
        QObject::connect(screen->webview(), &WebView::loadDidFinish, &loop, &QEventLoop::quit);
        QObject::connect(screen->webview(), &WebView::loadDidFail, &loop, &QEventLoop::quit);
        // After 20 seconds the loop is quit anyway, so an iteration near 20 s means neither load
        // signal arrived.
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
        // The time is taken before the delete, so tearing the screen down is not counted.
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        delete screen;
        settle();
    }
}
BENCHMARK(BM_OpenPost)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Scrolling a post's column from the top of its body to the end, 40 pixels
// a frame, each frame painted and handed to the window system before the
// next: the mean frame (the time reported) and the longest. The body (30
// paragraphs) is loaded and fitted once, before the first scroll. Run it on
// a window system (QT_QPA_PLATFORM=xcb) to see the cost of the way the web
// view's drawing reaches the window.
void BM_ScrollPost(benchmark::State &state)
{
    const QJsonValue parsed = ParseData().toDic(pageReply(7, 1));
    auto *screen = new VC_ShowPost;
    screen->setDic_post(parsed.toObject().value(QStringLiteral("post")).toArray().at(0));
    screen->setPost_id(-1);
    screen->resize(390, 844);
    screen->show();
    WebView *web = screen->webview();
    QElapsedTimer waited;
    waited.start();
    // The wait lasts until the web view has content and has been fitted to its content height, or
    // until 30 seconds pass.
    while (!(web->contentHeight() > 0 && web->height() == web->contentHeight()) && waited.elapsed() < 30000)
        settle();
    QScrollBar *bar = screen->linerL()->verticalScrollBar();
    // A maximum of 0 or less leaves nothing to scroll, which here means the body never loaded or
    // was never fitted.
    if (bar->maximum() <= 0) {
        state.SkipWithError("the post did not load");
        delete screen;
        return;
    }
    qint64 longest = 0;
    qint64 all = 0;
    int frames = 0;
    for (auto _ : state) {
        // Each pass restarts at the top, and that repaint is outside the timed frames.
        bar->setValue(0);
        screen->repaint();
        qint64 scroll = 0;
        int steps = 0;
        // Values rise by 40 and are clamped to the maximum, so the last frame lands exactly on it:
        // a maximum of 1010 gives 40 through 1000, then 1010, for 26 frames. With a maximum under
        // 40 there is one frame.
        for (int value = 40;; value = std::min(value + 40, bar->maximum())) {
            QElapsedTimer frame;
            frame.start();
            bar->setValue(value);
            screen->repaint();
            QCoreApplication::processEvents();
            const qint64 ns = frame.nsecsElapsed();
            longest = std::max(longest, ns);
            scroll += ns;
            ++steps;
            if (value >= bar->maximum())
                break;
        }
        all += scroll;
        frames += steps;
        // The iteration time is this pass's mean frame, so the reported time is a mean frame
        // rather than a whole scroll.
        state.SetIterationTime(double(scroll) / steps / 1e9);
    }
    state.counters["longest_frame_ms"] = double(longest) / 1e6;
    // The frames check keeps a run with no iterations from dividing by zero.
    state.counters["mean_frame_ms"] = frames ? double(all) / frames / 1e6 : 0.0;
    state.counters["frames"] = frames;
    delete screen;
    settle();
}
BENCHMARK(BM_ScrollPost)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    return runScreenBenchmarks(argc, argv);
}
