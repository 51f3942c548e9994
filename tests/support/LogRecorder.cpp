#include "LogRecorder.h"

#include <QMutex>
#include <QMutexLocker>
#include <QtGlobal>

namespace {

QMutex s_mutex;
bool s_recording = false;
QStringList s_lines;
QtMessageHandler s_next = nullptr;
bool s_installed = false;

void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (context.category && qstrncmp(context.category, "sitereader.", 11) == 0) {
        QMutexLocker lock(&s_mutex);
        if (s_recording)
            s_lines.append(message);
    }
    if (s_next)
        s_next(type, context, message);
}

} // namespace

void LogRecorder::startRecording()
{
    QMutexLocker lock(&s_mutex);
    if (!s_installed) {
        s_installed = true;
        s_next = qInstallMessageHandler(recordMessage);
    }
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
