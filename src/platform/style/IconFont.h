#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// The icon font "FontAwesome" (version 4.7) and its table from icon
// identifiers ("fa-play", "fa-share-alt", ...) to glyphs. The table is made
// at build time from the font's stylesheet. An identifier missing from the
// table gives the first glyph of the table.
class IconFont
{
public:
    // The glyph of the identifier, as a one-character text.
    static QString glyph(const QString &identifier);
    // The code point of the identifier's glyph.
    static char32_t codePoint(const QString &identifier);
    static bool contains(const QString &identifier);
    // Number of identifiers in the table.
    static int count();
    // Every identifier, in the order of the table.
    static QStringList identifiers();

    // The family name of the icon font ("FontAwesome"). The font file is
    // registered with the application's font database on first use.
    static QString family();
    // The icon font at the given size in points.
    static QFont font(qreal pointSize);
    // Whether the font file could be registered.
    static bool isLoaded();
};
