#pragma once

#include <QString>
#include <QStringList>

// The platform log: one line per call, written to the Qt log. Tests can
// record the lines written while recording is on.
class PlatformLog
{
public:
    static void write(const QString &line);
    static void startRecording();
    static void stopRecording();
    static QStringList recorded();
    static void clearRecorded();
};
