/*
 * Defines the logging categories declared in the header and writes each line to the category at
 * info level.
 */
#include "platform/system/PlatformLog.h"

Q_LOGGING_CATEGORY(lcNetwork, "sitereader.network")
Q_LOGGING_CATEGORY(lcSettings, "sitereader.settings")
Q_LOGGING_CATEGORY(lcNavigation, "sitereader.navigation")
Q_LOGGING_CATEGORY(lcScreens, "sitereader.screens")
Q_LOGGING_CATEGORY(lcStore, "sitereader.store")
Q_LOGGING_CATEGORY(lcAccounts, "sitereader.accounts")
Q_LOGGING_CATEGORY(lcMedia, "sitereader.media")

void PlatformLog::write(const QLoggingCategory &category, const QString &line)
{
    // noquote() keeps QDebug from adding quotes and escapes around the line.
    qCInfo(category).noquote() << line;
}
