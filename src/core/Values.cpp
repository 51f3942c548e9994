/*
 * Implements the shared value rules: integer conversion of values and texts, a text description of
 * any value, and member or element access that yields undefined instead of failing.
 */
#include "core/Values.h"

#include <QJsonDocument>

#include <cmath>
#include <limits>

int Values::intValue(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool() ? 1 : 0;
    // A real is truncated, then cast through qint64 and quint32 to keep its low 32 bits:
    // 4294967301.7 truncates to 4294967301 and gives 5, and -1.5 gives -1.
    case QJsonValue::Double: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return 0;
        const double t = std::trunc(d);
        // The bound stays inside the qint64 range (about 9.22e18) so the cast is defined; larger
        // magnitudes, NaN and infinities give 0.
        if (t >= -9.2e18 && t <= 9.2e18)
            return static_cast<int>(static_cast<quint32>(static_cast<qint64>(t)));
        return 0;
    }
    case QJsonValue::String:
        return intValue(value.toString());
    default:
        return 0;
    }
}

int Values::intValue(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    // The blanks skipped are the C whitespace set; parsing stops at the first non-digit, so "
    // -12ab" gives -12 and "+" alone gives 0.
    while (i < n
        && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r' || text[i] == u'\v'
            || text[i] == u'\f'))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    qint64 result = 0;
    bool saturated = false;
    while (i < n && text[i] >= u'0' && text[i] <= u'9') {
        if (!saturated) {
            result = result * 10 + (text[i].unicode() - u'0');
            // Accumulation stops once the value exceeds 2147483648, which keeps qint64 from
            // overflowing. That limit is one past the int maximum so that "-2147483648" still
            // yields the int minimum exactly, while "99999999999" saturates to the int maximum.
            if (result > qint64(std::numeric_limits<int>::max()) + 1)
                saturated = true;
        }
        ++i;
    }
    if (negative) {
        if (saturated || -result < std::numeric_limits<int>::min())
            return std::numeric_limits<int>::min();
        return int(-result);
    }
    if (saturated || result > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return int(result);
}

QString Values::describe(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Undefined:
        return QStringLiteral("(null)");
    case QJsonValue::Null:
        return QStringLiteral("<null>");
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // toInteger returns the sentinel when the real is not an exact integer; the second test
        // lets the genuine qint64 minimum through. So 3.0 prints "3" and 2.5 prints "2.5".
        const qint64 i = value.toInteger(std::numeric_limits<qint64>::min());
        if (i != std::numeric_limits<qint64>::min() || d == double(std::numeric_limits<qint64>::min()))
            return QString::number(value.toInteger());
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    }
    return QString();
}

QJsonValue Values::get(const QJsonValue &value, const QString &key)
{
    // Anything that is not an object, null included, gives nothing rather than null.
    if (!value.isObject())
        return QJsonValue(QJsonValue::Undefined);
    return value.toObject().value(key);
}

QJsonValue Values::at(const QJsonValue &value, qsizetype index)
{
    if (!value.isArray())
        return QJsonValue(QJsonValue::Undefined);
    const QJsonArray array = value.toArray();
    if (index < 0 || index >= array.size())
        return QJsonValue(QJsonValue::Undefined);
    return array.at(index);
}
