/*
 * Turns SIGTERM, SIGINT and SIGHUP into QCoreApplication::quit() on the event loop. The signal
 * handler only writes one byte into a socket pair; a socket notifier on the other end reads that
 * byte on the main thread and quits.
 */
#include "platform/system/QuitOnSignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
int s_fds[2] = { -1, -1 };
}

void QuitOnSignal::install()
{
    // s_fds[0] >= 0 marks an earlier install, so a second call returns; without an application
    // there is no event loop to reach.
    if (s_fds[0] >= 0 || !QCoreApplication::instance())
        return;
    // If the socket pair fails, no handler is installed and the signals keep their default action.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, s_fds) != 0)
        return;
    // Parented to the application, the object is deleted along with it.
    new QuitOnSignal(QCoreApplication::instance());
    struct sigaction action = {};
    action.sa_handler = &QuitOnSignal::handler;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by the signal resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (int sig : { SIGTERM, SIGINT, SIGHUP })
        ::sigaction(sig, &action, nullptr);
}

QuitOnSignal::QuitOnSignal(QObject *parent)
    : QObject(parent)
{
    m_notifier = new QSocketNotifier(s_fds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitOnSignal::onSignal);
}

void QuitOnSignal::handler(int)
{
    const char byte = 1;
    // write() may be called from a signal handler, while Qt calls may not, so the handler does
    // nothing else.
    [[maybe_unused]] const auto written = ::write(s_fds[0], &byte, 1);
}

void QuitOnSignal::onSignal()
{
    char byte = 0;
    // The byte is read so that the notifier does not fire again for the same signal.
    [[maybe_unused]] const auto got = ::read(s_fds[1], &byte, 1);
    QCoreApplication::quit();
}
