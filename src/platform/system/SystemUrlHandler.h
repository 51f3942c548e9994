#pragma once

#include <QUrl>

#include <functional>

// Hands URLs to the system: web links to the browser, "mailto:" to the mail
// program, "tel:", "telprompt:" and "sms:" to whatever handles them on this
// desktop. Only those schemes are ever handed over; anything else (local
// files, programs, unknown schemes) is refused, because the system opener
// may open or run local things.
//
// Test seam: while an observer is installed, accepted URLs go to it instead
// of the system.
class SystemUrlHandler
{
public:
    // True when the URL was handed to the system (or recorded).
    static bool openUrl(const QUrl &url);
    // True for the schemes the system is ever handed.
    static bool canOpen(const QUrl &url);

    // One observer at a time: whoever installs it keeps what it captures and
    // removes it by installing an empty one. Main thread only.
    using Observer = std::function<void(const QUrl &url)>;
    static void setObserver(Observer observer);
};
