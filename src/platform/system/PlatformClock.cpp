/*
 * Runs delayed calls either on real QTimers parented to the caller's context or, in virtual time,
 * from a list that advance() drains. One shared ClockState holds the id counter, the mode, the
 * virtual clock and both pending sets, and ids come from the same counter in both modes. cancel()
 * and isPending() look in the timer map first and then in the virtual list. Switching modes clears
 * only the virtual list, so timers that were already started keep running.
 */
#include "platform/system/PlatformClock.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace
{

struct VirtualCall {
    PlatformClock::CallId id;
    qint64 due;
    QPointer<QObject> context;
    std::function<void()> fn;
};

struct ClockState {
    PlatformClock::CallId nextId = 1;
    bool virtualTime = false;
    qint64 now = 0;
    std::vector<VirtualCall> virtualCalls;
    std::unordered_map<PlatformClock::CallId, QPointer<QTimer>> timers;
};

ClockState &state()
{
    static ClockState s;
    return s;
}

} // namespace

PlatformClock::CallId PlatformClock::singleShot(int msec, QObject *context, std::function<void()> fn)
{
    ClockState &s = state();
    const CallId id = s.nextId++;
    // The id is still used up, so every id returned is unique; isPending() reports false for it.
    if (!context || !fn)
        return id; // nothing to run: never pending
    // A negative delay is treated as 0.
    msec = std::max(0, msec);
    if (s.virtualTime) {
        s.virtualCalls.push_back(VirtualCall { id, s.now + msec, QPointer<QObject>(context), std::move(fn) });
        return id;
    }
    // Parented to the context, the timer is deleted along with it, and the destroyed connection
    // below then clears its map entry.
    auto *timer = new QTimer(context);
    timer->setSingleShot(true);
    s.timers.emplace(id, QPointer<QTimer>(timer));
    // A timer that dies with its context forgets its call.
    QObject::connect(timer, &QObject::destroyed, [id]() { state().timers.erase(id); });
    // With context as the receiver, the slot never runs once the context is gone. The entry is
    // erased before fn runs, so inside fn isPending(id) is false and cancel(id) finds nothing.
    QObject::connect(timer, &QTimer::timeout, context, [id, timer, fn = std::move(fn)]() {
        state().timers.erase(id);
        timer->deleteLater();
        fn();
    });
    timer->start(msec);
    return id;
}

void PlatformClock::cancel(CallId id)
{
    ClockState &s = state();
    auto it = s.timers.find(id);
    if (it != s.timers.end()) {
        QPointer<QTimer> timer = it->second;
        s.timers.erase(it);
        // Deleting the timer stops it; a timer that is already gone leaves the QPointer null, and
        // deleting null does nothing.
        delete timer.data();
        return;
    }
    s.virtualCalls.erase(
        std::remove_if(s.virtualCalls.begin(), s.virtualCalls.end(), [id](const VirtualCall &c) { return c.id == id; }),
        s.virtualCalls.end());
}

bool PlatformClock::isPending(CallId id)
{
    ClockState &s = state();
    auto it = s.timers.find(id);
    if (it != s.timers.end())
        return !it->second.isNull();
    // A virtual call whose context has died stays in the list until advance() reaches it, but it
    // already reports as not pending.
    return std::any_of(s.virtualCalls.begin(), s.virtualCalls.end(),
        [id](const VirtualCall &c) { return c.id == id && !c.context.isNull(); });
}

void PlatformClock::setVirtualTime(bool on)
{
    ClockState &s = state();
    s.virtualTime = on;
    s.now = 0;
    s.virtualCalls.clear();
}

bool PlatformClock::isVirtualTime()
{
    return state().virtualTime;
}

void PlatformClock::advance(int msec)
{
    ClockState &s = state();
    if (!s.virtualTime)
        return;
    // A negative step moves nothing but still runs the calls due now. For example, with now at 100
    // and calls due at 150 and 120, advance(50) sets the target to 150 and runs the 120 call
    // first; if that call schedules 10 ms more, its new call (due at 130) runs before the one due
    // at 150.
    const qint64 target = s.now + std::max(0, msec);
    for (;;) {
        // Earliest due call; ids grow with scheduling, so ties keep their order.
        auto next = s.virtualCalls.end();
        // Each round scans the whole list, so draining n calls takes on the order of n² steps.
        for (auto it = s.virtualCalls.begin(); it != s.virtualCalls.end(); ++it) {
            if (it->due <= target
                && (next == s.virtualCalls.end() || it->due < next->due || (it->due == next->due && it->id < next->id)))
                next = it;
        }
        if (next == s.virtualCalls.end())
            break;
        // The call is taken out of the list before it runs, because fn may schedule or cancel
        // calls and so change the vector.
        VirtualCall call = std::move(*next);
        s.virtualCalls.erase(next);
        s.now = call.due;
        // Calls whose context has died are dropped without running, but the clock still moves to
        // their due time.
        if (call.context)
            call.fn();
    }
    // The clock ends at the target even when the last call was due earlier.
    s.now = target;
}

qint64 PlatformClock::virtualNow()
{
    return state().now;
}
