/*
 * Checks ZVDateConverter in both directions: moments to Solar Hijri text in Persian digits, and
 * text in a given format back to moments. Each test sets the process time zone through setZone (TZ
 * plus tzset) and often the default QLocale. cleanup puts back the TZ that initTestCase saved and
 * resets the locale to C, so rows do not leak settings into one another. Moments are written as
 * ISO text and made UTC by utc(), so the expected results do not depend on the machine's zone.
 * Other tests cover removing the era suffix, null results for invalid moments, strict parsing and
 * wall-clock times inside clock changes.
 */
#include "core/ZVDateConverter.h"

#include <QLocale>
#include <QTimeZone>
#include <QtTest>

#include <ctime>

// Dates are checked against the Solar Hijri calendar of ICU (the 33-year
// arithmetic rule), in the device's time zone and locale, which each test
// sets through TZ and the default QLocale.
class TestDateConverter : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void dateWithoutTime_data();
    void dateWithoutTime();
    void dateAndTime_data();
    void dateAndTime();
    void eraSuffixRemoved_data();
    void eraSuffixRemoved();
    void invalidMomentGivesNothing();
    void readWithFormat_data();
    void readWithFormat();
    void readAcrossClockChanges_data();
    void readAcrossClockChanges();
    void longDateWithFormat();

private:
    static void setZone(const QByteArray &zone);
    static QDateTime utc(const QString &iso);
    QByteArray m_savedZone;
};

// tzset() makes the C library reread TZ. Without it, the new zone may not take effect for
// local-time conversions.
void TestDateConverter::setZone(const QByteArray &zone)
{
    qputenv("TZ", zone);
    tzset();
}

// An ISO string without an offset is read as local time. setTimeZone keeps the wall-clock fields
// and reinterprets them as UTC, so "1970-01-01T00:00:00" becomes epoch 0 whatever TZ is.
QDateTime TestDateConverter::utc(const QString &iso)
{
    QDateTime moment = QDateTime::fromString(iso, Qt::ISODate);
    moment.setTimeZone(QTimeZone::utc());
    return moment;
}

void TestDateConverter::initTestCase()
{
    // A null result means TZ was unset, which cleanup tells apart from TZ being set to an empty
    // value.
    m_savedZone = qgetenv("TZ");
}

void TestDateConverter::cleanup()
{
    if (m_savedZone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", m_savedZone);
    tzset();
    // Undoes the QLocale::setDefault calls that some tests make.
    QLocale::setDefault(QLocale::c());
}

void TestDateConverter::dateWithoutTime_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("momentUtc");
    QTest::addColumn<QString>("expected");

    QTest::newRow("unix epoch, UTC") << QByteArray("UTC") << "1970-01-01T00:00:00" << u"۱۳۴۸/۱۰/۱۱"_qs;
    // 22:00 UTC is still the earlier day, Jalali day 10. In Tehran, 22:00 plus 3:30 is 01:30 on
    // the next day, so the next row gives day 11.
    QTest::newRow("before epoch, UTC") << QByteArray("UTC") << "1969-12-31T22:00:00" << u"۱۳۴۸/۱۰/۱۰"_qs;
    QTest::newRow("before epoch, next day in Tehran")
        << QByteArray("Asia/Tehran") << "1969-12-31T22:00:00" << u"۱۳۴۸/۱۰/۱۱"_qs;
    QTest::newRow("last day of 1402") << QByteArray("UTC") << "2024-03-19T12:00:00" << u"۱۴۰۲/۱۲/۲۹"_qs;
    QTest::newRow("Nowruz 1403") << QByteArray("UTC") << "2024-03-20T12:00:00" << u"۱۴۰۳/۱/۱"_qs;
    // 1403 is a leap year: Esfand has 30 days.
    QTest::newRow("leap day 1403/12/30, Tehran noon")
        << QByteArray("Asia/Tehran") << "2025-03-20T08:30:00" << u"۱۴۰۳/۱۲/۳۰"_qs;
    // 21:00 UTC plus 3:30 is 00:30 local, the first minute past midnight into Nowruz. The next row
    // shows the same moment in UTC still on the leap day, 30.
    QTest::newRow("Nowruz 1404 at 00:30 Tehran")
        << QByteArray("Asia/Tehran") << "2025-03-20T21:00:00" << u"۱۴۰۴/۱/۱"_qs;
    QTest::newRow("same moment, still 1403 in UTC") << QByteArray("UTC") << "2025-03-20T21:00:00" << u"۱۴۰۳/۱۲/۳۰"_qs;
    // 20:30 plus 3:30 lands exactly on the next midnight.
    QTest::newRow("20:30 UTC is the next day in Tehran")
        << QByteArray("Asia/Tehran") << "2024-01-15T20:30:00" << u"۱۴۰۲/۱۰/۲۶"_qs;
    // After 2058 the arithmetic rule and other Jalali rules part: 1436 is
    // leap, 1437 is not.
    QTest::newRow("2058-03-20 is 1436/12/30") << QByteArray("Asia/Tehran") << "2058-03-20T08:00:00" << u"۱۴۳۶/۱۲/۳۰"_qs;
    QTest::newRow("2058-03-21 is Nowruz 1437") << QByteArray("Asia/Tehran") << "2058-03-21T08:00:00" << u"۱۴۳۷/۱/۱"_qs;
    // 1437 is not leap, so its Esfand ends on day 29. The rows after it check the later leap years
    // 1441, 1469 and 1474, each ending on day 30.
    QTest::newRow("2059-03-20 is 1437/12/29") << QByteArray("Asia/Tehran") << "2059-03-20T08:00:00" << u"۱۴۳۷/۱۲/۲۹"_qs;
    QTest::newRow("2063-03-20 is 1441/12/30") << QByteArray("Asia/Tehran") << "2063-03-20T08:00:00" << u"۱۴۴۱/۱۲/۳۰"_qs;
    QTest::newRow("2091-03-20 is 1469/12/30") << QByteArray("Asia/Tehran") << "2091-03-20T08:00:00" << u"۱۴۶۹/۱۲/۳۰"_qs;
    QTest::newRow("2096-03-19 is 1474/12/30") << QByteArray("Asia/Tehran") << "2096-03-19T08:00:00" << u"۱۴۷۴/۱۲/۳۰"_qs;
    QTest::newRow("2096-03-20 is Nowruz 1475") << QByteArray("Asia/Tehran") << "2096-03-20T08:00:00" << u"۱۴۷۵/۱/۱"_qs;
}

void TestDateConverter::dateWithoutTime()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, momentUtc);
    QFETCH(QString, expected);
    setZone(zone);
    // The date is Persian whatever the device's own locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString text = ZVDateConverter().convertFromNSDatetoStringWitoutTime(utc(momentUtc));
    QCOMPARE(text, expected);
    QVERIFY(!text.contains(ZVDateConverter::eraSuffix()));
}

void TestDateConverter::dateAndTime_data()
{
    // The date part is always in Persian digits. The time part follows the default locale: Latin
    // digits for English and C, Persian digits for Persian. The date and the time are separated by
    // three spaces.
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("momentUtc");
    QTest::addColumn<QString>("expected");

    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale persian(QLocale::Persian, QLocale::Iran);
    QTest::newRow("epoch, UTC, English device")
        << QByteArray("UTC") << english << "1970-01-01T00:00:00" << u"۱۳۴۸/۱۰/۱۱   00:00"_qs;
    QTest::newRow("epoch, UTC, Persian device")
        << QByteArray("UTC") << persian << "1970-01-01T00:00:00" << u"۱۳۴۸/۱۰/۱۱   ۰۰:۰۰"_qs;
    QTest::newRow("epoch, UTC, C locale")
        << QByteArray("UTC") << QLocale::c() << "1970-01-01T00:00:00" << u"۱۳۴۸/۱۰/۱۱   00:00"_qs;
    // Epoch 00:00 UTC plus 3:30 in Tehran gives 03:30.
    QTest::newRow("epoch, Tehran, English device")
        << QByteArray("Asia/Tehran") << english << "1970-01-01T00:00:00" << u"۱۳۴۸/۱۰/۱۱   03:30"_qs;
    QTest::newRow("20:30 UTC in Tehran") << QByteArray("Asia/Tehran") << english << "2024-01-15T20:30:00"
                                         << u"۱۴۰۲/۱۰/۲۶   00:00"_qs;
    // English still gives a 24-hour clock: 18:30, with no AM/PM marker.
    QTest::newRow("afternoon, 24-hour clock")
        << QByteArray("UTC") << english << "2024-01-15T18:30:00" << u"۱۴۰۲/۱۰/۲۵   18:30"_qs;
    QTest::newRow("afternoon, Persian digits")
        << QByteArray("UTC") << persian << "2024-01-15T18:05:00" << u"۱۴۰۲/۱۰/۲۵   ۱۸:۰۵"_qs;
}

void TestDateConverter::dateAndTime()
{
    QFETCH(QByteArray, zone);
    QFETCH(QLocale, locale);
    QFETCH(QString, momentUtc);
    QFETCH(QString, expected);
    setZone(zone);
    QLocale::setDefault(locale);
    QCOMPARE(ZVDateConverter().convertFromNSDatetoString(utc(momentUtc)), expected);
}

void TestDateConverter::eraSuffixRemoved_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // The joined form puts U+200D, a zero-width joiner, after the first letter. Both forms must be
    // removed.
    const QString joined = QString::fromUtf16(u"\u0647\u200D.\u0634.");
    const QString plain = QString::fromUtf16(u"\u0647.\u0634.");
    QTest::newRow("joined form") << u"۱۴۰۳/۱/۱ "_qs + joined << u"۱۴۰۳/۱/۱ "_qs;
    QTest::newRow("form without joiner") << u"۱۴۰۳/۱/۱ "_qs + plain << u"۱۴۰۳/۱/۱ "_qs;
    // Each occurrence of either form is removed in any position, while the spaces around them
    // stay.
    QTest::newRow("every occurrence") << joined + u" ۱۴۰۳/۱/۱ "_qs + plain + joined << u" ۱۴۰۳/۱/۱ "_qs;
    QTest::newRow("no suffix") << u"۱۴۰۳/۱/۱"_qs << u"۱۴۰۳/۱/۱"_qs;
    QTest::newRow("heh alone stays") << u"۱۴۰۳ \u0647"_qs << u"۱۴۰۳ \u0647"_qs;
}

void TestDateConverter::eraSuffixRemoved()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(ZVDateConverter::removeEraSuffix(text), expected);
    const QString suffix = ZVDateConverter::eraSuffix();
    // eraSuffix() is the joined form: 5 code units, with the joiner at index 1.
    QCOMPARE(suffix.size(), 5);
    QCOMPARE(suffix.at(1).unicode(), char16_t(0x200D));
}

void TestDateConverter::invalidMomentGivesNothing()
{
    const ZVDateConverter converter;
    // An invalid QDateTime gives a null QString, which is stricter than an empty one.
    QVERIFY(converter.convertFromNSDatetoString(QDateTime()).isNull());
    QVERIFY(converter.convertFromNSDatetoStringWitoutTime(QDateTime()).isNull());
}

void TestDateConverter::readWithFormat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("format");
    // The rows with an empty expectedUtc show that the whole text must match the format. A missing
    // time, trailing text, month 13 or empty input each give an invalid moment.
    QTest::addColumn<QString>("expectedUtc"); // empty: no moment

    const QString site = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    QTest::newRow("site date") << "2024-01-15 18:30:00" << site << "2024-01-15T18:30:00";
    QTest::newRow("date only format") << "2024-01-15"
                                      << "yyyy-MM-dd"
                                      << "2024-01-15T00:00:00";
    QTest::newRow("missing time") << "2024-01-15" << site << "";
    QTest::newRow("trailing text") << "2024-01-15 18:30:00 x" << site << "";
    QTest::newRow("month 13") << "2024-13-15 18:30:00" << site << "";
    QTest::newRow("empty") << "" << site << "";
}

void TestDateConverter::readWithFormat()
{
    QFETCH(QString, text);
    QFETCH(QString, format);
    QFETCH(QString, expectedUtc);
    // Parsed in UTC first, so the result can be compared with utc(expectedUtc) directly.
    setZone("UTC");
    const QDateTime moment = ZVDateConverter().convertToNSDateFromString(text, format);
    if (expectedUtc.isEmpty()) {
        QVERIFY(!moment.isValid());
        return;
    }
    QVERIFY(moment.isValid());
    QCOMPARE(moment.toMSecsSinceEpoch(), utc(expectedUtc).toMSecsSinceEpoch());

    // The same text read in Tehran is 3.5 hours earlier.
    setZone("Asia/Tehran");
    const QDateTime tehran = ZVDateConverter().convertToNSDateFromString(text, format);
    // Tehran is 3:30 ahead of UTC here, so the same wall clock falls 3*3600+1800 = 12600 seconds
    // earlier, and secsTo(moment) is +12600.
    QCOMPARE(tehran.secsTo(moment), 3 * 3600 + 1800);
}

// Wall-clock times around a zone's clock changes. A time inside the hour
// skipped in spring is read as the moment just after the gap.
void TestDateConverter::readAcrossClockChanges_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expectedUtc");

    // Berlin is UTC+1 in winter and UTC+2 in summer. 01:59:59 local is 00:59:59 UTC. Every time
    // from 02:00 to 03:00 maps to 01:00 UTC, which is 03:00 local after the gap. The repeated
    // 02:30 in autumn takes the later, +1 reading: 01:30 UTC.
    const QByteArray berlin("Europe/Berlin");
    QTest::newRow("Berlin, before the spring gap") << berlin << "2024-03-31 01:59:59"
                                                   << "2024-03-31T00:59:59";
    QTest::newRow("Berlin, gap starts") << berlin << "2024-03-31 02:00:00"
                                        << "2024-03-31T01:00:00";
    QTest::newRow("Berlin, inside the gap") << berlin << "2024-03-31 02:30:00"
                                            << "2024-03-31T01:00:00";
    QTest::newRow("Berlin, last second of the gap") << berlin << "2024-03-31 02:59:59"
                                                    << "2024-03-31T01:00:00";
    QTest::newRow("Berlin, after the gap") << berlin << "2024-03-31 03:00:00"
                                           << "2024-03-31T01:00:00";
    QTest::newRow("Berlin, summer") << berlin << "2024-07-01 12:00:00"
                                    << "2024-07-01T10:00:00";
    QTest::newRow("Berlin, hour repeated in autumn (later one)") << berlin << "2024-10-27 02:30:00"
                                                                 << "2024-10-27T01:30:00";
    // Midnight to 01:00 was skipped. 00:30 is read as 01:00 local at +4:30, which is 20:30 UTC on
    // the previous day.
    QTest::newRow("Tehran, midnight skipped in 2022") << QByteArray("Asia/Tehran") << "2022-03-22 00:30:00"
                                                      << "2022-03-21T20:30:00";
    // Fields out of range stay invalid instead of being shifted the way a time inside a gap is.
    QTest::newRow("Berlin, month 13 stays unread") << berlin << "2024-13-31 02:30:00"
                                                   << "";
    QTest::newRow("Berlin, hour 25 stays unread") << berlin << "2024-03-31 25:30:00"
                                                  << "";
}

void TestDateConverter::readAcrossClockChanges()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, text);
    QFETCH(QString, expectedUtc);
    setZone(zone);
    const ZVDateConverter converter;
    const QDateTime moment = converter.convertToNSDateFromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (expectedUtc.isEmpty()) {
        QVERIFY(!moment.isValid());
        return;
    }
    QCOMPARE(moment.toString(Qt::ISODate), utc(expectedUtc).toString(Qt::ISODate));
    // A moment read from inside a gap can still be formatted back into non-empty text.
    QVERIFY(!converter.convertFromNSDatetoString(moment).isEmpty());
}

void TestDateConverter::longDateWithFormat()
{
    setZone("UTC");
    const ZVDateConverter converter;
    // The long form is day, month name and year. 18:30 UTC on that day is Jalali 25 Dey 1402.
    QCOMPARE(
        converter.convertDatewithFormat(QStringLiteral("2024-01-15 18:30:00"), QStringLiteral("yyyy-MM-dd HH:mm:ss")),
        u"۲۵ دی ۱۴۰۲"_qs);
    // Text that does not match its format gives an empty but non-null string, unlike the null
    // result for an invalid moment.
    const QString none = converter.convertDatewithFormat(QStringLiteral("15/01/2024"), QStringLiteral("yyyy-MM-dd"));
    QVERIFY(none.isEmpty());
    QVERIFY(!none.isNull());
}

// Builds main() on a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestDateConverter)
#include "tst_dateconverter.moc"
