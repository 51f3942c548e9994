#pragma once

#include <QJsonValue>
#include <QString>

// Amounts and day counts of the paid-content screens as a reader reads
// them: a whole number in Persian digits grouped by thousands ("۵۰٬۰۰۰").
class PriceText
{
public:
    // A number, or a text that holds one (blanks around it allowed), rounded
    // to whole; "" for anything else, for a value that is not finite and for
    // one of 10^15 or more either way, which no amount reaches (a double no
    // longer holds every whole number there).
    static QString of(const QJsonValue &value);
};
