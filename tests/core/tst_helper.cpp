/*
 * Tests the Helper functions: MD5 hex digests, Persian-calendar date and time text, icon-font bar
 * button styling, a rounded mask on a widget that follows resizes, a check for an array under a
 * key, maps built from QObject meta-properties, and toasts shown one at a time. Base and Record
 * supply the meta-properties for the property-map case. persianTime changes the TZ variable and
 * the default QLocale, both shared by the whole process, and puts them back at its end.
 */
#include "support/ToastRecorder.h"

#include "core/Helper.h"
#include "platform/navigation/BarButtonItem.h"
#include "platform/style/IconFont.h"
#include "platform/widgets/ToastView.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QWidget>
#include <QtTest>

#include <ctime>

namespace
{

// Its "inherited" property is not expected in Record's property map.
class Base : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString inherited READ inherited CONSTANT)
public:
    QString inherited() const { return QStringLiteral("base"); }
};

// Of its four properties, only "count" and "title" appear in the map. "owner" returns null and
// "extra" an invalid QVariant.
class Record : public Base
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(int count READ count CONSTANT)
    Q_PROPERTY(QObject *owner READ owner CONSTANT)
    Q_PROPERTY(QVariant extra READ extra CONSTANT)
public:
    QString title() const { return QStringLiteral("عنوان"); }
    int count() const { return 3; }
    QObject *owner() const { return nullptr; }
    QVariant extra() const { return QVariant(); }
};

} // namespace

// Slots are declared here and defined below, each with its _data table where it has one.
class TestHelper : public QObject
{
    Q_OBJECT
private slots:
    void md5_data();
    void md5();
    void persianTime();
    void barButtonStyle_data();
    void barButtonStyle();
    void roundView();
    void checkArrKeyExist_data();
    void checkArrKeyExist();
    void propertiesOfObject();
    void toast_data();
    void toast();
    void toastsAreNotCancelled();
};

void TestHelper::md5_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // A null QString hashes the same as empty text.
    QTest::newRow("empty text") << QString() << "d41d8cd98f00b204e9800998ecf8427e";
    QTest::newRow("abc") << "abc"
                         << "900150983cd24fb0d6963f7d28e17f72";
    QTest::newRow("sentence") << "The quick brown fox jumps over the lazy dog"
                              << "9e107d9d372bb6826bd81d3542a419d6";
    // Hashing stops at the first U+0000, so "a\0b" gets the digest of "a".
    QTest::newRow("stops at U+0000") << QString::fromUtf16(u"a\0b", 3) << "0cc175b9c0f1b6a831c399e269772661";
    // Persian text is hashed as its UTF-8 bytes.
    QTest::newRow("Persian, UTF-8 bytes") << u"سلام"_qs << "78903c575b0dda53c4a7644a2dd36d0e";
    QTest::newRow("e-mail address") << "user@example.com"
                                    << "b58996c504c5638798eb6b511e6f49af";
}

void TestHelper::md5()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const QString digest = Helper::md5(text);
    QCOMPARE(digest, expected);
    // Every digest must be 32 lower-case hex digits.
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{32}$"));
    QVERIFY(hex.match(digest).hasMatch());
}

void TestHelper::persianTime()
{
    // The old TZ is saved, then TZ is set to UTC and tzset makes the C time functions read it.
    const QByteArray savedZone = qgetenv("TZ");
    qputenv("TZ", "UTC");
    tzset();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Epoch second 0 in UTC. Under an English locale the date still uses Persian digits but the
    // time uses Latin ones; three spaces separate date and time.
    QCOMPARE(Helper::getPersianTime(0), u"۱۳۴۸/۱۰/۱۱   00:00"_qs);
    QLocale::setDefault(QLocale(QLocale::Persian, QLocale::Iran));
    // Under a Persian default locale the time digits turn Persian as well.
    QCOMPARE(Helper::getPersianTime(0), u"۱۳۴۸/۱۰/۱۱   ۰۰:۰۰"_qs);
    // Nowruz 1404 at 00:00 Tehran time.
    qputenv("TZ", "Asia/Tehran");
    tzset();
    // Month and day have no leading zero: "1/1" here, against "10/11" above.
    QCOMPARE(Helper::getPersianTime(1742502600), u"۱۴۰۴/۱/۱   ۰۰:۰۰"_qs);

    // Restores the locale, and TZ. A null saved value means TZ was unset before, so it is unset
    // again rather than set to empty.
    QLocale::setDefault(QLocale::c());
    if (savedZone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", savedZone);
    tzset();
}

void TestHelper::barButtonStyle_data()
{
    QTest::addColumn<QString>("icon");
    QTest::addColumn<int>("size");
    QTest::addColumn<uint>("glyph");
    // Each row gives the icon name, the point size and the expected glyph code, with 0 meaning no
    // glyph.
    QTest::newRow("share at 24") << "fa-share-alt" << 24 << 0xf1e0u;
    QTest::newRow("menu at 17") << "fa-bars" << 17 << 0xf0c9u;
    // An unknown name falls back to the same fixed glyph code.
    QTest::newRow("unknown gives the first glyph") << "fa-no-such-icon" << 24 << 0xf000u;
    // No icon at all (a missing setting reads "NULL"): the button shows
    // nothing, not the font's first glyph. 0 stands for no glyph.
    QTest::newRow("empty draws nothing") << "" << 24 << 0u;
    // The blank rows expect no glyph, and " NULL " is treated like "NULL".
    QTest::newRow("blank draws nothing") << "  " << 24 << 0u;
    QTest::newRow("NULL draws nothing") << "NULL" << 24 << 0u;
    QTest::newRow("NULL with blanks draws nothing") << " NULL " << 24 << 0u;
}

void TestHelper::barButtonStyle()
{
    QFETCH(QString, icon);
    QFETCH(int, size);
    QFETCH(uint, glyph);
    // The item starts titled "old", so the test sees styling replace the title, or clear it when
    // there is no glyph.
    BarButtonItem item(QStringLiteral("old"));
    const QColor colour(0x12, 0x34, 0x56);
    Helper::setBarButtonStyle(&item, icon, size, colour);

    // The expected title is the single character of the glyph code, or empty text for 0.
    const char32_t code = glyph;
    QCOMPARE(item.title(), glyph == 0 ? QString() : QString::fromUcs4(&code, 1));
    const TextAttributes normal = item.titleTextAttributes(BarButtonItem::State::Normal);
    const TextAttributes selected = item.titleTextAttributes(BarButtonItem::State::Selected);
    QVERIFY(normal.font && selected.font);
    QCOMPARE(normal.font->family(), QStringLiteral("FontAwesome"));
    QCOMPARE(selected.font->family(), QStringLiteral("FontAwesome"));
    QCOMPARE(normal.font->pointSizeF(), qreal(size));
    // The selected state uses a font one point smaller than the normal state; the normal state
    // uses the size asked for.
    QCOMPARE(selected.font->pointSizeF(), qreal(size - 1));
    QVERIFY(normal.color && selected.color);
    QCOMPARE(*normal.color, colour);
    QCOMPARE(*selected.color, colour);
}

void TestHelper::roundView()
{
    QWidget view;
    // A 60×40 view: half the height gives a radius of 20, so the mask is a pill shape.
    view.resize(60, 40);
    view.show();
    Helper::View2Circlue(&view);
    // The radius is kept as the "cornerRadius" property.
    QCOMPARE(view.property("cornerRadius").toReal(), 20.0);
    const QRegion mask = view.mask();
    // The centre and points just inside the top and left edges are in the mask.
    QVERIFY(mask.contains(QPoint(30, 20)));
    QVERIFY(mask.contains(QPoint(30, 1)));
    QVERIFY(mask.contains(QPoint(2, 20)));
    // The corners fall outside the rounded edge.
    QVERIFY(!mask.contains(QPoint(0, 0)));
    QVERIFY(!mask.contains(QPoint(59, 39)));

    // A later resize keeps the radius and clips the new shape.
    view.resize(100, 40);
    // After a resize the radius stays 20, and the mask is rebuilt for the new width.
    QCOMPARE(view.property("cornerRadius").toReal(), 20.0);
    QVERIFY(view.mask().contains(QPoint(80, 20)));
    QVERIFY(!view.mask().contains(QPoint(99, 0)));

    // Calling again takes the height of that moment.
    view.resize(100, 80);
    // A second call takes half of the current 80 height as the new radius, 40.
    Helper::View2Circlue(&view);
    QCOMPARE(view.property("cornerRadius").toReal(), 40.0);
    // Repeated calls reuse one watcher child instead of adding another.
    QCOMPARE(view.findChildren<QObject *>(QStringLiteral("roundedMaskKeeper")).size(), 1);
}

void TestHelper::checkArrKeyExist_data()
{
    QTest::addColumn<QJsonValue>("dictionary");
    QTest::addColumn<bool>("expected");
    // Wraps a value under key "k", the key the check looks for.
    const auto with = [](const QJsonValue &value) {
        return QJsonValue(QJsonObject { { QStringLiteral("k"), value } });
    };
    QTest::newRow("array") << with(QJsonArray { 1, 2 }) << true;
    // An array counts even when it is empty; any other value under "k" gives false.
    QTest::newRow("empty array") << with(QJsonArray {}) << true;
    QTest::newRow("dictionary") << with(QJsonObject { { QStringLiteral("a"), 1 } }) << false;
    QTest::newRow("text") << with(QStringLiteral("[1]")) << false;
    QTest::newRow("null") << with(QJsonValue(QJsonValue::Null)) << false;
    // "k" is missing, or the first argument is not an object at all; all of these give false.
    QTest::newRow("absent") << QJsonValue(QJsonObject { { QStringLiteral("other"), QJsonArray {} } }) << false;
    QTest::newRow("first argument a text") << QJsonValue(QStringLiteral("k")) << false;
    QTest::newRow("first argument an array") << QJsonValue(QJsonArray { QJsonArray {} }) << false;
    QTest::newRow("first argument nothing") << QJsonValue(QJsonValue::Undefined) << false;
}

void TestHelper::checkArrKeyExist()
{
    QFETCH(QJsonValue, dictionary);
    QFETCH(bool, expected);
    QCOMPARE(Helper::checkArrKeyExist(dictionary, QStringLiteral("k")), expected);
}

void TestHelper::propertiesOfObject()
{
    Record record;
    const QVariantMap properties = Helper::dictionaryWithPropertiesOfObject(&record);
    // QVariantMap keeps its keys sorted, so "count" comes before "title".
    QCOMPARE(properties.keys(), (QStringList { QStringLiteral("count"), QStringLiteral("title") }));
    QCOMPARE(properties.value(QStringLiteral("title")).toString(), u"عنوان"_qs);
    QCOMPARE(properties.value(QStringLiteral("count")).toInt(), 3);
    // A null object gives an empty map.
    QVERIFY(Helper::dictionaryWithPropertiesOfObject(nullptr).isEmpty());
}

void TestHelper::toast_data()
{
    QTest::addColumn<bool>("longShow");
    QTest::addColumn<double>("duration");
    // A long toast lasts 3.5 seconds and a short one 2.0.
    QTest::newRow("long") << true << 3.5;
    QTest::newRow("short") << false << 2.0;
}

void TestHelper::toast()
{
    QFETCH(bool, longShow);
    QFETCH(double, duration);
    QWidget window;
    window.resize(390, 844);
    window.show();
    // The toast attaches to the shown window, so the window must be exposed first.
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Recording covers only the showToast call.
    ToastRecorder::startRecording();
    QFont font(QStringLiteral("Noto Sans Arabic"));
    font.setPointSize(13);
    const QColor text(Qt::white);
    const QColor background(10, 20, 30);
    Helper::showToast(u"پیام"_qs, text, font, background, longShow);
    ToastRecorder::stopRecording();

    const QList<ToastView::Record> shown = ToastRecorder::recorded();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, u"پیام"_qs);
    QCOMPARE(shown[0].textColor, text);
    QCOMPARE(shown[0].backgroundColor, background);
    QCOMPARE(shown[0].font, font);
    QCOMPARE(shown[0].duration, duration);
    // The recorded gravity must be exactly 48.
    QCOMPARE(shown[0].gravity, 48);

    // The toast appears as a child widget of the window.
    const auto toasts = window.findChildren<ToastView *>();
    QCOMPARE(toasts.size(), 1);
    QVERIFY(toasts[0]->isVisible());
    QCOMPARE(toasts[0]->text(), u"پیام"_qs);
}

void TestHelper::toastsAreNotCancelled()
{
    QWidget window;
    window.resize(390, 844);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Two short toasts in a row: the second waits while the first is shown.
    Helper::showToast(QStringLiteral("one"), Qt::white, QFont(), Qt::black, false);
    Helper::showToast(QStringLiteral("two"), Qt::white, QFont(), Qt::black, false);
    const auto toasts = window.findChildren<ToastView *>();
    QCOMPARE(toasts.size(), 2);
    // Both are shown, in turn: never drawn over each other.
    QPointer<ToastView> one = toasts[0]->text() == QStringLiteral("one") ? toasts[0] : toasts[1];
    QPointer<ToastView> two = toasts[0]->text() == QStringLiteral("one") ? toasts[1] : toasts[0];
    // While the first is visible, the second stays hidden.
    QVERIFY(one->isVisible());
    QVERIFY(!two->isVisible());
    // QPointer turns null when the first toast is deleted after its time; 5000 ms covers the
    // 2-second duration. Only then is the second shown.
    QTRY_VERIFY_WITH_TIMEOUT(!one, 5000);
    QTRY_VERIFY(two && two->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!two, 5000);
}

QTEST_MAIN(TestHelper)
#include "tst_helper.moc"
