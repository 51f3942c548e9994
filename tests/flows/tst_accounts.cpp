// A reader's account against the sample site: log-in (the request and the
// site's web page, in either order), the profile sheet, log-out, password
// recovery and change.

#include "accounts/LinkMakerProfRegister.h"
#include "accounts/SettingProfRegister.h"
#include "accounts/UserSetting.h"
#include "app/MainStoryboard.h"
#include "core/AppSetting.h"
#include "core/GetData.h"
#include "core/LInkMaker.h"
#include "core/PrefSetting.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/Storyboard.h"
#include "platform/network/CookieStore.h"
#include "platform/network/ImageLoader.h"
#include "platform/store/SecretStore.h"
#include "platform/store/UserDefaults.h"
#include "platform/system/PlatformLog.h"
#include "platform/web/WebView.h"
#include "platform/widgets/AlertSheet.h"
#include "platform/widgets/LabeledTextField.h"
#include "platform/widgets/MessageBar.h"
#include "platform/widgets/ProgressIndicator.h"
#include "platform/widgets/RippleButton.h"
#include "platform/widgets/ToastView.h"
#include "shell/HomeBlockFactory.h"
#include "shell/VC_MainPage.h"
#include "shell/VC_Menu.h"
#include "signin/VCChangePass.h"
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

#include <QCborValue>
#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace
{

// Toast text the login test looks for after the site accepts the credentials. It is matched
// exactly against every recorded toast.
const QString Welcome = QStringLiteral("خوش آمدید");
// Toast text expected when the site refuses a password, as in refusedThenGood.
const QString Refused = QStringLiteral("نام کاربری یا رمز عبور اشتباه است");

// Returns the text of each toast ToastRecorder captured since recording started, in recorded
// order. Tests can then use contains or compare against an exact list. With no toasts it returns
// an empty list.
QStringList toastTexts()
{
    QStringList texts;
    for (const ToastView::Record &r : ToastRecorder::recorded())
        texts.append(r.text);
    return texts;
}

// Lists each cookie in the shared store as name@domain. A test can check that a cookie such as
// site_web exists, and an empty list shows the log-out removed every one.
QStringList siteCookieNames()
{
    QStringList names;
    for (const QNetworkCookie &c : CookieStore::shared()->cookies())
        names.append(QString::fromUtf8(c.name()) + QStringLiteral("@") + c.domain());
    return names;
}

// The names of the cookies archived in the preference store.
QString archivedCookies()
{
    // The archive lives under the cookies key of the preference store. Each record holds its name
    // Base64-encoded, so it is decoded back to UTF-8 before joining.
    const QCborValue stored = UserDefaults::standard().value(QStringLiteral("cookies"));
    QStringList names;
    for (const QJsonValue &record : PrefSetting::unarchive(stored.toByteArray()).toArray())
        names.append(QString::fromUtf8(QByteArray::fromBase64(record[QStringLiteral("name")].toString().toLatin1())));
    // Joined with commas, so callers check membership with contains rather than exact equality.
    return names.join(u',');
}

} // namespace

// Drives the account flows end to end against the local SampleSite. Each test builds a fresh
// navigation stack with the main page and operates the login, profile or password screens through
// their widgets. It then checks the site's request log, the preference and secret stores, and the
// recorded toasts, message bars and log lines.
class TestAccounts : public QObject
{
    Q_OBJECT

private slots:
    // Once-per-run setup and teardown wrap the per-test init and cleanup. Each test therefore
    // starts logged out, with fresh stores, no cookies and a reset site.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // Each *_data slot feeds rows to the slot after it, which reads them with QFETCH.
    void emptyFields_data();
    void emptyFields();
    void login_data();
    void login();
    void refusedThenGood();
    void pageFailsRequestDecides();
    void noConnection();
    void alreadyLoggedInCloses();
    void loginRequiredAtLoad();
    void sideMenuHeader();
    void profileSheetAndLogout();
    void recovery_data();
    void recovery();
    void forgetWithoutUserName();
    void recoveryKeepsItsWay();
    void changeChecks_data();
    void changeChecks();
    void changePassword();
    void changeReplies_data();
    void changeReplies();
    void screens();

private:
    // Builds a navigation stack holding only the main page, sized 360 by 640, and keeps both in
    // the fixture.
    VC_MainPage *showPage();
    VCLogin *openLogin();
    // Null whenever the top controller is not a login screen, so it doubles as the check that the
    // login screen is showing.
    VCLogin *topLogin() const { return qobject_cast<VCLogin *>(m_nav->topViewController()); }
    void fetchDocuments();
    void loginAs(const QString &user, const QString &pass);
    // True only when the main page is the one controller on the stack. This is how the tests
    // detect that a login or change screen has closed.
    bool pageAlone() const { return m_nav->viewControllers() == QList<ViewController *> { m_page.data() }; }
    QStringList routes(const QString &route) const;
    // The requests of the account routes, by route key.
    QStringList accountRequests() const;
    // The requests the application has started (their log lines are written
    // as they start).
    static QStringList startedRequests();
    // The main page's side menu, looked up on either side.
    VC_Menu *sideMenu() const;

    // Local site serving the settings documents, the account routes and avatars. Its switches can
    // delay, drop or fail one route, and its request log records each route's inputs.
    SampleSite m_site;
    // Captures toasts, message bars and log lines between startRecording and stopRecording.
    TestEnvironment m_env { TestEnvironment::Toasts | TestEnvironment::MessageBars | TestEnvironment::Log };
    // Owns the stack. Resetting it in cleanup deletes every screen a test pushed.
    std::unique_ptr<NavigationController> m_nav;
    // Guarded pointer, so it reads as null once the page is deleted with its stack.
    QPointer<VC_MainPage> m_page;
    // Settings and appost documents, fetched from the site once per run and reapplied by every
    // init.
    QString m_settings, m_appost;
};

void TestAccounts::initTestCase()
{
    // A site that fails to start aborts the whole run, since every test talks to it.
    QVERIFY(m_site.start());
    MainStoryboard::registerAll();
    // No blocks: the home column plays no part here.
    HomePageFixture::useEmptyColumn();
}

void TestAccounts::init()
{
    QVERIFY(m_env.reset());
    // A new in-memory secret backend per test, so a password stored by one login cannot show up in
    // the next test's checks.
    SecretStore::instance().setBackend(std::make_unique<MemorySecretBackend>());
    // Points both service roots at the local site.
    m_env.setServiceRoots(m_site.baseUrl(), m_site.baseUrl());
    CookieStore::shared()->removeAll();
    // Clears the route switches a previous test set, such as delays or drops.
    m_site.reset();
    // Documents are applied before the log is cleared, so their requests do not appear in any
    // test's request checks.
    fetchDocuments();
    // Without this clear, register_form requests made while applying the documents would be
    // counted by accountRequests.
    m_site.clearLog();
    // Recording starts last, so setup produces no toasts or log lines for the tests to see.
    m_env.startRecording();
}

void TestAccounts::cleanup()
{
    // Sheets left open by a test are deleted, so the next test's openSheets count starts at zero.
    for (AlertSheet *sheet : AlertSheet::openSheets())
        delete sheet;
    // Undoes the login-required override that loginRequiredAtLoad sets.
    VC_MainPage::overrideRequirements(std::nullopt, std::nullopt);
    m_nav.reset();
    // Runs pending deleteLater calls now. Screens scheduled for deletion are then gone before the
    // next test starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_env.stopRecording();
    m_env.clear();
}

void TestAccounts::cleanupTestCase()
{
    // Undoes the empty home column installed in initTestCase.
    HomeBlockFactory::resetMakers();
    m_env.restoreServiceRoots();
    m_site.stop();
}

// The settings, menu and registration form documents of the site, stored
// as a start stores them.
void TestAccounts::fetchDocuments()
{
    // Fetches only on the first call. If the site returned empty settings the check stays true and
    // the fetch repeats on the next test.
    if (m_settings.isEmpty()) {
        // Walks pointers to the two strings. Comparing the pointer picks the URL, so each string
        // receives its own document.
        for (QString *text : { &m_settings, &m_appost }) {
            DelegateRecorder recorder;
            GetData fetcher;
            fetcher.setGdata_delegate(&recorder);
            fetcher.get(text == &m_settings ? LInkMaker().getSetting() : LInkMaker().getAppost());
            // Waits until the recorder has exactly one delegate call, the finished reply, whose
            // text becomes the stored document.
            QTRY_COMPARE(recorder.calls.size(), 1);
            *text = recorder.calls.first().text;
        }
    }
    // Applied in the order a start applies them: settings, then appost, then the registration
    // form.
    AppSetting().UpdateSetting(m_settings);
    AppSetting().UpdateAppost(m_appost);
    SettingProfRegister().updateFrom();
    // updateFrom completes later, so this waits until the stored register form holds the
    // zolvex_sms entry. The recovery tests edit its enable flag.
    QTRY_VERIFY(
        PrefSetting().ReadKey(QStringLiteral("register_form")).toString().contains(QStringLiteral("zolvex_sms")));
}

QStringList TestAccounts::routes(const QString &route) const
{
    QStringList targets;
    for (const QJsonObject &entry : m_site.requestLog(route))
        targets.append(entry[QStringLiteral("target")].toString());
    return targets;
}

QStringList TestAccounts::accountRequests() const
{
    // Route keys of the account requests. Document and avatar requests are left out, so tests see
    // only account traffic.
    static const QStringList keys { QStringLiteral("register_form"), QStringLiteral("login"),
        QStringLiteral("login_web_view"), QStringLiteral("logout_web_view"), QStringLiteral("generate_password"),
        QStringLiteral("zaff_forget"), QStringLiteral("zaff_changepass") };
    QStringList out;
    // Walks the whole log in order. A route requested twice appears twice.
    for (const QJsonObject &entry : m_site.requestLog()) {
        if (keys.contains(entry[QStringLiteral("route")].toString()))
            out.append(entry[QStringLiteral("route")].toString());
    }
    return out;
}

QStringList TestAccounts::startedRequests()
{
    // Keeps only log lines that mark a started GET or POST, so an empty result means no request
    // was sent.
    return LogRecorder::recorded().filter(QRegularExpression(QStringLiteral("^Request-(GET|POST)-URL = ")));
}

VC_MainPage *TestAccounts::showPage()
{
    m_page = showMainPage(m_nav, QSize(360, 640));
    return m_page;
}

VCLogin *TestAccounts::openLogin()
{
    // goLogin may push nothing, for instance when the session is already logged in. The null check
    // covers that case.
    SettingProfRegister().goLogin(showPage());
    VCLogin *login = topLogin();
    // Loads the view so the text fields and buttons exist before a test touches them.
    if (login)
        login->loadViewIfNeeded();
    return login;
}

VC_Menu *TestAccounts::sideMenu() const
{
    // Tries the right side first, then the left. Returns null if neither holds a VC_Menu.
    for (auto side : { SideMenuContainer::Side::Right, SideMenuContainer::Side::Left }) {
        if (auto *menu = qobject_cast<VC_Menu *>(m_page->sideViewController(side)))
            return menu;
    }
    return nullptr;
}

void TestAccounts::loginAs(const QString &user, const QString &pass)
{
    VCLogin *login = openLogin();
    // A failed QVERIFY here returns only from this helper. The failure is recorded, but the caller
    // keeps running.
    QVERIFY(login);
    login->MFtxt_uname()->setText(user);
    login->MFtxt_pass()->setText(pass);
    login->btn_login()->click();
    // Waits up to 15 seconds, because both the request and the web page must finish before the
    // screen closes.
    QTRY_VERIFY_WITH_TIMEOUT(pageAlone(), 15000);
}

// An empty expected message means the field shows no error. Each row checks that only the empty
// fields are flagged.
void TestAccounts::emptyFields_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("pass");
    QTest::addColumn<QString>("userError");
    QTest::addColumn<QString>("passError");
    const QString enterUser = QStringLiteral("نام کاربری را وارد کنید");
    const QString enterPass = QStringLiteral("رمز عبور را وارد کنید");
    QTest::newRow("both empty") << ""
                                << "" << enterUser << enterPass;
    QTest::newRow("user name empty") << ""
                                     << "x" << enterUser << "";
    QTest::newRow("password empty") << "ali"
                                    << ""
                                    << "" << enterPass;
}

void TestAccounts::emptyFields()
{
    QFETCH(QString, user);
    QFETCH(QString, pass);
    QFETCH(QString, userError);
    QFETCH(QString, passError);
    VCLogin *login = openLogin();
    // Label, placeholder and password masking are checked before any press.
    QCOMPARE(login->userNameLabel(), QStringLiteral("نام کاربری"));
    QCOMPARE(login->MFtxt_uname()->placeholder(), QStringLiteral("نام کاربری"));
    QCOMPARE(login->MFtxt_pass()->lineEdit()->echoMode(), QLineEdit::Password);
    login->MFtxt_uname()->setText(user);
    login->MFtxt_pass()->setText(pass);
    // Cleared just before the press, so startedRequests below sees only what this press started.
    LogRecorder::clearRecorded();
    login->btn_login()->click();
    QCOMPARE(login->MFtxt_uname()->errorMessage(), userError);
    QCOMPARE(login->MFtxt_pass()->errorMessage(), passError);
    QCOMPARE(startedRequests(), QStringList()); // nothing left
    // The web half never started either; the page request is empty.
    QVERIFY(login->webview()->requestedUrl().isEmpty());
    // The login screen stays on top after a blocked press.
    QCOMPARE(topLogin(), login);
}

// Both halves finish, in either order; the second completes the login.
void TestAccounts::login_data()
{
    // slowRoute names the half that is delayed. Delaying login lets the web page finish first;
    // delaying login_web_view lets the request finish first. The later rows check that quotes,
    // ampersands, plus, percent and Persian letters reach the site unchanged.
    QTest::addColumn<QString>("slowRoute");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("pass");
    QTest::newRow("page first") << "login"
                                << "ali"
                                << "Ali-1234";
    QTest::newRow("request first") << "login_web_view"
                                   << "ali"
                                   << "Ali-1234";
    QTest::newRow("quote, ampersand, plus, percent") << "login"
                                                     << "maryam@example.com"
                                                     << "Mr\"&+ 7%";
    QTest::newRow("persian") << "login_web_view" << QStringLiteral("سارا") << QStringLiteral("رمز۱۲۳");
}

void TestAccounts::login()
{
    QFETCH(QString, slowRoute);
    QFETCH(QString, user);
    QFETCH(QString, pass);
    // Long enough for the other half to finish first on a loaded machine.
    QVERIFY(m_site.setSwitch(slowRoute, QStringLiteral("delay"), 500, 4000));
    VCLogin *login = openLogin();
    // Guarded pointer, which turns null once the login screen is deleted after closing.
    QPointer<VCLogin> guard(login);
    login->MFtxt_uname()->setText(user);
    login->MFtxt_pass()->setText(pass);
    login->btn_login()->click();

    // One half done, the screen waits for the other.
    if (slowRoute == QStringLiteral("login"))
        QTRY_VERIFY_WITH_TIMEOUT(login->isWebComplete(), 10000);
    else
        QTRY_VERIFY_WITH_TIMEOUT(login->isApiComplete(), 10000);
    // The slow half must still be pending, proving the screen waits for both.
    QVERIFY(!(login->isWebComplete() && login->isApiComplete()));
    QCOMPARE(topLogin(), login);

    QTRY_VERIFY_WITH_TIMEOUT(pageAlone(), 10000);
    // Exactly one completion log line, although both halves finish and each could complete the
    // login.
    QCOMPARE(LogRecorder::recorded().count(QStringLiteral("Login Completed!!! API")), 1);
    // The screen is not only popped but also deleted.
    QTRY_VERIFY(!guard);

    // The session, with the password out of the preference store.
    const UserSetting session;
    QVERIFY(session.hasLogin());
    QCOMPARE(session.getUsername(), user);
    QCOMPARE(session.getPassword(), pass);
    // The password is kept in the secret store. The preference store's pass key holds N/A instead.
    QCOMPARE(SecretStore::instance().secret(QStringLiteral("pass")), std::optional<QString>(pass));
    QVERIFY(PrefSetting().ReadKey(QStringLiteral("pass")).toString() == QStringLiteral("N/A"));
    // Neither password is written to any recorded log line.
    QVERIFY(!LogRecorder::recorded().join(QLatin1Char('\n')).contains(pass));
    QVERIFY(toastTexts().contains(Welcome));

    // The site got exactly what was typed, in both halves.
    const QJsonObject in = m_site.requestLog(QStringLiteral("login")).first()[QStringLiteral("in")].toObject();
    QCOMPARE(in, QJsonObject({ { QStringLiteral("user_name"), user }, { QStringLiteral("password"), pass } }));
    QCOMPARE(m_site.requestLog(QStringLiteral("login_web_view")).size(), 1);
    // site_web is the cookie set by the web half. It can arrive after the page closes, so this
    // check retries.
    QTRY_VERIFY(siteCookieNames().join(QStringLiteral(",")).contains(QStringLiteral("site_web")));

    // The side menu's header shows the reader.
    VC_Menu *menu = sideMenu();
    QVERIFY(menu);
    menu->loadViewIfNeeded();
    // The menu header shows the session's full name once a reader is logged in.
    QCOMPARE(menu->lbl_login()->text(), session.getFullName());
    QVERIFY(menu->imgAvatar()->isVisibleTo(menu));
    // The picture of the reader's e-mail, from the avatar service.
    const QString avatar = session.getAvatar();
    QVERIFY(avatar.startsWith(m_site.baseUrl() + QStringLiteral("/avatar/")));
    QVERIFY(avatar.contains(QString::fromLatin1(
        QCryptographicHash::hash(session.getEmail().toString().toUtf8(), QCryptographicHash::Md5).toHex())));
    // The avatar is fetched into the image cache, then shown by the menu.
    QTRY_VERIFY(!ImageLoader::cachedImage(QUrl(avatar)).isNull());
    QTRY_VERIFY(!menu->imgAvatar()->pixmap().isNull());
}

// A refused password, then the right one: the second attempt waits for its
// own page.
void TestAccounts::refusedThenGood()
{
    VCLogin *login = openLogin();
    login->MFtxt_uname()->setText(QStringLiteral("ali"));
    login->MFtxt_pass()->setText(QStringLiteral("wrong"));
    login->btn_login()->click();
    // A refused password shows its toast while the web half is still allowed to finish.
    QTRY_VERIFY(toastTexts().contains(Refused));
    QTRY_VERIFY_WITH_TIMEOUT(login->isWebComplete(), 10000);
    // No session is created, and the login screen stays.
    QVERIFY(!UserSetting().hasLogin());
    QCOMPARE(topLogin(), login);

    // Delays the web page for the second attempt only, since the first attempt's page has already
    // finished.
    QVERIFY(m_site.setSwitch(QJsonObject { { QStringLiteral("route"), QStringLiteral("login_web_view") },
        { QStringLiteral("mode"), QStringLiteral("delay") }, { QStringLiteral("delay_ms"), 2000 } }));
    login->MFtxt_pass()->setText(QStringLiteral("Ali-1234"));
    login->btn_login()->click();
    // Checked right after the press: the earlier finished page does not count toward the new
    // attempt.
    QVERIFY(!login->isWebComplete());
    QTRY_VERIFY_WITH_TIMEOUT(UserSetting().hasLogin(), 10000);
    QTRY_VERIFY(login->isApiComplete());
    // The accepted request alone does not close the screen; it still waits for its own page.
    QCOMPARE(topLogin(), login); // still waiting for the page
    QTRY_VERIFY_WITH_TIMEOUT(pageAlone(), 10000);
    // One page load per press.
    QCOMPARE(m_site.requestLog(QStringLiteral("login_web_view")).size(), 2);
}

void TestAccounts::pageFailsRequestDecides()
{
    // The page request is dropped, yet the login still completes on the accepted request alone.
    QVERIFY(m_site.setSwitch(QStringLiteral("login_web_view"), QStringLiteral("drop")));
    loginAs(QStringLiteral("ali"), QStringLiteral("Ali-1234"));
    QVERIFY(UserSetting().hasLogin());
}

void TestAccounts::noConnection()
{
    // The login route answers with an error status 500.
    QVERIFY(m_site.setSwitch(QStringLiteral("login"), QStringLiteral("error"), 500));
    VCLogin *login = openLogin();
    login->MFtxt_uname()->setText(QStringLiteral("ali"));
    login->MFtxt_pass()->setText(QStringLiteral("Ali-1234"));
    login->btn_login()->click();
    // A toast about the connection and a single message bar carrying the status code both appear.
    QTRY_VERIFY(toastTexts().contains(QStringLiteral("مشکلی پیش آمده است اتصال اینترنت را چک کنید")));
    QCOMPARE(MessageBarRecorder::recorded().size(), 1);
    QCOMPARE(MessageBarRecorder::recorded().first().text, QStringLiteral("کد:500"));
    // The web half still finishes; without a successful request no session exists and the screen
    // stays.
    QTRY_VERIFY_WITH_TIMEOUT(login->isWebComplete(), 10000);
    QVERIFY(!UserSetting().hasLogin());
    QCOMPARE(topLogin(), login);
}

void TestAccounts::alreadyLoggedInCloses()
{
    // Marks the session logged in directly in the preference store.
    PrefSetting().WriteKey(QStringLiteral("has_login"), QStringLiteral("YES"));
    VC_MainPage *page = showPage();
    SettingProfRegister().goLogin(page);
    // goLogin pushes nothing and sends no account request, leaving the page alone.
    QTRY_VERIFY(pageAlone());
    QVERIFY(accountRequests().isEmpty());
}

// A site that demands a log-in: the login screen alone, then the page alone.
void TestAccounts::loginRequiredAtLoad()
{
    // Forces the page to require a log-in. The second requirement keeps its default.
    VC_MainPage::overrideRequirements(true, std::nullopt);
    showPage();
    QTRY_VERIFY(topLogin());
    VCLogin *login = topLogin();
    // The login screen replaces the page rather than sitting above it, yet still refers back to
    // the page through myVC.
    QCOMPARE(m_nav->viewControllers().size(), 1);
    QCOMPARE(login->myVC(), m_page.data());
    login->loadViewIfNeeded();
    login->MFtxt_uname()->setText(QStringLiteral("ali"));
    login->MFtxt_pass()->setText(QStringLiteral("Ali-1234"));
    login->btn_login()->click();
    // A successful login puts the page back as the only screen.
    QTRY_VERIFY_WITH_TIMEOUT(pageAlone(), 10000);
}

// The side menu's header: the login screen while logged out, the profile
// sheet once logged in.
void TestAccounts::sideMenuHeader()
{
    showPage();
    VC_Menu *menu = sideMenu();
    QVERIFY(menu);
    menu->loadViewIfNeeded();
    // While logged out, the header button pushes the login screen and opens no sheet.
    menu->btn_login()->click();
    VCLogin *login = topLogin();
    QVERIFY(login);
    QCOMPARE(login->myVC(), m_page.data());
    QVERIFY(AlertSheet::openSheets().isEmpty());
    m_nav->popViewController(false);

    PrefSetting().WriteKey(QStringLiteral("has_login"), QStringLiteral("YES"));
    // The menu is rebuilt after the login flag changes, so it must be looked up again.
    m_page->refreshRightMenu();
    menu = sideMenu();
    menu->loadViewIfNeeded();
    menu->btn_login()->click();
    // While logged in, the same button opens one sheet and pushes nothing.
    QCOMPARE(AlertSheet::openSheets().size(), 1);
    QCOMPARE(m_nav->viewControllers().size(), 1);
}

// The profile sheet after a login; log-out leaves nothing of the session,
// also after a restart.
void TestAccounts::profileSheetAndLogout()
{
    loginAs(QStringLiteral("ali"), QStringLiteral("Ali-1234"));
    QTRY_VERIFY(siteCookieNames().join(QStringLiteral(",")).contains(QStringLiteral("site_web")));
    // Archives the live cookies into the preference store.
    AppSetting().saveCookies();
    QVERIFY(archivedCookies().contains(QStringLiteral("site_web")));

    SettingProfRegister().showProfileMenu(m_page);
    QCOMPARE(AlertSheet::openSheets().size(), 1);
    AlertSheet *sheet = AlertSheet::openSheets().first();
    // The profile sheet has four buttons; index 1 is change password and index 2 is log-out.
    QCOMPARE(sheet->buttonTitles().size(), 4);

    // Change password opens its screen.
    sheet->buttons().at(1)->click();
    QVERIFY(qobject_cast<VCChangePass *>(m_nav->topViewController()));
    m_nav->popViewController(false);

    SettingProfRegister().showProfileMenu(m_page);
    sheet = AlertSheet::openSheets().first();
    // Cleared so the log-out page count below starts at zero.
    m_site.clearLog();
    sheet->buttons().at(2)->click();
    // The session flag, the password and its secret are all cleared at once when the button is
    // pressed.
    QVERIFY(!UserSetting().hasLogin());
    QCOMPARE(UserSetting().getPassword(), QString());
    QVERIFY(!SecretStore::instance().secret(QStringLiteral("pass")).has_value());
    VC_Menu *menu = sideMenu();
    menu->loadViewIfNeeded();
    // The menu header falls back to its logged-out text.
    QCOMPARE(menu->lbl_login()->text(), QStringLiteral("ورود / ثبت نام"));

    // The log-out page is requested once. Its cookies and their archive are cleared afterwards,
    // which is why these checks retry.
    QTRY_COMPARE(m_site.requestLog(QStringLiteral("logout_web_view")).size(), 1);
    QTRY_COMPARE(siteCookieNames(), QStringList());
    // Saved again once the log-out page has finished.
    QTRY_VERIFY(!archivedCookies().contains(QStringLiteral("site_web")));
    QVERIFY(!archivedCookies().contains(QStringLiteral("sample_session")));

    // A restart: the cookies come back from their archive, the session from
    // the store.
    CookieStore::shared()->removeAll();
    UserDefaults::resetStandard();
    AppSetting().loadCookies();
    QCOMPARE(siteCookieNames().join(QStringLiteral(",")), QString());
    QVERIFY(!UserSetting().hasLogin());
    // The pass key still reads N/A, so no password reappears in the preference store.
    QCOMPARE(PrefSetting().ReadKey(QStringLiteral("pass")), QJsonValue(QStringLiteral("N/A")));
}

void TestAccounts::recovery_data()
{
    // enable is the register form's SMS flag. 1 sends generate_password with the key username; 0
    // sends zaff_forget with the key user_name. Each route answers a known and an unknown account
    // with its own toast.
    QTest::addColumn<QString>("enable");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QJsonObject>("in");
    QTest::addColumn<QString>("toast");
    QTest::newRow("sms, known") << "1"
                                << "ali" << QStringLiteral("generate_password")
                                << QJsonObject { { QStringLiteral("username"), QStringLiteral("ali") } }
                                << QStringLiteral("تغییر رمز برای شما پیامک شد");
    QTest::newRow("sms, unknown") << "1"
                                  << "nobody" << QStringLiteral("generate_password")
                                  << QJsonObject { { QStringLiteral("username"), QStringLiteral("nobody") } }
                                  << QStringLiteral("کاربری با این نام پیدا نشد");
    QTest::newRow("e-mail, known") << "0"
                                   << "ali@example.com" << QStringLiteral("zaff_forget")
                                   << QJsonObject { { QStringLiteral("user_name"), QStringLiteral("ali@example.com") } }
                                   << QStringLiteral("رمز عبور جدید ایمیل شد");
    QTest::newRow("e-mail, unknown, odd letters")
        << "0"
        << "a\"&+b" << QStringLiteral("zaff_forget")
        << QJsonObject { { QStringLiteral("user_name"), QStringLiteral("a\"&+b") } }
        << QStringLiteral("نام کاربری وجود ندارد");
}

void TestAccounts::recovery()
{
    QFETCH(QString, enable);
    QFETCH(QString, user);
    QFETCH(QString, route);
    QFETCH(QJsonObject, in);
    QFETCH(QString, toast);
    QString form = PrefSetting().ReadKey(QStringLiteral("register_form")).toString();
    // Rewrites the flag in the stored form text. With enable 1 the replacement changes nothing. It
    // relies on the stored form containing "enable":"1" exactly.
    form.replace(QStringLiteral("\"enable\":\"1\""), QStringLiteral("\"enable\":\"") + enable + QStringLiteral("\""));
    PrefSetting().WriteKey(QStringLiteral("register_form"), form);
    QCOMPARE(SettingProfRegister().smsEnabled(), enable == QStringLiteral("1"));

    VCLogin *login = openLogin();
    login->MFtxt_uname()->setText(user);
    login->btn_forget()->click();
    // The loading indicator appears as soon as the button is pressed, before any reply.
    QVERIFY(login->loading()->isVisible());
    // Exactly one toast, the route's answer, after which the indicator is hidden.
    QTRY_COMPARE(toastTexts(), QStringList { toast });
    QVERIFY(!login->loading()->isVisible());
    // Exactly one account request, on the chosen route, carrying only the user name under that
    // route's key.
    QCOMPARE(accountRequests(), QStringList { route });
    QCOMPARE(m_site.requestLog(route).first()[QStringLiteral("in")].toObject(), in);
}

// A reply is read the way its request was sent, whatever the form says by then.
void TestAccounts::recoveryKeepsItsWay()
{
    QVERIFY(SettingProfRegister().smsEnabled());
    // Delays the SMS reply long enough to switch the form to e-mail before it arrives.
    QVERIFY(m_site.setSwitch(QJsonObject { { QStringLiteral("route"), QStringLiteral("generate_password") },
        { QStringLiteral("mode"), QStringLiteral("delay") }, { QStringLiteral("delay_ms"), 800 } }));
    VCLogin *login = openLogin();
    login->MFtxt_uname()->setText(QStringLiteral("ali"));
    login->btn_forget()->click();
    QString form = PrefSetting().ReadKey(QStringLiteral("register_form")).toString();
    form.replace(QStringLiteral("\"enable\":\"1\""), QStringLiteral("\"enable\":\"0\""));
    PrefSetting().WriteKey(QStringLiteral("register_form"), form);
    QVERIFY(!SettingProfRegister().smsEnabled());
    // The reply is still read as an SMS reply, since that is how the request was sent.
    QTRY_COMPARE(toastTexts(), QStringList { QStringLiteral("تغییر رمز برای شما پیامک شد") });
}

void TestAccounts::forgetWithoutUserName()
{
    VCLogin *login = openLogin();
    LogRecorder::clearRecorded();
    // An empty user name is caught before anything is sent, and its toast is shown synchronously.
    login->btn_forget()->click();
    QCOMPARE(ToastRecorder::recorded().size(), 1);
    const ToastView::Record toast = ToastRecorder::recorded().first();
    QCOMPARE(toast.text, QStringLiteral("نام کاربری را وارد کنید"));
    // The toast's duration, gravity and colour are part of what is checked.
    QCOMPARE(toast.duration, 2.0);
    QCOMPARE(toast.gravity, 48);
    QCOMPARE(toast.backgroundColor, QColor::fromRgbF(0, 0.2f, 0.5f, 0.8f));
    QCOMPARE(startedRequests(), QStringList()); // nothing left
}

void TestAccounts::changeChecks_data()
{
    // Each row types the four fields in this order and expects errors for the first three fields
    // only; the repeat field has no error check.
    QTest::addColumn<QStringList>("typed"); // e-mail, current, new, repeat
    QTest::addColumn<QStringList>("errors");
    const QString email = QStringLiteral("ایمیل را وارد کنید"), current = QStringLiteral("رمز فعلی را وارد کنید"),
                  differ = QStringLiteral("رمز عبور یکسان نیست");
    // An empty new password draws the mismatch error even when the repeat is also empty.
    QTest::newRow("all empty") << QStringList { QStringLiteral(""), QStringLiteral(""), QStringLiteral(""),
        QStringLiteral("") } << QStringList { email, current, differ };
    QTest::newRow("e-mail empty") << QStringList { QStringLiteral(""), QStringLiteral("a"), QStringLiteral("n"),
        QStringLiteral("n") } << QStringList { email, QStringLiteral(""), QStringLiteral("") };
    QTest::newRow("new differs") << QStringList { QStringLiteral("e"), QStringLiteral("a"), QStringLiteral("n"),
        QStringLiteral("m") } << QStringList { QStringLiteral(""), QStringLiteral(""), differ };
    QTest::newRow("current empty, new differs")
        << QStringList { QStringLiteral("e"), QStringLiteral(""), QStringLiteral("n"), QStringLiteral("") }
        << QStringList { QStringLiteral(""), current, differ };
}

void TestAccounts::changeChecks()
{
    QFETCH(QStringList, typed);
    QFETCH(QStringList, errors);
    showPage();
    auto *screen = new VCChangePass;
    m_nav->pushViewController(screen, false);
    const QList<LabeledTextField *> fields { screen->txtEmail(), screen->txtCPass(), screen->txtPass(),
        screen->txtPass2() };
    // Errors of an earlier press are cleared by a press that passes them.
    for (LabeledTextField *f : fields)
        f->setErrorMessage(QStringLiteral("old"));
    for (int i = 0; i < 4; ++i)
        fields[i]->setText(typed[i]);
    LogRecorder::clearRecorded();
    screen->btnChange()->click();
    QCOMPARE(screen->txtEmail()->errorMessage(), errors[0]);
    QCOMPARE(screen->txtCPass()->errorMessage(), errors[1]);
    QCOMPARE(screen->txtPass()->errorMessage(), errors[2]);
    // A failed check sends nothing and leaves the loading indicator hidden.
    QCOMPARE(startedRequests(), QStringList()); // nothing left
    QVERIFY(!screen->loading()->isVisible());
}

void TestAccounts::changePassword()
{
    loginAs(QStringLiteral("ali"), QStringLiteral("Ali-1234"));
    auto *screen = new VCChangePass;
    m_nav->pushViewController(screen, false);
    QPointer<VCChangePass> guard(screen);
    screen->txtEmail()->setText(QStringLiteral("ali@example.com"));
    // The current password is wrong at first, so the site refuses the first press.
    screen->txtCPass()->setText(QStringLiteral("not-it"));
    screen->txtPass()->setText(QStringLiteral("N&ew+1"));
    screen->txtPass2()->setText(QStringLiteral("N&ew+1"));
    // Cleared after the login, so the change requests are counted from zero.
    m_site.clearLog();

    // Refused: the screen stays; a second press sends again.
    screen->btnChange()->click();
    QTRY_VERIFY(toastTexts().contains(QStringLiteral("خطایی رخ داده ورودی ها را چک کنید")));
    // After the refusal the screen stays and the stored password is unchanged.
    QCOMPARE(m_nav->topViewController(), screen);
    QCOMPARE(UserSetting().getPassword(), QStringLiteral("Ali-1234"));

    // Cleared so the success toast is the first one recorded.
    ToastRecorder::clearRecorded();
    screen->txtCPass()->setText(QStringLiteral("Ali-1234"));
    screen->btnChange()->click();
    QTRY_VERIFY(toastTexts().contains(QStringLiteral("رمز با موفقیت تغییر کرد")));
    // The success toast uses the long duration.
    QCOMPARE(ToastRecorder::recorded().first().duration, ToastView::LongDuration);
    // On success the screen closes and is deleted, and the session keeps the new password.
    QTRY_VERIFY(pageAlone());
    QTRY_VERIFY(!guard);
    QCOMPARE(UserSetting().getPassword(), QStringLiteral("N&ew+1"));
    const QList<QJsonObject> sent = m_site.requestLog(QStringLiteral("zaff_changepass"));
    // One request per press, and the last one carries exactly the three typed values.
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent.last()[QStringLiteral("in")].toObject(),
        QJsonObject({ { QStringLiteral("user_name"), QStringLiteral("ali@example.com") },
            { QStringLiteral("old_pass"), QStringLiteral("Ali-1234") },
            { QStringLiteral("new_pass"), QStringLiteral("N&ew+1") } }));
    // The password travels masked in the log.
    QVERIFY(!LogRecorder::recorded().join(QLatin1Char('\n')).contains(QStringLiteral("Ali-1234")));

    // The site took the new password.
    m_site.clearLog();
    auto *login = new VCLogin;
    login->setMyVC(m_page);
    // Marks the session logged out, so the pushed login screen runs a real login. Closing it
    // proves the site accepts the new password.
    PrefSetting().WriteKey(QStringLiteral("has_login"), QStringLiteral("NO"));
    m_nav->pushViewController(login, false);
    login->MFtxt_uname()->setText(QStringLiteral("ali"));
    login->MFtxt_pass()->setText(QStringLiteral("N&ew+1"));
    login->btn_login()->click();
    QTRY_VERIFY_WITH_TIMEOUT(pageAlone(), 10000);
}

// The site's answer, surrounding white space ignored; the session's password
// changes only for the session's own account.
void TestAccounts::changeReplies_data()
{
    // reply is trimmed before being compared with 1. So 11 and an HTML page count as failures,
    // while 1 followed by a line break does not. The account matches the session's e-mail
    // regardless of case and surrounding blanks, or its user name. Another account gets the
    // success toast but leaves the session password alone.
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("pass");
    QTest::newRow("1") << "ali@example.com"
                       << "1" << true << "new";
    QTest::newRow("1 and a line break") << "ali@example.com"
                                        << "1\r\n"
                                        << true << "new";
    QTest::newRow("blanks around") << " ALI@example.com "
                                   << " \t1 " << true << "new";
    QTest::newRow("by user name") << "ali"
                                  << "1" << true << "new";
    QTest::newRow("another account") << "maryam@example.com"
                                     << "1" << true << "Ali-1234";
    QTest::newRow("0") << "ali@example.com"
                       << "0" << false << "Ali-1234";
    QTest::newRow("11") << "ali@example.com"
                        << "11" << false << "Ali-1234";
    QTest::newRow("error page") << "ali@example.com"
                                << "<html>1</html>" << false << "Ali-1234";
}

void TestAccounts::changeReplies()
{
    QFETCH(QString, account);
    QFETCH(QString, reply);
    QFETCH(bool, changed);
    QFETCH(QString, pass);
    // Builds a logged-in session by hand: its e-mail, user name, login flag and password.
    PrefSetting().WriteDicKey(QStringLiteral("customer_data"),
        QJsonObject { { QStringLiteral("email"), QStringLiteral("ali@example.com") } });
    PrefSetting().WriteKey(QStringLiteral("uname"), QStringLiteral("ali"));
    PrefSetting().WriteKey(QStringLiteral("has_login"), QStringLiteral("YES"));
    UserSetting().setPassword(QStringLiteral("Ali-1234"));
    showPage();
    auto *screen = new VCChangePass;
    m_nav->pushViewController(screen, false);
    screen->txtEmail()->setText(account);
    screen->txtCPass()->setText(QStringLiteral("Ali-1234"));
    screen->txtPass()->setText(QStringLiteral("new"));
    screen->txtPass2()->setText(QStringLiteral("new"));
    // The answer below stands in for the site's, which comes too late to matter.
    QVERIFY(m_site.setSwitch(QStringLiteral("zaff_changepass"), QStringLiteral("delay"), 500, 8000));
    screen->btnChange()->click();
    // Waits until the request is logged, so the screen is waiting for a reply when it receives
    // one.
    QTRY_COMPARE(m_site.requestLog(QStringLiteral("zaff_changepass")).size(), 1);
    // Hands the row's reply text straight to the screen's completion handler.
    screen->onCompleteData(FetchedReply::fromText(reply));
    QCOMPARE(toastTexts().contains(QStringLiteral("رمز با موفقیت تغییر کرد")), changed);
    QCOMPARE(UserSetting().getPassword(), pass);
    // The screen closes only on success. Example: the reply 0 leaves it on top with the password
    // still Ali-1234.
    QCOMPARE(m_nav->topViewController() == screen, !changed);
}

// The login screen with its error lines, the profile sheet over the main
// page and the password-change screen, written as PNG files to the folder
// named by SITE_READER_SHOTS_DIR (nothing is written without it).
void TestAccounts::screens()
{
    const QString dir = qEnvironmentVariable("SITE_READER_SHOTS_DIR");
    // Always checks that the picture is not null; the file is written only when a folder is named.
    auto shoot = [&dir](const QPixmap &picture, const QString &name) {
        QVERIFY(!picture.isNull());
        if (!dir.isEmpty())
            QVERIFY(picture.save(QDir(dir).filePath(name + QStringLiteral(".png"))));
    };

    VCLogin *login = openLogin();
    m_nav->resize(390, 700);
    // Pressing with both fields empty shows the error lines.
    login->btn_login()->click();
    QTRY_VERIFY(login->MFtxt_pass()->errorLabel()->isVisible());
    // Waits until the field has grown to fit its error line, so the picture is not clipped.
    QTRY_VERIFY(login->MFtxt_pass()->height() >= login->MFtxt_pass()->sizeHint().height());
    shoot(m_nav->grab(), QStringLiteral("login-errors"));

    m_nav->popViewController(false);
    loginAs(QStringLiteral("ali"), QStringLiteral("Ali-1234"));
    SettingProfRegister().showProfileMenu(m_page);
    AlertSheet *sheet = AlertSheet::openSheets().first();
    QTRY_VERIFY(sheet->isVisible());
    // The sheet is grabbed on its own and drawn over the dimmed page, at its position mapped into
    // the stack's coordinates.
    QPixmap composed = m_nav->grab();
    {
        QPainter painter(&composed);
        // A black fill at alpha 90 out of 255 dims the page behind the sheet.
        painter.fillRect(composed.rect(), QColor(0, 0, 0, 90));
        const QPixmap sheetPicture = sheet->grab();
        const QPoint at = m_nav->mapFromGlobal(sheet->pos());
        painter.drawPixmap(at, sheetPicture);
    }
    shoot(composed, QStringLiteral("profile-sheet"));
    sheet->buttons().at(1)->click();

    auto *change = qobject_cast<VCChangePass *>(m_nav->topViewController());
    QVERIFY(change);
    change->txtEmail()->setText(QStringLiteral("ali@example.com"));
    // The current password is left empty and the new passwords differ, so pressing change shows
    // error lines.
    change->txtPass()->setText(QStringLiteral("abc"));
    change->txtPass2()->setText(QStringLiteral("abd"));
    change->btnChange()->click();
    QTRY_VERIFY(change->txtPass()->errorLabel()->isVisible());
    QTRY_VERIFY(change->txtPass()->height() >= change->txtPass()->sizeHint().height());
    for (LabeledTextField *field : { change->txtEmail(), change->txtPass(), change->txtPass2() })
        QTRY_VERIFY(field->placeholderLabel()->geometry().bottom() <= field->lineEdit()->geometry().top());
    shoot(m_nav->grab(), QStringLiteral("change-password"));
}

// Creates the application and runs every private slot above in order.
QTEST_MAIN(TestAccounts)
#include "tst_accounts.moc"
