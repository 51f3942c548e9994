// Form elements without a site: how each kind reads its field, the required
// and format checks with their messages, the keyboards, the choice picker's
// events, the map point's text and the map element's tap.

#include "forms/FeImage.h"
#include "forms/FeMap.h"
#include "forms/FeParag.h"
#include "forms/FeSingleSelect.h"
#include "forms/FeText.h"
#include "forms/FormElementFactory.h"
#include "forms/MapPoint.h"
#include "forms/VCSelectMap.h"
#include "platform/map/MapComponent.h"
#include "platform/navigation/NavigationBar.h"
#include "platform/navigation/NavigationController.h"
#include "platform/network/ImageLoader.h"
#include "platform/style/BundledFonts.h"
#include "platform/widgets/ChoicePicker.h"
#include "platform/widgets/FieldStyle.h"
#include "platform/widgets/LabeledTextField.h"
#include "platform/widgets/ToastView.h"
#include "support/TestEnvironment.h"
#include "support/ToastRecorder.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include <clocale>
#include <cstdio>
#include <memory>

namespace
{

// Reads the shared fixture file on every call and returns the object stored under the given name.
// A name not in the file gives an empty object, which fieldShapes rejects before building
// anything, so a misspelt row name fails there instead of passing as "no element".
QJsonObject fixtureField(const QString &name)
{
    return QJsonDocument::fromJson(TestEnvironment::fixture(QStringLiteral("forms/data/fields.json")))
        .object()
        .value(name)
        .toObject();
}

// Parses one inline field. Malformed JSON gives a null document and therefore an empty object,
// which the factory then sees as a field without a type.
QJsonObject field(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// Returns the text of each toast recorded since init() last cleared the recorder, in recorded
// order, so one row's toasts are never counted in another's.
QStringList toasts()
{
    QStringList texts;
    for (const ToastView::Record &r : ToastRecorder::recorded())
        texts.append(r.text);
    return texts;
}

// Builds a de_DE locale (decimal comma) for this process; false when the
// system cannot.
bool makeCommaLocale(const QString &dir)
{
    QProcess localedef;
    localedef.start(QStringLiteral("localedef"),
        { QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"), QStringLiteral("UTF-8"),
            dir + QStringLiteral("/de_DE.UTF-8") });
    // The wait is capped at 60 seconds. A timeout, a missing localedef or a non-zero exit all
    // return false, so the test fails at its QVERIFY instead of running under the wrong locale.
    if (!localedef.waitForFinished(60000) || localedef.exitCode() != 0)
        return false;
    // LOCPATH points the C library at the locale just compiled into the temporary directory. It
    // must be set before setlocale below, or the de_DE name would not be found there.
    qputenv("LOCPATH", dir.toLocal8Bit());
    // Only LC_NUMERIC changes, so only the C library's number formatting switches to a decimal
    // comma. The caller must set "C" again afterwards, as mapPointInCommaLocale does.
    return std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
}

} // namespace

// Qt Test case for form elements built without a site. Each private slot is a test, each *_data
// slot feeds rows to the slot of the same name, and initTestCase and init run before them.
class TestFormElements : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void fieldShapes_data();
    void fieldShapes();
    void checks_data();
    void checks();
    void hiddenElementsSkipTheRequiredCheck();
    void keyboards_data();
    void keyboards();
    void picker_data();
    void picker();
    void pickerLook();
    void fieldLook();
    void pickerFromTheKeyboard_data();
    void pickerFromTheKeyboard();
    void pickerKeepsTheFieldInSight();
    void mapPoint_data();
    void mapPoint();
    void mapPointInCommaLocale();
    void mapTap_data();
    void mapTap();
    void imageDefaultUrl();
    void latinDigits_data();
    void latinDigits();
    void labeledFieldDigits_data();
    void labeledFieldDigits();

private:
    // The environment is built with toast support so that isReqValid's refusals can be recorded
    // and read back through toasts().
    TestEnvironment m_env { TestEnvironment::Toasts };
};

void TestFormElements::initTestCase()
{
    // Runs once before every test. A failed reset stops the whole case, since each test depends on
    // this environment.
    QVERIFY(m_env.reset());
    // Switched before any element is built, so an image element's picture request goes to the
    // loader's memory source; imageDefaultUrl reads the requested URLs back from it.
    ImageLoader::useMemorySource();
    // Recording starts once here; init() only clears what was recorded, so each row sees just its
    // own toasts.
    m_env.startRecording();
}

void TestFormElements::init()
{
    // Runs before every row of every test, so toasts() and the count in
    // hiddenElementsSkipTheRequiredCheck start from zero.
    ToastRecorder::clearRecorded();
}

// What each kind makes of a field: the element made (or none), its value,
// title, required marker and whether it can be edited.
void TestFormElements::fieldShapes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind"); // -1: no element
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("required");
    QTest::addColumn<bool>("editable");
    using K = FormElement::Kind;
    // Each row names a fixture field and gives the kind expected from the factory, then
    // getValue(), the title label's text, whether the required marker shows, and whether the user
    // can change the field.
    QTest::newRow("text") << "text plain" << int(K::Text) << "علی"
                          << "نام" << true << true;
    QTest::newRow("text null default") << "text null default" << int(K::Text) << ""
                                       << "نام" << false << true;
    QTest::newRow("text missing keys") << "text missing keys" << int(K::Text) << ""
                                       << "" << false << false;
    // numbers are texts for reading, but never the flag "1"
    QTest::newRow("text numbers") << "text number default" << int(K::Text) << "42"
                                  << "7" << false << false;
    QTest::newRow("text inactive keeps default") << "text inactive" << int(K::Text) << "ثبت نشده"
                                                 << "کد" << false << false;
    QTest::newRow("paragraph") << "paragraph" << int(K::Paragraph) << "خط ۱\nخط ۲"
                               << "درباره" << true << true;
    QTest::newRow("paragraph read-only") << "paragraph readonly" << int(K::Paragraph) << "ثابت"
                                         << "درباره" << false << false;
    // a choice can always be changed: "active" is not read
    QTest::newRow("list") << "list" << int(K::SingleSelect) << "تهران"
                          << "شهر" << true << true;
    QTest::newRow("radio null default") << "radio null default" << int(K::SingleSelect) << ""
                                        << "جنسیت" << false << true;
    QTest::newRow("list values null") << "list values null" << int(K::SingleSelect) << "x"
                                      << "شهر" << false << true;
    // Map values come back with six decimals whatever the fixture wrote, matching MapPoint::parse
    // in mapPoint_data.
    QTest::newRow("map") << "map" << int(K::Map) << "35.689200,51.389000"
                         << "محل" << false << true;
    // A null map default reads as the zero point and is not editable, because here the map's
    // editability is the field's "active" flag and nothing else.
    QTest::newRow("map null") << "map null" << int(K::Map) << "0.000000,0.000000"
                              << "محل" << false << false;
    QTest::newRow("file") << "file" << int(K::Image) << "http://127.0.0.1:9/a.jpg"
                          << "تصویر" << true << true;
    QTest::newRow("file missing default") << "file missing default" << int(K::Image) << ""
                                          << "تصویر" << false << true;
    // The last three rows expect the factory to return null: a type it does not know, a type given
    // as a number and no type at all.
    QTest::newRow("unknown type") << "unknown type" << -1 << ""
                                  << "" << false << false;
    QTest::newRow("type a number") << "type number" << -1 << ""
                                   << "" << false << false;
    QTest::newRow("no type") << "no type" << -1 << ""
                             << "" << false << false;
}

void TestFormElements::fieldShapes()
{
    QFETCH(QString, name);
    QFETCH(int, kind);
    const QJsonObject f = fixtureField(name);
    // Guards against a fixture name missing from fields.json, which fixtureField would return as
    // an empty object.
    QVERIFY(!f.isEmpty());
    // The element has no parent, so the unique_ptr alone owns and deletes it.
    std::unique_ptr<FormElement> element(FormElementFactory::make(f));
    if (kind < 0) {
        QVERIFY(!element);
        return;
    }
    QVERIFY(element);
    QCOMPARE(int(element->kind()), kind);
    // The element keeps the field object exactly as it was given, with nothing added or dropped.
    QCOMPARE(element->getFE(), f);
    QTEST(element->getValue(), "value");
    QTEST(element->lblTitle()->text(), "title");
    // isHidden, unlike isVisible, does not depend on the parent being shown, so the marker can be
    // checked on an element that is never shown.
    QTEST(!element->lblReq()->isHidden(), "required");
    // Every kind has a fixed height, looked up from the kind alone.
    QCOMPARE(element->height(), FormElement::heightFor(element->kind()));
    // Editability is checked differently per kind, so at most one of the casts below applies to a
    // given row.
    QFETCH(bool, editable);
    if (auto *text = qobject_cast<FeText *>(element.get()))
        QCOMPARE(text->txtText()->isEnabled(), editable);
    if (auto *parag = qobject_cast<FeParag *>(element.get()))
        QCOMPARE(!parag->txtText()->isReadOnly(), editable);
    if (auto *select = qobject_cast<FeSingleSelect *>(element.get()))
        QCOMPARE(select->txtText()->isReadOnly(), true); // typing is refused; the picker chooses
    if (auto *map = qobject_cast<FeMap *>(element.get()))
        QCOMPARE(FormElement::flag(map->getFE(), QStringLiteral("active")), editable);
}

// The checks at submit: the text typed (none: the default stays) and the
// toast shown before a refusal.
void TestFormElements::checks_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("toast");
    // Both prefixes leave the object open, so every row that uses them must append its remaining
    // keys and the closing brace.
    const QByteArray req = R"({"type":"text","title":"T","required":"1","active":"1")";
    const QByteArray opt = R"({"type":"text","title":"T","required":"0","active":"1")";
    QTest::newRow("required empty") << req + "}"
                                    << "" << false << "T را وارد کنید";
    // The flag rule accepts the string "1" only, so a numeric 1 leaves the field optional and the
    // empty text passes without a toast.
    QTest::newRow("required number 1 is not required")
        << QByteArray(R"({"type":"text","title":"T","required":1})") << "" << true << "";
    // A field hidden on both the register and the edit screen skips the required check.
    QTest::newRow("required, shown nowhere") << req + R"(,"display_register":"0","display_edit":"0"})"
                                             << "" << true << "";
    // Shown on the edit screen alone is still shown, so the empty required field is refused.
    QTest::newRow("required, shown at edit only") << req + R"(,"display_register":"0","display_edit":"1"})"
                                                  << "" << false << "T را وارد کنید";
    QTest::newRow("email ok") << opt + R"(,"validate":"email"})"
                              << "a.b@mail.example.ir" << true << "";
    QTest::newRow("email bad") << opt + R"(,"validate":"email"})"
                               << "a@b" << false << "فرمت ایمیل برای T صحیح نیست";
    QTest::newRow("email empty, optional") << opt + R"(,"validate":"email"})"
                                           << "" << true << "";
    QTest::newRow("phone ok") << opt + R"(,"validate":"phone"})"
                              << "09121234567" << true << "";
    QTest::newRow("phone short") << opt + R"(,"validate":"phone"})"
                                 << "0912" << false << "فرمت تلفن برای T باید ۱۱ رقم باشد";
    QTest::newRow("phone Persian digits")
        << opt + R"(,"validate":"phone"})"
        << "۰۹۱۲۱۲۳۴۵۶۷" << false << "فرمت تلفن برای T صحیح نیست ٬ اعداد را انگلیسی وارد کنید";
    // Format checks do not look at the display flags: a hidden phone field with a short number is
    // still refused.
    QTest::newRow("phone hidden still checked")
        << opt + R"(,"validate":"phone","display_register":"0","display_edit":"0"})"
        << "12" << false << "فرمت تلفن برای T باید ۱۱ رقم باشد";
    QTest::newRow("number ok") << opt + R"(,"validate":"number"})"
                               << "0123" << true << "";
    QTest::newRow("number with sign") << opt + R"(,"validate":"number"})"
                                      << "-1" << false << "فرمت عددی برای T صحیح نیست اعداد را انگلیسی وارد کنید";
    // An unknown validate value adds no format check, so any text, spaces included, passes.
    QTest::newRow("unknown validate") << opt + R"(,"validate":"zip"})"
                                      << "x y" << true << "";
    QTest::newRow("paragraph required empty")
        << QByteArray(R"({"type":"paragraph","title":"P","required":"1","active":"1"})") << "" << false
        << "P را وارد کنید";
    // Unlike text fields, a paragraph ignores the display flags when checking required.
    QTest::newRow("paragraph hidden by flags still required") << QByteArray(
        R"({"type":"paragraph","title":"P","required":"1","active":"1","display_register":"0","display_edit":"0"})")
                                                              << "" << false << "P را وارد کنید";
    QTest::newRow("list required, no default")
        << QByteArray(R"({"type":"list","title":"L","required":"1","values":["a"]})") << "" << false
        << "L را وارد کنید";
    // A default that is one of the values satisfies required even though nothing was picked.
    QTest::newRow("list required, default")
        << QByteArray(R"({"type":"list","title":"L","required":"1","default":"a","values":["a"]})") << "" << true << "";
    // a point that was never chosen passes: the site may rely on it
    QTest::newRow("map required, no point")
        << QByteArray(R"({"type":"map","title":"M","required":"1","default":""})") << "" << true << "";
    // An image field counts as filled only by a default URL, since nothing can be typed into it.
    QTest::newRow("file required, none") << QByteArray(R"({"type":"file","title":"F","required":"1"})") << "" << false
                                         << "F را وارد کنید";
    QTest::newRow("file required, url") << QByteArray(
        R"({"type":"file","title":"F","required":"1","default":"http://h/a.jpg"})")
                                        << "" << true << "";
}

void TestFormElements::checks()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, typed);
    std::unique_ptr<FormElement> element(FormElementFactory::make(field(json)));
    QVERIFY(element);
    // Only text elements get typed text; every other kind, and every row with an empty typed
    // column, is checked on its default alone.
    if (!typed.isEmpty()) {
        if (auto *text = qobject_cast<FeText *>(element.get()))
            text->txtText()->setText(typed); // keyClicks takes Latin-1 only
    }
    // isReqValid shows its toast as part of refusing, so the toast comparison below also proves
    // that passing rows show none.
    QTEST(element->isReqValid(), "ok");
    QFETCH(QString, toast);
    // Exactly one toast is expected on a refusal and none otherwise, which also catches a refusal
    // that toasts twice.
    QCOMPARE(toasts(), toast.isEmpty() ? QStringList() : QStringList { toast });
}

// An element the form does not show skips the required check and still
// answers its default; the same element shown is refused.
void TestFormElements::hiddenElementsSkipTheRequiredCheck()
{
    // The field carries "values" for every kind; only the list kind needs it, so the others get a
    // key they do not read.
    const QByteArray kinds[] = { "text", "paragraph", "list", "file" };
    for (const QByteArray &type : kinds) {
        std::unique_ptr<FormElement> element(FormElementFactory::make(
            field(R"({"type":")" + type + R"(","title":"T","required":"1","active":"1","values":["a"]})")));
        QVERIFY2(element, type.constData());
        // With display off, each kind must pass its required check and read as empty, since this
        // field has no default.
        element->setDisplayed(false);
        QVERIFY2(element->isReqValid(), type.constData());
        QCOMPARE(element->getValue(), QString());
        element->setDisplayed(true);
        // Once displayed, the same empty required field is refused and shows one toast.
        QVERIFY2(!element->isReqValid(), type.constData());
    }
    // One toast for each of the four kinds, none from the hidden passes.
    QCOMPARE(toasts().size(), 4);
}

void TestFormElements::keyboards_data()
{
    QTest::addColumn<QString>("validate");
    QTest::addColumn<int>("hints");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("email") << "email" << int(Qt::ImhEmailCharactersOnly) << false;
    QTest::newRow("phone") << "phone" << int(Qt::ImhDialableCharactersOnly) << false;
    QTest::newRow("number") << "number" << int(Qt::ImhDigitsOnly) << false;
    // A password field combines four hints and hides its echo; it is the only row expecting hidden
    // text.
    QTest::newRow("password") << "password"
                              << int(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText
                                     | Qt::ImhNoAutoUppercase)
                              << true;
    QTest::newRow("general") << "general" << int(Qt::ImhNone) << false;
    // An unknown validate value gets plain hints, the same as "general".
    QTest::newRow("other") << "zip" << int(Qt::ImhNone) << false;
}

void TestFormElements::keyboards()
{
    QFETCH(QString, validate);
    // setup is called directly on an element without a parent, without the factory.
    FeText text;
    text.setup(QJsonObject { { QStringLiteral("type"), QStringLiteral("text") },
        { QStringLiteral("validate"), validate }, { QStringLiteral("active"), QStringLiteral("1") } });
    // The hints are cast to int to match the column, which holds the combined flags as one int.
    QTEST(int(text.txtText()->inputMethodHints()), "hints");
    QTEST(text.txtText()->echoMode() == QLineEdit::Password, "hidden");
}

// The single-select element over its picker: "o" opens, "1" turns to row 1,
// "d" done, "c" cancel; then the field's text, placeholder, value and the
// count of value-changed events.
void TestFormElements::picker_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("placeholder");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("events");
    // Three defaults: empty, "b", which is among the values, and "z", which is not.
    const QByteArray none = R"({"type":"list","title":"L","default":"","values":["a","b"]})";
    const QByteArray b = R"({"type":"list","title":"L","default":"b","values":["a","b"]})";
    const QByteArray z = R"({"type":"list","title":"L","default":"z","values":["a","b"]})";
    // The expected counts fit this rule: opening fires once unless the default is already a value,
    // each turn fires once, done fires once, and cancel or Escape fire none. "od" from the empty
    // default gives 1 + 1 = 2 and "o1d" gives 1 + 1 + 1 = 3.
    QTest::newRow("open, done") << none << "od"
                                << "a"
                                << "انتخاب کنید"
                                << "a" << 2;
    QTest::newRow("open, cancel keeps nothing chosen") << none << "oc"
                                                       << ""
                                                       << "انتخاب..."
                                                       << "" << 1;
    QTest::newRow("open, turn, done") << none << "o1d"
                                      << "b"
                                      << "انتخاب کنید"
                                      << "b" << 3;
    // With "b" already a value, opening alone changes nothing: 0 events, and the text stays "b".
    QTest::newRow("known default, open is quiet") << b << "o"
                                                  << "b"
                                                  << "انتخاب..."
                                                  << "b" << 0;
    QTest::newRow("known default, turn, cancel") << b << "o0c"
                                                 << "b"
                                                 << "انتخاب..."
                                                 << "b" << 1;
    // Escape must behave like cancel: the turn to "a" fires once, then the text and value return
    // to "b".
    QTest::newRow("known default, turn, Escape") << b << "o0e"
                                                 << "b"
                                                 << "انتخاب..."
                                                 << "b" << 1;
    // An unknown default survives a cancel: the text and value stay "z" even though opening fired
    // one event.
    QTest::newRow("unknown default, open, cancel") << z << "oc"
                                                   << "z"
                                                   << "انتخاب..."
                                                   << "z" << 1;
    QTest::newRow("unknown default, untouched") << z << ""
                                                << "z"
                                                << "انتخاب..."
                                                << "z" << 0;
    // With no values, "o" does not open the picker, so the following "d" has nothing to finish and
    // no event fires.
    QTest::newRow("no values never opens")
        << QByteArray(R"({"type":"list","title":"L","default":"q","values":[]})") << "od"
        << "q"
        << "انتخاب..."
        << "q" << 0;
    // Numeric values are shown and returned as text, so turning to row 1 and pressing done gives
    // "2.5".
    QTest::newRow("number values as texts") << QByteArray(R"({"type":"list","title":"L","values":[1,2.5]})") << "o1d"
                                            << "2.5"
                                            << "انتخاب کنید"
                                            << "2.5" << 3;
}

void TestFormElements::picker()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, steps);
    // A phone-sized parent window owns the element and so deletes it when the window leaves scope.
    QWidget window;
    window.resize(375, 600);
    auto *element = new FeSingleSelect(&window);
    element->setup(field(json));
    window.show();
    ChoicePicker *picker = element->picker();
    QVERIFY(picker);
    QVERIFY(!picker->showsArrow());
    // The spy is attached after setup, so any event fired while the element set itself up is not
    // counted.
    QSignalSpy changed(picker, &ChoicePicker::valueChanged);
    // Any character other than o, d, c or e is read as a row number and passed to turnTo.
    for (const QChar step : steps) {
        if (step == u'o')
            picker->open();
        else if (step == u'd')
            picker->done();
        else if (step == u'c')
            picker->cancel();
        else if (step == u'e')
            QTest::keyClick(picker->listView(), Qt::Key_Escape);
        else
            picker->turnTo(step.digitValue());
    }
    QTEST(element->txtText()->text(), "text");
    QTEST(element->txtText()->placeholderText(), "placeholder");
    QTEST(element->getValue(), "value");
    QTEST(int(changed.count()), "events");
    // Only rows ending in done are checked to have closed the picker; the others may leave it
    // open.
    QVERIFY(!steps.endsWith(u'd') || !picker->isOpen());
}

// A tap opens the list along the bottom of the window with its toolbar;
// typed keys never reach the field.
void TestFormElements::pickerLook()
{
    QWidget window;
    window.resize(375, 600);
    auto *element = new FeSingleSelect(&window);
    element->setup(fixtureField(QStringLiteral("list")));
    element->setGeometry(0, 20, 375, 55);
    window.show();
    // Waiting for exposure is needed before the mouse click and before geometry can be compared
    // against the shown window.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The typed keys must be refused: the text stays the fixture's default.
    QTest::keyClicks(element->txtText(), QStringLiteral("xyz"));
    QCOMPARE(element->txtText()->text(), QStringLiteral("تهران"));
    QTest::mouseClick(element->txtText(), Qt::LeftButton);
    ChoicePicker *picker = element->picker();
    QVERIFY(picker->isOpen());
    // The list's view ends flush with the window's bottom edge.
    QCOMPARE(picker->pickerView()->geometry().bottom(), window.rect().bottom());
    QCOMPARE(picker->cancelButton()->text(), QStringLiteral("انصراف"));
    QCOMPARE(picker->doneButton()->text(), QStringLiteral("انتخاب"));
    // Opening starts on row 0, and pressing done keeps the fixture's default as the value, so that
    // row is the default here.
    QCOMPARE(picker->listView()->currentRow(), 0);
    QTest::mouseClick(picker->doneButton(), Qt::LeftButton);
    QVERIFY(!picker->isOpen());
    QCOMPARE(element->getValue(), QStringLiteral("تهران"));
}

// The finished field: white, no frame, on a grey underline that turns to the
// tint colour, thicker, while the field has focus.
void TestFormElements::fieldLook()
{
    QWidget window;
    window.resize(375, 200);
    // The object name is set after the style sheet; the selector is matched when the widget is
    // polished, so the grey background still applies when the window is shown.
    window.setStyleSheet(QStringLiteral("QWidget#window { background: #f4f4f4; }"));
    window.setObjectName(QStringLiteral("window"));
    auto *element = new FeText(&window);
    element->setup(fixtureField(QStringLiteral("text plain")));
    element->setGeometry(0, 20, 375, FormElement::heightFor(FormElement::Kind::Text));
    // A second, unfocused field supplies the idle underline, since the first will hold the focus.
    auto *other = new FeText(&window);
    other->setup(fixtureField(QStringLiteral("text plain")));
    other->setGeometry(0, 100, 375, FormElement::heightFor(FormElement::Kind::Text));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QLineEdit *field = element->txtText();
    // The field must be at least 26 pixels high, so the underline scan below has room to find a
    // line.
    QVERIFY(field->height() >= 26);
    // The colour of the line under the field, at its middle, and how thick.
    auto underline = [&](QLineEdit *of, QColor *color) {
        const QImage shot = window.grab(QRect(of->mapTo(&window, QPoint(0, 0)), of->size())).toImage();
        int thickness = 0;
        for (int y = shot.height() - 1; y >= 0 && shot.pixelColor(shot.width() / 2, y) != QColor(Qt::white); --y) {
            *color = shot.pixelColor(shot.width() / 2, y);
            ++thickness;
        }
        return thickness;
    };
    // The focus only takes once the window is active, and QTRY waits for the focus to arrive.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    QColor idle;
    // Idle: one dark grey pixel row under the unfocused field.
    QCOMPARE(underline(other->txtText(), &idle), 1);
    QCOMPARE(idle, LabeledTextField::darkGrayColor());
    QColor focused;
    // Focused: the line grows to two rows and turns to the tint colour.
    QCOMPARE(underline(field, &focused), 2);
    QCOMPARE(focused, LabeledTextField::greenColor());
    // Its sides carry no frame: white up to the edge.
    const QImage shot = window.grab(QRect(field->mapTo(&window, QPoint(0, 0)), field->size())).toImage();
    // The pixel at the left edge, halfway down, is white, so no side frame is drawn.
    QCOMPARE(shot.pixelColor(0, shot.height() / 2), QColor(Qt::white));
}

// The choice field shows its sign (a chevron, which opens the list too), and
// opens from the keyboard with Enter, Return or Space; other keys do nothing.
void TestFormElements::pickerFromTheKeyboard_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("opens");
    QTest::newRow("Return") << int(Qt::Key_Return) << true;
    QTest::newRow("Enter") << int(Qt::Key_Enter) << true;
    QTest::newRow("Space") << int(Qt::Key_Space) << true;
    QTest::newRow("a letter") << int(Qt::Key_A) << false;
    QTest::newRow("Down") << int(Qt::Key_Down) << false;
}

void TestFormElements::pickerFromTheKeyboard()
{
    QFETCH(int, key);
    QFETCH(bool, opens);
    QWidget window;
    window.resize(375, 600);
    auto *element = new FeSingleSelect(&window);
    element->setup(fixtureField(QStringLiteral("list")));
    element->setGeometry(0, 20, 375, 55);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The key must reach the field with focus, as a user's key would, so the focus is awaited
    // first.
    element->txtText()->setFocus();
    QTRY_VERIFY(element->txtText()->hasFocus());
    QTest::keyClick(element->txtText(), Qt::Key(key));
    QCOMPARE(element->picker()->isOpen(), opens);
    // Keys that open end the row here. For the others the picker stays closed, and the chevron
    // action is then triggered to show that it opens the list by itself.
    if (opens)
        return;
    // The action is looked up by object name among the line edit's children; a missing chevron
    // fails the row.
    auto *chevron = element->txtText()->findChild<QAction *>(QStringLiteral("chevron"));
    QVERIFY(chevron);
    chevron->trigger();
    QVERIFY(element->picker()->isOpen());
}

// The list opens over the lower part of the window: a field there scrolls
// up above it, even the last one of the form (the form gets room below its
// end while the list is open, and gives it back after).
void TestFormElements::pickerKeepsTheFieldInSight()
{
    QWidget window;
    window.resize(375, 600);
    auto *area = new QScrollArea(&window);
    area->setGeometry(window.rect());
    auto *content = new QWidget;
    // Ten rows of 55 pixels make content 550 pixels high, less than the 600-pixel area. Nothing
    // can scroll until opening the list adds room below the form.
    content->resize(375, 10 * 55);
    QList<FeSingleSelect *> elements;
    for (int i = 0; i < 10; ++i) {
        auto *element = new FeSingleSelect(content);
        element->setup(fixtureField(QStringLiteral("list")));
        element->setGeometry(0, i * 55, 375, 55);
        elements << element;
    }
    area->setWidget(content);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QScrollBar *bar = area->verticalScrollBar();
    // Kept so that each done can be checked to give the added room back.
    const int contentHeight = content->height();

    // Rows 8 and 9 sit under where the list opens, and 9 is the form's last. Row 0 comes after
    // them to check that a top row is still placed in sight once the lower ones were scrolled to
    // and the room returned.
    for (int i : { 8, 9, 0 }) {
        FeSingleSelect *element = elements.at(i);
        QTest::mouseClick(element->txtText(), Qt::LeftButton);
        ChoicePicker *picker = element->picker();
        QVERIFY(picker->isOpen());
        // Mapped into window coordinates, so the row's position already includes any scrolling.
        const QRect row(element->mapTo(&window, QPoint(0, 0)), element->size());
        const int pickerTop = picker->pickerView()->geometry().top();
        // The whole row must lie above the list's top and must not be pushed above the window's
        // top edge.
        QVERIFY2(row.bottom() < pickerTop && row.top() >= 0,
            qPrintable(
                QStringLiteral("row %1: %2..%3, list at %4").arg(i).arg(row.top()).arg(row.bottom()).arg(pickerTop)));
        picker->done();
        QCOMPARE(content->height(), contentHeight);
        // Once the content shrinks back, the scroll position must lie within the new range.
        QVERIFY(bar->value() <= bar->maximum());
    }
}

void TestFormElements::mapPoint_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("value");
    // Parsed points are written back with six decimals, and anything that is not exactly two
    // numbers becomes the zero point.
    QTest::newRow("plain") << "35.6892,51.389"
                           << "35.689200,51.389000";
    QTest::newRow("space after comma") << "35.6892, 51.389"
                                       << "35.689200,51.389000";
    QTest::newRow("empty") << ""
                           << "0.000000,0.000000";
    QTest::newRow("three parts") << "1,2,3"
                                 << "0.000000,0.000000";
    QTest::newRow("one part") << "35.7"
                              << "0.000000,0.000000";
    QTest::newRow("words") << "abc,def"
                           << "0.000000,0.000000";
    // A number followed by letters is read up to the letters, so "12abc" gives 12.
    QTest::newRow("trailing letters") << "12abc,3"
                                      << "12.000000,3.000000";
    QTest::newRow("negative") << "-12.5,-0.000001"
                              << "-12.500000,-0.000001";
    // A leading plus, an exponent and a missing leading zero are all accepted: "+1e1" gives 10 and
    // ".5" gives 0.5.
    QTest::newRow("plus and exponent") << "+1e1,.5"
                                       << "10.000000,0.500000";
    // Neither "inf" nor a hex number is read as a coordinate; with both parts written that way,
    // the point is zero.
    QTest::newRow("inf nan hex") << "inf,0x10"
                                 << "0.000000,0.000000";
    // Persian digits are not read as numbers, so the point is zero.
    QTest::newRow("Persian digits") << "۳۵,۵۱"
                                    << "0.000000,0.000000";
}

void TestFormElements::mapPoint()
{
    QFETCH(QString, text);
    QTEST(MapPoint::parse(text).text(), "value");
}

// The point's text neither changes nor breaks where the C library writes
// numbers with a decimal comma.
void TestFormElements::mapPointInCommaLocale()
{
    // The temporary directory and the compiled locale in it are removed when the test returns.
    QTemporaryDir localeDir;
    QVERIFY(makeCommaLocale(localeDir.path()));
    char written[32];
    std::snprintf(written, sizeof written, "%f", 1.5);
    // Proves the C library now writes a decimal comma, so the comparisons below really run under
    // it.
    QCOMPARE(QByteArray(written), QByteArray("1,500000")); // the locale is in force
    FeMap map;
    map.setup(field(R"({"type":"map","default":"35.6892,51.389"})"));
    // Both values are read while the comma locale is still in force; only the comparisons run
    // after it is reset.
    const QString value = map.getValue();
    map.setLocation(-1.25, 2.5);
    const QString moved = map.getValue();
    // "C" is restored before any QCOMPARE, because a failing compare returns at once and would
    // otherwise leave the comma locale for the tests after this one.
    std::setlocale(LC_NUMERIC, "C");
    QCOMPARE(value, QStringLiteral("35.689200,51.389000"));
    QCOMPARE(moved, QStringLiteral("-1.250000,2.500000"));
    // The element's label shows exactly the value text after the move.
    QCOMPARE(map.lblValue()->text(), moved);
}

// A tap on the element opens the picker only when the field is active and
// the form gave a navigation controller.
void TestFormElements::mapTap_data()
{
    QTest::addColumn<QString>("active");
    QTest::addColumn<bool>("withNavigation");
    QTest::addColumn<bool>("pushed");
    QTest::newRow("active") << "1" << true << true;
    QTest::newRow("inactive") << "0" << true << false;
    // The empty cell stands for the numeric 1 put in at setup below, which the flag rule does not
    // count as active.
    QTest::newRow("active number") << "" << true << false;
    // Active but without a navigation controller, so a tap has nothing to push onto.
    QTest::newRow("no navigation") << "1" << false << false;
}

void TestFormElements::mapTap()
{
    QFETCH(QString, active);
    QFETCH(bool, withNavigation);
    auto *root = new ViewController;
    NavigationController navigation(root);
    navigation.resize(375, 667);
    navigation.show();
    auto *map = new FeMap(root);
    QJsonObject f { { QStringLiteral("type"), QStringLiteral("map") },
        { QStringLiteral("default"), QStringLiteral("35.7,51.4") } };
    // An empty column inserts the number 1 instead of the string, to cover the numeric flag.
    if (!active.isEmpty())
        f.insert(QStringLiteral("active"), active);
    else
        f.insert(QStringLiteral("active"), 1);
    map->setup(f);
    if (withNavigation)
        map->setNavigationController(&navigation);
    map->setGeometry(0, 0, 375, 55);
    map->show();
    // The tap lands inside the element's 375 by 55 area, away from its edges.
    QTest::mouseClick(map, Qt::LeftButton, {}, QPoint(100, 30));
    QFETCH(bool, pushed);
    // A pushed picker makes the stack two controllers deep; with no push only the root remains.
    QCOMPARE(navigation.viewControllers().size(), pushed ? 2 : 1);
    if (pushed) {
        auto *picker = qobject_cast<VCSelectMap *>(navigation.viewControllers().last());
        QVERIFY(picker);
        // The map view is awaited rather than read at once, since it may not exist right after the
        // push.
        QTRY_VERIFY(picker->mapView());
        QCOMPARE(picker->mapView()->camera().latitude, 35.7);
        QCOMPARE(picker->mapView()->camera().longitude, 51.4);
        // The camera starts on the element's default point at zoom 15.
        QCOMPARE(picker->mapView()->camera().zoom, 15.0f);
        QVERIFY(!picker->isFindingLocation()); // the element had a point
        // The bar's shown title is awaited because it may change after the push has been recorded.
        QTRY_COMPARE(navigation.navigationBar()->shownTitle(), QStringLiteral("انتخاب موقعیت"));
    }
}

// The default's picture is asked for with what a URL may not hold escaped,
// escapes already there kept; the value stays the text as given.
void TestFormElements::imageDefaultUrl()
{
    // Cleared before setup, so the one URL expected is this element's own request.
    ImageLoader::clearRequestedUrls();
    FeImage image;
    // The default holds a raw space and an already escaped "%20".
    image.setup(field(R"({"type":"file","default":"http://127.0.0.1:9/a b%20c.jpg"})"));
    // Awaited, because the request may be made after setup returns.
    QTRY_COMPARE(ImageLoader::requestedUrls().size(), 1);
    // The space becomes %20 while the existing %20 is kept instead of becoming %2520.
    QCOMPARE(ImageLoader::requestedUrls().first().toEncoded(), QByteArray("http://127.0.0.1:9/a%20b%20c.jpg"));
    // Only the request is escaped; the value returns the default text unchanged.
    QCOMPARE(image.getValue(), QStringLiteral("http://127.0.0.1:9/a b%20c.jpg"));
}

// The bundled faces draw "1" as "۱". A field whose value the site reads in
// Latin shows the digits typed: a number typed in Latin digits looks unlike
// the same typed in Persian ones, after the screen has set its font too.
// Every other field keeps Persian digits (both look the same).
void TestFormElements::latinDigits_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("latin");
    // Going by the rows, Latin digits depend on the validate value (email, phone, number or
    // password) or on the name "user_login"; the same "general" check under the name "city" keeps
    // Persian digits.
    QTest::newRow("user name") << QByteArray(R"({"type":"text","name":"user_login","validate":"general"})") << true;
    QTest::newRow("email") << QByteArray(R"({"type":"text","name":"user_email","validate":"email"})") << true;
    QTest::newRow("mobile") << QByteArray(R"({"type":"text","name":"mobile","validate":"phone"})") << true;
    QTest::newRow("number") << QByteArray(R"({"type":"text","name":"code","validate":"number"})") << true;
    QTest::newRow("password") << QByteArray(R"({"type":"text","name":"pass","validate":"password"})") << true;
    QTest::newRow("general") << QByteArray(R"({"type":"text","name":"city","validate":"general"})") << false;
    QTest::newRow("no check") << QByteArray(R"({"type":"text","name":"about"})") << false;
}

void TestFormElements::latinDigits()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, latin);
    // The bundled faces must be registered before the family can be found; a missing face fails
    // the test before anything is drawn.
    BundledFonts::registerAll();
    const QString face = QStringLiteral("IRANSansMobileFaNum-Light");
    QVERIFY(QFontDatabase::hasFamily(face));
    FeText element;
    element.setup(field(json));
    element.resize(300, 60);
    // The font is replaced after setup, as a screen would do, to prove that Latin digits survive
    // the change.
    QFont screenFont(face); // as the screens' setAllFonts does, after the setup
    screenFont.setPointSize(14);
    element.txtText()->setFont(screenFont);
    // A password echo draws the same dots for either digit set, which would make the two pictures
    // equal on every row.
    element.txtText()->setEchoMode(QLineEdit::Normal); // to compare what is drawn
    element.show();
    QVERIFY(QTest::qWaitForWindowExposed(&element));
    const auto drawn = [&](const QString &text) {
        element.txtText()->setText(text);
        // Deselecting keeps any selection highlight out of the pictures, so only the glyphs can
        // differ.
        element.txtText()->deselect();
        return element.txtText()->grab().toImage();
    };
    const QImage ascii = drawn(QStringLiteral("09121234567"));
    const QImage persian = drawn(QStringLiteral("۰۹۱۲۱۲۳۴۵۶۷"));
    // The element's flag, the field's style and what is actually drawn must all agree for every
    // row.
    QCOMPARE(element.readsLatin(), latin);
    QCOMPARE(FieldStyle::showsLatinDigits(element.txtText()), latin);
    // The two pictures differ only when the field draws Latin glyphs; otherwise the face draws
    // both sets as Persian digits.
    QCOMPARE(ascii != persian, latin);
    QCOMPARE(element.txtText()->font().pointSize(), 14); // the screen's size stays
}

// The same for the one-line fields of the sign-in screens, whose kinds say
// what the site reads.
void TestFormElements::labeledFieldDigits_data()
{
    QTest::addColumn<int>("keyboard");
    QTest::addColumn<bool>("password");
    QTest::addColumn<bool>("latin");
    using K = LabeledTextField::KeyboardType;
    QTest::newRow("email") << int(K::Email) << false << true;
    QTest::newRow("phone") << int(K::Phone) << false << true;
    QTest::newRow("number") << int(K::Number) << false << true;
    // A default keyboard reads Latin only when it is a password field, which this row marks with
    // its echo mode.
    QTest::newRow("password") << int(K::Default) << true << true;
    QTest::newRow("plain") << int(K::Default) << false << false;
}

void TestFormElements::labeledFieldDigits()
{
    QFETCH(int, keyboard);
    QFETCH(bool, password);
    QFETCH(bool, latin);
    BundledFonts::registerAll();
    LabeledTextField field;
    field.setKeyboardType(LabeledTextField::KeyboardType(keyboard));
    // The password echo is set before the font, so the field knows it reads Latin; the normal echo
    // set below only lets the glyphs be compared.
    if (password)
        field.setEchoMode(QLineEdit::Password);
    field.setTextFont(QFont(QStringLiteral("IRANSansMobileFaNum-Light"), 14));
    field.setEchoMode(QLineEdit::Normal); // to compare what is drawn
    field.resize(300, 70);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    const auto drawn = [&](const QString &text) {
        field.lineEdit()->setText(text);
        return field.lineEdit()->grab().toImage();
    };
    const QImage ascii = drawn(QStringLiteral("0912"));
    // Latin rows draw "0912" unlike its Persian spelling; the plain row draws both alike.
    QCOMPARE(ascii != drawn(QStringLiteral("۰۹۱۲")), latin);
}

// Creates the application object Qt Test needs for widgets and runs every private slot, each one
// with its data rows.
QTEST_MAIN(TestFormElements)
#include "tst_formelements.moc"
