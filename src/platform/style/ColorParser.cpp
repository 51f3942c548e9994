/*
 * Turns CSS-like color text into a QColor: hex forms, rgb() and rgba() with plain numbers or
 * percentages, and lowercase color names. parse() trims the input and picks a reader by its first
 * characters. Each reader returns nullopt for anything it does not accept; colorFromText turns
 * that into opaque black and canRead into false.
 */
#include "platform/style/ColorParser.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace
{

std::optional<QColor> fromHex(const QString &text)
{
    // text starts with '#'.
    const QStringView digits = QStringView(text).mid(1);
    for (QChar c : digits) {
        // Any character that is not a hex digit, such as a sign or a space, makes the text
        // unreadable.
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return std::nullopt;
    }
    bool ok = false;
    const uint value = digits.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    switch (digits.size()) {
    case 3: {
        // Each digit is repeated to make a byte: #f80 gives 15*17 = 255, 8*17 = 136 and 0.
        const int r = int((value >> 8) & 0xf), g = int((value >> 4) & 0xf), b = int(value & 0xf);
        return QColor(r * 17, g * 17, b * 17);
    }
    case 6:
        return QColor(int((value >> 16) & 0xff), int((value >> 8) & 0xff), int(value & 0xff));
    case 8:
        // Eight digits are read with alpha first, then red, green and blue: #80ff0000 is red with
        // alpha 128.
        return QColor(
            int((value >> 16) & 0xff), int((value >> 8) & 0xff), int(value & 0xff), int((value >> 24) & 0xff));
    default:
        return std::nullopt;
    }
}

// One component: a plain number, or a percentage of `full`.
std::optional<double> component(QString part, double full)
{
    part = part.trimmed();
    bool percent = false;
    if (part.endsWith(u'%')) {
        percent = true;
        part.chop(1);
        part = part.trimmed();
    }
    // Accepts forms such as 12, -3.5, 4. and .5, but no exponent.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    if (!number.match(part).hasMatch())
        return std::nullopt;
    bool ok = false;
    double v = part.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    if (percent)
        v = v * full / 100.0;
    // Clamped to the range 0 to full: 300 becomes 255, and 50% of 255 is 127.5.
    return std::clamp(v, 0.0, full);
}

std::optional<QColor> fromFunction(const QString &lower)
{
    static const QRegularExpression form(QStringLiteral("^(rgba?)\\s*\\((.*)\\)$"));
    const auto match = form.match(lower);
    if (!match.hasMatch())
        return std::nullopt;
    const bool withAlpha = match.captured(1) == QLatin1String("rgba");
    // The text is split on commas only, so space-separated arguments do not give the required
    // count.
    const QStringList parts = match.captured(2).split(u',');
    if (parts.size() != (withAlpha ? 4 : 3))
        return std::nullopt;
    int rgb[3];
    for (int i = 0; i < 3; ++i) {
        const auto v = component(parts[i], 255.0);
        if (!v)
            return std::nullopt;
        // qRound turns 127.5 into 128.
        rgb[i] = qRound(*v);
    }
    double alpha = 1.0;
    if (withAlpha) {
        const auto a = component(parts[3], 1.0);
        if (!a)
            return std::nullopt;
        alpha = *a;
    }
    QColor color(rgb[0], rgb[1], rgb[2]);
    color.setAlphaF(float(alpha));
    return color;
}

std::optional<QColor> fromName(const QString &lower)
{
    for (QChar c : lower) {
        // Only the letters a to z pass, which keeps out any other form QColor might accept by
        // name.
        if (c < u'a' || c > u'z')
            return std::nullopt;
    }
    if (!QColor::isValidColorName(lower))
        return std::nullopt;
    return QColor::fromString(lower);
}

std::optional<QColor> parse(const QString &input)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (text.startsWith(u'#'))
        return fromHex(text);
    const QString lower = text.toLower();
    if (lower.startsWith(QLatin1String("rgb")))
        return fromFunction(lower);
    return fromName(lower);
}

} // namespace

QColor ColorParser::colorFromText(const QString &text)
{
    // Unreadable text gives the fallback, so callers that need to tell failure apart use canRead.
    return parse(text).value_or(fallbackColor());
}

QColor ColorParser::fallbackColor()
{
    return QColor(0, 0, 0);
}

bool ColorParser::canRead(const QString &text)
{
    return parse(text).has_value();
}
