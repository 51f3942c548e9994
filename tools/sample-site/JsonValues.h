#pragma once

#include <QJsonValue>
#include <QString>

// The integer value of a JSON value, as the application reads it: a number
// is truncated to a 32-bit signed integer (clamped to its range); a text
// gives the number formed by its leading decimal digits after optional
// blanks and one sign, 0 when there are none; anything else gives 0.
int intValue(const QJsonValue &value);
// The text form: a text itself, a number in decimal, anything else "".
QString textValue(const QJsonValue &value);
