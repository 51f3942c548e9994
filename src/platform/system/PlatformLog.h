#pragma once

#include <QLoggingCategory>
#include <QString>

// One logging category per layer, all under "sitereader.", declared here and
// defined in PlatformLog.cpp only. Lines are written at info level (write()),
// so QT_LOGGING_RULES silences a layer, e.g. "sitereader.network.info=false"
// (the request lines) or "sitereader.screens.info=false" (the slider's lines
// among them); the few qCWarning lines report a mistake of the program (a
// screen pushed twice, a missing segue or property, a file or link the
// system refused) and go with "sitereader.<layer>=false".

// "sitereader.network": requests, replies, parsing.
Q_DECLARE_LOGGING_CATEGORY(lcNetwork)
// "sitereader.settings": the site's documents, fonts, menus.
Q_DECLARE_LOGGING_CATEGORY(lcSettings)
// "sitereader.navigation": screens opened, links, push targets.
Q_DECLARE_LOGGING_CATEGORY(lcNavigation)
// "sitereader.screens": what screens and blocks do.
Q_DECLARE_LOGGING_CATEGORY(lcScreens)
// "sitereader.store": preferences, secrets, fatal store errors.
Q_DECLARE_LOGGING_CATEGORY(lcStore)
// "sitereader.accounts": log-in, registration, profile, password changes.
Q_DECLARE_LOGGING_CATEGORY(lcAccounts)
// "sitereader.media": downloads and playback.
Q_DECLARE_LOGGING_CATEGORY(lcMedia)

// The platform log: one line per call, written to the Qt log under a
// category; the line is the message text as given. Safe from any thread.
// Tests read the lines with a Qt message handler (tests/support/LogRecorder).
class PlatformLog
{
public:
    static void write(const QLoggingCategory &category, const QString &line);
};
