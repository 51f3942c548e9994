/*
 * Writes each line to the Qt info log and, while recording is on, also stores it under the mutex
 * so tests can read the lines back; starting a recording clears earlier lines.
 */
#include "platform/PlatformLog.h"

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex s_mutex;
bool s_recording = false;
QStringList s_lines;
}

void PlatformLog::write(const QString &line)
{
    {
        QMutexLocker lock(&s_mutex);
        if (s_recording)
            s_lines.append(line);
    }
    qInfo().noquote() << line;
}

void PlatformLog::startRecording()
{
    QMutexLocker lock(&s_mutex);
    s_recording = true;
    s_lines.clear();
}

void PlatformLog::stopRecording()
{
    QMutexLocker lock(&s_mutex);
    s_recording = false;
}

QStringList PlatformLog::recorded()
{
    QMutexLocker lock(&s_mutex);
    return s_lines;
}

void PlatformLog::clearRecorded()
{
    QMutexLocker lock(&s_mutex);
    s_lines.clear();
}
