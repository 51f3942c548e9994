#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The font families that the site's settings can name, bundled with the
// application (derived at build time from free Persian faces and named as the
// settings name them). Widgets find a family once registerFamily() (or
// registerAll()) has added its face to the application's font database, so
// a start adds only the face its settings name; web pages find them through
// the script of
// webFontScript(), which a web view injects before a page is created.
// Main thread only.
class BundledFonts
{
public:
    // Adds the face of that family to the application's font database; once
    // per face and process, nothing for a family that is not bundled. Needs a
    // QGuiApplication.
    static void registerFamily(const QString &family);
    // The same for every bundled face.
    static void registerAll();

    static QStringList families();
    // The face's font file, empty for a family that is not bundled.
    static QByteArray fontData(const QString &family);

    // JavaScript that makes each bundled family named in html (as text
    // anywhere in it) or in alsoFamilies (the view's default families)
    // available to the page's style sheets; empty when they name none. The
    // page text itself stays as it is.
    static QString webFontScript(const QString &html, const QStringList &alsoFamilies = {});
};
