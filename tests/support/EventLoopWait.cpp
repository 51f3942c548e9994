/*
 * Polls the condition every 20 ms inside a private event loop, which a one-shot timer quits at the
 * time-out.
 */
#include "EventLoopWait.h"

#include <QEventLoop>
#include <QObject>
#include <QTimer>

bool waitUntil(const std::function<bool()> &condition, int ms)
{
    if (condition())
        return true;
    QEventLoop loop;
    QTimer poll;
    bool held = false;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition()) {
            held = true;
            loop.quit();
        }
    });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    poll.start(20);
    loop.exec();
    // Checks once more after a time-out quit, in case the condition came true since the last poll.
    return held || condition();
}
