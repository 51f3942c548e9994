#include "LogRecorder.h"

#include <QMutex>
#include <QMutexLocker>
#include <QtGlobal>

#include <atomic>

namespace
{

QMutex s_mutex;
bool s_recording = false;
QStringList s_lines;
std::atomic<QtMessageHandler> s_next = nullptr;

void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // A handler put over this one that passes on to it, then this one put
    // over that again, makes a ring: go round it once only.
    static thread_local bool inside = false;
    if (inside)
        return;
    inside = true;
    if (context.category && qstrncmp(context.category, "sitereader.", 11) == 0) {
        QMutexLocker lock(&s_mutex);
        if (s_recording)
            s_lines.append(message);
    }
    if (const QtMessageHandler next = s_next.load())
        next(type, context, message);
    inside = false;
}

} // namespace

void LogRecorder::startRecording()
{
    QMutexLocker lock(&s_mutex);
    // Put on top again each time: a test may have put its own handler over
    // this one, or taken it away.
    const QtMessageHandler current = qInstallMessageHandler(recordMessage);
    if (current != recordMessage)
        s_next = current;
    s_recording = true;
    s_lines.clear();
}

void LogRecorder::stopRecording()
{
    QMutexLocker lock(&s_mutex);
    s_recording = false;
}

QStringList LogRecorder::recorded()
{
    QMutexLocker lock(&s_mutex);
    return s_lines;
}

void LogRecorder::clearRecorded()
{
    QMutexLocker lock(&s_mutex);
    s_lines.clear();
}
