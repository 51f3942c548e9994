#include "core/ZVDateConverter.h"

#include <QLocale>
#include <QTimeZone>

#include <unicode/datefmt.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/parsepos.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <iterator>
#include <memory>
#include <optional>

namespace
{

icu::UnicodeString toIcu(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
}

QString fromIcu(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

UDate toUDate(const QDateTime &date)
{
    return UDate(date.toMSecsSinceEpoch());
}

const icu::Locale &persianLocale()
{
    static const icu::Locale locale("fa_IR@calendar=persian");
    return locale;
}

// The device's locale as ICU knows it (the application's default QLocale).
icu::Locale deviceLocale()
{
    const QLocale locale;
    if (locale.language() == QLocale::C)
        return icu::Locale("en_US_POSIX");
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale icuLocale = icu::Locale::forLanguageTag(locale.bcp47Name().toStdString(), status);
    if (U_FAILURE(status) || icuLocale.isBogus())
        return icu::Locale(locale.name().toLatin1().constData());
    return icuLocale;
}

// The device's time zone, read anew at each use so that a change of the
// device's zone shows in the next text.
icu::TimeZone *deviceTimeZone()
{
    const QByteArray id = QTimeZone::systemTimeZoneId();
    if (!id.isEmpty()) {
        icu::TimeZone *zone = icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id.toStdString()));
        if (zone && *zone != icu::TimeZone::getUnknown())
            return zone;
        delete zone;
    }
    return icu::TimeZone::detectHostTimeZone();
}

QString formatDate(icu::DateFormat::EStyle style, const QDateTime &date)
{
    std::unique_ptr<icu::DateFormat> formatter(icu::DateFormat::createDateInstance(style, persianLocale()));
    if (!formatter)
        return QString();
    formatter->adoptTimeZone(deviceTimeZone());
    icu::UnicodeString out;
    formatter->format(toUDate(date), out);
    return fromIcu(out);
}

std::unique_ptr<icu::SimpleDateFormat> posixParser(const QString &format, icu::TimeZone *zone)
{
    UErrorCode status = U_ZERO_ERROR;
    auto parser = std::make_unique<icu::SimpleDateFormat>(toIcu(format), icu::Locale("en_US_POSIX"), status);
    if (U_FAILURE(status)) {
        delete zone;
        return nullptr;
    }
    parser->adoptTimeZone(zone);
    parser->setLenient(false);
    return parser;
}

// Reads text strictly; an invalid moment when the whole text does not match.
std::optional<UDate> parseWhole(icu::SimpleDateFormat &parser, const icu::UnicodeString &input)
{
    icu::ParsePosition position(0);
    const UDate moment = parser.parse(input, position);
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length())
        return std::nullopt;
    return moment;
}

// The wall-clock time that wall (read as UTC) names in the device's zone. A
// time that the zone skips (the hour lost when clocks go forward) becomes
// the first moment after the gap.
std::optional<UDate> wallTimeInDeviceZone(UDate wall)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar utc(icu::TimeZone::getGMT()->clone(), status);
    if (U_FAILURE(status))
        return std::nullopt;
    utc.setTime(wall, status);
    icu::GregorianCalendar local(deviceTimeZone(), status);
    if (U_FAILURE(status))
        return std::nullopt;
    local.clear();
    for (const UCalendarDateFields field :
        { UCAL_ERA, UCAL_YEAR, UCAL_MONTH, UCAL_DATE, UCAL_HOUR_OF_DAY, UCAL_MINUTE, UCAL_SECOND, UCAL_MILLISECOND })
        local.set(field, utc.get(field, status));
    local.setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    const UDate moment = local.getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    return moment;
}

} // namespace

QString ZVDateConverter::eraSuffix()
{
    static const char16_t codes[] = { 0x0647, 0x200D, 0x002E, 0x0634, 0x002E };
    return QString(reinterpret_cast<const QChar *>(codes), int(std::size(codes)));
}

QString ZVDateConverter::removeEraSuffix(const QString &text)
{
    QString result = text;
    const QString joined = eraSuffix();
    QString plain = joined;
    plain.remove(QChar(0x200D));
    result.remove(joined);
    result.remove(plain);
    return result;
}

QString ZVDateConverter::convertFromNSDatetoStringWitoutTime(const QDateTime &date) const
{
    if (!date.isValid())
        return QString();
    return removeEraSuffix(formatDate(icu::DateFormat::kShort, date));
}

QString ZVDateConverter::convertFromNSDatetoString(const QDateTime &date) const
{
    if (!date.isValid())
        return QString();
    const QString day = convertFromNSDatetoStringWitoutTime(date);

    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat timeFormat(icu::UnicodeString(u"HH:mm"), deviceLocale(), status);
    if (U_FAILURE(status))
        return day + QStringLiteral("   ");
    timeFormat.adoptTimeZone(deviceTimeZone());
    icu::UnicodeString time;
    timeFormat.format(toUDate(date), time);
    return day + QStringLiteral("   ") + fromIcu(time);
}

QDateTime ZVDateConverter::convertToNSDateFromString(const QString &text, const QString &format) const
{
    const auto parser = posixParser(format, deviceTimeZone());
    if (!parser)
        return QDateTime();
    const icu::UnicodeString input = toIcu(text);
    std::optional<UDate> moment = parseWhole(*parser, input);
    if (!moment) {
        // A strict reader refuses a wall-clock time that the device's zone
        // skips. Read the text as UTC, which skips nothing, and place that
        // wall-clock time in the device's zone just after the gap.
        const auto utcParser = posixParser(format, icu::TimeZone::getGMT()->clone());
        const std::optional<UDate> wall = utcParser ? parseWhole(*utcParser, input) : std::nullopt;
        if (wall)
            moment = wallTimeInDeviceZone(*wall);
    }
    if (!moment)
        return QDateTime();
    // A moment in UTC: a local-time QDateTime would move if the device's zone changed.
    return QDateTime::fromMSecsSinceEpoch(qint64(*moment), QTimeZone::utc());
}

QString ZVDateConverter::convertDatewithFormat(const QString &text, const QString &format) const
{
    const QDateTime moment = convertToNSDateFromString(text, format);
    if (!moment.isValid())
        return QStringLiteral("");
    return formatDate(icu::DateFormat::kLong, moment);
}
