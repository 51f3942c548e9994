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
//
// Memory: "--child peak DATA_DIR ROOT T0" starts against a site that this
// benchmark serves (DocumentSite) and ends once the home page has painted
// after the splash's run; it prints the nanoseconds to that paint, its peak
// resident memory and its resident memory at the end, in KiB.

#include "BenchScreens.h"
#include "app/AppDelegate.h"
#include "app/AppStart.h"
#include "app/LaunchArguments.h"
#include "core/PrefSetting.h"
#include "core/ReplyWorker.h"
#include "platform/network/NetworkAccess.h"
#include "platform/store/AppPaths.h"
#include "platform/store/UserDefaults.h"
#include "platform/system/StartupTrace.h"
#include "platform/widgets/StackScrollView.h"
#include "shell/VC_MainPage.h"

#include <QApplication>
#include <QCborValue>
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
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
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

// Ends the child once the home page has painted: by then the splash's run
// is over (the documents fetched, stored and read by the page and its side
// menus). What the run left to be freed on the reply worker is freed first;
// prints the time since the spawn, the peak and the final resident memory.
class PeakAtHomePage : public QObject
{
public:
    explicit PeakAtHomePage(qint64 t0)
        : m_t0(t0)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<VC_MainPage *>(watched)) {
            const qint64 painted = monotonicNs();
            QCoreApplication::instance()->removeEventFilter(this);
            QTimer::singleShot(0, [this, painted] {
                ReplyWorker::waitForDone();
                std::printf(
                    "%lld\n%ld\n%ld\n", static_cast<long long>(painted - m_t0), statusKiB("VmHWM"), statusKiB("VmRSS"));
                std::fflush(stdout);
                _exit(0);
            });
        }
        return false;
    }

private:
    qint64 m_t0;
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
    if ((mode == "home" || mode == "scroll" || mode == "peak") && argc >= 6) {
        const qint64 t0 = std::stoll(argv[5]);
        const bool peak = mode == "peak";
        if (!peak)
            StartupTrace::enable();
        StartupTrace::begin("qt start");
        AppStart::prepareEnvironment();
        int qtArgc = 1;
        QApplication app(qtArgc, argv);
        StartupTrace::end();
        FirstPaint watcher(t0, true, mode == "scroll");
        PeakAtHomePage peakWatcher(t0);
        if (peak)
            app.installEventFilter(&peakWatcher);
        else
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

// A site on the loopback that serves the settings and menu documents given
// (GET "?setting", "?appost") and answers every other request with 404,
// from threads of this process, while it lives. Each answer closes its
// connection.
class DocumentSite
{
public:
    DocumentSite()
    {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listener, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        listen(m_listener, 16);
        socklen_t len = sizeof addr;
        getsockname(m_listener, reinterpret_cast<sockaddr *>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        m_acceptor = std::thread([this] { acceptLoop(); });
    }
    ~DocumentSite()
    {
        m_stopping = true;
        shutdown(m_listener, SHUT_RDWR);
        m_acceptor.join();
        close(m_listener);
        for (std::thread &t : m_connections)
            t.join();
    }
    QString root() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    // The documents name the site's root, so they come once it listens.
    void setDocuments(const QByteArray &settings, const QByteArray &menu)
    {
        const std::lock_guard lock(m_mutex);
        m_settings = settings;
        m_menu = menu;
    }

private:
    void acceptLoop()
    {
        while (!m_stopping) {
            const int fd = accept(m_listener, nullptr, nullptr);
            if (fd < 0)
                break;
            m_connections.emplace_back([this, fd] { answer(fd); });
        }
    }
    void answer(int fd)
    {
        // The request's head, then as much of its body as it announces.
        QByteArray request;
        char buffer[4096];
        while (!request.contains("\r\n\r\n")) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0) {
                close(fd);
                return;
            }
            request.append(buffer, n);
        }
        const qsizetype headEnd = request.indexOf("\r\n\r\n") + 4;
        qsizetype bodyLength = 0;
        for (const QByteArray &line : request.left(headEnd).split('\n')) {
            if (line.toLower().startsWith("content-length:"))
                bodyLength = line.mid(15).trimmed().toLongLong();
        }
        for (qsizetype have = request.size() - headEnd; have < bodyLength;) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            have += n;
        }
        const QByteArray target = request.left(request.indexOf("\r\n"));
        QByteArray status = "200 OK";
        QByteArray body;
        {
            // A copy of the document (shared, not copied): connections are
            // answered side by side, not one after another.
            const std::lock_guard lock(m_mutex);
            if (target.startsWith("GET ") && target.contains("?setting"))
                body = m_settings;
            else if (target.startsWith("GET ") && target.contains("?appost"))
                body = m_menu;
            else
                status = "404 Not Found";
        }
        const QByteArray head = "HTTP/1.1 " + status
            + "\r\nContent-Type: application/json; charset=utf-8\r\nConnection: close\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\n\r\n";
        sendAll(fd, head);
        sendAll(fd, body);
        shutdown(fd, SHUT_WR);
        while (read(fd, buffer, sizeof buffer) > 0) { }
        close(fd);
    }
    static void sendAll(int fd, const QByteArray &bytes)
    {
        for (qsizetype sent = 0; sent < bytes.size();) {
            const ssize_t n = send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += n;
        }
    }

    std::mutex m_mutex;
    QByteArray m_settings;
    QByteArray m_menu;
    int m_listener = -1;
    int m_port = 0;
    std::atomic_bool m_stopping = false;
    std::thread m_acceptor;
    std::vector<std::thread> m_connections; // the acceptor's only
};

// A Persian sentence of about a hundred bytes, numbered.
QString padSentence(int i)
{
    return QStringLiteral("یادداشت شمارهٔ %1 دربارهٔ این سایت، با چند واژهٔ فارسی و some Latin words.").arg(i);
}

// The sample document (of the site at root) with entries added to its list
// under listKey until its compact text would pass targetBytes (one entry at
// least), each with a text of that many sentences. The first added entry
// holds the text "EDITION-A", which tells the served copy from an older one.
QByteArray paddedDocument(const char *sample, const QString &root, const QString &listKey, qsizetype targetBytes,
    int sentences, const std::function<QJsonObject(int, const QString &)> &entry)
{
    QString text = sampleData(sample);
    text.replace(QLatin1String("{{BASE}}"), root);
    QJsonObject doc = QJsonDocument::fromJson(text.toUtf8()).object();
    QJsonArray list = doc.value(listKey).toArray();
    qsizetype size = QJsonDocument(doc).toJson(QJsonDocument::Compact).size();
    for (int i = 0;; ++i) {
        const QString note = padSentence(i).repeated(sentences);
        const QJsonObject e = entry(i, i == 0 ? QStringLiteral("EDITION-A ") + note : note);
        size += QJsonDocument(e).toJson(QJsonDocument::Compact).size() + 1;
        if (i > 0 && size > targetBytes)
            break;
        list.append(e);
    }
    doc.insert(listKey, list);
    return QJsonDocument(doc).toJson(QJsonDocument::Compact);
}

// The settings document: settings the application does not know, added to
// "app_set".
QByteArray settingsDocument(const QString &root, qsizetype targetBytes, int sentences)
{
    return paddedDocument(
        "settings.json", root, QStringLiteral("app_set"), targetBytes, sentences, [](int i, const QString &t) {
            return QJsonObject { { QStringLiteral("name"), QStringLiteral("TXT_NOTE_%1").arg(i) },
                { QStringLiteral("value"), t } };
        });
}

// The menu document: links of a menu that no bar button opens, added to
// "appost".
QByteArray menuDocument(const QString &root, qsizetype targetBytes, int sentences)
{
    return paddedDocument(
        "appost.json", root, QStringLiteral("appost"), targetBytes, sentences, [root](int i, const QString &t) {
            return QJsonObject { { QStringLiteral("Menu"), 9 }, { QStringLiteral("Type"), 3 },
                { QStringLiteral("Title"), t }, { QStringLiteral("icon"), QJsonValue::Null },
                { QStringLiteral("Metadata"), root + QStringLiteral("/page/about?item=%1").arg(i) } };
        });
}

// The copy an earlier start stored: the same document, one text changed.
QString olderEdition(const QByteArray &served)
{
    QString text = QString::fromUtf8(served);
    text.replace(QLatin1String("EDITION-A"), QLatin1String("EDITION-B"));
    return text;
}

// A site serving the settings and menu documents of a start, the one or
// the other near the reply cap (32 MiB) as which says (1 the settings, 2 the
// menu, 3 both), the others the sample site's; and the copies an earlier
// start stored (each of the same size, one text older). A document near the
// cap holds many short entries of a sentence each (some 210,000), or with
// largeTexts a few long ones (about 30 of 1 MiB).
struct NearCapStart {
    DocumentSite site;
    QByteArray settings;
    QByteArray menu;

    NearCapStart(int which, bool largeTexts)
    {
        const qsizetype nearCap = NetworkAccess::MaxReplyBytes - 64 * 1024;
        const int sentences = largeTexts ? 10000 : 1;
        settings = settingsDocument(site.root(), which & 1 ? nearCap : 0, which & 1 ? sentences : 1);
        menu = menuDocument(site.root(), which & 2 ? nearCap : 0, which & 2 ? sentences : 1);
        site.setDocuments(settings, menu);
    }
    // A new store in dir holding the older copies.
    void storeOlderCopies(const QString &dir) const
    {
        const QString path = QDir(dir).filePath(UserDefaults::standardFileName());
        QFile::remove(path);
        UserDefaults defaults(path);
        defaults.setValue(QStringLiteral("setting_data"), QCborValue(olderEdition(settings)));
        defaults.setValue(QStringLiteral("appost_data"), QCborValue(olderEdition(menu)));
    }
    // Whether the store in dir holds both documents byte for byte as served.
    bool storedAsServed(const QString &dir) const
    {
        const UserDefaults defaults(QDir(dir).filePath(UserDefaults::standardFileName()));
        return defaults.value(QStringLiteral("setting_data")).toString().toUtf8() == settings
            && defaults.value(QStringLiteral("appost_data")).toString().toUtf8() == menu;
    }
};

// "--serve DIR 0|1|2|3 [0|1]": stores the older copies in DIR, prints the
// root of the site that serves the documents (the arguments as for the
// benchmark below) and serves until killed, for running a "peak" child under
// a profiler by hand.
int serveDocuments(const char *dir, int which, bool largeTexts)
{
    const NearCapStart start(which, largeTexts);
    start.storeOlderCopies(QString::fromLocal8Bit(dir));
    std::printf("%s\n", qPrintable(start.site.root()));
    std::fflush(stdout);
    for (;;)
        pause();
}

// The peak resident memory of a start whose splash fetches the settings and
// menu documents and stores them over the copies an earlier start stored,
// then opens the home page from them. The first argument says which documents are
// near the reply cap: 0 none (the sample site's), 1 the settings, 2 the
// menu, 3 both; the second, the documents' shape: 0 many short entries, 1 a
// few long texts. Reports "peak_MB" (the highest of the runs, MiB), "end_MB"
// (resident once the home page has painted and the run's leftovers are
// freed) and the documents' sizes; the time is the start's, to the home
// page's first paint. Each run checks that both documents are stored byte
// for byte as served.
void BM_StartupPeakWithNearCapDocuments(benchmark::State &state)
{
    const NearCapStart start(int(state.range(0)), state.range(1) != 0);
    QTemporaryDir dir;
    long peak = 0;
    double endTotal = 0;
    int runs = 0;
    for (auto _ : state) {
        start.storeOlderCopies(dir.path());
        std::string output;
        const qint64 ns = spawnChild({ "peak", dir.path().toStdString(), start.site.root().toStdString() }, &output);
        if (ns < 0) {
            state.SkipWithError("the child did not report");
            return;
        }
        state.SetIterationTime(double(ns) / 1e9);
        std::vector<long> figures;
        for (const QByteArray &line : QByteArray::fromStdString(output).split('\n'))
            figures.push_back(line.toLong());
        if (figures.size() < 3) {
            state.SkipWithError("the child did not report its memory");
            return;
        }
        peak = std::max(peak, figures.at(1));
        endTotal += double(figures.at(2));
        ++runs;
        if (!start.storedAsServed(dir.path())) {
            state.SkipWithError("the documents are not stored as served");
            return;
        }
    }
    state.counters["peak_MB"] = double(peak) / 1024;
    if (runs > 0)
        state.counters["end_MB"] = endTotal / runs / 1024;
    state.counters["settings_MB"] = double(start.settings.size()) / (1024 * 1024);
    state.counters["menu_MB"] = double(start.menu.size()) / (1024 * 1024);
}
BENCHMARK(BM_StartupPeakWithNearCapDocuments)
    ->Args({ 0, 0 })
    ->Args({ 1, 0 })
    ->Args({ 2, 0 })
    ->Args({ 3, 0 })
    ->Args({ 1, 1 })
    ->Args({ 2, 1 })
    ->Args({ 3, 1 })
    ->ArgNames({ "near_cap", "large_texts" })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    g_self = argv[0];
    if (argc >= 2 && std::strcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);
    if (argc >= 4 && std::strcmp(argv[1], "--prepare") == 0)
        return prepareData(argv[2], std::strcmp(argv[3], "0") != 0);
    if (argc >= 4 && std::strcmp(argv[1], "--serve") == 0)
        return serveDocuments(argv[2], std::atoi(argv[3]), argc >= 5 && std::strcmp(argv[4], "0") != 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QT_LOGGING_RULES", "*.debug=false;*.info=false;qt.webenginecontext.info=false", 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
