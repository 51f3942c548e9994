#pragma once

#include <QColor>
#include <QString>

// Turns a colour text of the site's settings into a colour.
//
// The forms read (blanks around the text and inside the parentheses are
// ignored, letters in any case):
//   "#RGB"        each digit doubled: "#f80" is "#ff8800"
//   "#RRGGBB"     opaque
//   "#AARRGGBB"   alpha first, as the site's colour pickers write it
//   "rgb(r, g, b)"
//   "rgba(r, g, b, a)"
//                 r, g, b: integers 0-255 or percentages; a: a number from
//                 0 to 1 or a percentage. Components outside their range are
//                 clamped to it, as CSS does.
//   a colour name of the SVG/CSS list ("red", "white", "transparent", ...)
//
// Every other text ("NULL", the empty text, "#12345", "rgb(1,2)", unknown
// names) gives fallbackColor(), opaque black: one fixed colour, the same
// wherever a colour is read.
class ColorParser
{
public:
    static QColor colorFromText(const QString &text);
    static QColor fallbackColor();
    // Whether the text is one of the readable forms above.
    static bool canRead(const QString &text);
};
