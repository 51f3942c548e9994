/*
 * Adds up the wall time spent in named start-up steps, using one function-local Trace that every
 * static method shares. begin() and end() keep a stack of open steps. Each push or pop charges the
 * step that was on top with the time up to now, so a step's time leaves out the steps nested
 * inside it. Trace: A begins at 0, B at 3, B ends at 5, A ends at 9; A gets 3+4=7 and B gets 2,
 * which add up to 9.
 */
#include "platform/system/StartupTrace.h"

#include <QElapsedTimer>

#include <vector>

namespace
{

// One running step: its name pointer and the clock reading from which its time is next charged.
struct Open {
    const char *name;
    qint64 since;
};

struct Trace {
    bool on = false;
    QElapsedTimer clock;
    std::vector<Open> open;
    QList<std::pair<QByteArray, qint64>> totals;

    // Names are matched by their text, not their address, so two literals with the same text share
    // one total. The search is linear, which keeps the first-begun order.
    void add(const char *name, qint64 ns)
    {
        for (auto &entry : totals) {
            if (entry.first == name) {
                entry.second += ns;
                return;
            }
        }
        totals.append({ QByteArray(name), ns });
    }
};

Trace &trace()
{
    static Trace t;
    return t;
}

} // namespace

void StartupTrace::enable()
{
    Trace &t = trace();
    t.on = true;
    t.clock.start();
}

bool StartupTrace::isEnabled()
{
    return trace().on;
}

qint64 StartupTrace::elapsed()
{
    const Trace &t = trace();
    // When tracing is off the clock was never started, so this gives 0 rather than reading it.
    return t.on ? t.clock.nsecsElapsed() : 0;
}

void StartupTrace::begin(const char *name)
{
    Trace &t = trace();
    if (!t.on)
        return;
    const qint64 now = t.clock.nsecsElapsed();
    // The step that was running pauses while this one runs.
    if (!t.open.empty())
        t.add(t.open.back().name, now - t.open.back().since);
    // A name that is new gets a zero entry here, even if the step is later closed with no time.
    t.add(name, 0); // names keep the order they first began in
    t.open.push_back({ name, now });
}

void StartupTrace::end()
{
    Trace &t = trace();
    // An end() with no open step does nothing.
    if (!t.on || t.open.empty())
        return;
    const qint64 now = t.clock.nsecsElapsed();
    t.add(t.open.back().name, now - t.open.back().since);
    t.open.pop_back();
    // The outer step starts again from now, so the time of the step just closed is not charged to
    // it as well.
    if (!t.open.empty())
        t.open.back().since = now;
}

QList<std::pair<QByteArray, qint64>> StartupTrace::totals()
{
    return trace().totals;
}
