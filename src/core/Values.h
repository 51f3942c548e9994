#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// The value rules that every screen and record shares.
//
// "Nothing" is an undefined QJsonValue: reading a key or an index of nothing
// (or of anything that is not a container) gives nothing again. JSON null
// stays a null value, distinct from nothing.
class Values
{
public:
    // The integer value of a JSON value: a number is truncated to a signed
    // 32-bit integer (whole numbers wrap to their low 32 bits); a text gives
    // the number formed by its leading decimal digits after optional blanks
    // and one sign (saturated at the 32-bit limits), 0 when there are none;
    // true is 1; anything else (nothing, null, false, containers) is 0.
    static int intValue(const QJsonValue &value);
    static int intValue(const QString &text);

    // The text form of a value ("%@"): a text is itself, a number its decimal
    // form (whole numbers without a fraction), true and false "1" and "0",
    // null "<null>", nothing "(null)", and a container its compact JSON.
    static QString describe(const QJsonValue &value);

    // The value under key, or nothing when value is not an object.
    static QJsonValue get(const QJsonValue &value, const QString &key);
    // The element at index, or nothing when value is not an array or the
    // index is out of range.
    static QJsonValue at(const QJsonValue &value, qsizetype index);

    static bool isNothing(const QJsonValue &value) { return value.isUndefined(); }
    // Nothing or null.
    static bool isNothingOrNull(const QJsonValue &value) { return value.isUndefined() || value.isNull(); }
    // A text's own value, or an empty text for any other kind.
    static QString text(const QJsonValue &value) { return value.isString() ? value.toString() : QString(); }
};
