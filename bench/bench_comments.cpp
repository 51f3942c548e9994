// Comments: the main thread's time from a reply of 100,000 comments to the
// first rows on screen (parsed on the main thread, and fetched as the screen
// fetches them, parsed on a worker), one wheel step over a list holding a
// 10 MB comment, and opening that comment's whole text; a list whose author
// has a name of 2,000,000 letters; the memory the process keeps after
// opening a list of 100,000 comments ten times.

#include "BenchScreens.h"
#include "core/GetData.h"
#include "core/ReplyWorker.h"
#include "core/ServiceRoots.h"
#include "platform/lists/RowListView.h"
#include "platform/navigation/BarButtonItem.h"
#include "platform/network/NetworkAccess.h"
#include "posts/CommentListModel.h"
#include "posts/VCComment.h"
#include "posts/VCCommentText.h"
#include "support/LocalHttpServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

#include <algorithm>

#include <unistd.h>

namespace
{

long residentKiB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts.at(1).toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// The process's peak resident memory since the last resetPeakResident().
long peakResidentKiB()
{
    return statusKiB("VmHWM");
}

void resetPeakResident()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// Runs the event loop until done() holds (or a minute has gone).
template<typename Done> bool waitFor(Done done)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    poll.start(2);
    if (!done())
        loop.exec();
    return done();
}

QJsonObject comment(int i, const QString &content)
{
    return QJsonObject { { QStringLiteral("Comment_author"), QStringLiteral("خوانندهٔ %1").arg(i) },
        { QStringLiteral("Comment_date"),
            QStringLiteral("2024-03-%1 10:30:00").arg(1 + i % 28, 2, 10, QLatin1Char('0')) },
        { QStringLiteral("Comment_content"), content } };
}

QString sentence(int i)
{
    return QStringLiteral("نظر شمارهٔ %1 دربارهٔ این نوشته، با چند واژهٔ فارسی و some Latin words. ").arg(i);
}

QString reply(const QJsonArray &comments)
{
    return QString::fromUtf8(
        QJsonDocument(QJsonObject { { QStringLiteral("comments"), comments } }).toJson(QJsonDocument::Compact));
}

// 100,000 comments of one to three sentences: a reply of 33 MB, just under
// the reply cap.
QJsonArray hundredThousandComments()
{
    QJsonArray comments;
    for (int i = 0; i < 100000; ++i)
        comments.append(comment(i, sentence(i).repeated(1 + i % 3)));
    return comments;
}

// The comment list's table as the screen sets it up, shown at a phone's size.
struct CommentTable {
    CommentListModel model;
    RowListView view;
    CommentTable()
    {
        view.setLayoutDirection(Qt::RightToLeft);
        VCComment::setUpTable(&view, &model);
        view.resize(390, 844);
        view.show();
        settle();
    }
};

// From the reply's text to the first rows placed: parsing, the model's
// reset and the rows in view (built, filled, measured).
void BM_OpenHundredThousandComments(benchmark::State &state)
{
    const QJsonArray comments = hundredThousandComments();
    const QString text = reply(comments);
    CommentTable table;
    for (auto _ : state) {
        table.model.clear();
        settle();
        QElapsedTimer timer;
        timer.start();
        table.model.setReply(text);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (table.view.visibleRows().isEmpty())
            state.SkipWithError("no rows shown");
    }
    state.counters["rows"] = table.view.rowCount();
    state.counters["rows_built"] = table.view.builtRowCount();
    state.counters["reply_MB"] = double(text.toUtf8().size()) / 1e6;
}
BENCHMARK(BM_OpenHundredThousandComments)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Shows a fetched reply in the comment table, as the comment screen does.
class TableFiller : public GetDataDelegate
{
public:
    explicit TableFiller(CommentListModel &model)
        : m_model(model)
    {
    }
    void onCompleteData(const FetchedReply &reply) override
    {
        QElapsedTimer timer;
        timer.start();
        if (const auto *rows = std::any_cast<QList<QJsonObject>>(&reply.parsed))
            m_model.setRows(*rows);
        deliveryMs = double(timer.nsecsElapsed()) / 1e6;
        done = true;
    }
    void onError(int) override { failed = done = true; }

    double deliveryMs = 0;
    bool done = false;
    bool failed = false;

private:
    CommentListModel &m_model;
};

// The comment screen's path: the reply of 100,000 comments (33 MB, just
// under the reply cap) comes over the loopback, is parsed and walked into
// rows on a worker, and the rows are handed to the list. The time is the
// main thread's from delivery to the first rows placed; "longest_stall_ms"
// is the longest the main thread went without handling its events from the
// request's start to the first rows (the reading of the body included).
void BM_FetchHundredThousandComments(benchmark::State &state)
{
    const QByteArray body = reply(hundredThousandComments()).toUtf8();
    LocalHttpServer server;
    if (!server.start()) {
        state.SkipWithError("no port for the server");
        return;
    }
    server.route(QStringLiteral("*"), LocalHttpServer::Answer::bytes(body, "application/json"));

    CommentTable table;
    double longestStall = 0;
    for (auto _ : state) {
        table.model.clear();
        settle();
        TableFiller filler(table.model);
        GetData fetcher;
        fetcher.setGdata_delegate(&filler);
        fetcher.setReplyParser(
            [](const FetchedReply &reply) { return std::any(CommentListModel::rowsOf(reply.json)); });
        QElapsedTimer sinceTick;
        sinceTick.start();
        QTimer ticker;
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longestStall = std::max(longestStall, double(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
        });
        ticker.start();
        fetcher.get(server.url(QStringLiteral("//?comments")));
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (filler.done)
                loop.quit();
        });
        poll.start(1);
        loop.exec();
        longestStall = std::max(longestStall, double(sinceTick.nsecsElapsed()) / 1e6);
        if (filler.failed || table.view.visibleRows().isEmpty())
            state.SkipWithError("no rows shown");
        state.SetIterationTime(filler.deliveryMs / 1e3);
    }
    state.counters["longest_stall_ms"] = longestStall;
    state.counters["rows"] = table.view.rowCount();
    state.counters["reply_MB"] = double(body.size()) / 1e6;
    // The manager's connections go before the server does.
    NetworkAccess::resetManager();
}
BENCHMARK(BM_FetchHundredThousandComments)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The same without the parse: the model's reset to the first rows placed.
void BM_ShowHundredThousandParsedComments(benchmark::State &state)
{
    const QJsonArray comments = hundredThousandComments();
    CommentTable table;
    for (auto _ : state) {
        table.model.clear();
        settle();
        QElapsedTimer timer;
        timer.start();
        table.model.setComments(comments);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    state.counters["rows_built"] = table.view.builtRowCount();
}
BENCHMARK(BM_ShowHundredThousandParsedComments)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

QJsonArray withTenMegabyteComment()
{
    QString huge;
    for (int i = 0; huge.size() < 10 * 1000 * 1000 / 2; ++i)
        huge += sentence(i);
    QJsonArray comments;
    for (int i = 0; i < 40; ++i)
        comments.append(comment(i, i == 20 ? huge : sentence(i)));
    return comments;
}

// One wheel step (three lines) over a list holding a comment of 10 MB
// (5 million UTF-16 characters), the repaint included; the list opens at
// the huge comment.
void BM_WheelStepOverTenMegabyteComment(benchmark::State &state)
{
    const QJsonArray comments = withTenMegabyteComment();
    CommentTable table;
    const long before = residentKiB();
    QElapsedTimer opening;
    opening.start();
    table.model.setComments(comments);
    table.view.scrollToRow(18);
    table.view.repaint();
    const double openMs = double(opening.nsecsElapsed()) / 1e6;
    QScrollBar *bar = table.view.verticalScrollBar();
    const QPoint centre = table.view.viewport()->rect().center();
    for (auto _ : state) {
        if (bar->value() >= bar->maximum()) {
            state.PauseTiming();
            table.view.scrollToRow(18);
            state.ResumeTiming();
        }
        QElapsedTimer timer;
        timer.start();
        QWheelEvent wheel(centre, table.view.viewport()->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(table.view.viewport(), &wheel);
        table.view.repaint();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    state.counters["open_ms"] = openMs;
    state.counters["rss_growth_KiB"] = double(residentKiB() - before);
}
BENCHMARK(BM_WheelStepOverTenMegabyteComment)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

// The tap that opens the whole text of the 10 MB comment.
void BM_OpenWholeTenMegabyteComment(benchmark::State &state)
{
    const QString huge = withTenMegabyteComment().at(20).toObject().value(QStringLiteral("Comment_content")).toString();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto *screen = new VCCommentText;
        screen->setComment(QStringLiteral("خواننده"), huge);
        screen->resize(390, 844);
        screen->show();
        screen->repaint();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        delete screen;
        settle();
    }
}
BENCHMARK(BM_OpenWholeTenMegabyteComment)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// A list of 40 comments whose one author has a name of 2,000,000 letters
// (a reply of 4 MB): from the model's reset to the first rows placed and
// painted, with the huge row in view; then the whole text of its comment,
// titled with that name.
void BM_OpenListWithTwoMillionLetterAuthor(benchmark::State &state)
{
    const QString huge(2000000, QChar(0x0645));
    QJsonArray comments;
    for (int i = 0; i < 40; ++i) {
        QJsonObject row = comment(i, sentence(i));
        if (i == 1)
            row.insert(QStringLiteral("Comment_author"), huge);
        comments.append(row);
    }
    CommentTable table;
    double wholeTextMs = 0;
    for (auto _ : state) {
        table.model.clear();
        settle();
        QElapsedTimer timer;
        timer.start();
        table.model.setComments(comments);
        table.view.repaint();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (!table.view.visibleRows().contains(1))
            state.SkipWithError("the row is not shown");

        QElapsedTimer whole;
        whole.start();
        auto *screen = new VCCommentText;
        screen->setComment(huge, sentence(1));
        screen->resize(390, 844);
        screen->show();
        screen->repaint();
        wholeTextMs = std::max(wholeTextMs, double(whole.nsecsElapsed()) / 1e6);
        delete screen;
        settle();
    }
    state.counters["whole_text_ms"] = wholeTextMs;
}
BENCHMARK(BM_OpenListWithTwoMillionLetterAuthor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The comment screen opened ten times on a post whose reply holds 100,000
// comments (33 MB, near the reply cap), each time closed once its rows show,
// as a reader going back and opening it again. Reports the process's
// resident memory before the first opening, after the first and after the
// last (each once the screen is gone and its reply freed), and the peak over
// the ten; the time is that of the ten openings.
void BM_OpenNearCapCommentListTenTimes(benchmark::State &state)
{
    const QByteArray body = reply(hundredThousandComments()).toUtf8();
    LocalHttpServer server;
    if (!server.start()) {
        state.SkipWithError("no port for the server");
        return;
    }
    server.route(QStringLiteral("*"), LocalHttpServer::Answer::bytes(body, "application/json"));
    ServiceRoots::setSite(server.url());

    // The screen gone, its reply is freed on a worker: wait for the memory
    // to settle.
    const auto afterClosing = [] {
        long last = residentKiB();
        for (int i = 0; i < 50; ++i) {
            QEventLoop loop;
            QTimer::singleShot(20, &loop, &QEventLoop::quit);
            loop.exec();
            const long now = residentKiB();
            if (i >= 5 && std::abs(now - last) < 1024)
                break;
            last = now;
        }
        return residentKiB();
    };

    // What earlier benchmarks left free in the process does not count.
    ReplyWorker::giveBackFreeMemory();
    const long before = afterClosing();
    resetPeakResident();
    long afterFirst = 0;
    long afterLast = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (int visit = 0; visit < 10; ++visit) {
            auto *screen = new VCComment;
            screen->setPost_id(1);
            screen->resize(390, 844);
            screen->show();
            screen->loadViewIfNeeded();
            if (!waitFor([screen] { return screen->arr().size() == 100000; }))
                state.SkipWithError("the list did not open");
            screen->repaint();
            delete screen;
            state.PauseTiming();
            const long now = afterClosing();
            state.ResumeTiming();
            if (visit == 0)
                afterFirst = now;
            afterLast = now;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    state.counters["before_MB"] = double(before) / 1024;
    state.counters["after_first_MB"] = double(afterFirst) / 1024;
    state.counters["final_MB"] = double(afterLast) / 1024;
    state.counters["peak_MB"] = double(peakResidentKiB()) / 1024;
    state.counters["reply_MB"] = double(body.size()) / 1e6;
    // The manager's connections go before the server does.
    NetworkAccess::resetManager();
}
BENCHMARK(BM_OpenNearCapCommentListTenTimes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return runScreenBenchmarks(argc, argv);
}
