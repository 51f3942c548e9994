#include "accounts/AccountReplies.h"

#include "core/Values.h"

QString AccountReplies::invalidReplyText()
{
    return QStringLiteral("پاسخ نامعتبر از سرور");
}

namespace
{

// A decimal number written as a text ("-1", "+2", "0.5", ".5", "1e-9"):
// whether it is one, and whether it is other than zero (any digit of its
// mantissa that is not 0; the exponent does not change that).
struct NumberText {
    bool isNumber = false;
    bool nonZero = false;
};

NumberText numberText(QStringView text)
{
    NumberText out;
    qsizetype i = 0;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    bool digits = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c >= u'0' && c <= u'9') {
            digits = true;
            out.nonZero = out.nonZero || c != u'0';
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!digits)
        return {};
    if (i < text.size() && (text.at(i) == u'e' || text.at(i) == u'E')) {
        ++i;
        if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
            ++i;
        const qsizetype exponentStart = i;
        while (i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9')
            ++i;
        if (i == exponentStart)
            return {};
    }
    if (i != text.size())
        return {};
    out.isNumber = true;
    return out;
}

} // namespace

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
    // A number reads as the same number would: "-1" and "0.5" as -1 and 0.5.
    if (const NumberText number = numberText(text); number.isNumber)
        return number.nonZero;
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
