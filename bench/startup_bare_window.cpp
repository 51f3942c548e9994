// The start-up benchmark's second baseline: a bare Qt window in a program
// that links Qt Widgets and nothing else, so that the benchmark can tell the
// cost of the application's own libraries from Qt's. Started as
// "startup_bare_window --child bare T0" (the benchmark's child form), it
// prints the nanoseconds from T0 (the parent's monotonic clock at the spawn)
// to the window's first paint and ends at once.

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace
{

long long monotonicNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

class FirstPaint : public QObject
{
public:
    FirstPaint(const QWidget *window, long long t0)
        : m_window(window)
        , m_t0(t0)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched == m_window) {
            std::printf("%lld\n", monotonicNs() - m_t0);
            std::fflush(stdout);
            _exit(0);
        }
        return false;
    }

private:
    const QWidget *m_window;
    long long m_t0;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    const long long t0 = std::atoll(argv[argc - 1]);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QWidget window;
    FirstPaint watcher(&window, t0);
    app.installEventFilter(&watcher);
    window.resize(390, 844);
    window.show();
    return app.exec();
}
