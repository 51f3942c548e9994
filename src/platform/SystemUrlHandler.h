#pragma once

#include <QList>
#include <QUrl>

// Hands URLs to the system: web links to the browser, "mailto:" to the mail
// program, "tel:", "telprompt:" and "sms:" to whatever handles them on this
// desktop. Only those schemes are ever handed over; anything else (local
// files, programs, unknown schemes) is refused, because the system opener
// may open or run local things.
//
// Test seam: while recording, accepted URLs are recorded instead of opened.
class SystemUrlHandler
{
public:
    // True when the URL was handed to the system (or recorded).
    static bool openUrl(const QUrl &url);
    // True for the schemes the system is ever handed.
    static bool canOpen(const QUrl &url);

    static void startRecording(); // clears what was recorded
    static void stopRecording();
    static bool isRecording();
    static QList<QUrl> recorded();
    static void clearRecorded();
};
