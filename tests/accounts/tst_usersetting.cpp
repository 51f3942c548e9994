/*
 * Tests UserSetting, which keeps the login flag, user name, login mode, avatar and customer data
 * in the preference store and the password in SecretStore. Each test starts from a reset
 * environment with a fresh MemorySecretBackend whose entries it can inspect, and with a fixed
 * avatar service root. storeLogin replays the state a login reply leaves behind. The tests then
 * check the getters, log-out, a login as another user and sign-in client sessions through
 * HandelGoogleLoginResult. A final test, with a Qt message handler installed, checks that the
 * password never reaches the preference store's files or any log.
 */
#include "support/EventQueue.h"
#include "support/LogRecorder.h"
#include "support/TestEnvironment.h"

#include "accounts/UserSetting.h"
#include "core/PrefSetting.h"
#include "platform/store/SecretStore.h"
#include "platform/store/UserDefaults.h"
#include "platform/system/AccountSignInClient.h"
#include "platform/system/PlatformLog.h"
#include "support/MemorySecretBackend.h"

#include <QCborValue>
#include <QFile>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace
{

// Every Qt message seen while captureMessage is installed; cleared at the start of
// passwordStaysSecret.
QStringList s_qtMessages;
// The handler that was in place before captureMessage; it is restored afterwards and called
// meanwhile, so no output is lost.
QtMessageHandler s_previousHandler = nullptr;

// Records the message text, then passes the message on to the previous handler if there was one.
void captureMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    s_qtMessages.append(message);
    if (s_previousHandler)
        s_previousHandler(type, context, message);
}

// Builds a customer_data object and leaves out each part given as Undefined, so tests can tell an
// absent key from a null one.
QJsonObject customerOf(const QJsonValue &first, const QJsonValue &last, const QJsonValue &email, const QJsonValue &id)
{
    QJsonObject c;
    if (!first.isUndefined())
        c.insert(QStringLiteral("first_name"), first);
    if (!last.isUndefined())
        c.insert(QStringLiteral("last_name"), last);
    if (!email.isUndefined())
        c.insert(QStringLiteral("email"), email);
    if (!id.isUndefined())
        c.insert(QStringLiteral("id"), id);
    return c;
}

// Marks a key to leave out, both in customerOf and in the data rows.
const QJsonValue Absent = QJsonValue(QJsonValue::Undefined);

// Everything the preference store keeps on disk: the database and its
// write-ahead log.
QByteArray storeFileBytes()
{
    // The side files share the database path plus a suffix.
    const QString path = UserDefaults::standard().filePath();
    QByteArray all;
    for (const QString &suffix :
        { QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal") }) {
        QFile f(path + suffix);
        // A file that does not exist fails to open and is skipped, so the result covers whichever
        // files exist.
        if (f.open(QIODevice::ReadOnly))
            all += f.readAll();
    }
    return all;
}

} // namespace

// init installs a fresh backend, zeroes the sign-out counter and sets the avatar service root, so
// each test starts logged out and with no secret.
class TestUserSetting : public QObject
{
    Q_OBJECT

private:
    TestEnvironment m_env;
    // A raw view of the backend the SecretStore owns; valid until cleanup installs another.
    MemorySecretBackend *m_secrets = nullptr; // owned by the SecretStore

    // The state a login reply leaves behind.
    void storeLogin(const QJsonObject &customer, const QJsonObject &meta, const QString &uname, const QString &pass)
    {
        PrefSetting pref;
        pref.WriteDicKey(QStringLiteral("customer_data"), customer);
        pref.WriteDicKey(QStringLiteral("usermeta"), meta);
        pref.WriteKey(QStringLiteral("uname"), uname);
        // Set through UserSetting, so the password goes to the secret store and not to the
        // preference store.
        UserSetting().setPassword(pass);
        // has_login is written last, after every value it guards is in place.
        pref.WriteKey(QStringLiteral("has_login"), QStringLiteral("YES"));
    }

private slots:
    void init()
    {
        QVERIFY(m_env.reset());
        auto backend = std::make_unique<MemorySecretBackend>();
        m_secrets = backend.get();
        SecretStore::instance().setBackend(std::move(backend));
        // The sign-in client is a shared instance, so its sign-out count is zeroed for each test.
        AccountSignInClient::sharedInstance()->resetSignOutCount();
        // A fixed root keeps the avatar URLs built from an e-mail predictable.
        m_env.setServicesRoot(QStringLiteral("https://avatars.example"));
    }

    void cleanup()
    {
        // Stops log capture even when passwordStaysSecret failed before stopping it itself.
        LogRecorder::stopRecording();
        SecretStore::instance().setBackend(std::make_unique<MemorySecretBackend>());
        m_secrets = nullptr;
        m_env.clear();
    }

    void nothingStored()
    {
        UserSetting u;
        QVERIFY(!u.hasLogin());
        QCOMPARE(u.getUsername(), QString());
        QCOMPARE(u.getPassword(), QString());
        // With no stored mode, the mode reads as 0.
        QCOMPARE(u.getLoginMode(), 0);
        QCOMPARE(u.getUserID(), 0);
        QVERIFY(u.getEmail().isUndefined());
        // A single blank: an empty first name and an empty last name joined by a space, since
        // there is no e-mail to fall back on.
        QCOMPARE(u.getFullName(), QStringLiteral(" "));
        // No e-mail to address the avatar service by: no picture URL.
        QCOMPARE(u.getAvatar(), QString());
    }

    void hasLogin_data()
    {
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<bool>("loggedIn");
        // Only the exact text YES counts as logged in; other cases, a trailing blank, numbers and
        // booleans all read as logged out.
        QTest::newRow("YES") << QJsonValue(QStringLiteral("YES")) << true;
        QTest::newRow("yes") << QJsonValue(QStringLiteral("yes")) << false;
        QTest::newRow("Yes") << QJsonValue(QStringLiteral("Yes")) << false;
        QTest::newRow("YES with a blank") << QJsonValue(QStringLiteral("YES ")) << false;
        QTest::newRow("text 1") << QJsonValue(QStringLiteral("1")) << false;
        QTest::newRow("NO") << QJsonValue(QStringLiteral("NO")) << false;
        QTest::newRow("number 1") << QJsonValue(1) << false;
        QTest::newRow("true") << QJsonValue(true) << false;
        QTest::newRow("absent") << Absent << false;
    }

    void hasLogin()
    {
        QFETCH(QJsonValue, stored);
        QFETCH(bool, loggedIn);
        // For the absent row, Undefined leaves the key out.
        PrefSetting().WriteKey(QStringLiteral("has_login"), stored);
        QCOMPARE(UserSetting().hasLogin(), loggedIn);
    }

    void settersStoreTheirKinds()
    {
        UserSetting u;
        u.setLogin(true);
        // setLogin stores the text YES or NO, not a boolean.
        QCOMPARE(UserDefaults::standard().value(QStringLiteral("has_login")), QCborValue(QStringLiteral("YES")));
        QVERIFY(UserSetting().hasLogin()); // another instance agrees
        u.setLogin(false);
        QCOMPARE(UserDefaults::standard().value(QStringLiteral("has_login")), QCborValue(QStringLiteral("NO")));
        QVERIFY(!UserSetting().hasLogin());

        u.setLoginMode(2);
        // The mode is stored as a number.
        QCOMPARE(UserDefaults::standard().value(QStringLiteral("login_mode")), QCborValue(2));
        QCOMPARE(UserSetting().getLoginMode(), 2);

        u.setAvatar(QStringLiteral("https://pics.example/me.png"));
        QCOMPARE(UserDefaults::standard().value(QStringLiteral("user_avatar")),
            QCborValue(QStringLiteral("https://pics.example/me.png")));
        QCOMPARE(UserSetting().getAvatar(), QStringLiteral("https://pics.example/me.png"));
    }

    void usernameAndPasswordFollowTheLogin()
    {
        UserSetting u;
        u.setLogin(true);
        // Logged in, never written: what the store gives for a missing key.
        QCOMPARE(u.getUsername(), QStringLiteral("N/A"));
        // The password also reads N/A while logged in but never set.
        QCOMPARE(u.getPassword(), QStringLiteral("N/A"));

        PrefSetting().WriteKey(QStringLiteral("uname"), QStringLiteral("ali"));
        u.setPassword(QStringLiteral("p@ss w0rd"));
        QCOMPARE(UserSetting().getUsername(), QStringLiteral("ali"));
        QCOMPARE(UserSetting().getPassword(), QStringLiteral("p@ss w0rd"));

        // Once logged out, both read as empty whatever is stored.
        u.setLogin(false);
        QCOMPARE(UserSetting().getUsername(), QString());
        QCOMPARE(UserSetting().getPassword(), QString());
    }

    void fullName_data()
    {
        QTest::addColumn<QJsonValue>("first");
        QTest::addColumn<QJsonValue>("last");
        QTest::addColumn<QJsonValue>("email");
        QTest::addColumn<QString>("expected");
        const QJsonValue mail(QStringLiteral("ali@example.com"));
        QTest::newRow("both parts") << QJsonValue(QStringLiteral("Ali")) << QJsonValue(QStringLiteral("Rezaei")) << mail
                                    << QStringLiteral("Ali Rezaei");
        QTest::newRow("Persian") << QJsonValue(QStringLiteral("علی")) << QJsonValue(QStringLiteral("رضایی")) << mail
                                 << QStringLiteral("علی رضایی");
        // With both parts empty the e-mail stands in, but only if it is text: an empty text gives
        // an empty name, while a number or no e-mail gives a single blank.
        QTest::newRow("both empty: the e-mail") << QJsonValue(QStringLiteral("")) << QJsonValue(QStringLiteral(""))
                                                << mail << QStringLiteral("ali@example.com");
        QTest::newRow("both empty, e-mail empty text")
            << QJsonValue(QStringLiteral("")) << QJsonValue(QStringLiteral("")) << QJsonValue(QStringLiteral(""))
            << QStringLiteral("");
        QTest::newRow("both empty, e-mail a number")
            << QJsonValue(QStringLiteral("")) << QJsonValue(QStringLiteral("")) << QJsonValue(5) << QStringLiteral(" ");
        QTest::newRow("both empty, no e-mail")
            << QJsonValue(QStringLiteral("")) << QJsonValue(QStringLiteral("")) << Absent << QStringLiteral(" ");
        // One empty part still joins with the blank, so the blank stays at that end.
        QTest::newRow("empty first name") << QJsonValue(QStringLiteral("")) << QJsonValue(QStringLiteral("Rezaei"))
                                          << mail << QStringLiteral(" Rezaei");
        QTest::newRow("empty last name") << QJsonValue(QStringLiteral("Ali")) << QJsonValue(QStringLiteral("")) << mail
                                         << QStringLiteral("Ali ");
        // Missing or null parts count as empty, so the e-mail stands in for the name.
        QTest::newRow("both missing: the e-mail") << Absent << Absent << mail << "ali@example.com";
        QTest::newRow("null parts: the e-mail")
            << QJsonValue(QJsonValue::Null) << QJsonValue(QJsonValue::Null) << mail << "ali@example.com";
        QTest::newRow("null first name") << QJsonValue(QJsonValue::Null) << QJsonValue(QStringLiteral("Rezaei")) << mail
                                         << QStringLiteral(" Rezaei");
        // A number part is written as its digits.
        QTest::newRow("number part") << QJsonValue(12) << QJsonValue(QStringLiteral("x")) << mail
                                     << QStringLiteral("12 x");
    }

    void fullName()
    {
        QFETCH(QJsonValue, first);
        QFETCH(QJsonValue, last);
        QFETCH(QJsonValue, email);
        QFETCH(QString, expected);
        // The id is left out, since only the name parts and the e-mail matter here.
        PrefSetting().WriteDicKey(QStringLiteral("customer_data"), customerOf(first, last, email, Absent));
        QCOMPARE(UserSetting().getFullName(), expected);
    }

    void avatar_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<QJsonValue>("email");
        QTest::addColumn<QString>("expected");
        const QString root = QStringLiteral("https://avatars.example");
        const QJsonValue mail(QStringLiteral("ali@example.com"));
        // The URL built from the root and this e-mail, with d=NO as its query; it is expected in
        // every row whose stored avatar does not count.
        const QString service = QStringLiteral("https://avatars.example/avatar/f9d6c44ab189f09eda39e31b2163c1db?d=NO");
        QTest::newRow("absent") << root << Absent << mail << service;
        QTest::newRow("empty text") << root << QJsonValue(QStringLiteral("")) << mail << service;
        // An empty text and the store's N/A text both count as no avatar; any other text, even
        // lower-case n/a, is returned unchanged.
        QTest::newRow("the store's missing text") << root << QJsonValue(QStringLiteral("N/A")) << mail << service;
        QTest::newRow("a URL") << root << QJsonValue(QStringLiteral("http://x/p.png")) << mail
                               << QStringLiteral("http://x/p.png");
        QTest::newRow("any other text") << root << QJsonValue(QStringLiteral("n/a")) << mail << QStringLiteral("n/a");
        QTest::newRow("Persian e-mail") << root << Absent << QJsonValue(QStringLiteral("علی@example.com"))
                                        << "https://avatars.example/avatar/5e6eb7f6260d1c5029fb7f76fdb06ab0?d=NO";
        // An empty e-mail text still gives a service URL; only an e-mail that is missing, null or
        // not text gives none.
        QTest::newRow("empty e-mail") << root << Absent << QJsonValue(QStringLiteral(""))
                                      << "https://avatars.example/avatar/d41d8cd98f00b204e9800998ecf8427e?d=NO";
        QTest::newRow("no e-mail") << root << Absent << Absent << "";
        QTest::newRow("e-mail not a text") << root << Absent << QJsonValue(7) << "";
        QTest::newRow("e-mail null") << root << Absent << QJsonValue(QJsonValue::Null) << "";
        // A trailing slash is not doubled and a root without a scheme is completed, so both rows
        // give the same URL as the plain https root.
        QTest::newRow("root with a trailing slash") << "https://avatars.example/" << Absent << mail << service;
        QTest::newRow("root without a scheme") << "avatars.example" << Absent << mail << service;
        // A root that names its own scheme keeps it, together with its port.
        QTest::newRow("local root keeps its scheme")
            << "http://127.0.0.1:8642" << Absent << mail
            << "http://127.0.0.1:8642/avatar/f9d6c44ab189f09eda39e31b2163c1db?d=NO";
    }

    void avatar()
    {
        QFETCH(QString, root);
        QFETCH(QJsonValue, stored);
        QFETCH(QJsonValue, email);
        QFETCH(QString, expected);
        // Each row replaces the root set in init.
        m_env.setServicesRoot(root);
        PrefSetting().WriteKey(QStringLiteral("user_avatar"), stored);
        PrefSetting().WriteDicKey(
            QStringLiteral("customer_data"), customerOf(QStringLiteral("Ali"), QStringLiteral("Rezaei"), email, 3));
        QCOMPARE(UserSetting().getAvatar(), expected);
    }

    void emailAndId_data()
    {
        QTest::addColumn<QJsonValue>("id");
        QTest::addColumn<int>("expected");
        QTest::newRow("text") << QJsonValue(QStringLiteral("17")) << 17;
        QTest::newRow("number") << QJsonValue(17) << 17;
        // A fraction is cut to its whole part and a text is read by its leading digits; anything
        // else gives 0.
        QTest::newRow("fraction") << QJsonValue(17.9) << 17;
        QTest::newRow("leading digits") << QJsonValue(QStringLiteral("17abc")) << 17;
        QTest::newRow("not a number") << QJsonValue(QStringLiteral("abc")) << 0;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << 0;
        QTest::newRow("absent") << Absent << 0;
    }

    void emailAndId()
    {
        QFETCH(QJsonValue, id);
        QFETCH(int, expected);
        PrefSetting().WriteDicKey(
            QStringLiteral("customer_data"), customerOf(QStringLiteral("A"), QStringLiteral("B"), QJsonValue(42), id));
        UserSetting u;
        QCOMPARE(u.getUserID(), expected);
        QCOMPARE(u.getEmail(), QJsonValue(42)); // as stored, whatever its kind
    }

    void logout_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("ordinary session") << 0;
        QTest::newRow("sign-in client session") << 2;
    }

    void logout()
    {
        QFETCH(int, mode);
        const QJsonObject customer = customerOf(
            QStringLiteral("Ali"), QStringLiteral("Rezaei"), QJsonValue(QStringLiteral("ali@example.com")), 17);
        const QJsonObject meta { { QStringLiteral("mobile"), QStringLiteral("09120000000") } };
        storeLogin(customer, meta, QStringLiteral("ali"), QStringLiteral("secret-1"));
        UserSetting u;
        // The mode-2 row checks that a sign-in client session also goes back to 0 on log-out.
        u.setLoginMode(mode);
        u.setAvatar(QStringLiteral("https://pics.example/me.png"));
        // Waits until the password from storeLogin has reached the backend, so the removal below
        // is a real change.
        QTRY_COMPARE(m_secrets->entries().value(QStringLiteral("pass")), QStringLiteral("secret-1"));
        QSignalSpy signedOut(AccountSignInClient::sharedInstance(), &AccountSignInClient::signedOut);

        // A fresh instance: the log-out works from the stored state, not from u.
        UserSetting().logout();

        auto &store = UserDefaults::standard();
        QCOMPARE(store.value(QStringLiteral("has_login")), QCborValue(QStringLiteral("NO")));
        QCOMPARE(store.value(QStringLiteral("login_mode")), QCborValue(0));
        // The avatar is set to an empty text rather than removed, so its key stays in the list
        // below.
        QCOMPARE(store.value(QStringLiteral("user_avatar")), QCborValue(QString()));
        QCOMPARE(signedOut.count(), 1);
        // The log-out signs out of the sign-in client in both rows, including an ordinary mode-0
        // session.
        QCOMPARE(AccountSignInClient::sharedInstance()->signOutCount(), 1);

        // The password is forgotten at once and leaves the secret store.
        QVERIFY(!SecretStore::instance().secret(QStringLiteral("pass")).has_value());
        // The removal from the backend may answer later, hence the wait.
        QTRY_VERIFY(!m_secrets->entries().contains(QStringLiteral("pass")));

        // The rest stays until the next login replaces it.
        QCOMPARE(store.value(QStringLiteral("uname")), QCborValue(QStringLiteral("ali")));
        QCOMPARE(PrefSetting().ReadDicKey(QStringLiteral("customer_data")), QJsonValue(customer));
        QCOMPARE(PrefSetting().ReadDicKey(QStringLiteral("usermeta")), QJsonValue(meta));
        // Exactly six keys and none of them is pass, so the password never sat in the preference
        // store.
        QStringList keys = store.keys();
        keys.sort();
        QCOMPARE(keys,
            (QStringList { QStringLiteral("customer_data"), QStringLiteral("has_login"), QStringLiteral("login_mode"),
                QStringLiteral("uname"), QStringLiteral("user_avatar"), QStringLiteral("usermeta") }));

        UserSetting after;
        QVERIFY(!after.hasLogin());
        QCOMPARE(after.getLoginMode(), 0);
        QCOMPARE(after.getUsername(), QString());
        QCOMPARE(after.getPassword(), QString());
        QCOMPARE(after.getFullName(), QStringLiteral("Ali Rezaei"));
        QCOMPARE(after.getEmail(), QJsonValue(QStringLiteral("ali@example.com")));
        QCOMPARE(after.getUserID(), 17);
        // With the avatar cleared, the URL falls back to the one built from the kept e-mail.
        QCOMPARE(after.getAvatar(), UserSetting::avatarUrlForEmail(QStringLiteral("ali@example.com")));
    }

    void loginAsAnotherUserAfterLogout()
    {
        storeLogin(customerOf(QStringLiteral("Ali"), QStringLiteral("Rezaei"),
                       QJsonValue(QStringLiteral("ali@example.com")), 17),
            { { QStringLiteral("a"), 1 } }, QStringLiteral("ali"), QStringLiteral("first"));
        UserSetting().logout();
        storeLogin(customerOf(QStringLiteral("Sara"), QStringLiteral("Karimi"),
                       QJsonValue(QStringLiteral("sara@example.com")), 18),
            { { QStringLiteral("b"), 2 } }, QStringLiteral("sara"), QStringLiteral("second"));

        UserSetting u;
        QVERIFY(u.hasLogin());
        QCOMPARE(u.getUsername(), QStringLiteral("sara"));
        QCOMPARE(u.getPassword(), QStringLiteral("second"));
        QCOMPARE(u.getFullName(), QStringLiteral("Sara Karimi"));
        QCOMPARE(u.getUserID(), 18);
        // The mode cleared by the log-out stays 0 for an ordinary login.
        QCOMPARE(u.getLoginMode(), 0);
        // The first user's avatar does not carry over.
        QCOMPARE(u.getAvatar(), UserSetting::avatarUrlForEmail(QStringLiteral("sara@example.com")));
        // The backend ends up holding the second password.
        QTRY_COMPARE(m_secrets->entries().value(QStringLiteral("pass")), QStringLiteral("second"));
    }

    void signInClientSession()
    {
        const QJsonObject customer = customerOf(
            QStringLiteral(""), QStringLiteral(""), QJsonValue(QStringLiteral("g@example.com")), QStringLiteral("21"));
        const QJsonObject meta { { QStringLiteral("city"), QStringLiteral("تهران") } };
        // The reply carries customer and meta objects, and the call also takes the account's
        // e-mail and id.
        QVERIFY(UserSetting().HandelGoogleLoginResult(
            QJsonObject { { QStringLiteral("customer"), customer }, { QStringLiteral("meta"), meta } },
            QStringLiteral("g@example.com"), QStringLiteral("g-id-123")));

        UserSetting u;
        QVERIFY(u.hasLogin());
        // Mode 2 marks this kind of session.
        QCOMPARE(u.getLoginMode(), 2);
        QCOMPARE(u.getUsername(), QStringLiteral("g@example.com"));
        // The id passed in serves as the password.
        QCOMPARE(u.getPassword(), QStringLiteral("g-id-123"));
        // With empty name parts, the e-mail stands in for the full name.
        QCOMPARE(u.getFullName(), QStringLiteral("g@example.com"));
        QCOMPARE(u.getUserID(), 21);
        QCOMPARE(PrefSetting().ReadDicKey(QStringLiteral("usermeta")), QJsonValue(meta));
        // Even this password stays out of the preference store.
        QVERIFY(UserDefaults::standard().value(QStringLiteral("pass")).isUndefined());
    }

    void signInClientSessionRefusesANonObject()
    {
        QVERIFY(!UserSetting().HandelGoogleLoginResult(
            QJsonValue(QStringLiteral("error")), QStringLiteral("g@example.com"), QStringLiteral("g-id")));
        // A refused reply writes nothing at all.
        QVERIFY(UserDefaults::standard().keys().isEmpty());
        QVERIFY(!SecretStore::instance().secret(QStringLiteral("pass")).has_value());
    }

    // The password reaches neither the preference store's files nor any log,
    // with or without a secret service; without one it still serves the
    // process.
    void passwordStaysSecret_data()
    {
        QTest::addColumn<bool>("serviceAvailable");
        QTest::newRow("secret service") << true;
        QTest::newRow("no secret service") << false;
    }

    void passwordStaysSecret()
    {
        QFETCH(bool, serviceAvailable);
        // Without a service the backend refuses every write, so the password lives only in memory.
        m_secrets->setAvailable(serviceAvailable);
        const QString password = QStringLiteral("Pw-9f3k-رمز-&+=%");
        const QString changed = QStringLiteral("Pw-changed-7q2z");
        // Stored as the user name in plain form, to prove that the bytes read are the store's own.
        const QString marker = QStringLiteral("uname-marker-5t8w");

        LogRecorder::startRecording();
        s_qtMessages.clear();
        // Qt messages are captured alongside the app log and still passed on to the previous
        // handler.
        s_previousHandler = qInstallMessageHandler(captureMessage);

        // The load finishes before the login, so the password is written to a loaded store.
        SecretStore::loadAtStartup();
        QTRY_VERIFY(SecretStore::instance().isLoaded());
        storeLogin(customerOf(QStringLiteral("Ali"), QStringLiteral("Rezaei"),
                       QJsonValue(QStringLiteral("ali@example.com")), 1),
            {}, marker, password);
        QCOMPARE(UserSetting().getPassword(), password);
        UserSetting().setPassword(changed); // a password change
        QCOMPARE(UserSetting().getPassword(), changed);
        EventQueue::drain(); // let the background writes answer
        // isPersistent follows whether the backend accepted the writes.
        QCOMPARE(SecretStore::instance().isPersistent(), serviceAvailable);

        // Checked while logged in, then after a log-out and a sign-in client
        // session (whose account id is its password).
        const QByteArray before = storeFileBytes();
        UserSetting().logout();
        // An empty reply object is accepted; the id passed in is the first password, which the
        // checks look for again.
        QVERIFY(UserSetting().HandelGoogleLoginResult(QJsonObject {}, QStringLiteral("g@example.com"), password));
        EventQueue::drain();
        const QByteArray after = storeFileBytes();

        // Restored before the checks, so later failure messages print normally.
        qInstallMessageHandler(s_previousHandler);
        const QStringList logged = LogRecorder::recorded();
        LogRecorder::stopRecording();

        QVERIFY(before.contains(marker.toUtf8())); // the bytes read are the store's
        for (const QString &secret : { password, changed }) {
            // Both passwords are searched for as UTF-8 bytes, before and after the log-out.
            QVERIFY2(!before.contains(secret.toUtf8()), "password in the preference store file");
            QVERIFY2(!after.contains(secret.toUtf8()), "password in the preference store file");
            for (const QString &line : logged + s_qtMessages)
                QVERIFY2(!line.contains(secret), qPrintable(QStringLiteral("password in the log: ") + line));
        }
        QVERIFY(UserDefaults::standard().value(QStringLiteral("pass")).isUndefined());
        // The sign-in client session's id is served as the password, from memory even without a
        // service.
        QCOMPARE(UserSetting().getPassword(), password);
        if (serviceAvailable) {
            QCOMPARE(m_secrets->entries().value(QStringLiteral("pass")), password);
        } else {
            // Every write was refused, so the backend holds nothing.
            QVERIFY(m_secrets->entries().isEmpty());
            const QStringList warnings = logged.filter(QStringLiteral("Secret store unavailable"));
            QCOMPARE(warnings.size(), 1); // once, not at every failed write
        }
    }
};

// No GUI is needed, so the tests run under a core application.
QTEST_GUILESS_MAIN(TestUserSetting)
#include "tst_usersetting.moc"
