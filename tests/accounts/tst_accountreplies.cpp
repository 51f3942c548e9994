// How the account replies are read: the log-in reply, and the recovery
// replies by SMS and by e-mail, each with the toast it leaves.

#include "accounts/AccountHost.h"
#include "accounts/ProfForgetPassword.h"
#include "accounts/ProfLogin.h"
#include "accounts/UserSetting.h"
#include "core/PrefSetting.h"
#include "platform/store/SecretStore.h"
#include "platform/widgets/ToastView.h"
#include "support/MemorySecretBackend.h"
#include "support/RefusedStoreKey.h"
#include "support/TestEnvironment.h"
#include "support/ToastRecorder.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace
{

// The toast expected whenever a reply cannot be read or carries no message to show.
const QString NoMessage = QStringLiteral("پاسخ نامعتبر از سرور");

// Reads the text of every toast recorded since init, in the recorder's order.
QStringList toastTexts()
{
    QStringList texts;
    for (const ToastView::Record &r : ToastRecorder::recorded())
        texts.append(r.text);
    return texts;
}

// The page a login screen returns to: counts its side-menu rebuilds.
class CountingHost : public QObject, public AccountHost
{
public:
    // This page has no screen of its own; the tests only count its rebuilds.
    ViewController *hostScreen() override { return nullptr; }
    void refreshRightMenu() override { ++refreshes; }
    WebView *webViewLogOut() const override { return nullptr; }
    int refreshes = 0;
};

} // namespace

class TestAccountReplies : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A fresh environment and in-memory secret backend per case, then recording, so each case
        // sees only its own toasts.
        QVERIFY(m_env.reset());
        SecretStore::instance().setBackend(std::make_unique<MemorySecretBackend>());
        m_env.startRecording();
    }

    void cleanup()
    {
        m_env.stopRecording();
        m_env.clear();
    }

    void loginReply_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<QString>("toast");
        const QString customer = QStringLiteral(
            R"("customer":{"id":"17","first_name":"علی","last_name":"رضایی","email":"ali@example.com"},"meta":{"city":"تهران"})");
        // The customer has both names, so loginReply can check the full name "علی رضایی"; "error"
        // 1, "1" and true are accepted, and every other row is refused.
        QTest::newRow("error 1") << QStringLiteral("{\"error\":1,\"msg\":\"خوش آمدید\",") + customer
                + QStringLiteral("}")
                                 << true << QStringLiteral("خوش آمدید");
        QTest::newRow("error \"1\"") << QStringLiteral("{\"error\":\"1\",\"msg\":\"ok\",") + customer
                + QStringLiteral("}") << true
                                     << QStringLiteral("ok");
        // A success says nothing when the site says nothing.
        QTest::newRow("error true, no msg")
            << QStringLiteral("{\"error\":true,") + customer + QStringLiteral("}") << true << QString();
        QTest::newRow("error 1, msg empty")
            << QStringLiteral("{\"error\":1,\"msg\":\"\",") + customer + QStringLiteral("}") << true << QString();
        // A refused row toasts its msg: a number shows as its digits, while a null msg, an HTML
        // page, a JSON list or a null reply all give NoMessage.
        QTest::newRow("error 0") << "{\"error\":0,\"msg\":\"رمز اشتباه است\"}" << false
                                 << QStringLiteral("رمز اشتباه است");
        QTest::newRow("error \"0\"") << "{\"error\":\"0\",\"msg\":\"no\"}" << false << "no";
        QTest::newRow("error 2") << "{\"error\":2,\"msg\":\"no\"}" << false << "no";
        QTest::newRow("no error key") << "{\"msg\":\"no\"}" << false << "no";
        QTest::newRow("msg a number") << "{\"error\":0,\"msg\":404}" << false << "404";
        QTest::newRow("msg null") << "{\"error\":0,\"msg\":null}" << false << NoMessage;
        QTest::newRow("error page") << "<html>500</html>" << false << NoMessage;
        QTest::newRow("a list") << "[{\"error\":1}]" << false << NoMessage;
        QTest::newRow("not UTF-8") << QString() << false << NoMessage;
    }

    // The session is stored only for "error" 1; the toast always shows.
    void loginReply()
    {
        QFETCH(QString, reply);
        QFETCH(bool, loggedIn);
        QFETCH(QString, toast);
        QObject target;
        int completions = 0;
        // The password contains a quote, to show it is stored exactly as given.
        ProfLogin(QStringLiteral("ali"), QStringLiteral("p\"1"), &target, [&] {
            // The session is stored before the completion runs.
            QVERIFY(UserSetting().hasLogin());
            ++completions;
        }).onCompleteData(FetchedReply::fromText(reply));
        // A null expected toast means no toast at all; an empty msg on success also shows none.
        QCOMPARE(toastTexts(), toast.isNull() ? QStringList() : QStringList { toast });
        QCOMPARE(UserSetting().hasLogin(), loggedIn);
        QCOMPARE(completions, loggedIn ? 1 : 0);
        if (loggedIn) {
            QCOMPARE(UserSetting().getFullName(), QStringLiteral("علی رضایی"));
            QCOMPARE(UserSetting().getUsername(), QStringLiteral("ali"));
            QCOMPARE(UserSetting().getPassword(), QStringLiteral("p\"1"));
            // The reply's meta object is stored under usermeta as it came.
            QCOMPARE(PrefSetting().ReadDicKey(QStringLiteral("usermeta")),
                QJsonValue(QJsonObject { { QStringLiteral("city"), QStringLiteral("تهران") } }));
        } else {
            QVERIFY(PrefSetting().ReadDicKey(QStringLiteral("customer_data")).isUndefined());
        }
    }

    // A target destroyed before the reply hears nothing; the session is
    // stored all the same, and the page the screen came from rebuilds its
    // side menu (only for a stored session).
    void loginTargetGone_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("loggedIn");
        QTest::newRow("accepted") << QStringLiteral("{\"error\":1,\"msg\":\"ok\",\"customer\":{},\"meta\":{}}") << true;
        QTest::newRow("refused") << QStringLiteral("{\"error\":0,\"msg\":\"no\"}") << false;
    }

    void loginTargetGone()
    {
        QFETCH(QString, reply);
        QFETCH(bool, loggedIn);
        auto target = std::make_unique<QObject>();
        CountingHost page;
        int completions = 0;
        int ends = 0;
        // This constructor takes an end callback and the page; the target is destroyed before the
        // reply arrives.
        ProfLogin reader(
            QStringLiteral("ali"), QStringLiteral("x"), target.get(), [&] { ++completions; }, [&] { ++ends; }, &page);
        target.reset();
        reader.onCompleteData(FetchedReply::fromText(reply));
        QCOMPARE(UserSetting().hasLogin(), loggedIn);
        QCOMPARE(completions, 0);
        QCOMPARE(ends, 0);
        // The page takes over the rebuild only because the target is gone.
        QCOMPARE(page.refreshes, loggedIn ? 1 : 0);
    }

    // The end of an attempt reaches a living target after every outcome,
    // after the completion; the page is left to the screen.
    void loginEnds_data()
    {
        // A null reply stands for no answer, delivered through onError(-1).
        QTest::addColumn<QString>("reply"); // null: no answer
        QTest::addColumn<int>("completions");
        QTest::newRow("accepted") << QStringLiteral("{\"error\":1,\"customer\":{},\"meta\":{}}") << 1;
        QTest::newRow("refused") << QStringLiteral("{\"error\":0}") << 0;
        QTest::newRow("no connection") << QString() << 0;
    }

    void loginEnds()
    {
        QFETCH(QString, reply);
        QFETCH(int, completions);
        QObject target;
        CountingHost page;
        QStringList calls;
        ProfLogin reader(
            QStringLiteral("ali"), QStringLiteral("x"), &target, [&] { calls.append(QStringLiteral("done")); },
            [&] { calls.append(QStringLiteral("end")); }, &page);
        if (reply.isNull())
            reader.onError(-1);
        else
            reader.onCompleteData(FetchedReply::fromText(reply));
        // For example, an accepted reply gives ["done", "end"], and a refused one or no connection
        // gives ["end"].
        QStringList expected(completions, QStringLiteral("done"));
        expected.append(QStringLiteral("end"));
        QCOMPARE(calls, expected);
        // With a living target the page is never rebuilt here.
        QCOMPARE(page.refreshes, 0);
    }

    void loginFailure()
    {
        // No target and no completion: a failure shows the connection toast and stores nothing.
        ProfLogin(QStringLiteral("ali"), QStringLiteral("x"), nullptr, {}).onError(-1);
        QCOMPARE(toastTexts(), QStringList { QStringLiteral("مشکلی پیش آمده است اتصال اینترنت را چک کنید") });
        QVERIFY(!UserSetting().hasLogin());
    }

    // The application ending part-way through storing a login (the key the
    // store refuses stands for the end) leaves the stored user all old.
    void loginStoresTheUserAtOnce_data()
    {
        QTest::addColumn<bool>("signInClient");
        QTest::addColumn<QString>("refused");
        // Two writers of a session are checked: the log-in reply and the sign-in client's result,
        // which also writes login_mode.
        for (const char *key : { "customer_data", "usermeta", "uname", "has_login" })
            QTest::newRow(key) << false << QString::fromLatin1(key);
        for (const char *key : { "customer_data", "usermeta", "uname", "login_mode", "has_login" })
            QTest::addRow("sign-in client, %s", key) << true << QString::fromLatin1(key);
    }

    void loginStoresTheUserAtOnce()
    {
        QFETCH(bool, signInClient);
        QFETCH(QString, refused);
        const PrefSetting store;
        // Old values under every key, has_login "NO", so any partial write shows as a changed key.
        store.WriteDicKey(
            QStringLiteral("customer_data"), QJsonObject { { QStringLiteral("first_name"), QStringLiteral("old") } });
        store.WriteDicKey(QStringLiteral("usermeta"), QJsonObject { { QStringLiteral("age"), QStringLiteral("30") } });
        store.WriteKey(QStringLiteral("uname"), QStringLiteral("old"));
        store.WriteIntKey(QStringLiteral("login_mode"), 0);
        store.WriteKey(QStringLiteral("has_login"), QStringLiteral("NO"));
        const QStringList keys { QStringLiteral("customer_data"), QStringLiteral("usermeta"), QStringLiteral("uname"),
            QStringLiteral("login_mode"), QStringLiteral("has_login") };
        // The committed value of each key before the write.
        QList<QCborValue> before;
        for (const QString &key : keys)
            before.append(RefusedStoreKey::committed(key));

        RefusedStoreKey refusal(refused);
        QVERIFY(refusal.isActive());
        const QString reply = QStringLiteral(R"({"error":1,"customer":{"first_name":"new"},"meta":{"age":"31"}})");
        if (signInClient) {
            QVERIFY(UserSetting().HandelGoogleLoginResult(QJsonDocument::fromJson(reply.toUtf8()).object(),
                QStringLiteral("new@example.com"), QStringLiteral("1")));
        } else {
            ProfLogin(QStringLiteral("new"), QStringLiteral("p"), nullptr, {})
                .onCompleteData(FetchedReply::fromText(reply));
        }
        // Every key, not only the refused one, must still hold its committed old value.
        for (int i = 0; i < keys.size(); ++i)
            QVERIFY2(RefusedStoreKey::committed(keys[i]) == before[i], qPrintable(keys[i]));
        // What could not be written yet is read back from memory.
        QVERIFY(UserSetting().hasLogin());
    }

    void smsReply_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("toast");
        const QString sent = QStringLiteral("تغییر رمز برای شما پیامک شد");
        // Any status that reads as true or as a non-zero number counts as sent, including negative
        // numbers and 0.5.
        QTest::newRow("true") << R"({"result":{"status":true,"msg":"m"}})" << sent;
        QTest::newRow("number 1") << R"({"result":{"status":1}})" << sent;
        QTest::newRow("number -2") << R"({"result":{"status":-2}})" << sent;
        QTest::newRow("text 1") << R"({"result":{"status":"1"}})" << sent;
        QTest::newRow("text yes") << R"({"result":{"status":"yes"}})" << sent;
        QTest::newRow("text True") << R"({"result":{"status":"True"}})" << sent;
        QTest::newRow("text 9 after blanks") << R"({"result":{"status":" 9"}})" << sent;
        // A number written as a text reads as the number.
        QTest::newRow("text -1") << R"({"result":{"status":"-1"}})" << sent;
        QTest::newRow("text +1") << R"({"result":{"status":"+1"}})" << sent;
        QTest::newRow("text 0.5") << R"({"result":{"status":"0.5"}})" << sent;
        QTest::newRow("number 0.5") << R"({"result":{"status":0.5}})" << sent;
        // Zero in any form, false, "no", "false" and null are refused and toast the reply's msg.
        QTest::newRow("text 0.0") << R"({"result":{"status":"0.0","msg":"m"}})"
                                  << "m";
        QTest::newRow("text -0") << R"({"result":{"status":"-0","msg":"m"}})"
                                 << "m";
        QTest::newRow("false with msg") << R"({"result":{"status":false,"msg":"کاربر پیدا نشد"}})"
                                        << QStringLiteral("کاربر پیدا نشد");
        QTest::newRow("number 0") << R"({"result":{"status":0,"msg":"m"}})"
                                  << "m";
        QTest::newRow("text 0") << R"({"result":{"status":"0","msg":"m"}})"
                                << "m";
        QTest::newRow("text no") << R"({"result":{"status":"no","msg":"m"}})"
                                 << "m";
        QTest::newRow("text false") << R"({"result":{"status":"false","msg":"m"}})"
                                    << "m";
        QTest::newRow("null") << R"({"result":{"status":null,"msg":"m"}})"
                              << "m";
        // A refusal without msg, a reply with no "result", or text that is not JSON all give
        // NoMessage.
        QTest::newRow("refused without msg") << R"({"result":{"status":false}})" << NoMessage;
        QTest::newRow("no result") << R"({"status":true,"msg":"m"})" << NoMessage;
        QTest::newRow("not JSON") << "<html>1</html>" << NoMessage;
    }

    void smsReply()
    {
        QFETCH(QString, reply);
        QFETCH(QString, toast);
        // The SMS handler takes the parsed JSON of the reply, not its text.
        ProfForgetPassword::handleSMSResult(FetchedReply::fromText(reply).json);
        QCOMPARE(toastTexts(), QStringList { toast });
    }

    void emailReply_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("toast");
        const QString sent = QStringLiteral("رمز عبور جدید ایمیل شد");
        const QString unknown = QStringLiteral("نام کاربری وجود ندارد");
        // Only the text "1" counts as sent; every other reply, empty included, gives the
        // unknown-user toast.
        QTest::newRow("1") << "1" << sent;
        QTest::newRow("0") << "0" << unknown;
        QTest::newRow("empty") << "" << unknown;
        QTest::newRow("error page") << "<html>not found</html>" << unknown;
    }

    void emailReply()
    {
        QFETCH(QString, reply);
        QFETCH(QString, toast);
        ProfForgetPassword::handleEmeilResult(reply);
        QCOMPARE(toastTexts(), QStringList { toast });
    }

private:
    // Only toasts are recorded in this suite.
    TestEnvironment m_env { TestEnvironment::Toasts };
};

QTEST_MAIN(TestAccountReplies)
#include "tst_accountreplies.moc"
