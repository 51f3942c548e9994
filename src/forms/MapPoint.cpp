/*
 * Writes and reads a map point as comma-separated text. text() formats each coordinate through
 * fixed6, and parse() splits at the comma and reads each part with leadingNumber, so neither
 * depends on the locale.
 */
#include "forms/MapPoint.h"

#include <QStringList>

#include <array>
#include <charconv>
#include <cmath>

namespace
{

QString fixed6(double value)
{
    // Room for the widest fixed form of any finite double: some 309 integer digits plus the sign,
    // the point and six decimals.
    std::array<char, 400> buffer {};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 6);
    if (result.ec != std::errc())
        return QStringLiteral("0.000000");
    return QString::fromLatin1(buffer.data(), int(result.ptr - buffer.data()));
}

} // namespace

QString MapPoint::text() const
{
    return fixed6(lat) + u',' + fixed6(lang);
}

double MapPoint::leadingNumber(const QString &text)
{
    const QByteArray bytes = text.toLatin1();
    const char *p = bytes.constData();
    const char *end = p + bytes.size();
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f'))
        ++p;
    bool negative = false;
    // The sign is taken by hand because from_chars accepts no leading '+'; so "-12.5x" gives
    // -12.5, "-.5" gives -0.5 and "--1" gives 0.
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    const bool digitFirst = p < end && *p >= '0' && *p <= '9';
    const bool pointFirst = p + 1 < end && *p == '.' && p[1] >= '0' && p[1] <= '9';
    if (!digitFirst && !pointFirst)
        return 0;
    double value = 0;
    const auto result = std::from_chars(p, end, value, std::chars_format::general);
    if (result.ec != std::errc() || !std::isfinite(value))
        return 0;
    return negative ? -value : value;
}

MapPoint MapPoint::parse(const QString &text)
{
    const QStringList parts = text.split(u',');
    if (parts.size() != 2)
        return {};
    return MapPoint { leadingNumber(parts.at(0)), leadingNumber(parts.at(1)) };
}
