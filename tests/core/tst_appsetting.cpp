/*
 * Runs AppSetting through Qt Test cases. Each case first writes a settings or menu document under
 * a preference key with PrefSetting, then checks what the getters, menu filter, colours, fonts,
 * validators and toasts give back. init clears the setting_data, appost_data and has_login keys
 * and starts recording before each test function, and cleanup stops it, so every case starts with
 * nothing stored. Helpers in the anonymous namespace build small app_set documents and count or
 * gather results. Many cases build a fresh AppSetting after a store, to show that the next read
 * sees the newly written text.
 */
#include "support/LogRecorder.h"
#include "support/TestEnvironment.h"
#include "support/ToastRecorder.h"

#include "accounts/UserSetting.h"
#include "core/AppSetting.h"
#include "core/FetchedReply.h"
#include "core/PrefSetting.h"
#include "core/Values.h"
#include "platform/store/UserDefaults.h"
#include "platform/style/ColorParser.h"
#include "platform/system/NotificationCenter.h"
#include "platform/system/PlatformLog.h"
#include "platform/widgets/ToastView.h"

#include <QFontDatabase>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace
{

// Appends name after the trailing slash of the folder, so "settings.json" resolves to
// core/data/appsetting/settings.json in the test data.
QString fixture(const QString &name)
{
    return TestEnvironment::fixtureText(QStringLiteral("core/data/appsetting/") + name);
}

// Wraps the entries as the app_set array of a one-key object and returns the indented UTF-8 text,
// the shape the setting_data key holds. An empty array gives a document with no entries at all.
QString settingsWith(const QJsonArray &appSet)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject { { QStringLiteral("app_set"), appSet } }).toJson());
}

// Builds a document holding one entry. An Undefined value leaves the "value" key out, so callers
// can make an entry that has a name but no value.
QString settingsWithValue(const QString &name, const QJsonValue &value)
{
    QJsonObject entry { { QStringLiteral("name"), name } };
    if (!value.isUndefined())
        entry.insert(QStringLiteral("value"), value);
    return settingsWith(QJsonArray { entry });
}

// Counts whole-line matches only; a recorded line that merely contains the text is not counted.
int count(const QStringList &lines, const QString &line)
{
    return int(std::count(lines.cbegin(), lines.cend(), line));
}

// Reduces menu items to their titles in order, so a whole filtered menu compares against one
// QStringList.
QStringList titles(const QList<MenuItem> &items)
{
    QStringList out;
    for (const MenuItem &i : items)
        out << i.title();
    return out;
}

} // namespace

// Each name_data and name pair is a data-driven case: the _data slot adds rows and the plain slot
// runs once per row with the values fetched by column name.
class TestAppSetting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void getValue_data();
    void getValue();
    void noUsableDocumentGivesDefaults_data();
    void noUsableDocumentGivesDefaults();
    void sliderAndElements();
    void documentRecordsReadWrongKindsAsMissing();

    void updateSettingLogsAndNotifies();
    void updateAppostFollowsTheSameRules();
    void updateFromAReply();

    void getMenu_data();
    void getMenu();

    void getColor_data();
    void getColor();
    void colorsBeforeTheFirstSettings_data();
    void colorsBeforeTheFirstSettings();

    void fonts_data();
    void fonts();
    void setAllFontsOnNestedTree();
    void showAllFontsName();

    void likeEnabled_data();
    void likeEnabled();

    void isValidEmail_data();
    void isValidEmail();
    void digitValidators_data();
    void digitValidators();

    void themedToast();

private:
    // Writes the value as given, so cases can store document text as well as numbers, booleans or
    // Undefined and see how the reads cope.
    void store(const QString &key, const QJsonValue &text) { PrefSetting().WriteKey(key, text); }

    // Environment made in Log mode; its startRecording and stopRecording calls bracket each case.
    TestEnvironment m_env { TestEnvironment::Log };
};

void TestAppSetting::initTestCase()
{
    // Runs once before any case; if the reset fails, the run stops here.
    QVERIFY(m_env.reset());
}

void TestAppSetting::init()
{
    // Writing Undefined clears each key, so no case sees a document, menu or login flag left by an
    // earlier one.
    for (const char *key : { "setting_data", "appost_data", "has_login" })
        PrefSetting().WriteKey(QString::fromLatin1(key), QJsonValue(QJsonValue::Undefined));
    m_env.startRecording();
}

void TestAppSetting::cleanup()
{
    m_env.stopRecording();
}

void TestAppSetting::getValue_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QJsonValue>("expected");

    // Expected values follow settings.json: where a name appears twice, the first entry's value
    // wins, and each value keeps its JSON kind rather than being turned into text.
    QTest::newRow("first of two entries wins") << QStringLiteral("CLR_MBG") << QJsonValue(QStringLiteral("#FAFAFA"));
    QTest::newRow("number stays a number") << "CLR_NUMBER" << QJsonValue(2);
    QTest::newRow("empty text") << QStringLiteral("TXT_EMPTY") << QJsonValue(QStringLiteral(""));
    QTest::newRow("null stays null") << "TXT_NULL" << QJsonValue(QJsonValue::Null);
    QTest::newRow("array as stored") << QStringLiteral("TXT_LIST") << QJsonValue(QJsonArray { 1, QStringLiteral("a") });
    QTest::newRow("Persian text") << "TXT_ACTT" << QJsonValue(QStringLiteral("خانه"));
    // A name with no entry gives the text "NULL", not Undefined, so callers test against that
    // text.
    QTest::newRow("missing name") << QStringLiteral("CLR_NONE") << QJsonValue(QStringLiteral("NULL"));
    // The first entry of the name answers even without a "value": nothing.
    QTest::newRow("first entry has no value") << "TXT_NOVALUE" << QJsonValue(QJsonValue::Undefined);
    // Entries whose name is not a text, or that are not objects, never match.
    QTest::newRow("number name does not match its text") << QStringLiteral("7") << QJsonValue(QStringLiteral("NULL"));
    // An empty name matches no entry and also reads "NULL".
    QTest::newRow("empty name") << QStringLiteral("") << QJsonValue(QStringLiteral("NULL"));
}

void TestAppSetting::getValue()
{
    QFETCH(QString, name);
    QFETCH(QJsonValue, expected);
    store(QStringLiteral("setting_data"), fixture(QStringLiteral("settings.json")));
    const QJsonValue got = AppSetting().getValue(name);
    // Comparing kinds first makes a failure report the kind, for example when the text "2" comes
    // back in place of the number 2.
    QCOMPARE(got.type(), expected.type());
    QCOMPARE(got, expected);
}

void TestAppSetting::noUsableDocumentGivesDefaults_data()
{
    QTest::addColumn<QJsonValue>("stored");
    // Each row is stored under both keys. None of them is an object holding an app_set array, so
    // every getter must fall back.
    QTest::newRow("nothing stored") << QJsonValue(QJsonValue::Undefined);
    QTest::newRow("error page stored by an older version")
        << QJsonValue(QStringLiteral("<html><body>500</body></html>"));
    QTest::newRow("a number under the key") << QJsonValue(12);
    // Valid JSON, but an array rather than an object, so it is read as no usable document, just
    // like the error page.
    QTest::newRow("top level is an array") << QJsonValue(QStringLiteral("[{\"name\":\"CLR_MBG\",\"value\":\"#fff\"}]"));
    QTest::newRow("app_set not an array")
        << QJsonValue(QStringLiteral("{\"app_set\":{\"name\":\"CLR_MBG\",\"value\":\"#fff\"}}"));
}

void TestAppSetting::noUsableDocumentGivesDefaults()
{
    QFETCH(QJsonValue, stored);
    store(QStringLiteral("setting_data"), stored);
    store(QStringLiteral("appost_data"), stored);
    // A fresh instance reads the stores just made, so the fallbacks come from what was stored, not
    // from state left in an earlier object.
    AppSetting apps;
    QCOMPARE(apps.getValue(QStringLiteral("CLR_MBG")), QJsonValue(QStringLiteral("NULL")));
    QVERIFY(apps.getSlider().isUndefined());
    QVERIFY(apps.getMainPageElements().isUndefined());
    QCOMPARE(apps.getSelectedFont(), QStringLiteral("IRANSansMobileFaNum-Light"));
    // The look without the site's settings: readable, never all black.
    QCOMPARE(apps.getColor(QStringLiteral("CLR_MBG")), AppSetting::fallbackColor(QStringLiteral("CLR_MBG")));
    QVERIFY(apps.getMenu(0, true).isEmpty());
    QVERIFY(apps.getMenu(1, true).isEmpty());
}

void TestAppSetting::sliderAndElements()
{
    store(QStringLiteral("setting_data"), fixture(QStringLiteral("settings.json")));
    AppSetting apps;

    // As stored: the caller tests the kind and the count.
    const QJsonValue slider = apps.getSlider();
    QVERIFY(slider.isArray());
    // The raw arrays keep every entry, the non-objects among them: 3 slider entries and 6
    // elements. The typed records below give 2 and 5.
    QCOMPARE(slider.toArray().size(), 3);
    const QJsonValue elements = apps.getMainPageElements();
    QVERIFY(elements.isArray());
    QCOMPARE(elements.toArray().size(), 6);

    // The records leave out what is not an object.
    const SettingDocument doc = apps.settingDocument();
    // Each object entry of the slider becomes a BannerItem: 3 raw entries less 1 non-object gives
    // 2.
    const QList<BannerItem> banners = doc.sliderItems();
    QCOMPARE(banners.size(), 2);
    QCOMPARE(banners.at(0).pic(), QStringLiteral("http://127.0.0.1:8080/s1.png"));
    QCOMPARE(banners.at(0).title(), QStringLiteral("اسلاید"));
    QCOMPARE(banners.at(0).action(), 1);
    // The value stays JSON, here the text "52", and is not turned into a number.
    QCOMPARE(banners.at(0).value(), QJsonValue(QStringLiteral("52")));
    QCOMPARE(banners.at(1).action(), 3); // numeric text
    // A banner without a usable title reads as an empty QString, not "NULL".
    QCOMPARE(banners.at(1).title(), QString());

    const QList<HomeElement> blocks = doc.homeElements();
    QCOMPARE(blocks.size(), 5);
    QList<int> types;
    for (const HomeElement &e : blocks)
        types << e.type();
    QCOMPARE(types, (QList<int> { 1, 4, 5, 6, 0 }));
    QCOMPARE(blocks.at(0).banner().action(), 2);
    QCOMPARE(blocks.at(0).banner().value(), QJsonValue(QStringLiteral("7")));
    // valueDocument parses the element's value as a JSON document; Values::get then reads its sort
    // key.
    QCOMPARE(Values::get(blocks.at(2).valueDocument(), QStringLiteral("sort")), QJsonValue(QStringLiteral("date")));
    QCOMPARE(blocks.at(2).title(), QStringLiteral("تازه‌ها"));
    QVERIFY(blocks.at(4).valueDocument().isUndefined()); // "not json"
}

void TestAppSetting::documentRecordsReadWrongKindsAsMissing()
{
    // Every key the records read holds the wrong kind: an array where a number is read, an object,
    // a number where text is read, and so on. Each accessor must answer its empty default (0, an
    // empty QString, false) rather than converting.
    const QJsonObject odd { { QStringLiteral("Menu"), QJsonArray { 2 } }, { QStringLiteral("Type"), QJsonObject {} },
        { QStringLiteral("Title"), 12 }, { QStringLiteral("icon"), 3 },
        { QStringLiteral("required_login"), QJsonArray { 1 } }, { QStringLiteral("pic"), true },
        { QStringLiteral("title"), QJsonValue::Null }, { QStringLiteral("action"), QStringLiteral("x") },
        { QStringLiteral("type"), QStringLiteral("abc") } };
    const MenuItem item { QJsonValue(odd) };
    QCOMPARE(item.menu(), 0);
    QCOMPARE(item.type(), 0);
    QCOMPARE(item.title(), QString());
    QCOMPARE(item.icon(), QString());
    QVERIFY(!item.requiresLogin());
    const BannerItem banner { QJsonValue(odd) };
    QCOMPARE(banner.pic(), QString());
    QCOMPARE(banner.title(), QString());
    QCOMPARE(banner.action(), 0);
    const HomeElement element { QJsonValue(odd) };
    QCOMPARE(element.type(), 0);
    QVERIFY(element.valueDocument().isUndefined());

    // Records built from anything that is not an object, Undefined included, report isValid()
    // false, and their accessors still answer defaults.
    for (const QJsonValue &notObject : { QJsonValue(5), QJsonValue(QStringLiteral("x")), QJsonValue(QJsonValue::Null),
             QJsonValue(QJsonValue::Undefined) }) {
        QVERIFY(!MenuItem(notObject).isValid());
        QCOMPARE(MenuItem(notObject).menu(), 0);
        QVERIFY(!HomeElement(notObject).isValid());
        QVERIFY(!BannerItem(notObject).isValid());
        QVERIFY(!SettingDocument(notObject).isValid());
        QVERIFY(!AppostDocument(notObject).isValid());
    }
}

void TestAppSetting::updateSettingLogsAndNotifies()
{
    // Collects the sender of each setting_updated notification, both to count posts and to check
    // that the instance that stored the text is the one named.
    QList<QObject *> senders;
    QObject context;
    NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("setting_updated"), &context, [&](const Notification &n) { senders << n.sender; });
    const QString first = settingsWithValue(QStringLiteral("CLR_MBG"), QStringLiteral("#111111"));
    const QString second = settingsWithValue(QStringLiteral("CLR_MBG"), QStringLiteral("#222222"));
    AppSetting apps;

    // Nothing stored yet: a new text.
    apps.UpdateSetting(first);
    QCOMPARE(LogRecorder::recorded(), QStringList { QStringLiteral("Updated !!") });
    QCOMPARE(senders, QList<QObject *> { &apps });
    QCOMPARE(PrefSetting().ReadKey(QStringLiteral("setting_data")), QJsonValue(first));
    // A different instance reads the new value, so the answer comes from the stored text, not from
    // apps' own state.
    QCOMPARE(
        AppSetting().getValue(QStringLiteral("CLR_MBG")), QJsonValue(QStringLiteral("#111111"))); // the very next read

    // The same text again.
    LogRecorder::clearRecorded();
    // Equal text logs "No Update !!" and posts nothing, so the sender count stays at 1.
    apps.UpdateSetting(first);
    QCOMPARE(LogRecorder::recorded(), QStringList { QStringLiteral("No Update !!") });
    QCOMPARE(senders.size(), 1);

    // An error page, broken JSON, a bare JSON value, no text: the stored copy stays.
    for (const QString &bad :
        { QStringLiteral("<html><body>500 Internal Server Error</body></html>"), QStringLiteral("{\"app_set\":["),
            QStringLiteral("[]"), QStringLiteral("42"), QString(), QString(QStringLiteral("")) }) {
        LogRecorder::clearRecorded();
        // Each of these is rejected before storing. Valid JSON that is not an object ("[]", "42")
        // fails just as HTML, truncated JSON, a null QString and an empty one do.
        apps.UpdateSetting(bad);
        QCOMPARE(LogRecorder::recorded(), QStringList { QStringLiteral("Rejected document for setting_data") });
        QCOMPARE(PrefSetting().ReadKey(QStringLiteral("setting_data")), QJsonValue(first));
    }
    QCOMPARE(senders.size(), 1);

    // A different text after the rejected ones.
    LogRecorder::clearRecorded();
    // Rejected texts never became the stored copy, so second is compared with first, found
    // different, stored, and posted.
    apps.UpdateSetting(second);
    QCOMPARE(LogRecorder::recorded(), QStringList { QStringLiteral("Updated !!") });
    QCOMPARE(senders.size(), 2);
    QCOMPARE(AppSetting().getValue(QStringLiteral("CLR_MBG")), QJsonValue(QStringLiteral("#222222")));
}

void TestAppSetting::updateAppostFollowsTheSameRules()
{
    int posted = 0;
    QObject context;
    NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("setting_updated"), &context, [&](const Notification &) { ++posted; });
    const QString menu = fixture(QStringLiteral("appost.json"));
    store(QStringLiteral("setting_data"), fixture(QStringLiteral("settings.json")));
    AppSetting apps;

    // Three calls give one log line each, in order: new, same, rejected. The rejection line names
    // the appost_data key.
    apps.UpdateAppost(menu);
    apps.UpdateAppost(menu);
    apps.UpdateAppost(QStringLiteral("<html>502</html>"));
    QCOMPARE(LogRecorder::recorded(),
        (QStringList { QStringLiteral("Updated !!"), QStringLiteral("No Update !!"),
            QStringLiteral("Rejected document for appost_data") }));
    // Only the first call posts, and it posts setting_updated, the same notification the settings
    // store uses.
    QCOMPARE(posted, 1);
    QCOMPARE(PrefSetting().ReadKey(QStringLiteral("appost_data")), QJsonValue(menu));
    // The settings document is untouched by the menu's store.
    QCOMPARE(
        PrefSetting().ReadKey(QStringLiteral("setting_data")), QJsonValue(fixture(QStringLiteral("settings.json"))));
}

// A fetched reply is stored as its bytes came and its parsed document is
// read next; a copy stored as a text value by an earlier start is the same
// document when the bytes are the same.
void TestAppSetting::updateFromAReply()
{
    const QByteArray first = settingsWithValue(QStringLiteral("CLR_MBG"), QStringLiteral("#111111")).toUtf8();
    // second starts with the UTF-8 byte-order mark, so its bytes differ from its plain text. The
    // checks show that the stored bytes keep the mark and the document still parses.
    const QByteArray second
        = "\xef\xbb\xbf" + settingsWithValue(QStringLiteral("CLR_MBG"), QStringLiteral("#222222")).toUtf8();
    // first is stored as a text value, as an earlier start would leave it; a reply with the same
    // bytes must count as no change.
    store(QStringLiteral("setting_data"), QString::fromUtf8(first));
    AppSetting apps;

    apps.UpdateSetting(FetchedReply::fromData(first, false));
    QCOMPARE(LogRecorder::recorded(), QStringList { QStringLiteral("No Update !!") });

    LogRecorder::clearRecorded();
    apps.UpdateSetting(FetchedReply::fromData(second, false));
    QCOMPARE(LogRecorder::recorded(), QStringList { QStringLiteral("Updated !!") });
    // textBytes gives back exactly the bytes the reply carried, mark included.
    QCOMPARE(UserDefaults::standard().textBytes(QStringLiteral("setting_data")), second);
    QCOMPARE(AppSetting().getValue(QStringLiteral("CLR_MBG")), QJsonValue(QStringLiteral("#222222")));
    LogRecorder::clearRecorded();
    // The same bytes again, built without the second argument, still compare equal and log "No
    // Update !!".
    apps.UpdateSetting(FetchedReply::fromData(second));
    QCOMPARE(LogRecorder::recorded(), QStringList { QStringLiteral("No Update !!") });

    // No document, or a document whose bytes are no UTF-8: the copy stays.
    FetchedReply notUtf8 = FetchedReply::fromData(first);
    // A 0xFF byte cannot occur in UTF-8, so this reply holds a document whose bytes are not valid
    // text.
    notUtf8.data.append('\xff');
    // A default-constructed FetchedReply carries no document.
    for (const FetchedReply &bad : { FetchedReply::fromData("<html>500</html>", false), FetchedReply(), notUtf8 }) {
        LogRecorder::clearRecorded();
        apps.UpdateSetting(bad);
        QCOMPARE(LogRecorder::recorded(), QStringList { QStringLiteral("Rejected document for setting_data") });
    }
    // After three rejections the stored bytes are still second's.
    QCOMPARE(UserDefaults::standard().textBytes(QStringLiteral("setting_data")), second);

    // Another write of the key is read next, and so is the stored copy at
    // the next start.
    store(QStringLiteral("setting_data"), settingsWithValue(QStringLiteral("CLR_MBG"), QStringLiteral("#333333")));
    QCOMPARE(AppSetting().getValue(QStringLiteral("CLR_MBG")), QJsonValue(QStringLiteral("#333333")));
    apps.UpdateSetting(FetchedReply::fromData(second, false));
    // The reply's bytes are stored again just before; resetStandard then makes UserDefaults start
    // over as at a new launch, and the next read finds second's colour in the kept copy.
    UserDefaults::resetStandard();
    QCOMPARE(AppSetting().getValue(QStringLiteral("CLR_MBG")), QJsonValue(QStringLiteral("#222222")));

    // The menu the same way.
    const QByteArray menu = fixture(QStringLiteral("appost.json")).toUtf8();
    apps.UpdateAppost(FetchedReply::fromData(menu, false));
    QCOMPARE(UserDefaults::standard().textBytes(QStringLiteral("appost_data")), menu);
    // The stored menu document is read next, so menu 1 now has items.
    QVERIFY(!apps.getMenu(1, true).isEmpty());
}

void TestAppSetting::getMenu_data()
{
    QTest::addColumn<int>("menu");
    QTest::addColumn<QJsonValue>("hasLogin");
    QTest::addColumn<QStringList>("expected");
    // loginLogs is how many login-only items were hidden; each hidden one logs a single line.
    QTest::addColumn<int>("loginLogs");

    const QJsonValue none(QJsonValue::Undefined);
    // "Menu" as 2, "2", " 2" and "2x"; "required_login" as "1", 0, null, 1 and "01".
    QTest::newRow("menu 2 logged out") << 2 << none
                                       << QStringList { QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("d") }
                                       << 3;
    QTest::newRow("menu 2 has_login NO") << 2 << QJsonValue(QStringLiteral("NO"))
                                         << QStringList { QStringLiteral("a"), QStringLiteral("c"),
                                                QStringLiteral("d") }
                                         << 3;
    // Only the exact text "YES" counts as logged in: "yes" and the boolean true both read as
    // logged out.
    QTest::newRow("menu 2 has_login yes (case)")
        << 2 << QJsonValue(QStringLiteral("yes"))
        << QStringList { QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("d") } << 3;
    QTest::newRow("menu 2 has_login true (not the text)")
        << 2 << QJsonValue(true) << QStringList { QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("d") } << 3;
    // Logged in, all six menu-2 items show and nothing is logged.
    QTest::newRow("menu 2 logged in") << 2 << QJsonValue(QStringLiteral("YES"))
                                      << QStringList { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                             QStringLiteral("d"), QStringLiteral("f"), QStringLiteral("h") }
                                      << 0;
    QTest::newRow("menu 1") << 1 << none << QStringList { QStringLiteral("e") } << 0;
    // Items whose Menu is null read 0 and fall into menu 0. Entries that are not objects are left
    // out of every menu.
    QTest::newRow("menu 0: null Menu reads 0, non-objects left out")
        << 0 << none << QStringList { QStringLiteral("g") } << 0;
    // No item has Menu 3, even when logged in, so the list is empty.
    QTest::newRow("menu 3: none") << 3 << QJsonValue(QStringLiteral("YES")) << QStringList {} << 0;
}

void TestAppSetting::getMenu()
{
    QFETCH(int, menu);
    QFETCH(QJsonValue, hasLogin);
    QFETCH(QStringList, expected);
    QFETCH(int, loginLogs);
    store(QStringLiteral("appost_data"), fixture(QStringLiteral("appost.json")));
    store(QStringLiteral("has_login"), hasLogin);

    // The flag passes through UserSetting::hasLogin, so the rows test how that read of has_login
    // and getMenu's filter work together.
    const QList<MenuItem> items = AppSetting().getMenu(menu, UserSetting().hasLogin());
    QCOMPARE(titles(items), expected);
    QCOMPARE(count(LogRecorder::recorded(), QStringLiteral("This item login req !")), loginLogs);
    // The total log count equals the login count, so getMenu logs nothing else.
    QCOMPARE(LogRecorder::recorded().size(), loginLogs);
}

void TestAppSetting::getColor_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text"); // what the parser is given

    QTest::newRow("readable colour") << "CLR_ACTBG"
                                     << "#1565C0";
    QTest::newRow("first duplicate") << "CLR_MBG"
                                     << "#FAFAFA";
    // A number value goes through its decimal text, so 2 is parsed as "2".
    QTest::newRow("number value parses its decimal text") << "CLR_NUMBER"
                                                          << "2";
    // A missing entry reads "NULL", and that text is what the parser gets.
    QTest::newRow("missing reads NULL") << "CLR_NONE"
                                        << "NULL";
    QTest::newRow("unreadable text") << "CLR_PERSIAN" << QStringLiteral("قرمز");
    QTest::newRow("empty text") << "TXT_EMPTY"
                                << "";
}

void TestAppSetting::getColor()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    store(QStringLiteral("setting_data"), fixture(QStringLiteral("settings.json")));
    const QColor got = AppSetting().getColor(name);
    // The expected colour is whatever ColorParser makes of the text, so the rows check how
    // getColor picks and converts the value, not the parser itself.
    QCOMPARE(got, ColorParser::colorFromText(text));
    // For text the parser cannot read, getColor must land on the parser's own fallback colour.
    if (!ColorParser::canRead(text))
        QCOMPARE(got, ColorParser::fallbackColor());
}

void TestAppSetting::colorsBeforeTheFirstSettings_data()
{
    QTest::addColumn<QString>("front");
    QTest::addColumn<QString>("back");
    QTest::addColumn<double>("least"); // the least contrast ratio
    // Each pair is read with nothing stored, so both colours come from the built-in fallback look.
    // Text pairs need 7.0, and titles and spinners on the screen need 4.5.
    QTest::newRow("text on the screen") << "CLR_LISTSTX"
                                        << "CLR_MBG" << 7.0;
    QTest::newRow("row text") << "CLR_LISTSTX"
                              << "CLR_LISTSBG" << 7.0;
    QTest::newRow("bar, button and toast text") << "CLR_ACTTX"
                                                << "CLR_ACTBG" << 7.0;
    QTest::newRow("block titles and spinners on the screen") << "CLR_ACTBG"
                                                             << "CLR_MBG" << 4.5;
    // A name the fallback look lacks must still read against the screen background.
    QTest::newRow("a colour the look does not know") << "CLR_OTHER"
                                                     << "CLR_MBG" << 7.0;
}

// Before the site has ever sent its settings (a first start without a
// connection) every screen is readable: a light screen, dark text, text on
// bars that stands out; once the settings arrive they rule.
void TestAppSetting::colorsBeforeTheFirstSettings()
{
    QFETCH(QString, front);
    QFETCH(QString, back);
    QFETCH(double, least);
    // Relative luminance: each sRGB channel is made linear, then weighted 0.2126, 0.7152 and
    // 0.0722. White gives 1.0 and black 0.0.
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const QColor f = AppSetting().getColor(front);
    const QColor b = AppSetting().getColor(back);
    const double lf = luminance(f);
    const double lb = luminance(b);
    // The ratio runs from 1 to 21. White on black gives (1 + 0.05) / (0 + 0.05) = 21.
    const double ratio = (std::max(lf, lb) + 0.05) / (std::min(lf, lb) + 0.05);
    QVERIFY2(ratio >= least, qPrintable(QStringLiteral("%1 on %2: %3").arg(f.name(), b.name()).arg(ratio)));
    // Whatever pair the row checks, the screen background itself must be light, with luminance
    // above 0.8.
    QVERIFY(luminance(AppSetting().getColor(QStringLiteral("CLR_MBG"))) > 0.8);

    store(QStringLiteral("setting_data"), fixture(QStringLiteral("settings.json")));
    QCOMPARE(AppSetting().getColor(QStringLiteral("CLR_ACTBG")), QColor(QStringLiteral("#1565C0")));
    // With a document stored, its colours rule. A name it lacks reads "NULL" and ends at the
    // parser's fallback colour, not at the fallback look.
    QCOMPARE(AppSetting().getColor(QStringLiteral("CLR_NONE")), ColorParser::fallbackColor());
}

void TestAppSetting::fonts_data()
{
    QTest::addColumn<QJsonValue>("num");
    QTest::addColumn<QString>("family");

    const QString fallback = QStringLiteral("IRANSansMobileFaNum-Light");
    // NUM_FMAIN picks a family by number. A numeric text counts as that number, and a fraction is
    // truncated, so 3.9 picks the same family as 3.
    QTest::newRow("1") << QJsonValue(1) << "WebYekan";
    QTest::newRow("\"2\"") << QJsonValue(QStringLiteral("2")) << QStringLiteral("BKoodakBold");
    QTest::newRow("\"3\"") << QJsonValue(QStringLiteral("3")) << QStringLiteral("2--TrafficBold");
    QTest::newRow("3") << QJsonValue(3) << "2--TrafficBold";
    QTest::newRow("3.9 truncates") << QJsonValue(3.9) << "2--TrafficBold";
    QTest::newRow("4") << QJsonValue(4) << "Nazanin";
    // Numbers outside 1 to 4, non-numeric text, null and a missing entry all give the fallback
    // family.
    QTest::newRow("5") << QJsonValue(5) << fallback;
    QTest::newRow("0") << QJsonValue(0) << fallback;
    QTest::newRow("\"abc\"") << QJsonValue(QStringLiteral("abc")) << fallback;
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << fallback;
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << fallback;
}

void TestAppSetting::fonts()
{
    QFETCH(QJsonValue, num);
    QFETCH(QString, family);
    store(QStringLiteral("setting_data"), settingsWithValue(QStringLiteral("NUM_FMAIN"), num));
    // For the missing row, the one-entry document is replaced by one with no entries, so NUM_FMAIN
    // is absent rather than present without a value.
    if (num.isUndefined())
        store(QStringLiteral("setting_data"), settingsWith({}));
    AppSetting apps;
    QCOMPARE(apps.getSelectedFont(), family);
    // getSelectedFont and getFontName must agree on every row.
    QCOMPARE(apps.getFontName(), family);

    // Drawn in the named family when installed, else in the fallback family.
    const QFont font = apps.getFont(13);
    // Which families are installed differs from machine to machine, so the family expected to be
    // drawn is worked out here the same way.
    const QString drawn = QFontDatabase::hasFamily(family) ? family : AppSetting::fallbackFontFamily();
    QCOMPARE(font.family(), drawn);
    QCOMPARE(font.pointSizeF(), 13.0);
}

void TestAppSetting::setAllFontsOnNestedTree()
{
    store(QStringLiteral("setting_data"), settingsWithValue(QStringLiteral("NUM_FMAIN"), 4));
    AppSetting apps;
    // The expected font comes from getFont at the same size, so the family check holds whether or
    // not the chosen family is installed.
    const QFont expected = apps.getFont(15);

    QWidget root;
    auto *label = new QLabel(QStringLiteral("label"), &root);
    auto *button = new QPushButton(QStringLiteral("button"), &root);
    // A label inside a button checks that the walk goes down into controls, not only into plain
    // containers.
    auto *innerLabel = new QLabel(QStringLiteral("inner"), button); // a control's own label
    auto *plain = new QWidget(&root);
    auto *deepPlain = new QWidget(plain);
    auto *deepField = new QLineEdit(deepPlain);
    auto *textView = new QPlainTextEdit(plain);
    apps.setAllFonts(&root, 15);

    // Qt sets WA_SetFont only on an explicit setFont, so it tells a widget that took the font
    // apart from one that merely inherits it.
    for (QWidget *w : QList<QWidget *> { label, button, innerLabel, deepField, textView }) {
        QVERIFY2(w->testAttribute(Qt::WA_SetFont), w->metaObject()->className());
        QCOMPARE(w->font().family(), expected.family());
        QCOMPARE(w->font().pointSizeF(), 15.0);
    }
    // Other kinds pass the font through without taking it; the given view
    // has children, so it keeps its own.
    for (QWidget *w : QList<QWidget *> { &root, plain, deepPlain })
        QVERIFY2(!w->testAttribute(Qt::WA_SetFont), w->metaObject()->className());

    // A lone label takes it.
    QLabel lone(QStringLiteral("lone"));
    apps.setAllFonts(&lone, 11);
    QVERIFY(lone.testAttribute(Qt::WA_SetFont));
    QCOMPARE(lone.font().pointSizeF(), 11.0);
    QCOMPARE(lone.font().family(), expected.family());
    // No view: nothing happens.
    apps.setAllFonts(nullptr, 11);
}

void TestAppSetting::showAllFontsName()
{
    // Each line it logs must have the form "Family: " then four spaces and "Font: ". The list
    // follows the installed fonts, and one family the test environment provides is checked by
    // name.
    AppSetting().ShowAllFontsName();
    const QStringList lines = LogRecorder::recorded();
    QVERIFY(!lines.isEmpty());
    for (const QString &line : lines)
        QVERIFY2(line.startsWith(QStringLiteral("Family: ")) && line.contains(QStringLiteral("    Font: ")),
            qPrintable(line));
    QVERIFY(lines.contains(QStringLiteral("Family: Noto Sans Arabic    Font: Noto Sans Arabic Regular")));
}

void TestAppSetting::likeEnabled_data()
{
    QTest::addColumn<QJsonArray>("appSet");
    QTest::addColumn<bool>("enabled");
    const auto entry = [](const QJsonValue &value) {
        return QJsonArray { QJsonObject {
            { QStringLiteral("name"), QStringLiteral("meta_like") }, { QStringLiteral("value"), value } } };
    };
    // In these rows likes are off only for a missing entry (which reads "NULL"), empty text and
    // the text "NULL". Any other value turns them on, "0", the number 0, null and an empty array
    // included.
    QTest::newRow("missing") << QJsonArray {} << false;
    QTest::newRow("empty text") << entry(QStringLiteral("")) << false;
    QTest::newRow("text NULL") << entry(QStringLiteral("NULL")) << false;
    QTest::newRow("text 0") << entry(QStringLiteral("0")) << true;
    QTest::newRow("number 0") << entry(0) << true;
    QTest::newRow("null") << entry(QJsonValue::Null) << true;
    QTest::newRow("text 1") << entry(QStringLiteral("1")) << true;
    QTest::newRow("array") << entry(QJsonArray {}) << true;
    // The first entry answers, with nothing: likes stay on.
    const QJsonArray firstWithoutValue { QJsonObject { { QStringLiteral("name"), QStringLiteral("meta_like") } },
        QJsonObject { { QStringLiteral("name"), QStringLiteral("meta_like") },
            { QStringLiteral("value"), QStringLiteral("") } } };
    QTest::newRow("first entry without a value") << firstWithoutValue << true;
}

void TestAppSetting::likeEnabled()
{
    QFETCH(QJsonArray, appSet);
    QFETCH(bool, enabled);
    store(QStringLiteral("setting_data"), settingsWith(appSet));
    QCOMPARE(AppSetting().likeEnabled(), enabled);
}

void TestAppSetting::isValidEmail_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    // As these rows expect, the local part may be any non-empty text without a line break or line
    // separator, spaces, other scripts and another @ included. The domain is labels of letters,
    // digits and hyphens joined by dots, ending in a top level of two or more letters.
    QTest::newRow("plain") << "a@b.co" << true;
    QTest::newRow("several labels") << "a@x.b.cde" << true;
    QTest::newRow("hyphen in a label") << "first.last@my-site.ir" << true;
    QTest::newRow("spaces before @") << "a b@c.de" << true;
    QTest::newRow("Persian local part") << QStringLiteral("علی@site.com") << true;
    QTest::newRow("@ in the local part") << "a@b@c.de" << true;
    QTest::newRow("one-letter top level") << "a@b.c" << false;
    QTest::newRow("no dot after @") << "a@bco" << false;
    QTest::newRow("empty local part") << "@b.co" << false;
    QTest::newRow("underscore in a label") << "a@b_c.co" << false;
    QTest::newRow("digit in the top level") << "a@b.co1" << false;
    QTest::newRow("empty label") << "a@.co" << false;
    // A line break at the end fails, so the whole text must match, not just the part up to the end
    // of a line.
    QTest::newRow("trailing line break") << "a@b.co\n" << false;
    QTest::newRow("second line") << "a@b.co\nx" << false;
    QTest::newRow("line break in the local part") << "a\nb@c.de" << false;
    // U+2028 is rejected in the local part just as \n is.
    QTest::newRow("line separator in the local part") << QStringLiteral("a\u2028b@c.de") << false;
    QTest::newRow("trailing blank") << "a@b.co " << false;
    QTest::newRow("empty") << "" << false;
}

void TestAppSetting::isValidEmail()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(AppSetting::IsValidEmail(text), valid);
}

void TestAppSetting::digitValidators_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("postCode");
    QTest::addColumn<bool>("phone");
    // Post codes take any run of ASCII digits, even an empty one; phones need exactly eleven ASCII
    // digits. Persian and Arabic-Indic digits, blanks, hyphens and plus signs fail both.
    QTest::newRow("empty") << "" << true << false;
    QTest::newRow("ten digits") << "1234567890" << true << false;
    QTest::newRow("eleven digits") << "09121234567" << true << true;
    QTest::newRow("twelve digits") << "091212345678" << true << false;
    QTest::newRow("hyphen") << "12-34" << false << false;
    QTest::newRow("eleven with a Persian digit") << QStringLiteral("0912123456۷") << false << false;
    QTest::newRow("Arabic-Indic digits") << QStringLiteral("٠٩١٢١٢٣٤٥٦٧") << false << false;
    QTest::newRow("blank inside") << "0912 234567" << false << false;
    QTest::newRow("plus sign") << "+9891212345" << false << false;
}

void TestAppSetting::digitValidators()
{
    QFETCH(QString, text);
    QFETCH(bool, postCode);
    QFETCH(bool, phone);
    QCOMPARE(AppSetting::IsValidPostCode(text), postCode);
    QCOMPARE(AppSetting::IsValidPhone(text), phone);
}

void TestAppSetting::themedToast()
{
    store(QStringLiteral("setting_data"), fixture(QStringLiteral("settings.json")));
    AppSetting apps;
    // Recording is cleared so only these two toasts are compared. It is stopped before the checks,
    // so a failing QCOMPARE, which returns at once, does not leave it running.
    ToastRecorder::startRecording();
    ToastRecorder::clearRecorded();
    apps.showToast(QStringLiteral("ذخیره شد"), true);
    apps.showToast(QStringLiteral("y"), false);
    const QList<ToastView::Record> toasts = ToastRecorder::recorded();
    ToastRecorder::stopRecording();

    QCOMPARE(toasts.size(), 2);
    const ToastView::Record &first = toasts.at(0);
    QCOMPARE(first.text, QStringLiteral("ذخیره شد"));
    // The bool picks the duration: true gives 3.5 and false gives 2.0.
    QCOMPARE(first.duration, 3.5);
    QCOMPARE(first.gravity, 48);
    // The background matches the fixture's CLR_ACTBG, the same value the getColor rows read.
    QCOMPARE(first.backgroundColor, QColor("#1565C0"));
    QCOMPARE(first.textColor, QColor("#FFFFFF"));
    QCOMPARE(first.font.pointSizeF(), 13.0);
    // The family is compared with getFont(13), so the check holds whatever fonts are installed.
    QCOMPARE(first.font.family(), apps.getFont(13).family());
    QCOMPARE(toasts.at(1).text, QStringLiteral("y"));
    QCOMPARE(toasts.at(1).duration, 2.0);
}

// QTEST_MAIN makes the application object the widget cases need and runs the private slots in the
// order they are declared.
QTEST_MAIN(TestAppSetting)
#include "tst_appsetting.moc"
