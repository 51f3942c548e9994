#pragma once

#include <QString>

// The text of a map field's point, "<latitude>,<longitude>" with six
// decimals each ("35.689200,51.389000"), written and read the same whatever
// the locale.
class MapPoint
{
public:
    double lat = 0;
    double lang = 0;

    QString text() const;

    // Two parts split at ",", each read as its leading decimal number
    // (blanks before it skipped, the rest ignored, 0 when the part does not
    // start with one: no "inf", "nan" or hex). Any other number of parts
    // gives 0,0.
    static MapPoint parse(const QString &text);
    // The leading decimal number of a text as above.
    static double leadingNumber(const QString &text);
};
