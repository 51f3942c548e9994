/*
 * Tests SettingProfRegister, which keeps the site's registration form document in the preference
 * store under register_form. From that document it builds field lists and labels, reads the SMS
 * switch and shows the profile sheet with its log-out path. FakeHost and PageHost stand in for the
 * screen the account code returns to; small helpers read the stored form back and find fields by
 * name. Each test starts from a reset environment with an in-memory secret backend and recording
 * switched on, and cleanup deletes any sheet left open. Network tests use a fake network manager
 * or a local server that never answers, and restore the service roots afterwards.
 */
#include "accounts/AccountHost.h"
#include "accounts/SettingProfRegister.h"
#include "accounts/UserSetting.h"
#include "core/AppSetting.h"
#include "core/PrefSetting.h"
#include "platform/navigation/NavigationController.h"
#include "platform/network/CookieStore.h"
#include "platform/store/SecretStore.h"
#include "platform/store/UserDefaults.h"
#include "platform/web/WebView.h"
#include "platform/widgets/AlertSheet.h"
#include "platform/widgets/ToastView.h"
#include "support/FakeNetworkAccessManager.h"
#include "support/MemorySecretBackend.h"
#include "support/TestEnvironment.h"
#include "support/ToastRecorder.h"

#include <QCborValue>
#include <QDateTime>
#include <QNetworkCookie>
#include <QTcpServer>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QtTest>

namespace
{

// Loads a text fixture from the accounts data directory through the test environment.
QString fixture(const QString &name)
{
    return TestEnvironment::fixtureText(QStringLiteral("accounts/data/") + name);
}

// The raw text kept under register_form, compared as a whole so a test can tell whether a reply
// replaced it.
QString storedForm()
{
    return PrefSetting().ReadKey(QStringLiteral("register_form")).toString();
}

// Returns the first field whose name matches, or an empty object, so a missing field reads as
// having no keys at all.
QJsonObject fieldNamed(const QJsonArray &fields, const QString &name)
{
    for (const QJsonValue &f : fields) {
        if (f.toObject().value(QStringLiteral("name")).toString() == name)
            return f.toObject();
    }
    return {};
}

// A page the account code returns to: counts its right-side rebuilds.
class FakeHost : public ViewController, public AccountHost
{
public:
    ViewController *hostScreen() override { return this; }
    void refreshRightMenu() override { ++refreshes; }
    // No web view, so a log-out through this host has no log-out page to load.
    WebView *webViewLogOut() const override { return nullptr; }
    // Number of refreshRightMenu calls since construction: 0 after Back, 1 after a log-out.
    int refreshes = 0;
};

// A page with a hidden web view for the site's log-out page.
class PageHost : public ViewController, public AccountHost
{
public:
    // The web view is created with this host as its parent and hidden; only the request of its
    // log-out page matters to the tests.
    PageHost()
        : m_web(new WebView(this))
    {
        m_web->hide();
    }
    ViewController *hostScreen() override { return this; }
    void refreshRightMenu() override { }
    WebView *webViewLogOut() const override { return m_web; }

private:
    WebView *m_web;
};

} // namespace

// Slots start from a reset environment with an empty in-memory secret backend, so a password set
// by one test never reaches another.
class TestSettingProfRegister : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_env.reset());
        // The in-memory backend keeps passwords set during log-in and log-out tests away from any
        // real secret service.
        SecretStore::instance().setBackend(std::make_unique<MemorySecretBackend>());
        // Recording starts in init and stops in cleanup, so each test sees only what it produced.
        m_env.startRecording();
    }

    void cleanup()
    {
        // Without this, a sheet left open by a failed or unfinished test would show up in the next
        // test's openSheets().
        for (AlertSheet *sheet : AlertSheet::openSheets())
            delete sheet;
        m_env.stopRecording();
        m_env.clear();
    }

    void nothingStored()
    {
        const SettingProfRegister s;
        // With no stored document, both the registration list and the edit list are empty arrays.
        QCOMPARE(s.getFrom(false), QJsonArray());
        QCOMPARE(s.getFrom(true), QJsonArray());
        QVERIFY(!s.smsEnabled());
        QVERIFY(s.smsFieldName().isUndefined());
        QCOMPARE(s.getLablelFor(QStringLiteral("user_login")), QString());
    }

    void storesOnlyFormDocuments_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::newRow("error page") << QStringLiteral("<html><body>500</body></html>");
        QTest::newRow("broken JSON") << QStringLiteral("{\"register_form\": [");
        QTest::newRow("no form list") << QStringLiteral("{\"zolvex_sms\": {\"enable\": 1}}");
        QTest::newRow("form not a list") << QStringLiteral("{\"register_form\": \"x\"}");
        // Valid JSON, but with an array at the top instead of an object, so it is refused too.
        QTest::newRow("a list at the top") << QStringLiteral("[{\"register_form\": []}]");
        QTest::newRow("empty") << QStringLiteral("");
        QTest::newRow("not UTF-8") << QString();
    }

    void storesOnlyFormDocuments()
    {
        QFETCH(QString, reply);
        const QString good = fixture(QStringLiteral("register_form.json"));
        // A good document goes in first, so every later check can see that it was kept.
        SettingProfRegister().onCompleteData(FetchedReply::fromText(good));
        QCOMPARE(storedForm(), good); // stored as received

        // Each row's reply is refused and leaves the good copy in place.
        SettingProfRegister().onCompleteData(FetchedReply::fromText(reply));
        QCOMPARE(storedForm(), good);
        // A network error, here code -1, leaves the copy in place too.
        SettingProfRegister().onError(-1);
        QCOMPARE(storedForm(), good);
    }

    void smsSwitch_data()
    {
        QTest::addColumn<QJsonValue>("enable");
        QTest::addColumn<bool>("on");
        QTest::newRow("text 1") << QJsonValue(QStringLiteral("1")) << true;
        QTest::newRow("number 1") << QJsonValue(1) << true;
        QTest::newRow("blank then 1") << QJsonValue(QStringLiteral(" 1")) << true;
        // Leading digits decide: a text that starts with 1, even after a blank or before letters,
        // turns SMS on, and so does true.
        QTest::newRow("1x") << QJsonValue(QStringLiteral("1x")) << true;
        QTest::newRow("true") << QJsonValue(true) << true;
        QTest::newRow("0") << QJsonValue(0) << false;
        QTest::newRow("text 0") << QJsonValue(QStringLiteral("0")) << false;
        // A value of 0 or 2, and text that is not a number, leaves SMS off.
        QTest::newRow("text 2") << QJsonValue(QStringLiteral("2")) << false;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << false;
        // Undefined marks that the enable key is left out of the document.
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << false;
        QTest::newRow("abc") << QJsonValue(QStringLiteral("abc")) << false;
    }

    void smsSwitch()
    {
        QFETCH(QJsonValue, enable);
        QFETCH(bool, on);
        QJsonObject sms { { QStringLiteral("field"), QStringLiteral("mobile") } };
        // For the absent row, enable is left out, so smsEnabled sees no key at all.
        if (!enable.isUndefined())
            sms.insert(QStringLiteral("enable"), enable);
        // The form list is empty because only the SMS block is under test.
        const QJsonObject doc { { QStringLiteral("register_form"), QJsonArray() },
            { QStringLiteral("zolvex_sms"), sms } };
        PrefSetting().WriteKey(QStringLiteral("register_form"), QString::fromUtf8(QJsonDocument(doc).toJson()));
        QCOMPARE(SettingProfRegister().smsEnabled(), on);
        // The field name is read whatever the switch says.
        QCOMPARE(SettingProfRegister().smsFieldName(), QJsonValue(QStringLiteral("mobile")));
    }

    void labelsAndFields()
    {
        PrefSetting().WriteKey(QStringLiteral("register_form"), fixture(QStringLiteral("register_form.json")));
        const SettingProfRegister s;
        // The fixture's form holds 8 fields.
        QCOMPARE(s.getFrom(false).size(), 8);
        QCOMPARE(s.getLablelFor(QStringLiteral("user_login")), QStringLiteral("نام کاربری"));
        QCOMPARE(s.getLablelFor(QStringLiteral("city")), QStringLiteral("شهر")); // the first of two
        QCOMPARE(s.getLablelFor(QStringLiteral("nobody")), QString());
    }

    // Edit mode: the user's own values become the defaults.
    void editDefaults()
    {
        const QString form = fixture(QStringLiteral("register_form.json"));
        PrefSetting().WriteKey(QStringLiteral("register_form"), form);
        // User values of every kind (text, empty text, null, number and list), to see which ones
        // replace the form's defaults.
        PrefSetting().WriteDicKey(QStringLiteral("usermeta"),
            QJsonObject { { QStringLiteral("city"), QStringLiteral("تهران") },
                { QStringLiteral("bio"), QStringLiteral("") }, { QStringLiteral("about"), QJsonValue::Null },
                { QStringLiteral("age"), 34 }, { QStringLiteral("tags"), QJsonArray { QStringLiteral("a") } } });
        const QJsonArray edit = SettingProfRegister().getFrom(true);
        QCOMPARE(edit.size(), 8);
        QCOMPARE(fieldNamed(edit, QStringLiteral("city")).value(QStringLiteral("default")),
            QJsonValue(QStringLiteral("تهران")));
        QCOMPARE(fieldNamed(edit, QStringLiteral("bio")).value(QStringLiteral("default")),
            QJsonValue(QStringLiteral("B"))); // empty: registration default
        QCOMPARE(fieldNamed(edit, QStringLiteral("about")).value(QStringLiteral("default")),
            QJsonValue(QStringLiteral("X"))); // null: registration default
        QCOMPARE(fieldNamed(edit, QStringLiteral("age")).value(QStringLiteral("default")),
            QJsonValue(QStringLiteral("34"))); // a number as its text
        QCOMPARE(fieldNamed(edit, QStringLiteral("tags")).value(QStringLiteral("default")),
            QJsonValue(QStringLiteral("T"))); // a list: unchanged
        QVERIFY(
            !fieldNamed(edit, QStringLiteral("phone")).contains(QStringLiteral("default"))); // not in the user's data
        // The last field gets the user's city value too, so a default is filled wherever the name
        // matches, not only at the first match.
        QCOMPARE(edit.at(7).toObject().value(QStringLiteral("default")), QJsonValue(QStringLiteral("تهران")));
        // The other keys stay; the registration form and the store are untouched.
        QCOMPARE(
            fieldNamed(edit, QStringLiteral("city")).value(QStringLiteral("title")), QJsonValue(QStringLiteral("شهر")));
        // getFrom(false) still gives the form's own city default, so the edit list is built on a
        // copy.
        QCOMPARE(
            fieldNamed(SettingProfRegister().getFrom(false), QStringLiteral("city")).value(QStringLiteral("default")),
            QJsonValue(QStringLiteral("C")));
        QCOMPARE(storedForm(), form);

        // No user data at all: every field starts empty.
        PrefSetting().WriteKey(QStringLiteral("usermeta"), QJsonValue(QJsonValue::Undefined));
        for (const QJsonValue &f : SettingProfRegister().getFrom(true))
            QVERIFY(!f.toObject().contains(QStringLiteral("default")));
    }

    void userMeta()
    {
        const SettingProfRegister s;
        QVERIFY(s.getUserMeta(QStringLiteral("city")).isUndefined()); // nothing stored
        PrefSetting().WriteDicKey(QStringLiteral("usermeta"),
            QJsonObject { { QStringLiteral("city"), QStringLiteral("x") }, { QStringLiteral("n"), QJsonValue::Null } });
        QCOMPARE(s.getUserMeta(QStringLiteral("city")), QJsonValue(QStringLiteral("x")));
        // A stored null reads back as an empty text, while a missing key stays undefined.
        QCOMPARE(s.getUserMeta(QStringLiteral("n")), QJsonValue(QStringLiteral("")));
        QVERIFY(s.getUserMeta(QStringLiteral("other")).isUndefined());
    }

    void profileSheetWhileLoggedOut()
    {
        FakeHost host;
        // has_login is not set, so the menu shows a toast instead of a sheet.
        SettingProfRegister().showProfileMenu(&host);
        QVERIFY(AlertSheet::openSheets().isEmpty());
        QCOMPARE(ToastRecorder::recorded().size(), 1);
        QCOMPARE(ToastRecorder::recorded().first().text, QStringLiteral("لطفا وارد شوید"));
        // The toast uses the long duration.
        QCOMPARE(ToastRecorder::recorded().first().duration, ToastView::LongDuration);
    }

    void profileSheetButtons_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("titles");
        const QString edit = QStringLiteral("ویرایش اطلاعات"), change = QStringLiteral("تغییر رمز عبور"),
                      out = QStringLiteral("خروج از حساب"), back = QStringLiteral("بازگشت");
        QTest::newRow("ordinary session") << 0 << QStringList { edit, change, out, back };
        QTest::newRow("mode 1") << 1 << QStringList { edit, change, out, back };
        // Mode 2 drops the change-password button; modes 0 and 1 show all four buttons.
        QTest::newRow("sign-in client session") << 2 << QStringList { edit, out, back };
    }

    void profileSheetButtons()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, titles);
        // Logged in, so the sheet opens instead of the toast.
        PrefSetting().WriteKey(QStringLiteral("has_login"), QStringLiteral("YES"));
        UserSetting().setLoginMode(mode);
        FakeHost host;
        SettingProfRegister().showProfileMenu(&host);
        QCOMPARE(AlertSheet::openSheets().size(), 1);
        AlertSheet *sheet = AlertSheet::openSheets().first();
        QCOMPARE(sheet->buttonTitles(), titles);
        // Two blanks, a zero-width non-joiner and a blank. The size is checked as well because the
        // joiner does not show in a failure message.
        QCOMPARE(sheet->subtitle(), QStringLiteral("  \u200C "));
        QCOMPARE(sheet->subtitle().size(), 4);
        QVERIFY(sheet->title().isEmpty());
        QVERIFY(!sheet->closeButton());
        QCOMPARE(sheet->duration(), 0.0);
        QVERIFY(!sheet->picture().isNull()); // the placeholder at least
        QCOMPARE(sheet->buttons().first()->font().pointSize(), 15);

        // "Back" only closes the sheet.
        sheet->buttons().last()->click();
        QVERIFY(AlertSheet::openSheets().isEmpty());
        // Back does not rebuild the host's menu.
        QCOMPARE(host.refreshes, 0);
    }

    // Log-out from the sheet: the session ends and the side is rebuilt.
    void logoutFromSheet()
    {
        PrefSetting().WriteKey(QStringLiteral("has_login"), QStringLiteral("YES"));
        // A password is set so the test can see the log-out remove it from the secret store.
        UserSetting().setPassword(QStringLiteral("secret"));
        FakeHost host;
        SettingProfRegister().showProfileMenu(&host);
        AlertSheet *sheet = AlertSheet::openSheets().first();
        // The QPointer goes null when the sheet object is deleted, which may happen later on the
        // event loop.
        QPointer<AlertSheet> guard(sheet);
        // In mode 0 the buttons are edit, change, log-out and back, so index 2 is log-out.
        sheet->buttons().at(2)->click();
        // The sheet leaves openSheets at once, before it is deleted.
        QVERIFY(AlertSheet::openSheets().isEmpty());
        QTRY_VERIFY(!guard);
        QVERIFY(!UserSetting().hasLogin());
        // The log-out resets the mode to 0.
        QCOMPARE(UserSetting().getLoginMode(), 0);
        // Exactly one rebuild of the host's right menu.
        QCOMPARE(host.refreshes, 1);
        QVERIFY(!SecretStore::instance().secret(QStringLiteral("pass")).has_value());
    }

    // The document comes from a 2xx answer only: an error status keeps the
    // stored copy whatever its body.
    void fetchedDocument_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("stored");
        // A valid form document with no fields, so a stored copy can be told apart from the
        // fixture.
        const QByteArray empty = R"({"register_form": []})";
        QTest::newRow("500 with an empty form") << 500 << empty << false;
        QTest::newRow("404 with an empty form") << 404 << empty << false;
        // A redirect status is not 2xx either, so the stored copy is kept.
        QTest::newRow("302 with an empty form") << 302 << empty << false;
        QTest::newRow("200 with an empty form") << 200 << empty << true;
        QTest::newRow("203 with an empty form") << 203 << empty << true;
        // A 200 whose body is not a form document is still refused.
        QTest::newRow("200 with an error page") << 200 << QByteArray("<html>oops</html>") << false;
    }

    void fetchedDocument()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, stored);
        const QString good = fixture(QStringLiteral("register_form.json"));
        PrefSetting().WriteKey(QStringLiteral("register_form"), good);
        // The site root points at a fake host so that the route below catches the request.
        m_env.setSiteRoot(QStringLiteral("http://site.test/"));
        m_env.resetNetwork();
        FakeNetworkAccessManager &net = *m_env.network();
        // Any GET whose URL ends in get_register_form gets this row's body and status.
        net.route("GET", QStringLiteral("*get_register_form"), FakeNetworkAccessManager::bytes(body, status));
        SettingProfRegister().updateFrom();
        // QVERIFY fails the slot if the fake network reports that it did not settle.
        QVERIFY(net.settle());
        m_env.restoreServiceRoots();
        // updateFrom sends one request.
        QCOMPARE(net.requests().size(), 1);
        // When stored, the body is kept exactly as it was received.
        QCOMPARE(storedForm(), stored ? QString::fromUtf8(body) : good);
    }

    // Log-out while the site's log-out page has not ended, then a quit: the
    // cookie archive holds none of the site's cookies from the moment of the
    // log-out; the page may still use them meanwhile; other hosts' cookies
    // stay.
    void logoutThenQuit()
    {
        QTcpServer silent; // takes the log-out page's connection and never answers
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        const QString site = QStringLiteral("127.0.0.1");
        // The site root points at the silent server, so the request of the log-out page goes there
        // and stays pending.
        m_env.setSiteRoot(QStringLiteral("http://%1:%2/").arg(site).arg(silent.serverPort()));
        CookieStore *cookies = CookieStore::shared();
        cookies->removeAll();
        // A cookie for the site's host, valid for 30 days: the kind the log-out must keep out of
        // the archive.
        QNetworkCookie login("site_web", "ali%7Csecret");
        login.setDomain(site);
        login.setPath(QStringLiteral("/"));
        login.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(30));
        // A cookie for another domain, which has to survive the log-out.
        QNetworkCookie other("pref", "1");
        other.setDomain(QStringLiteral(".other.test"));
        other.setPath(QStringLiteral("/"));
        other.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(30));
        cookies->putCookie(login);
        cookies->putCookie(other);
        PrefSetting().WriteKey(QStringLiteral("has_login"), QStringLiteral("YES"));
        // Archives the live cookies into the preference store under cookies, so the starting
        // archive holds both.
        AppSetting().saveCookies();
        QCOMPARE(archivedCookies(), QStringList({ QStringLiteral("pref"), QStringLiteral("site_web") }));

        PageHost host;
        // Logs out through a host whose hidden web view loads the site's log-out page.
        SettingProfRegister::profileMenuLogoutAction(&host);
        QVERIFY(!UserSetting().hasLogin());
        QCOMPARE(archivedCookies(), QStringList { QStringLiteral("pref") }); // saved at once
        QTRY_VERIFY_WITH_TIMEOUT(silent.hasPendingConnections(), 10000); // the page is out
        // The live jar still holds the site cookie, which the page may still need; only the
        // archive drops it.
        QCOMPARE(liveCookies(), QStringList({ QStringLiteral("pref"), QStringLiteral("site_web") }));

        // What every way out of the process saves.
        AppSetting().saveCookies();
        // A later save still leaves the site cookie out even though it is live, so every way of
        // quitting keeps the log-out.
        QCOMPARE(archivedCookies(), QStringList { QStringLiteral("pref") });

        // The next start.
        cookies->removeAll();
        // Loading the archive brings back only the other host's cookie.
        AppSetting().loadCookies();
        QCOMPARE(liveCookies(), QStringList { QStringLiteral("pref") });

        // The shared CookieStore outlives this test, so the site's host is released from the
        // archive and the jar is emptied before returning.
        cookies->releaseHostFromArchive(site);
        cookies->removeAll();
        m_env.restoreServiceRoots();
    }

private:
    // Reads the cookies archive back from the preference store and decodes each record's name from
    // base64 into a sorted list.
    static QStringList archivedCookies()
    {
        const QCborValue stored = UserDefaults::standard().value(QStringLiteral("cookies"));
        QStringList names;
        for (const QJsonValue &record : PrefSetting::unarchive(stored.toByteArray()).toArray())
            names.append(
                QString::fromUtf8(QByteArray::fromBase64(record[QStringLiteral("name")].toString().toLatin1())));
        names.sort();
        return names;
    }

    // Names of the cookies in the shared jar, sorted so they can be compared with the archive.
    static QStringList liveCookies()
    {
        QStringList names;
        for (const QNetworkCookie &c : CookieStore::shared()->cookies())
            names.append(QString::fromUtf8(c.name()));
        names.sort();
        return names;
    }

    // Built with the Toasts option, so the toasts the account code shows are recorded.
    TestEnvironment m_env { TestEnvironment::Toasts };
};

// QTEST_MAIN makes a full application, which the tests need because they build widgets and a web
// view.
QTEST_MAIN(TestSettingProfRegister)
#include "tst_settingprofregister.moc"
