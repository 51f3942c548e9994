// The account screens against a site that answers late: what leaves on
// quick and double presses, what the store holds once the held replies have
// answered, and replies that come after their screen has gone.

#include "accounts/AccountHost.h"
#include "accounts/UserSetting.h"
#include "app/MainStoryboard.h"
#include "core/PrefSetting.h"
#include "forms/FormElement.h"
#include "forms/VCProfRegister.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/Storyboard.h"
#include "platform/store/SecretStore.h"
#include "platform/widgets/LabeledTextField.h"
#include "platform/widgets/RippleButton.h"
#include "platform/widgets/ToastView.h"
#include "signin/VCChangePass.h"
#include "signin/VCLogin.h"
#include "support/FakeNetworkAccessManager.h"
#include "support/MemorySecretBackend.h"
#include "support/RefusedStoreKey.h"
#include "support/TestEnvironment.h"
#include "support/ToastRecorder.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QtTest>

#include <memory>

namespace
{

// A log-in reply with "error" 1, the value under which a session is stored; the log-in route
// answers with it, and after it the stored user name and password must be those of the first
// press, ali and first.
const QByteArray Accepted
    = R"({"error":1,"msg":"خوش آمدید","customer":{"id":"7","first_name":"علی","last_name":"","email":"ali@example.com"},"meta":{}})";

// Reads the text of every toast recorded since init started recording, in the recorder's order, so
// each case sees only its own toasts.
QStringList toastTexts()
{
    QStringList texts;
    for (const ToastView::Record &r : ToastRecorder::recorded())
        texts.append(r.text);
    return texts;
}

// The page the account screens return to: counts its side-menu rebuilds.
class Host : public ViewController, public AccountHost
{
public:
    // The page is its own screen: it is the root of the stack built in init, so a hand-over leaves
    // the stack holding just this object.
    ViewController *hostScreen() override { return this; }
    // Counts side-menu rebuilds; leftBeforeReply expects 1 after a late accepted log-in and 0
    // after a refused one.
    void refreshRightMenu() override { ++refreshes; }
    WebView *webViewLogOut() const override { return nullptr; }
    int refreshes = 0;
};

// Finds the form element whose descriptor "name" equals name and sets the text of its first
// QLineEdit; an element without one ends the search unchanged, and a name no element has fails the
// case through QFAIL, which returns from this function.
void typeInto(VCProfRegister *screen, const QString &name, const QString &text)
{
    for (FormElement *element : screen->elements()) {
        if (element->getFE().value(QStringLiteral("name")).toString() != name)
            continue;
        if (auto *edit = element->findChild<QLineEdit *>())
            edit->setText(text);
        return;
    }
    QFAIL(qPrintable(name));
}

// The "in" object of a form body.
QJsonObject sentIn(const QByteArray &body)
{
    // Takes the form field "in" of a request body and parses it as JSON; anything that is not a
    // JSON object gives an empty object, whose lookups read as empty strings.
    return QJsonDocument::fromJson(FakeNetworkAccessManager::formValue(body, "in").toUtf8()).object();
}

} // namespace

class TestAccountPresses : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void doublePresses_data();
    void doublePresses();
    void leftBeforeReply_data();
    void leftBeforeReply();
    void editWithoutPassword();
    void editStoresTheUserAtOnce_data();
    void editStoresTheUserAtOnce();

private:
    void loggedInAs(const QString &password);
    template<typename Screen> Screen *push(Screen *screen);
    VCProfRegister *openForm(bool editMode);
    int requestsTo(const QString &part) const;

    TestEnvironment m_env { TestEnvironment::Toasts | TestEnvironment::MessageBars };
    // A reference into m_env, declared after it so that m_env is built first; members are
    // initialised in declaration order.
    FakeNetworkAccessManager &m_net = *m_env.network();
    std::unique_ptr<NavigationController> m_nav;
    // A QPointer becomes null if the Host is destroyed.
    QPointer<Host> m_host;
};

void TestAccountPresses::initTestCase()
{
    // Registers the storyboard screens once for all cases.
    MainStoryboard::registerAll();
}

void TestAccountPresses::init()
{
    // A reset that fails aborts the case before anything else is set up.
    QVERIFY(m_env.reset());
    // A fresh in-memory secret backend per case, so a password stored by one case is never read by
    // the next.
    SecretStore::instance().setBackend(std::make_unique<MemorySecretBackend>());
    // Nothing listens there: the web pages fail at once.
    m_env.setSiteRoot(QStringLiteral("http://127.0.0.1:9/"));
    m_env.resetNetwork();
    // The registration form descriptor comes from a fixture; an empty read aborts the case instead
    // of building a form with no fields.
    const QString form = TestEnvironment::fixtureText(QStringLiteral("accounts/data/account_form.json"));
    QVERIFY(!form.isEmpty());
    PrefSetting().WriteKey(QStringLiteral("register_form"), form);
    // Recording starts after setup, so setup toasts never reach toastTexts().
    m_env.startRecording();
    m_host = new Host;
    // Every case starts from a stack whose only screen is a new Host.
    m_nav = std::make_unique<NavigationController>(m_host);
    m_nav->resize(360, 640);
    m_nav->show();
}

void TestAccountPresses::cleanup()
{
    // Alert sheets left open by the case are deleted before their screens go.
    for (AlertSheet *sheet : AlertSheet::openSheets())
        delete sheet;
    // The stack is destroyed and the deferred deletes it posted are run at once, so screens are
    // gone before the next case's init.
    m_nav.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A reply still out (the press on a screen that stays) ends with its
    // case, not in the next one's releaseHeld().
    m_net.abortPending();
    m_env.stopRecording();
    m_env.clear();
}

// Writes a stored session for user ali: customer data with id and e-mail, the user name, has_login
// "YES"; a null password leaves the secret store empty, which is how editWithoutPassword gets a
// session whose password is unknown.
void TestAccountPresses::loggedInAs(const QString &password)
{
    const PrefSetting store;
    store.WriteDicKey(QStringLiteral("customer_data"),
        QJsonObject { { QStringLiteral("id"), QStringLiteral("7") },
            { QStringLiteral("email"), QStringLiteral("ali@example.com") } });
    store.WriteKey(QStringLiteral("uname"), QStringLiteral("ali"));
    store.WriteKey(QStringLiteral("has_login"), QStringLiteral("YES"));
    if (!password.isNull())
        UserSetting().setPassword(password);
}

template<typename Screen> Screen *TestAccountPresses::push(Screen *screen)
{
    // myVC is set through the Qt property system before the push, so the screen has its page
    // before it appears.
    screen->setProperty("myVC", QVariant::fromValue<QObject *>(m_host.data()));
    m_nav->pushViewController(screen, false);
    // Loads the view at once so the screen's fields and buttons exist when the case types into
    // them.
    screen->loadViewIfNeeded();
    return screen;
}

VCProfRegister *TestAccountPresses::openForm(bool editMode)
{
    auto *screen = new VCProfRegister;
    screen->setIsEditMode(editMode);
    return push(screen);
}

// Counts the recorded requests whose URL contains part anywhere; "login_register_form" matches the
// log-in request of every screen.
int TestAccountPresses::requestsTo(const QString &part) const
{
    int count = 0;
    for (const FakeNetworkAccessManager::Request &r : m_net.requests()) {
        if (r.url.toString().contains(part))
            ++count;
    }
    return count;
}

// Per screen: a press, a second press with other values while the first
// request is out, the reply. One request leaves; the store holds what that
// request sent; the button works again after a reply that keeps the screen.
void TestAccountPresses::doublePresses_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("log-in accepted") << "login" << Accepted << true;
    QTest::newRow("log-in refused") << "login" << QByteArray(R"({"error":0,"msg":"no"})") << false;
    QTest::newRow("recovery") << "recovery" << QByteArray("1") << true;
    QTest::newRow("recovery refused") << "recovery" << QByteArray("0") << false;
    QTest::newRow("change accepted") << "change" << QByteArray("1") << true;
    QTest::newRow("change refused") << "change" << QByteArray("0") << false;
    QTest::newRow("register") << "register" << QByteArray(R"({"result":{"status":true}})") << true;
    QTest::newRow("register refused") << "register" << QByteArray(R"({"result":{"status":false,"msg":"no"}})") << false;
    QTest::newRow("edit")
        << "edit"
        << QByteArray(
               R"({"result":{"status":1,"customer":{"id":"7","first_name":"first"},"meta":{"first_name":"first"}}})")
        << true;
    QTest::newRow("edit refused") << "edit" << QByteArray(R"({"result":{"status":0,"msg":"no"}})") << false;
}

void TestAccountPresses::doublePresses()
{
    QFETCH(QString, screen);
    QFETCH(QByteArray, answer);
    QFETCH(bool, accepted);
    // A held reply stays out until releaseHeld(), which lets the case press again while the first
    // request is pending.
    const FakeReply::Answer held { FakeReply::Mode::Held, 200, answer, {} };

    QString route; // a part of the request's URL
    QAbstractButton *button = nullptr;
    std::function<void(const QString &)> typeAndPress;
    // Log-in and recovery share one VCLogin; the press fills user name ali, puts the value in the
    // password field and clicks the button of the case.
    if (screen == QLatin1String("login") || screen == QLatin1String("recovery")) {
        auto *login = push(new VCLogin);
        const bool recovery = screen == QLatin1String("recovery");
        route = recovery ? QStringLiteral("zaff_forget") : QStringLiteral("login_register_form");
        button = recovery ? login->btn_forget() : login->btn_login();
        typeAndPress = [login, button](const QString &value) {
            login->MFtxt_uname()->setText(QStringLiteral("ali"));
            login->MFtxt_pass()->setText(value);
            button->click();
        };
    } else if (screen == QLatin1String("change")) {
        // Changing a password needs a session; the press gives old as the current password and the
        // value as the new one twice.
        loggedInAs(QStringLiteral("old"));
        auto *change = push(new VCChangePass);
        route = QStringLiteral("zaff_changepass");
        button = change->btnChange();
        typeAndPress = [change](const QString &value) {
            change->txtEmail()->setText(QStringLiteral("ali@example.com"));
            change->txtCPass()->setText(QStringLiteral("old"));
            change->txtPass()->setText(value);
            change->txtPass2()->setText(value);
            change->btnChange()->click();
        };
    } else {
        // Registration fills user name and password, while an edit fills only first_name and the
        // request carries the stored password (checked at 385).
        const bool edit = screen == QLatin1String("edit");
        if (edit)
            loggedInAs(QStringLiteral("old"));
        VCProfRegister *form = openForm(edit);
        route = edit ? QStringLiteral("user_edit") : QStringLiteral("zolvex/register");
        button = form->btnSubmit();
        typeAndPress = [form, edit](const QString &value) {
            if (!edit) {
                typeInto(form, QStringLiteral("user_login"), QStringLiteral("ali"));
                typeInto(form, QStringLiteral("user_pass"), value);
            }
            typeInto(form, QStringLiteral("first_name"), value);
            form->btnSubmit()->click();
        };
    }
    // The pattern matches the route anywhere in the URL, for any method, and holds the reply.
    m_net.route("", QStringLiteral("*") + route + QStringLiteral("*"), held);
    // Only the login case holds the log-in reply; the other screens get Accepted at once, which is
    // what the automatic log-in after a registration receives.
    m_net.route("POST", QStringLiteral("*login_register_form"),
        screen == QLatin1String("login") ? held : FakeReply::Answer { FakeReply::Mode::Answer, 200, Accepted, {} });

    typeAndPress(QStringLiteral("first"));
    QVERIFY(m_net.settle());
    // After the first press has settled the button is already disabled.
    QVERIFY(!button->isEnabled());
    // Two more presses with other values while the first request is out must send nothing more.
    typeAndPress(QStringLiteral("second"));
    typeAndPress(QStringLiteral("third"));
    QVERIFY(m_net.settle());
    QCOMPARE(requestsTo(route), 1);

    // Exactly one reply was held: the first press's.
    QCOMPARE(m_net.releaseHeld(), 1);
    QVERIFY(m_net.settle());
    // The reply itself must not start a second request to the same route.
    QCOMPARE(requestsTo(route), 1);

    if (screen == QLatin1String("login") || screen == QLatin1String("register")) {
        // The session of the pair that was sent.
        QCOMPARE(UserSetting().hasLogin(), accepted);
        // The login case sends one log-in whatever the answer; registration sends its automatic
        // log-in only once the site accepted it.
        QCOMPARE(
            requestsTo(QStringLiteral("login_register_form")), accepted || screen == QLatin1String("login") ? 1 : 0);
        if (accepted) {
            QCOMPARE(UserSetting().getUsername(), QStringLiteral("ali"));
            // The stored password is the first press's, not a later one's typed while the request
            // was out.
            QCOMPARE(UserSetting().getPassword(), QStringLiteral("first"));
            QVERIFY(!toastTexts().contains(QStringLiteral("پاسخ نامعتبر از سرور")));
        }
    } else if (screen == QLatin1String("recovery")) {
        // Exactly one toast, for the one reply; later presses added none.
        QCOMPARE(toastTexts().size(), 1);
    } else if (screen == QLatin1String("change")) {
        // A refused change keeps the old stored password.
        QCOMPARE(UserSetting().getPassword(), accepted ? QStringLiteral("first") : QStringLiteral("old"));
    } else if (screen == QLatin1String("edit")) {
        const QJsonObject in = sentIn(m_net.requests().constLast().body);
        QCOMPARE(in.value(QStringLiteral("first_name")).toString(), QStringLiteral("first"));
        QCOMPARE(in.value(QStringLiteral("user_pass")).toString(), QStringLiteral("old"));
        // loggedInAs stores no first_name, so a refused edit reads it back as an empty string.
        QCOMPARE(PrefSetting().ReadDicKey(QStringLiteral("customer_data"))[QStringLiteral("first_name")].toString(),
            accepted ? QStringLiteral("first") : QString());
    }

    // A screen that stays takes the next press.
    if (!accepted || screen == QLatin1String("recovery")) {
        // QTRY waits for the re-enable, which may come from a later event; the fourth press must
        // then send a second request.
        QTRY_VERIFY(button->isEnabled());
        typeAndPress(QStringLiteral("fourth"));
        QVERIFY(m_net.settle());
        QCOMPARE(requestsTo(route), 2);
    }
}

// The reader goes back while the log-in is out (on the login screen, or
// the registration's automatic log-in): the session the reply stores
// shows in the page's side menu.
void TestAccountPresses::leftBeforeReply_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("log-in") << "login" << Accepted << true;
    QTest::newRow("log-in refused") << "login" << QByteArray(R"({"error":0,"msg":"no"})") << false;
    QTest::newRow("register") << "register" << Accepted << true;
}

void TestAccountPresses::leftBeforeReply()
{
    QFETCH(QString, screen);
    QFETCH(QByteArray, answer);
    QFETCH(bool, accepted);
    // The log-in is held so the reader can go back while it is out.
    m_net.route("POST", QStringLiteral("*login_register_form"), { FakeReply::Mode::Held, 200, answer, {} });
    // Registration is answered at once, so the form goes on to its automatic log-in.
    m_net.route(
        "POST", QStringLiteral("*zolvex/register"), FakeNetworkAccessManager::bytes(R"({"result":{"status":true}})"));
    if (screen == QLatin1String("login")) {
        auto *login = push(new VCLogin);
        login->MFtxt_uname()->setText(QStringLiteral("ali"));
        login->MFtxt_pass()->setText(QStringLiteral("first"));
        login->btn_login()->click();
    } else {
        VCProfRegister *form = openForm(false);
        typeInto(form, QStringLiteral("user_login"), QStringLiteral("ali"));
        typeInto(form, QStringLiteral("user_pass"), QStringLiteral("first"));
        form->btnSubmit()->click();
    }
    // Waits until the log-in request has left, from either screen.
    QTRY_COMPARE(requestsTo(QStringLiteral("login_register_form")), 1);

    QPointer<ViewController> left = m_nav->popViewController(false);
    // Waits until the popped screen has been destroyed, before the reply is released.
    QTRY_VERIFY(!left);
    QCOMPARE(m_net.releaseHeld(), 1);
    QVERIFY(m_net.settle());
    QCOMPARE(UserSetting().hasLogin(), accepted);
    // The page rebuilds its side menu only when the late reply stored a session.
    QCOMPARE(m_host->refreshes, accepted ? 1 : 0);
    QCOMPARE(m_nav->viewControllers(), QList<ViewController *> { m_host.data() });
}

// A session whose password this process does not know (no secret store
// kept it): an edit sends nothing, says why and opens the login screen,
// which stays although the reader counts as logged in; a log-in there
// makes the next edit go out with the new password.
void TestAccountPresses::editWithoutPassword()
{
    // A session with no stored password.
    loggedInAs(QString());
    QVERIFY(UserSetting().hasLogin());
    QVERIFY(!UserSetting().isPasswordKnown());
    // A catch-all answer: any request the edit sent would succeed, so the request count alone
    // shows the edit sent nothing.
    m_net.route("", QStringLiteral("*"), FakeNetworkAccessManager::bytes(R"({"result":{"status":1}})"));
    m_net.route("POST", QStringLiteral("*login_register_form"), FakeNetworkAccessManager::bytes(Accepted));

    VCProfRegister *form = openForm(true);
    typeInto(form, QStringLiteral("first_name"), QStringLiteral("نو"));
    form->btnSubmit()->click();
    QVERIFY(m_net.settle());
    // No request of any kind left, log-in included.
    QCOMPARE(m_net.requests().size(), 0);
    QCOMPARE(toastTexts(), QStringList { VCProfRegister::renewLoginText() });
    auto *login = qobject_cast<VCLogin *>(m_nav->topViewController());
    QVERIFY(login);
    QVERIFY(login->renewsSession());
    // After a further settle the login screen is still on top although a user counts as logged in,
    // because it renews the session.
    QVERIFY(m_net.settle());
    QCOMPARE(m_nav->topViewController(), login); // it does not hand over at once

    login->MFtxt_uname()->setText(QStringLiteral("ali"));
    login->MFtxt_pass()->setText(QStringLiteral("renewed"));
    login->btn_login()->click();
    // The long timeout allows for both halves of the log-in; the web page fails quickly because
    // nothing listens at the site root set in init.
    QTRY_COMPARE_WITH_TIMEOUT(m_nav->viewControllers(), QList<ViewController *> { m_host.data() }, 15000);
    QVERIFY(UserSetting().isPasswordKnown());

    // Clears the recorded requests, so the last request below is the new edit.
    m_net.clearRequests();
    form = openForm(true);
    form->btnSubmit()->click();
    QVERIFY(m_net.settle());
    QCOMPARE(requestsTo(QStringLiteral("user_edit")), 1);
    QCOMPARE(sentIn(m_net.requests().constLast().body).value(QStringLiteral("user_pass")).toString(),
        QStringLiteral("renewed"));
}

// The application ending part-way through storing an accepted edit (the
// key the store refuses stands for the end) leaves the stored user all old.
void TestAccountPresses::editStoresTheUserAtOnce_data()
{
    QTest::addColumn<QString>("refused");
    QTest::newRow("customer_data") << QStringLiteral("customer_data");
    QTest::newRow("usermeta") << QStringLiteral("usermeta");
}

void TestAccountPresses::editStoresTheUserAtOnce()
{
    QFETCH(QString, refused);
    loggedInAs(QStringLiteral("old"));
    // Seeds usermeta so the refused write of either key has an old value to keep.
    PrefSetting().WriteDicKey(
        QStringLiteral("usermeta"), QJsonObject { { QStringLiteral("age"), QStringLiteral("30") } });
    // Snapshots what the store has committed under each key before the edit.
    const QCborValue customer = RefusedStoreKey::committed(QStringLiteral("customer_data"));
    const QCborValue meta = RefusedStoreKey::committed(QStringLiteral("usermeta"));
    m_net.route("", QStringLiteral("*user_edit*"),
        FakeNetworkAccessManager::bytes(
            R"({"result":{"status":1,"customer":{"id":"7","first_name":"new"},"meta":{"age":"31"}}})"));

    // The refusal lasts for this object's lifetime; a key that was not refused must stay old all
    // the same.
    RefusedStoreKey refusal(refused);
    QVERIFY(refusal.isActive());
    VCProfRegister *form = openForm(true);
    typeInto(form, QStringLiteral("first_name"), QStringLiteral("new"));
    form->btnSubmit()->click();
    QVERIFY(m_net.settle());
    QCOMPARE(requestsTo(QStringLiteral("user_edit")), 1);
    // The accepted edit still returns to the page.
    QTRY_COMPARE(m_nav->topViewController(), m_host.data());
    QVERIFY(RefusedStoreKey::committed(QStringLiteral("customer_data")) == customer);
    QVERIFY(RefusedStoreKey::committed(QStringLiteral("usermeta")) == meta);
    // What could not be written yet is read back from memory.
    QCOMPARE(UserSetting().getFullName().trimmed(), QStringLiteral("new"));
}

QTEST_MAIN(TestAccountPresses)
#include "tst_accountpresses.moc"
