// Registration and profile edit against the sample site: the form built
// from the site's document, the SMS code, the automatic log-in, the edit.
// Screenshots of the forms and of the code sheet:
//
//     SITE_READER_SHOTS_DIR=/tmp/shots ctest -R flows_tst_register

#include "accounts/LinkMakerProfRegister.h"
#include "accounts/SettingProfRegister.h"
#include "accounts/UserSetting.h"
#include "app/MainStoryboard.h"
#include "core/AppSetting.h"
#include "core/GetData.h"
#include "core/LInkMaker.h"
#include "core/PrefSetting.h"
#include "forms/FeImage.h"
#include "forms/FeMap.h"
#include "forms/FeParag.h"
#include "forms/FeText.h"
#include "forms/VCProfRegister.h"
#include "forms/VCSelectMap.h"
#include "platform/map/LocationService.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/Storyboard.h"
#include "platform/network/CookieStore.h"
#include "platform/store/SecretStore.h"
#include "platform/widgets/AlertSheet.h"
#include "platform/widgets/AlertSheetInput.h"
#include "platform/widgets/LabeledTextField.h"
#include "platform/widgets/PhotoPicker.h"
#include "platform/widgets/ProgressIndicator.h"
#include "platform/widgets/RippleButton.h"
#include "platform/widgets/StackScrollView.h"
#include "platform/widgets/ToastView.h"
#include "shell/HomeBlockFactory.h"
#include "shell/VC_MainPage.h"
#include "shell/VC_Menu.h"
#include "signin/VCLogin.h"
#include "support/DelegateRecorder.h"
#include "support/HomePageFixture.h"
#include "support/LogRecorder.h"
#include "support/MainPageWindow.h"
#include "support/MemorySecretBackend.h"
#include "support/MessageBarRecorder.h"
#include "support/SampleSite.h"
#include "support/TestEnvironment.h"
#include "support/ToastRecorder.h"

#include <QDir>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

namespace
{

// The four texts are matched against what ToastRecorder captured. WrongCode follows a wrong or
// empty code, RightCode and Created follow on the successful path, and SmsError follows an SMS
// reply that holds no usable code.
const QString WrongCode = QStringLiteral("کد اشتباه است");
const QString RightCode = QStringLiteral("کد صحیح است");
const QString Created = QStringLiteral("حساب کاربری شما با موفقیت ساخته شد");
const QString SmsError = QStringLiteral("در ارسال پیامک خطایی رخ داده است لطفا ورودی را چک کنید");

// Gathers the text of every toast recorded since recording started or since the last
// ToastRecorder::clearRecorded, in recorded order. Cases can then compare the whole list (exactly
// one WrongCode, or nothing at all) or only test that a text is in it.
QStringList toastTexts()
{
    QStringList texts;
    for (const ToastView::Record &r : ToastRecorder::recorded())
        texts.append(r.text);
    return texts;
}

// Matches on the "name" key of the field document each element was built from, not on any widget
// name. Returns nullptr when no element has that name, for example a field the current mode leaves
// out of the form.
FormElement *elementNamed(VCProfRegister *screen, const QString &name)
{
    for (FormElement *element : screen->elements()) {
        if (element->getFE().value(QStringLiteral("name")).toString() == name)
            return element;
    }
    return nullptr;
}

// Sets text the way each kind of element keeps it: a paragraph element through its plain-text
// edit, any other element through the first QLineEdit found among its children.
void type(VCProfRegister *screen, const QString &name, const QString &text)
{
    FormElement *element = elementNamed(screen, name);
    QVERIFY2(element, qPrintable(name));
    // FeParag edits its value in a QPlainTextEdit, so the QLineEdit search below would not reach
    // it.
    if (auto *parag = qobject_cast<FeParag *>(element)) {
        parag->txtText()->setPlainText(text);
        return;
    }
    auto *edit = element->findChild<QLineEdit *>();
    QVERIFY(edit);
    edit->setText(text);
}

// The last entry of AlertSheet::openSheets() is taken as the sheet on top. Returns nullptr when
// none is open, which the cases use to check that no sheet appeared.
AlertSheet *openSheet()
{
    const QList<AlertSheet *> sheets = AlertSheet::openSheets();
    return sheets.isEmpty() ? nullptr : sheets.last();
}

} // namespace

// Each case builds its own navigation controller and home page, while one sample site serves the
// whole program. The environment records toasts, message bars and log lines between init and
// cleanup.
class TestRegister : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void transformString_data();
    void transformString();
    void registerWithSms();
    void closeChangeAndRefusal();
    void unusableSmsReplies_data();
    void unusableSmsReplies();
    void withoutSms();
    void failedRequestKeepsForm();
    void replyForGoneScreen();
    void edit();
    void editRefused();

private:
    VC_MainPage *showPage();
    VCProfRegister *openRegister();
    VCProfRegister *openEdit();
    VCProfRegister *top() const { return qobject_cast<VCProfRegister *>(m_nav->topViewController()); }
    void fillRegistration(VCProfRegister *screen, const QString &login, const QString &mobile);
    QString smsCode(const QString &mobile) const;
    void confirmCode(const QString &code);
    // The stored form document with SMS on or off, the e-mail optional, and
    // two required fields that registration does not show: one with a
    // default, one without.
    void setSmsSwitch(bool on);
    // True only when the home page is the single controller on the stack. The cases take this as
    // the sign that registration, log-in or edit has finished and closed its screens.
    bool pageAlone() const { return m_nav->viewControllers() == QList<ViewController *> { m_page.data() }; }
    // Does nothing unless SITE_READER_SHOTS_DIR is set, so ordinary runs write no files.
    void shoot(QPixmap picture, const QString &name, bool withSheet = false);

    SampleSite m_site;
    TestEnvironment m_env { TestEnvironment::Toasts | TestEnvironment::MessageBars | TestEnvironment::Log };
    // Owns the stack. Resetting it in cleanup destroys every screen the case pushed.
    std::unique_ptr<NavigationController> m_nav;
    // A QPointer, so it reads null once the navigation controller has destroyed the page.
    QPointer<VC_MainPage> m_page;
    // The site's setting and appost documents as fetched on the first init. Later cases feed the
    // same text back in without asking the site again.
    QString m_settings, m_appost;
};

void TestRegister::initTestCase()
{
    QVERIFY(m_site.start());
    // Process-wide hooks: location lookups get no service, and the photo picker returns the
    // fixture picture without opening a dialog, so FeImage::clickImage gets a value by itself.
    MainStoryboard::registerAll();
    HomePageFixture::useEmptyColumn();
    LocationService::setFactory([](QObject *) { return nullptr; });
    PhotoPicker::setChooser([] { return QStringLiteral(TESTS_SOURCE_DIR "/forms/data/photo.png"); });
}

// Order matters here. First comes a fresh environment, an in-memory secret store, service roots at
// the site, no cookies and a reset site. Then the stored documents are applied and the register
// form derived from them. Last, the request log is cleared, so requestLog counts only the case's
// own requests.
void TestRegister::init()
{
    QVERIFY(m_env.reset());
    // A new empty backend for each case, so a log-in saved by an earlier case does not carry over
    // into this one.
    SecretStore::instance().setBackend(std::make_unique<MemorySecretBackend>());
    m_env.setServiceRoots(m_site.baseUrl(), m_site.baseUrl());
    CookieStore::shared()->removeAll();
    m_site.reset();
    // Only on the first case; the two documents do not change between cases.
    if (m_settings.isEmpty()) {
        for (QString *text : { &m_settings, &m_appost }) {
            DelegateRecorder recorder;
            GetData fetcher;
            fetcher.setGdata_delegate(&recorder);
            // The pointer decides the URL: the setting document's link for m_settings, the appost
            // link for m_appost.
            fetcher.get(text == &m_settings ? LInkMaker().getSetting() : LInkMaker().getAppost());
            // The delegate is called once per finished fetch, and that call's text is the
            // document.
            QTRY_COMPARE(recorder.calls.size(), 1);
            *text = recorder.calls.first().text;
        }
    }
    AppSetting().UpdateSetting(m_settings);
    AppSetting().UpdateAppost(m_appost);
    // updateFrom writes the register_form key that VCProfRegister builds its form from. The wait
    // ends once that key holds the zolvex_sms switch, which setSmsSwitch later rewrites.
    SettingProfRegister().updateFrom();
    QTRY_VERIFY(
        PrefSetting().ReadKey(QStringLiteral("register_form")).toString().contains(QStringLiteral("zolvex_sms")));
    // Drops the setup fetches from the site's log before the case starts counting requests.
    m_site.clearLog();
    m_env.startRecording();
}

void TestRegister::cleanup()
{
    // Sheets are deleted before the stack goes, so none is left open for the next case's
    // openSheet.
    for (AlertSheet *sheet : AlertSheet::openSheets())
        delete sheet;
    m_nav.reset();
    // Runs the deleteLater calls left by the popped and destroyed screens now, before the
    // environment they write to is cleared.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_env.stopRecording();
    m_env.clear();
}

void TestRegister::cleanupTestCase()
{
    // Undoes in reverse the process-wide hooks set in initTestCase and restores the build's
    // service roots.
    HomeBlockFactory::resetMakers();
    PhotoPicker::setChooser({});
    LocationService::setFactory({});
    m_env.restoreServiceRoots();
    m_site.stop();
}

VC_MainPage *TestRegister::showPage()
{
    // A phone-sized window. The layout counts and screenshots below are taken at this size.
    m_page = showMainPage(m_nav, QSize(375, 700));
    return m_page;
}

// The way a reader gets there: the login screen's register button.
VCProfRegister *TestRegister::openRegister()
{
    // goLogin is expected to push VCLogin. Returns nullptr if something else is on top, and the
    // caller's QVERIFY then fails.
    SettingProfRegister().goLogin(showPage());
    auto *login = qobject_cast<VCLogin *>(m_nav->topViewController());
    if (!login)
        return nullptr;
    // The view is loaded first so that btn_register exists before it is clicked.
    login->loadViewIfNeeded();
    login->btn_register()->click();
    // The register button is expected to push VCProfRegister on the same stack.
    VCProfRegister *screen = top();
    if (screen)
        screen->loadViewIfNeeded();
    return screen;
}

// The profile sheet's "edit details", as a logged-in reader.
VCProfRegister *TestRegister::openEdit()
{
    // Logs in as ali with the password the sample site accepts. The edit case later checks that
    // this same password is sent back.
    SettingProfRegister().goLogin(showPage());
    auto *login = qobject_cast<VCLogin *>(m_nav->topViewController());
    login->loadViewIfNeeded();
    login->MFtxt_uname()->setText(QStringLiteral("ali"));
    login->MFtxt_pass()->setText(QStringLiteral("Ali-1234"));
    login->btn_login()->click();
    // The log-in is complete when the stack is back to the home page alone. Gives up after 15 s
    // and returns nullptr.
    if (!QTest::qWaitFor([this] { return pageAlone(); }, 15000))
        return nullptr;
    SettingProfRegister().showProfileMenu(m_page);
    AlertSheet *sheet = openSheet();
    if (!sheet)
        return nullptr;
    // The profile sheet's first button is taken as "edit details".
    sheet->buttons().at(0)->click();
    VCProfRegister *screen = top();
    if (screen)
        screen->loadViewIfNeeded();
    return screen;
}

// The password carries a quote, an ampersand, a plus, a Persian letter and a space, and the bio
// carries & and +. The site's decoded values, checked later, then show that the form encoding kept
// every character.
void TestRegister::fillRegistration(VCProfRegister *screen, const QString &login, const QString &mobile)
{
    type(screen, QStringLiteral("user_login"), login);
    type(screen, QStringLiteral("user_email"), login + QStringLiteral("@example.com"));
    type(screen, QStringLiteral("user_pass"), QStringLiteral("a\"&+ب 1"));
    type(screen, QStringLiteral("first_name"), QStringLiteral("نگار"));
    type(screen, QStringLiteral("mobile"), mobile);
    type(screen, QStringLiteral("age"), QStringLiteral("29"));
    type(screen, QStringLiteral("bio"), QStringLiteral("کتاب & موسیقی + سفر"));
}

// The code the site texted to that number, last one first.
QString TestRegister::smsCode(const QString &mobile) const
{
    // Reads the site's SMS outbox over a raw socket. HTTP/1.0 makes the site close the connection
    // at the end of its reply, so reading until no more data arrives gets the whole response.
    QList<QJsonObject> log;
    QByteArray reply;
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(m_site.port()));
    if (!socket.waitForConnected(5000))
        return {};
    socket.write("GET /sms/outbox HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
    // waitForReadyRead returns false once the connection closes or after 5 s with nothing to read,
    // which ends the loop.
    while (socket.waitForReadyRead(5000))
        reply += socket.readAll();
    const QJsonArray sent
        = QJsonDocument::fromJson(reply.mid(reply.indexOf("\r\n\r\n") + 4))[QStringLiteral("sent")].toArray();
    // Searched from the end so that the newest code for a number wins, for example after a second
    // submit texts again.
    for (qsizetype i = sent.size() - 1; i >= 0; --i) {
        if (sent[i][QStringLiteral("mobile")].toString() == mobile)
            return sent[i][QStringLiteral("code")].toString();
    }
    return {};
}

// Expects the code sheet to have exactly one input. The first button is its confirm button, the
// only one registerWithSms finds on it.
void TestRegister::confirmCode(const QString &code)
{
    AlertSheet *sheet = openSheet();
    QVERIFY(sheet);
    QCOMPARE(sheet->inputs().size(), 1);
    sheet->inputs().first()->setText(code);
    sheet->buttons().first()->click();
}

void TestRegister::setSmsSwitch(bool on)
{
    // Reads back the form document that init derived, changes it and stores it again before the
    // screen is opened, so the screen is built from the changed form.
    QJsonObject doc
        = QJsonDocument::fromJson(PrefSetting().ReadKey(QStringLiteral("register_form")).toString().toUtf8()).object();
    // The switch's values are strings, "1" for on and "0" for off, and it names the mobile field
    // as the one that receives the code.
    doc[QStringLiteral("zolvex_sms")]
        = QJsonObject { { QStringLiteral("enable"), on ? QStringLiteral("1") : QStringLiteral("0") },
              { QStringLiteral("field"), QStringLiteral("mobile") } };
    QJsonArray fields = doc[QStringLiteral("register_form")].toArray();
    for (qsizetype i = 0; i < fields.size(); ++i) {
        QJsonObject field = fields[i].toObject();
        // Makes user_email optional, so an empty e-mail does not block the submit.
        if (field[QStringLiteral("name")] == QStringLiteral("user_email"))
            field[QStringLiteral("required")] = QStringLiteral("0");
        if (field[QStringLiteral("name")] == QStringLiteral("member_code"))
            field[QStringLiteral("required")] = QStringLiteral("1");
        fields[i] = field;
    }
    // A required paragraph field with an empty default, shown only in edit mode. Registration must
    // neither block on it nor leave it out of the request.
    fields.append(QJsonObject { { QStringLiteral("type"), QStringLiteral("paragraph") },
        { QStringLiteral("name"), QStringLiteral("note") }, { QStringLiteral("title"), QStringLiteral("یادداشت") },
        { QStringLiteral("required"), QStringLiteral("1") }, { QStringLiteral("default"), QStringLiteral("") },
        { QStringLiteral("display_register"), QStringLiteral("0") },
        { QStringLiteral("display_edit"), QStringLiteral("1") } });
    doc[QStringLiteral("register_form")] = fields;
    PrefSetting().WriteKey(QStringLiteral("register_form"), QString::fromUtf8(QJsonDocument(doc).toJson()));
}

// The picture is taken by value, so dimming and drawing on it leaves the caller's grab unchanged.
void TestRegister::shoot(QPixmap picture, const QString &name, bool withSheet)
{
    const QString dir = qEnvironmentVariable("SITE_READER_SHOTS_DIR");
    if (dir.isEmpty())
        return;
    // The sheet does not appear in the navigation controller's grab. Its own grab is drawn over a
    // dimmed copy, at its pos() mapped from global coordinates into the controller.
    if (withSheet) {
        AlertSheet *sheet = openSheet();
        QVERIFY(sheet);
        QPainter painter(&picture);
        painter.fillRect(picture.rect(), QColor(0, 0, 0, 90));
        painter.drawPixmap(m_nav->mapFromGlobal(sheet->pos()), sheet->grab());
    }
    QVERIFY(QDir().mkpath(dir));
    QVERIFY(picture.save(QDir(dir).filePath(name + QStringLiteral(".png"))));
}

// Each row pairs the text the site sends as "rand" with the code VCProfRegister::transformString
// must return for it. The empty row checks that empty input gives empty output.
void TestRegister::transformString_data()
{
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("code");
    QTest::newRow("digits") << "1=74"
                            << "4821";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("every digit") << "54761032=<"
                                 << "0123456789";
    // A unit above one byte keeps only its low byte.
    QTest::newRow("wide unit") << QString(QChar(0x0634)) << QString(QChar(0x31));
}

void TestRegister::transformString()
{
    QFETCH(QString, sent);
    QFETCH(QString, code);
    // A static function, so no screen or form is needed.
    QCOMPARE(VCProfRegister::transformString(sent), code);
}

// The whole way: the code texted to the number, a wrong code, the right
// one, the account made with every kind's value, the automatic log-in and
// the side menu showing the new reader.
void TestRegister::registerWithSms()
{
    VCProfRegister *screen = openRegister();
    QVERIFY(screen);
    QCOMPARE(screen->title(), QStringLiteral("ثبت نام"));
    QCOMPARE(screen->btnSubmit()->text(), QStringLiteral("ثبت نام"));
    // Every field has its element; the hidden one is sent but not shown.
    QCOMPARE(screen->elements().size(), 12);
    FormElement *hidden = elementNamed(screen, QStringLiteral("member_code"));
    QVERIFY(!hidden->isDisplayed());
    QVERIFY(!hidden->isVisibleTo(screen));
    // Each shown element with its separator, then the hide-keyboard button.
    QCOMPARE(screen->linearLayoutView()->itemCount(), 11 * 2 + 1);

    fillRegistration(screen, QStringLiteral("negar"), QStringLiteral("09121112233"));
    auto *image = qobject_cast<FeImage *>(elementNamed(screen, QStringLiteral("avatar_file")));
    image->clickImage();
    // The chooser returns at once, but the element's value is filled in asynchronously, so the
    // case waits up to 10 s.
    QTRY_VERIFY_WITH_TIMEOUT(!image->getValue().isEmpty(), 10000);
    const QString avatar = image->getValue();
    shoot(m_nav->grab(), QStringLiteral("register-form"));
    QScrollBar *bar = screen->linearLayoutView()->verticalScrollBar();
    bar->setValue(bar->maximum());
    shoot(m_nav->grab(), QStringLiteral("register-form-lower"));
    bar->setValue(0);
    // Clears the log before submitting, so the counts below cover only the submit and what follows
    // it.
    m_site.clearLog();

    screen->btnSubmit()->click();
    // With SMS on, a submit only asks the site to text a code; the register request waits until
    // the code is confirmed.
    QVERIFY(toastTexts().contains(QStringLiteral("در حال ارسال پیامک")));
    QTRY_VERIFY_WITH_TIMEOUT(openSheet(), 10000);
    QCOMPARE(m_site.requestLog(QStringLiteral("register")).size(), 0);
    // The SMS request carries nothing but the number from the field the switch names.
    QCOMPARE(m_site.requestLog(QStringLiteral("register_sms")).first()[QStringLiteral("in")].toObject(),
        QJsonObject({ { QStringLiteral("mobile"), QStringLiteral("09121112233") } }));
    AlertSheet *sheet = openSheet();
    QCOMPARE(sheet->subtitle(), QStringLiteral("کد پیامک شده را در زیر وارد کنید"));
    QCOMPARE(sheet->buttonTitles(), QStringList { QStringLiteral("تایید") });
    QCOMPARE(sheet->closeButton()->text(), QStringLiteral("انصراف"));
    QCOMPARE(sheet->inputs().first()->labelText(), QStringLiteral("کد پیامکی"));
    const QString code = smsCode(QStringLiteral("09121112233"));
    // Read from the site's outbox, not from the app, so the case types what a reader would
    // receive.
    QCOMPARE(code.size(), 4);
    // The code shows the digits typed: "12" does not look like "۱۲".
    QLineEdit *codeField = sheet->inputs().first()->lineEdit();
    // Persian and Latin digits are grabbed in turn. Different images show that the field does not
    // draw Latin digits as Persian ones.
    codeField->setText(QStringLiteral("۱۲"));
    const QImage persianCode = codeField->grab().toImage();
    codeField->setText(QStringLiteral("12"));
    QVERIFY(codeField->grab().toImage() != persianCode);
    shoot(m_nav->grab(), QStringLiteral("sms-code-sheet"), true);

    // Wrong, then empty: each refused, the sheet again.
    for (const QString &wrong : { QStringLiteral("0000"), QString() }) {
        ToastRecorder::clearRecorded();
        confirmCode(wrong);
        QCOMPARE(toastTexts(), QStringList { WrongCode });
        QVERIFY(openSheet());
    }
    QCOMPARE(m_site.requestLog(QStringLiteral("register_sms")).size(), 1);

    confirmCode(code);
    QVERIFY(toastTexts().contains(RightCode));
    // The number the code was confirmed for is kept. closeChangeAndRefusal relies on this to skip
    // the SMS for the same number.
    QCOMPARE(screen->verifiedMobile(), QStringLiteral("09121112233"));
    QTRY_VERIFY_WITH_TIMEOUT(pageAlone(), 15000);
    QVERIFY(toastTexts().contains(Created));

    // What the site decoded: every kind's value exactly.
    const QJsonObject in = m_site.requestLog(QStringLiteral("register")).first()[QStringLiteral("in")].toObject();
    QCOMPARE(in[QStringLiteral("user_login")].toString(), QStringLiteral("negar"));
    QCOMPARE(in[QStringLiteral("user_pass")].toString(), QStringLiteral("a\"&+ب 1"));
    QCOMPARE(in[QStringLiteral("mobile")].toString(), QStringLiteral("09121112233"));
    QCOMPARE(in[QStringLiteral("bio")].toString(), QStringLiteral("کتاب & موسیقی + سفر"));
    QCOMPARE(in[QStringLiteral("city")].toString(), QStringLiteral("تهران"));
    QCOMPARE(in[QStringLiteral("gender")].toString(), QStringLiteral("زن"));
    QCOMPARE(in[QStringLiteral("location")].toString(), QStringLiteral("35.689200,51.389000"));
    QCOMPARE(in[QStringLiteral("avatar_file")].toString(), avatar);
    QCOMPARE(in[QStringLiteral("member_code")].toString(), QStringLiteral("ثبت نشده")); // hidden, sent with its default
    // Twelve keys, one for each element, the hidden one included; nothing extra is sent.
    QCOMPARE(in.size(), 12);

    // Both halves of the log-in, the session, the side menu. The screen
    // waits for nothing from the web page, which goes on loading after it.
    QCOMPARE(m_site.requestLog(QStringLiteral("login")).size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(m_site.requestLog(QStringLiteral("login_web_view")).size(), 1, 10000);
    QVERIFY(UserSetting().hasLogin());
    QCOMPARE(UserSetting().getUsername(), QStringLiteral("negar"));
    QCOMPARE(UserSetting().getPassword(), QStringLiteral("a\"&+ب 1"));
    VC_Menu *menu = nullptr;
    // The side menu is looked for on either side, whichever holds a VC_Menu.
    for (auto side : { SideMenuContainer::Side::Right, SideMenuContainer::Side::Left }) {
        if (!menu)
            menu = qobject_cast<VC_Menu *>(m_page->sideViewController(side));
    }
    QVERIFY(menu);
    menu->loadViewIfNeeded();
    QCOMPARE(menu->lbl_login()->text(), UserSetting().getFullName());
    QVERIFY(menu->lbl_login()->text() != QStringLiteral("ورود / ثبت نام"));

    // Neither the code nor the password in the log.
    const QStringList smsLines = LogRecorder::recorded().filter(QStringLiteral("SMS"));
    QVERIFY(smsLines.contains(QStringLiteral("SMS to : 09121112233")));
    QVERIFY(!smsLines.join(QLatin1Char('\n')).contains(code));
    const QString log = LogRecorder::recorded().join(QLatin1Char('\n'));
    QVERIFY(!log.contains(QStringLiteral("a\"&+ب 1")));
    QVERIFY(!log.contains(QStringLiteral("%D8%A8%201")));
}

// The sheet closed: the next submit texts again. A refused registration
// shows the site's message and keeps the form; the confirmed number passes
// straight on, another number asks for a new code.
void TestRegister::closeChangeAndRefusal()
{
    // ali is taken on the site, so this registration is refused after its code is confirmed.
    VCProfRegister *screen = openRegister();
    fillRegistration(screen, QStringLiteral("ali"), QStringLiteral("09120000001")); // a taken name
    screen->btnSubmit()->click();
    QTRY_VERIFY_WITH_TIMEOUT(openSheet(), 10000);
    // Closing the sheet sends nothing to register. The next submit texts again, which makes two
    // SMS requests.
    openSheet()->closeButton()->click();
    QTRY_VERIFY(!openSheet());
    QCOMPARE(m_site.requestLog(QStringLiteral("register")).size(), 0);
    screen->btnSubmit()->click();
    QTRY_VERIFY_WITH_TIMEOUT(openSheet(), 10000);
    QCOMPARE(m_site.requestLog(QStringLiteral("register_sms")).size(), 2);
    confirmCode(smsCode(QStringLiteral("09120000001")));
    QTRY_VERIFY_WITH_TIMEOUT(toastTexts().contains(QStringLiteral("نام کاربری تکراری است")), 10000);
    // A refusal keeps the screen on top, the typed values in place and the spinner hidden.
    QCOMPARE(top(), screen);
    QCOMPARE(elementNamed(screen, QStringLiteral("user_login"))->getValue(), QStringLiteral("ali"));
    QVERIFY(!screen->loading()->isVisible());

    // The same number: straight to the registration (refused again).
    m_site.clearLog();
    ToastRecorder::clearRecorded();
    // The number is unchanged and already confirmed, so the submit goes straight to register with
    // no SMS.
    screen->btnSubmit()->click();
    QTRY_VERIFY_WITH_TIMEOUT(toastTexts().contains(QStringLiteral("نام کاربری تکراری است")), 10000);
    QCOMPARE(m_site.requestLog(QStringLiteral("register_sms")).size(), 0);
    QCOMPARE(m_site.requestLog(QStringLiteral("register")).size(), 1);

    // Another number: a new code for it before anything is registered.
    type(screen, QStringLiteral("user_login"), QStringLiteral("ali2"));
    type(screen, QStringLiteral("user_email"), QStringLiteral("ali2@example.com"));
    type(screen, QStringLiteral("mobile"), QStringLiteral("09120000002"));
    m_site.clearLog();
    // The number has changed, so a new code is asked for before anything is registered.
    screen->btnSubmit()->click();
    QTRY_VERIFY_WITH_TIMEOUT(openSheet(), 10000);
    QCOMPARE(m_site.requestLog(QStringLiteral("register")).size(), 0);
    QCOMPARE(m_site.requestLog(QStringLiteral("register_sms"))
                 .first()[QStringLiteral("in")]
                 .toObject()[QStringLiteral("mobile")]
                 .toString(),
        QStringLiteral("09120000002"));
    confirmCode(smsCode(QStringLiteral("09120000001"))); // the old number's code is wrong now
    QVERIFY(toastTexts().contains(WrongCode));
    confirmCode(smsCode(QStringLiteral("09120000002")));
    QTRY_VERIFY_WITH_TIMEOUT(pageAlone(), 15000);
    QCOMPARE(m_site.requestLog(QStringLiteral("register"))
                 .first()[QStringLiteral("in")]
                 .toObject()[QStringLiteral("mobile")]
                 .toString(),
        QStringLiteral("09120000002"));
    QCOMPARE(UserSetting().getUsername(), QStringLiteral("ali2"));
}

// Each reply lacks a non-empty string "rand": an empty result, null, a missing key, an empty
// string, a number, or not JSON at all.
void TestRegister::unusableSmsReplies_data()
{
    QTest::addColumn<QString>("reply");
    QTest::newRow("empty result") << R"({"result":{}})";
    QTest::newRow("null rand") << R"({"result":{"rand":null}})";
    QTest::newRow("no rand") << R"({"result":{"x":1}})";
    QTest::newRow("empty rand") << R"({"result":{"rand":""}})";
    QTest::newRow("number rand") << R"({"result":{"rand":4821}})";
    QTest::newRow("not json") << "<html>";
}

// No code, no sheet; a reply of a superseded request is dropped.
void TestRegister::unusableSmsReplies()
{
    QFETCH(QString, reply);
    VCProfRegister *screen = openRegister();
    // Fed straight to handleReply with the current request id, without going through the site.
    screen->handleReply(VCProfRegister::RequestKind::Sms, screen->lastRequest(), FetchedReply::fromText(reply));
    QCOMPARE(toastTexts(), QStringList { SmsError });
    QVERIFY(!openSheet());

    ToastRecorder::clearRecorded();
    const QString good = QStringLiteral(R"({"result":{"rand":"1=74"}})");
    // An id one below the last request counts as superseded. Even a reply with a usable code is
    // dropped: no sheet and no toast.
    screen->handleReply(VCProfRegister::RequestKind::Sms, screen->lastRequest() - 1, FetchedReply::fromText(good));
    QVERIFY(!openSheet());
    QCOMPARE(toastTexts(), QStringList());
}

// SMS off: the registration goes out at once; an empty optional e-mail
// becomes the user name at the site's host; required fields that are not
// shown block nothing and send their defaults.
void TestRegister::withoutSms()
{
    // Switched off before openRegister, because the screen reads the form document when it is
    // built.
    setSmsSwitch(false);
    VCProfRegister *screen = openRegister();
    fillRegistration(screen, QStringLiteral("sina"), QStringLiteral("09123334455"));
    type(screen, QStringLiteral("user_email"), QStringLiteral(""));
    screen->btnSubmit()->click();
    QTRY_VERIFY_WITH_TIMEOUT(pageAlone(), 15000);
    QCOMPARE(m_site.requestLog(QStringLiteral("register_sms")).size(), 0);
    const QList<QJsonObject> sent = m_site.requestLog(QStringLiteral("register"));
    QCOMPARE(sent.size(), 1);
    const QJsonObject in = sent.first()[QStringLiteral("in")].toObject();
    QCOMPARE(in[QStringLiteral("user_email")].toString(), QStringLiteral("sina@127.0.0.1"));
    QCOMPARE(in[QStringLiteral("member_code")].toString(), QStringLiteral("ثبت نشده"));
    // The hidden required note goes out with its empty default, as a string rather than null.
    QCOMPARE(in[QStringLiteral("note")], QJsonValue(QStringLiteral("")));
    QCOMPARE(UserSetting().getUsername(), QStringLiteral("sina"));
}

// A failed request: the message bar, the spinner gone, the form as typed,
// the submit usable again.
void TestRegister::failedRequestKeepsForm()
{
    // The site answers register_sms with status 500.
    QVERIFY(m_site.setSwitch(QStringLiteral("register_sms"), QStringLiteral("error"), 500));
    VCProfRegister *screen = openRegister();
    fillRegistration(screen, QStringLiteral("omid"), QStringLiteral("09125556677"));
    screen->btnSubmit()->click();
    // While the request is in flight, the spinner shows and the submit is disabled. Both are
    // restored once the failure is reported.
    QVERIFY(screen->loading()->isVisibleTo(screen));
    QVERIFY(!screen->btnSubmit()->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!MessageBarRecorder::recorded().isEmpty(), 10000);
    QTRY_VERIFY(!screen->loading()->isVisibleTo(screen));
    QVERIFY(screen->btnSubmit()->isEnabled());
    QVERIFY(!openSheet());
    QCOMPARE(elementNamed(screen, QStringLiteral("mobile"))->getValue(), QStringLiteral("09125556677"));
    QCOMPARE(top(), screen);
}

// A reply that comes after its screen has gone is dropped: no sheet, no
// toast, no crash.
void TestRegister::replyForGoneScreen()
{
    // The site holds back its register_sms replies, so the reply comes only after the screen has
    // gone.
    QVERIFY(m_site.setSwitch(QStringLiteral("register_sms"), QStringLiteral("delay"), 500, 800));
    VCProfRegister *screen = openRegister();
    fillRegistration(screen, QStringLiteral("parsa"), QStringLiteral("09124445566"));
    screen->btnSubmit()->click();
    ToastRecorder::clearRecorded();
    QPointer<VCProfRegister> guard(screen);
    // Popped without animation and deleted at once; the guard confirms the screen is gone before
    // the reply arrives.
    delete m_nav->popViewController(false);
    QVERIFY(!guard);
    QTRY_COMPARE_WITH_TIMEOUT(m_site.requestLog(QStringLiteral("register_sms")).size(), 1, 10000);

    // A later request of the same delay: once it is answered, so is the first.
    DelegateRecorder probe;
    GetData fetcher;
    fetcher.setGdata_delegate(&probe);
    const LinkMakerProfRegister links;
    // A probe request of the same kind. Its answer means the first, earlier request has been
    // answered too.
    fetcher.getByPost(links.getSMSURL(), links.getSMSParm(QStringLiteral("09120000009")));
    QTRY_COMPARE_WITH_TIMEOUT(probe.calls.size(), 1, 10000);
    QVERIFY(!openSheet());
    QCOMPARE(toastTexts(), QStringList());
}

// Edit: only the shown fields, "ID" as a number and the stored password;
// the stored user replaced and the screen closed.
void TestRegister::edit()
{
    VCProfRegister *screen = openEdit();
    QVERIFY(screen);
    QCOMPARE(screen->title(), QStringLiteral("ویرایش اطلاعات"));
    QCOMPARE(screen->btnSubmit()->text(), QStringLiteral("ویرایش"));
    QStringList names;
    for (FormElement *element : screen->elements())
        names.append(element->getFE().value(QStringLiteral("name")).toString());
    // Edit shows only fields displayed in edit mode, in the form's order: no user_login and no
    // user_pass, but member_code is included.
    QCOMPARE(names,
        QStringList({ QStringLiteral("user_email"), QStringLiteral("first_name"), QStringLiteral("mobile"),
            QStringLiteral("age"), QStringLiteral("bio"), QStringLiteral("city"), QStringLiteral("gender"),
            QStringLiteral("location"), QStringLiteral("avatar_file"), QStringLiteral("member_code") }));
    // The fields start filled from the logged-in reader's stored data.
    QCOMPARE(elementNamed(screen, QStringLiteral("user_email"))->getValue(), QStringLiteral("ali@example.com"));
    QCOMPARE(elementNamed(screen, QStringLiteral("first_name"))->getValue(), QStringLiteral("علی"));
    QCOMPARE(elementNamed(screen, QStringLiteral("mobile"))->getValue(), QStringLiteral("09120000000"));
    QCOMPARE(elementNamed(screen, QStringLiteral("age"))->getValue(), QStringLiteral("34"));
    QCOMPARE(elementNamed(screen, QStringLiteral("gender"))->getValue(), QStringLiteral("مرد"));
    // Waits for the welcome toast to go only when screenshots are taken; otherwise the case does
    // not spend the time.
    if (!qEnvironmentVariableIsEmpty("SITE_READER_SHOTS_DIR")) {
        // The picture without the welcome toast over it.
        auto toastShown = [] {
            for (QWidget *widget : QApplication::allWidgets()) {
                if (qobject_cast<ToastView *>(widget) && widget->isVisible())
                    return true;
            }
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(!toastShown(), 10000);
    }
    shoot(m_nav->grab(), QStringLiteral("edit-form"));

    // The map field opens its picker on the screen's navigation controller.
    QTest::mouseClick(elementNamed(screen, QStringLiteral("location")), Qt::LeftButton, {}, QPoint(60, 30));
    QVERIFY(qobject_cast<VCSelectMap *>(m_nav->topViewController()));
    m_nav->popViewController(false);
    QCOMPARE(top(), screen);

    type(screen, QStringLiteral("bio"), QStringLiteral("عکاس \"شهری\""));
    type(screen, QStringLiteral("mobile"), QStringLiteral("09127778899"));
    m_site.clearLog();
    QPointer<VCProfRegister> guard(screen);
    screen->btnSubmit()->click();
    // Done when the screen has been destroyed or is no longer on top.
    QTRY_VERIFY_WITH_TIMEOUT(!guard || top() != screen, 10000);
    QVERIFY(toastTexts().contains(QStringLiteral("حساب کاربری شما ویرایش شد")));
    QCOMPARE(m_site.requestLog(QStringLiteral("register_sms")).size(), 0); // never in edit mode

    const QJsonObject in = m_site.requestLog(QStringLiteral("user_edit")).first()[QStringLiteral("in")].toObject();
    // ID goes out as a JSON number, while the stored customer_data keeps it as the string "17".
    QVERIFY(in[QStringLiteral("ID")].isDouble());
    QCOMPARE(in[QStringLiteral("ID")].toInt(), 17);
    QCOMPARE(in[QStringLiteral("user_pass")].toString(), QStringLiteral("Ali-1234"));
    QVERIFY(!in.contains(QStringLiteral("user_login")));
    QCOMPARE(in[QStringLiteral("bio")].toString(), QStringLiteral("عکاس \"شهری\""));
    // The shown fields plus ID and the stored user_pass: 10 + 2 = 12 keys.
    QCOMPARE(in.size(), names.size() + 2);

    // The stored user meta is replaced from the reply and now holds the edited values.
    const QJsonValue meta = PrefSetting().ReadDicKey(QStringLiteral("usermeta"));
    QCOMPARE(meta[QStringLiteral("mobile")].toString(), QStringLiteral("09127778899"));
    QCOMPARE(meta[QStringLiteral("bio")].toString(), QStringLiteral("عکاس \"شهری\""));
    QCOMPARE(PrefSetting().ReadDicKey(QStringLiteral("customer_data"))[QStringLiteral("id")].toString(),
        QStringLiteral("17"));
    QVERIFY(!LogRecorder::recorded().join(QLatin1Char('\n')).contains(QStringLiteral("Ali-1234")));
}

// A refused edit: the site's message, the screen stays, the stored user kept.
void TestRegister::editRefused()
{
    VCProfRegister *screen = openEdit();
    QVERIFY(screen);
    const QJsonValue before = PrefSetting().ReadDicKey(QStringLiteral("customer_data"));
    // A stored password the site does not accept, so the edit is refused.
    UserSetting().setPassword(QStringLiteral("not-the-password"));
    screen->btnSubmit()->click();
    QTRY_VERIFY_WITH_TIMEOUT(toastTexts().contains(QStringLiteral("اطلاعات کاربر معتبر نیست")), 10000);
    QCOMPARE(top(), screen);
    QCOMPARE(PrefSetting().ReadDicKey(QStringLiteral("customer_data")), before);

    // A saved edit whose reply lacks the user objects keeps the stored user.
    ToastRecorder::clearRecorded();
    // A success status with no user objects in the reply: the success toast shows, and the stored
    // user stays as it was.
    screen->handleReply(VCProfRegister::RequestKind::Edit, screen->lastRequest(),
        FetchedReply::fromText(QStringLiteral(R"({"result":{"status":1}})")));
    QVERIFY(toastTexts().contains(QStringLiteral("حساب کاربری شما ویرایش شد")));
    QCOMPARE(PrefSetting().ReadDicKey(QStringLiteral("customer_data")), before);
    QVERIFY(!PrefSetting().ReadDicKey(QStringLiteral("usermeta")).toObject().isEmpty());
}

// QTEST_MAIN creates a QApplication, which the widgets need, unlike the GUI-less main of the
// README test.
QTEST_MAIN(TestRegister)
#include "tst_register.moc"
