/*
 * Maps icon identifiers to code points through a hash built from kIcons on the first lookup, and
 * registers the icon font file with the application's font database on the first call to family(),
 * font() or isLoaded(). Both lazy values are function-local statics, so each is built once, by the
 * language's rule for local statics. Lookups never touch the font file, so an identifier can be
 * resolved before the font is registered.
 */
#include "platform/style/IconFont.h"

#include "platform/system/AppResources.h"

#include <QFontDatabase>
#include <QHash>
#include <QStringList>

#include <iterator>

namespace
{

struct IconEntry {
    const char *name;
    char32_t code;
};

// Generated from FontAwesome's stylesheet at build time.
constexpr IconEntry kIcons[] = {
#include "IconFontTable.inc"
};

constexpr char kFamily[] = "FontAwesome";

const QHash<QString, char32_t> &table()
{
    static const QHash<QString, char32_t> hash = [] {
        QHash<QString, char32_t> h;
        // QHash::insert replaces an existing key, so a name listed twice keeps its later code,
        // while count() and identifiers() still count both entries.
        h.reserve(int(std::size(kIcons)));
        for (const IconEntry &entry : kIcons)
            h.insert(QString::fromLatin1(entry.name), entry.code);
        return h;
    }();
    return hash;
}

struct LoadedFont {
    bool loaded = false;
    QString family = QString::fromLatin1(kFamily);
};

const LoadedFont &loadedFont()
{
    static const LoadedFont font = [] {
        LoadedFont f;
        // The font file sits in the static library's resources, which must be registered before
        // addApplicationFont can open it.
        AppResources::init();
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/fontawesome-webfont.ttf"));
        // An id of -1 means the file was not registered: loaded stays false and the default family
        // name is kept.
        if (id >= 0) {
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            f.loaded = !families.isEmpty();
            // A file that declares the expected family, or declares none (loaded stays false),
            // keeps the default name; a file declaring only other families gives its first one, so
            // font() finds the face.
            if (families.contains(f.family) || families.isEmpty())
                return f;
            f.family = families.constFirst();
        }
        return f;
    }();
    return font;
}

} // namespace

char32_t IconFont::codePoint(const QString &identifier)
{
    const auto &hash = table();
    const auto it = hash.constFind(identifier);
    // An unknown identifier falls back to the table's first entry instead of failing.
    return it != hash.constEnd() ? it.value() : kIcons[0].code;
}

QString IconFont::glyph(const QString &identifier)
{
    const char32_t code = codePoint(identifier);
    // A code point above U+FFFF becomes a surrogate pair, so the text can be two UTF-16 units
    // long.
    return QString::fromUcs4(&code, 1);
}

bool IconFont::contains(const QString &identifier)
{
    return table().contains(identifier);
}

int IconFont::count()
{
    return int(std::size(kIcons));
}

QStringList IconFont::identifiers()
{
    QStringList names;
    names.reserve(count());
    for (const IconEntry &entry : kIcons)
        names.append(QString::fromLatin1(entry.name));
    return names;
}

QString IconFont::family()
{
    return loadedFont().family;
}

QFont IconFont::font(qreal pointSize)
{
    QFont f(family());
    f.setPointSizeF(pointSize);
    return f;
}

bool IconFont::isLoaded()
{
    return loadedFont().loaded;
}
