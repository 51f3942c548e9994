#pragma once

#include <QObject>

class QSocketNotifier;

// Ends the event loop cleanly on SIGTERM, SIGINT and SIGHUP, so that the
// application passes through "will terminate" (and saves what it keeps)
// instead of dying mid-way.
class QuitOnSignal : public QObject
{
    Q_OBJECT
public:
    static void install();

private:
    explicit QuitOnSignal(QObject *parent);
    static void handler(int signal);
    void onSignal();

    QSocketNotifier *m_notifier = nullptr;
};
