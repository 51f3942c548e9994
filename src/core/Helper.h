#pragma once

#include <QColor>
#include <QFont>
#include <QJsonValue>
#include <QString>
#include <QVariantMap>

class BarButtonItem;
class QObject;
class QWidget;

// Class operations for views and texts shared by every screen.
class Helper
{
public:
    // Styles a bar button as an icon: the title becomes iconGlyph(icon); the
    // normal state's text is the icon font at size points in colour, the
    // selected state's the icon font at size - 1 in colour.
    static void setBarButtonStyle(BarButtonItem *button, const QString &icon, int size, const QColor &color);
    // The glyph a bar button shows for an icon identifier: the icon font's
    // glyph (an unknown identifier gives the font's first glyph), or nothing
    // for no icon at all: an empty or blank identifier, or "NULL" (what a
    // missing setting reads as).
    static QString iconGlyph(const QString &icon);

    // Shows a toast at once: text in textFont and textColor over bgColor,
    // gravity 48, for 3.5 s when longShow, 2.0 s otherwise. Every call shows
    // a new toast; nothing cancels the ones shown before. The toast stands
    // over over's window, or without it over the active window.
    static void showToast(const QString &text, const QColor &textColor, const QFont &textFont, const QColor &bgColor,
        bool longShow, QWidget *over = nullptr);

    // Makes a view round at its ends: a corner radius of half the view's
    // current height, the view clipped to the rounded shape (also after
    // later resizes, with the same radius). The radius is kept in the view's
    // property "cornerRadius".
    static void View2Circlue(QWidget *view);

    // The MD5 digest of the text's UTF-8 bytes as 32 lower-case hexadecimal
    // digits. The text is taken as a NUL-terminated string: a text holding
    // U+0000 is digested only up to it.
    static QString md5(const QString &text);

    // The Persian date and time of a Unix time (seconds since 1970-01-01
    // 00:00 UTC), as ZVDateConverter::convertFromNSDatetoString writes it.
    static QString getPersianTime(qint64 seconds);

    // Whether dictionary is an object holding a non-null array under key.
    static bool checkArrKeyExist(const QJsonValue &dictionary, const QString &key);

    // The properties declared by the object's own class (not those of its
    // base classes), by name, with their current values; properties without
    // a value are left out.
    static QVariantMap dictionaryWithPropertiesOfObject(const QObject *object);
};
