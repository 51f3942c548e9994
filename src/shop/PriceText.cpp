#include "shop/PriceText.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

constexpr double Beyond = 1e15;

bool isDirectionMark(char16_t c)
{
    return c == 0x200E || c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// The text with Latin digits, "." for a decimal mark, "-" for a minus sign
// and "," for a group mark; direction marks left out.
QString normalised(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (isDirectionMark(u))
            continue;
        if (u >= 0x06F0 && u <= 0x06F9) // Persian digits
            out.append(QChar(u'0' + (u - 0x06F0)));
        else if (u >= 0x0660 && u <= 0x0669) // Arabic-Indic digits
            out.append(QChar(u'0' + (u - 0x0660)));
        else if (u == 0x066B) // Arabic decimal mark
            out.append(u'.');
        else if (u == 0x066C) // Arabic thousands mark
            out.append(u',');
        else if (u == 0x2212) // minus sign
            out.append(u'-');
        else
            out.append(c);
    }
    return out.trimmed();
}

// A text that is not a number, as it is shown: one line, cut short.
QString shownText(const QString &text)
{
    const QString line = text.simplified();
    if (line.size() <= PriceText::TextCharacters)
        return line;
    // Cut where a character ends, never inside one.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, line);
    finder.setPosition(PriceText::TextCharacters);
    if (!finder.isAtBoundary())
        finder.toPreviousBoundary();
    return line.left(std::max<qsizetype>(finder.position(), 0)) + QChar(0x2026);
}

// The shown whole number of an amount (rounded) or a day count (cut), or
// the text as it came.
QString shown(const QJsonValue &value, double (*whole)(double))
{
    double number = 0;
    if (value.isDouble()) {
        number = value.toDouble();
    } else if (value.isString()) {
        const std::optional<double> read = PriceText::numberIn(value.toString());
        if (!read)
            return shownText(value.toString());
        number = *read;
    } else {
        return QString();
    }
    if (!std::isfinite(number) || std::abs(number) >= Beyond)
        return QString();
    const QLocale persian(QLocale::Persian, QLocale::Iran);
    return persian.toString(qint64(whole(number)));
}

double rounded(double number)
{
    return std::round(number);
}

double cut(double number)
{
    return std::trunc(number);
}

} // namespace

QString PriceText::of(const QJsonValue &value)
{
    return shown(value, rounded);
}

QString PriceText::days(const QJsonValue &value)
{
    return shown(value, cut);
}

std::optional<double> PriceText::numberIn(const QString &text)
{
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(?:(?:[0-9]{1,3}(?:,[0-9]{3})+|[0-9]+)(?:\\.[0-9]*)?|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?$"));
    QString plain = normalised(text);
    const bool negative = plain.startsWith(u'-');
    const QStringView word = QStringView(plain).mid(plain.startsWith(u'-') || plain.startsWith(u'+') ? 1 : 0);
    const double infinity
        = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    if (word.compare(u"nan", Qt::CaseInsensitive) == 0)
        return std::numeric_limits<double>::quiet_NaN();
    if (word.compare(u"inf", Qt::CaseInsensitive) == 0 || word.compare(u"infinity", Qt::CaseInsensitive) == 0)
        return infinity;
    if (!number.match(plain).hasMatch())
        return std::nullopt;
    plain.remove(u',');
    bool ok = false;
    const double read = plain.toDouble(&ok);
    // A number beyond a double's range is still a number: too large to show.
    if (!ok)
        return infinity;
    return read;
}
