/*
 * Reads JSON numbers and texts leniently, turning either into an int or into text. Neither
 * function fails: other kinds of value give 0 or "".
 */
#include "JsonValues.h"

#include <cmath>
#include <limits>

int intValue(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double d = value.toDouble();
        if (std::isnan(d))
            return 0;
        if (d >= double(std::numeric_limits<int>::max()))
            return std::numeric_limits<int>::max();
        if (d <= double(std::numeric_limits<int>::min()))
            return std::numeric_limits<int>::min();
        return int(d);
    }
    if (!value.isString())
        return 0;
    const QString text = value.toString();
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    long long number = 0;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
        // Capping at 2^32 keeps long digit runs from overflowing long long before the clamp below.
        // So "99999999999" clamps to INT_MAX, and "  -12abc" gives -12.
        number = std::min<long long>(number * 10 + (text[i].unicode() - u'0'), 1LL << 32);
        ++i;
    }
    if (negative)
        number = -number;
    if (number > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (number < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(number);
}

QString textValue(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const double d = value.toDouble();
        // Whole numbers below 1e15 print without a fraction, so 3.0 gives "3". Others use
        // QString::number's double form, so 2.5 gives "2.5".
        if (d == std::floor(d) && std::abs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d);
    }
    return {};
}
