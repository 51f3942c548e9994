#pragma once

#include <QDateTime>
#include <QString>

// Turns a moment into the text that readers see: a date of the Persian
// (Solar Hijri) calendar in the Persian locale, with or without the time of
// day. Formatting is done by ICU: locale "fa_IR", calendar "persian", in the
// device's time zone. The object holds no state.
//
// A moment that is not valid (a date that could not be read) gives an
// empty, null text.
class ZVDateConverter
{
public:
    // The short Persian date without any era suffix, three spaces, and the
    // time "HH:mm" written in the device's locale (its digits) and time zone.
    QString convertFromNSDatetoString(const QDateTime &date) const;
    // The short Persian date alone, without any era suffix.
    QString convertFromNSDatetoStringWitoutTime(const QDateTime &date) const;
    // The moment read from text with the date format (locale "en_US_POSIX",
    // the device's time zone), written as a long Persian date, era kept;
    // the empty text when text does not match the format.
    QString convertDatewithFormat(const QString &text, const QString &format) const;
    // The moment read from text with the date format (locale "en_US_POSIX",
    // the device's time zone), as a UTC QDateTime; an invalid QDateTime when
    // the whole text does not match the format.
    QDateTime convertToNSDateFromString(const QString &text, const QString &format) const;

    // The era suffix "ه‍.ش." (heh, zero width joiner, full stop, sheen, full stop).
    static QString eraSuffix();
    // text with every era suffix removed, with and without the joiner.
    static QString removeEraSuffix(const QString &text);
};
