#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

// Amounts and day counts of the paid-content screens as a reader reads
// them: a whole number in Persian digits grouped by thousands ("۵۰٬۰۰۰").
class PriceText
{
public:
    // The most characters of a text that is not a number that are shown.
    static constexpr int TextCharacters = 24;

    // An amount: a number, or a text that holds one (numberIn), rounded to
    // whole. A text that holds no number shows as it came, on one line (its
    // line breaks and runs of blanks as one blank) and cut to TextCharacters
    // with an ellipsis. "" for anything else (nothing, null, true, a
    // container), for a value that is not finite and for one of 10^15 or
    // more either way, which no amount reaches (a double no longer holds
    // every whole number there).
    static QString of(const QJsonValue &value);
    // A count of days, read as an amount is, its fraction dropped as the
    // application counts days (Values::intValue): 1.5 is 1 day.
    static QString days(const QJsonValue &value);

    // The number a text holds: blanks and direction marks around it
    // allowed, one sign, digits Latin, Persian or Arabic-Indic (mixed too),
    // grouped by thousands with "," or the Arabic thousands mark or not
    // grouped, a fraction after "." or the Arabic decimal mark, an
    // exponent; also "inf" and "nan". Nothing for any other text: "1,5" and
    // "12,34,567" are not numbers.
    static std::optional<double> numberIn(const QString &text);
};
