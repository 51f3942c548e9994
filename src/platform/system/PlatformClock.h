#pragma once

#include <QObject>
#include <QtGlobal>

#include <functional>

// Delayed calls on the main thread, with virtual time for tests.
//
// singleShot() runs a function once after a delay unless the call is
// cancelled or its context object is destroyed first. Normally the delay is
// real time (a QTimer owned by the context). With virtual time on, delayed
// calls wait until a test moves the clock with advance(), which runs every
// call that falls due, in order of due time (then of scheduling), including
// calls scheduled by those calls.
class PlatformClock
{
public:
    using CallId = quint64;

    static CallId singleShot(int msec, QObject *context, std::function<void()> fn);
    static void cancel(CallId id);
    static bool isPending(CallId id);

    // Test seam. Turning virtual time on or off drops the pending virtual
    // calls and sets the virtual clock back to 0.
    static void setVirtualTime(bool on);
    static bool isVirtualTime();
    static void advance(int msec);
    // Milliseconds of virtual time since it was turned on.
    static qint64 virtualNow();
};
