#pragma once

#include <QStringList>

// Records the lines of the platform log (every message of the "sitereader.*"
// logging categories, as PlatformLog writes them) through a Qt message
// handler that passes every message on to the handler it found (QtTest's, so
// QTest::ignoreMessage and the test output keep working). Safe from any
// thread.
//
// Each start puts the handler on top (passing on to whatever was there) and
// it stays; the recording is process-wide, like the log itself:
//     LogRecorder::startRecording();   // clears
//     ...;
//     QVERIFY(LogRecorder::recorded().contains("Updated !!"));
//     LogRecorder::stopRecording();    // keeps what was recorded
// An instance records from its construction to its end.
class LogRecorder
{
public:
    LogRecorder() { startRecording(); }
    ~LogRecorder() { stopRecording(); }
    LogRecorder(const LogRecorder &) = delete;
    LogRecorder &operator=(const LogRecorder &) = delete;

    static void startRecording();
    static void stopRecording();
    static QStringList recorded();
    static void clearRecorded();
};
