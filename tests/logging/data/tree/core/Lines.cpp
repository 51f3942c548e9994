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
