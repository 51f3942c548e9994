/*
 * Calls Qt's logging in many forms: plain and with a category, streamed and printf-style, through
 * PlatformLog::write, inside comments, with the global qualifier and through a look-alike
 * function. messageLogger adds direct QMessageLogger calls and category macros.
 */
#include "platform/system/PlatformLog.h"

#include <QDebug>

void lines(int count)
{
    qWarning("plain warning %d", count);
    qDebug() << "plain debug" << count;
    if (count > 1) qInfo("plain info");
    qCritical().noquote() << "plain critical";
    qCWarning(lcNetwork, "with a category %d", count);
    qCDebug(lcStore) << "with a category";
    qCInfo(lcMedia) << "with a category";
    PlatformLog::write(lcScreens, QStringLiteral("written"));
    // qWarning("a comment");
    /* qDebug() in a comment */
    const QtMsgType type = QtWarningMsg;
    ::qWarning("global plain warning");
    myqWarning("not Qt's");
}

Q_LOGGING_CATEGORY(lcOwn, "elsewhere.own")
static Q_LOGGING_CATEGORY(lcStatic, "elsewhere.static", QtWarningMsg)

void messageLogger()
{
    QMessageLogger(__FILE__, __LINE__, nullptr).warning("no category");
    QMessageLogger().info("no category");
    // QMessageLogger in a comment
    Q_DECLARE_LOGGING_CATEGORY(lcDeclaredOnly)
}
