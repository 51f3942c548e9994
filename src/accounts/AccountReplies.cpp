#include "accounts/AccountReplies.h"

#include "core/Values.h"

QString AccountReplies::invalidReplyText()
{
    return QStringLiteral("پاسخ نامعتبر از سرور");
}

bool AccountReplies::isTrue(const QJsonValue &status)
{
    if (status.isBool())
        return status.toBool();
    if (status.isDouble())
        return status.toDouble() != 0;
    if (!status.isString())
        return false;
    const QString text = status.toString().trimmed();
    if (text.isEmpty())
        return false;
    const QChar c = text.at(0);
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

QString AccountReplies::messageOf(const QJsonValue &reply)
{
    const QJsonValue msg = Values::get(reply, QStringLiteral("msg"));
    if (msg.isDouble())
        return Values::describe(msg);
    if (msg.isString() && !msg.toString().isEmpty())
        return msg.toString();
    return invalidReplyText();
}
