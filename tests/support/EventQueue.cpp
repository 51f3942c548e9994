/*
 * Each round runs one loop pass, ended by a zero-delay timer, then sends pending deferred
 * deletions directly.
 */
#include "EventQueue.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

void EventQueue::drain(int rounds)
{
    for (int i = 0; i < rounds; ++i) {
        QEventLoop turn;
        QTimer::singleShot(0, &turn, &QEventLoop::quit);
        turn.exec();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
