// Start-up time: from the start of a process to the first paint of the home
// page built from stored documents (the site unreachable, so the splash
// gives up at once and the main page opens with the copies kept), against
// the start of a bare Qt window (from process start to its first paint),
// both offscreen, measured in the same run. Reported per document set: the
// home page's time (the benchmark's time), the bare window's time and their
// ratio.
//
// The bare window of "ratio" runs in this program, so it loads and relocates
// every library the application links, as the home page does. A second bare
// window, in a program linking Qt Widgets only (startup_bare_window), gives
// "qt_bare_ms" and "qt_ratio": the home page against Qt's own start.
//
// The benchmark runs itself as the child process: "--child bare T0" or
// "--child home DATA_DIR ROOT T0", where T0 is the parent's monotonic clock
// in nanoseconds at the spawn; the child prints the nanoseconds from T0 to
// its first paint and ends at once.
//
// The home child also prints, after that line, one line per step of its
// start-up ("name nanoseconds", StartupTrace: fonts, font wait (for the
// font worker), documents, theme, column, blocks, requests, menus, message
// bars, first paint, ...); each step's time excludes the steps inside it.
// The benchmark reports their means as counters, and "other" for the rest of
// the home page's time (process start, Qt's own start, the wait for the
// refused connection).
//
// Scrolling: "--child scroll DATA_DIR ROOT T0" opens the home page the same
// way, lets the work its start queued be delivered, then scrolls its column
// from the top to the end, 40 points a frame
// (a quick fling), painting the window after each step; it prints the
// longest frame in nanoseconds.

#include "app/AppDelegate.h"
#include "app/AppStart.h"
#include "app/LaunchArguments.h"
#include "core/PrefSetting.h"
#include "platform/store/AppPaths.h"
#include "platform/store/UserDefaults.h"
#include "platform/system/StartupTrace.h"
#include "platform/widgets/StackScrollView.h"
#include "shell/VC_MainPage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

extern char **environ;

namespace
{

qint64 monotonicNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

std::string g_self;

// Ends the child at the first paint of the watched widget, printing the time
// since the parent spawned it.
class FirstPaint : public QObject
{
public:
    FirstPaint(qint64 t0, bool homePage, bool scroll = false)
        : m_t0(t0)
        , m_homePage(homePage)
        , m_scroll(scroll)
    {
    }

    QWidget *bare = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            const bool hit = m_homePage ? qobject_cast<VC_MainPage *>(watched) != nullptr : watched == bare;
            if (hit && m_scroll) {
                QCoreApplication::instance()->removeEventFilter(this);
                QPointer<VC_MainPage> page = static_cast<VC_MainPage *>(watched);
                QTimer::singleShot(0, [page]() { scrollToTheEnd(page); });
                return false;
            }
            if (hit) {
                const qint64 now = monotonicNs();
                StartupTrace::end(); // the first paint
                std::printf("%lld\n", static_cast<long long>(now - m_t0));
                for (const auto &[name, ns] : StartupTrace::totals())
                    std::printf("%s %lld\n", name.constData(), static_cast<long long>(ns));
                std::fflush(stdout);
                _exit(0);
            }
        }
        return false;
    }

private:
    // Scrolls the page's column to its end a frame at a time and prints the
    // longest frame.
    static void scrollToTheEnd(VC_MainPage *page)
    {
        StackScrollView *column = page ? page->linearLayoutView() : nullptr;
        if (!column)
            _exit(3);
        // The work the start queued (the network layer's start of the
        // blocks' requests) is delivered first: the page draws before it, and
        // it belongs to the start, not to a frame of the scroll.
        QCoreApplication::sendPostedEvents();
        QScrollBar *bar = column->verticalScrollBar();
        QWidget *window = column->window();
        qint64 longest = 0;
        for (int value = 0;; value = std::min(value + 40, bar->maximum())) {
            const qint64 start = monotonicNs();
            bar->setValue(value);
            window->repaint();
            QCoreApplication::processEvents();
            longest = std::max(longest, monotonicNs() - start);
            if (value >= bar->maximum())
                break;
        }
        std::printf("%lld\n", static_cast<long long>(longest));
        std::fflush(stdout);
        _exit(0);
    }

    qint64 m_t0;
    bool m_homePage;
    bool m_scroll;
};

int runChild(int argc, char **argv)
{
    const std::string mode = argv[2];
    if (mode == "bare" && argc >= 4) {
        const qint64 t0 = std::stoll(argv[3]);
        QApplication app(argc, argv);
        FirstPaint watcher(t0, false);
        app.installEventFilter(&watcher);
        QWidget window;
        watcher.bare = &window;
        window.resize(390, 844);
        window.show();
        return app.exec();
    }
    if ((mode == "home" || mode == "scroll") && argc >= 6) {
        const qint64 t0 = std::stoll(argv[5]);
        StartupTrace::enable();
        StartupTrace::begin("qt start");
        AppStart::prepareEnvironment();
        int qtArgc = 1;
        QApplication app(qtArgc, argv);
        StartupTrace::end();
        FirstPaint watcher(t0, true, mode == "scroll");
        app.installEventFilter(&watcher);
        LaunchArguments args;
        QString error;
        const QString root = QString::fromLocal8Bit(argv[4]);
        if (!args.parse({ QStringLiteral("site-reader"), QStringLiteral("--site"), root, QStringLiteral("--services"),
                            root, QStringLiteral("--data-dir"), QString::fromLocal8Bit(argv[3]) },
                &error))
            return 2;
        AppStart::apply(args);
        AppDelegate delegate;
        {
            const StartupTrace::Step step("launch");
            AppStart::launch(delegate, args);
        }
        return app.exec();
    }
    return 2;
}

// Nanoseconds the child reported, or -1; what it printed in *output. The
// child is this program unless another is named.
qint64 spawnChild(std::vector<std::string> args, std::string *output = nullptr, const std::string &program = {})
{
    const std::string &self = program.empty() ? g_self : program;
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    args.insert(args.begin(), { self, "--child" });
    args.push_back(std::to_string(monotonicNs()));
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int rc = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return -1;
    }
    std::string out;
    char buffer[64];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (out.empty())
        return -1;
    if (output)
        *output = out;
    return std::stoll(out);
}

// A loopback port with nothing listening on it.
int closedPort()
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(s, reinterpret_cast<sockaddr *>(&addr), &len);
    const int port = ntohs(addr.sin_port);
    close(s);
    return port;
}

QString sampleData(const char *name)
{
#ifdef SAMPLE_SITE_DATA
    const QString dir = QStringLiteral(SAMPLE_SITE_DATA);
#else
    const QString dir = QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../tools/sample-site/data"));
#endif
    QFile f(QDir(dir).filePath(QString::fromLatin1(name)));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// The sample site's settings with 200 home elements of every block kind.
QString settingsWith200Elements(const QString &sampleSettings)
{
    QJsonObject doc = QJsonDocument::fromJson(sampleSettings.toUtf8()).object();
    const QJsonArray sample = doc.value(QStringLiteral("tarnel_mainpage")).toArray();
    QJsonArray elements;
    for (int i = 0; i < 200; ++i)
        elements.append(sample.at(i % sample.size()));
    doc.insert(QStringLiteral("tarnel_mainpage"), elements);
    return QString::fromUtf8(QJsonDocument(doc).toJson(QJsonDocument::Compact));
}

// Stores the two documents in the data folder as a good start stored them,
// naming a site root with nothing listening.
bool storeDocuments(const QString &dataDir, bool manyElements, QString *root)
{
    *root = QStringLiteral("http://127.0.0.1:%1").arg(closedPort());
    QString settings = sampleData("settings.json");
    QString menu = sampleData("appost.json");
    if (settings.isEmpty() || menu.isEmpty())
        return false;
    settings.replace(QLatin1String("{{BASE}}"), *root);
    menu.replace(QLatin1String("{{BASE}}"), *root);
    if (manyElements)
        settings = settingsWith200Elements(settings);
    AppPaths::setDataDir(dataDir);
    UserDefaults::resetStandard();
    PrefSetting().WriteKey(QStringLiteral("setting_data"), settings);
    PrefSetting().WriteKey(QStringLiteral("appost_data"), menu);
    UserDefaults::resetStandard();
    return true;
}

// A data folder holding the two documents as a good start stored them.
struct StoredStart {
    QTemporaryDir dir;
    QString root;
    bool ok = false;

    explicit StoredStart(bool manyElements) { ok = storeDocuments(dir.path(), manyElements, &root); }
};

// "--prepare DIR 0|1": stores the documents (1: with 200 home elements) in
// DIR and prints the site root to pass to a child, for running one child
// under a profiler by hand.
int prepareData(const char *dir, bool manyElements)
{
    QString root;
    if (!storeDocuments(QString::fromLocal8Bit(dir), manyElements, &root))
        return 1;
    std::printf("%s\n", qPrintable(root));
    return 0;
}

// Adds the step lines of a home child's output ("name nanoseconds", after
// the first line) to the totals by name (spaces in names become "_").
void addSteps(const std::string &output, std::vector<std::pair<std::string, double>> *steps)
{
    size_t line = output.find('\n');
    while (line != std::string::npos && line + 1 < output.size()) {
        const size_t next = output.find('\n', line + 1);
        const std::string text
            = output.substr(line + 1, next == std::string::npos ? std::string::npos : next - line - 1);
        line = next;
        const size_t cut = text.rfind(' ');
        if (cut == std::string::npos)
            continue;
        std::string name = text.substr(0, cut);
        std::replace(name.begin(), name.end(), ' ', '_');
        const double ns = std::stod(text.substr(cut + 1));
        auto it = std::find_if(steps->begin(), steps->end(), [&](const auto &s) { return s.first == name; });
        if (it == steps->end())
            steps->emplace_back(name, ns);
        else
            it->second += ns;
    }
}

void BM_StartupToHomePage(benchmark::State &state)
{
    StoredStart start(state.range(0) != 0);
    if (!start.ok) {
        state.SkipWithError("could not prepare the stored documents");
        return;
    }
    double bareTotal = 0;
    double qtBareTotal = 0;
    double homeTotal = 0;
    std::vector<std::pair<std::string, double>> steps;
    int runs = 0;
    for (auto _ : state) {
        const qint64 bare = spawnChild({ "bare" });
        const qint64 qtBare = spawnChild({ "bare" }, nullptr, QT_BARE_WINDOW_BIN);
        std::string output;
        const qint64 home = spawnChild({ "home", start.dir.path().toStdString(), start.root.toStdString() }, &output);
        if (bare < 0 || qtBare < 0 || home < 0) {
            state.SkipWithError("a child did not report");
            return;
        }
        state.SetIterationTime(double(home) / 1e9);
        bareTotal += double(bare);
        qtBareTotal += double(qtBare);
        homeTotal += double(home);
        addSteps(output, &steps);
        ++runs;
    }
    if (runs > 0) {
        state.counters["bare_ms"] = bareTotal / runs / 1e6;
        state.counters["home_ms"] = homeTotal / runs / 1e6;
        state.counters["ratio"] = homeTotal / bareTotal;
        state.counters["qt_bare_ms"] = qtBareTotal / runs / 1e6;
        state.counters["qt_ratio"] = homeTotal / qtBareTotal;
        double stepsTotal = 0;
        for (const auto &[name, ns] : steps) {
            state.counters[name + "_ms"] = ns / runs / 1e6;
            stepsTotal += ns;
        }
        state.counters["other_ms"] = (homeTotal - stepsTotal) / runs / 1e6;
    }
}
BENCHMARK(BM_StartupToHomePage)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("elements200")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

// The longest frame while the home page of 200 elements scrolls from the top
// to its end (the benchmark's time, in milliseconds).
void BM_ScrollHomePage(benchmark::State &state)
{
    StoredStart start(true);
    if (!start.ok) {
        state.SkipWithError("could not prepare the stored documents");
        return;
    }
    double longest = 0;
    for (auto _ : state) {
        const qint64 frame = spawnChild({ "scroll", start.dir.path().toStdString(), start.root.toStdString() });
        if (frame < 0) {
            state.SkipWithError("the child did not report");
            return;
        }
        state.SetIterationTime(double(frame) / 1e9);
        longest = std::max(longest, double(frame));
    }
    state.counters["longest_frame_ms"] = longest / 1e6;
}
BENCHMARK(BM_ScrollHomePage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    g_self = argv[0];
    if (argc >= 2 && std::strcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);
    if (argc >= 4 && std::strcmp(argv[1], "--prepare") == 0)
        return prepareData(argv[2], std::strcmp(argv[3], "0") != 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QT_LOGGING_RULES", "*.debug=false;*.info=false;qt.webenginecontext.info=false", 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
