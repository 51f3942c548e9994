// The home page as the hub: what each navigation operation opens and with
// which inputs, the content action codes, the push target, the URLs handed
// to the system, and the login and subscription checks that replace the
// navigation stack.

#include "support/LogRecorder.h"
#include "support/ToastRecorder.h"

#include "app/MainStoryboard.h"
#include "core/PrefSetting.h"
#include "platform/AppPaths.h"
#include "platform/ApplicationLifecycle.h"
#include "platform/Bundle.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/PlatformLog.h"
#include "platform/Storyboard.h"
#include "platform/SystemUrlHandler.h"
#include "platform/ToastView.h"
#include "platform/UserDefaults.h"
#include "shell/HomeBlockFactory.h"
#include "shell/VC_MainPage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace
{

// Every screen the page may open: its inputs as properties, noted when its
// view loads.
class Destination : public ViewController
{
    Q_OBJECT
    Q_PROPERTY(QJsonValue dic_post MEMBER dic_post)
    Q_PROPERTY(int post_id MEMBER post_id)
    Q_PROPERTY(QJsonValue filter_tag MEMBER filter_tag)
    Q_PROPERTY(QJsonValue filter_cat_id MEMBER filter_cat_id)
    Q_PROPERTY(QJsonValue filter_post_id MEMBER filter_post_id)
    Q_PROPERTY(QString filter_serach MEMBER filter_serach)
    Q_PROPERTY(QString sort MEMBER sort)
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(int type MEMBER type)
    Q_PROPERTY(QVariant addDownload MEMBER addDownload)
    Q_PROPERTY(QObject *myVC MEMBER myVC)
    Q_PROPERTY(QObject *vcMain MEMBER vcMain)
    Q_PROPERTY(bool vip_mode MEMBER vip_mode)
    Q_PROPERTY(QObject *myMP MEMBER myMP)
    Q_PROPERTY(int menu_number MEMBER menu_number)
    Q_PROPERTY(bool isRight MEMBER isRight)
public:
    explicit Destination(const QString &identifier)
        : id(identifier)
    {
        made.append(identifier);
    }

    QString id;
    QJsonValue dic_post = QJsonValue(QJsonValue::Undefined);
    int post_id = -100;
    QJsonValue filter_tag, filter_cat_id, filter_post_id;
    QString filter_serach = "unset", sort = "unset";
    QString value;
    int type = 0;
    QVariant addDownload = QStringLiteral("unset");
    QObject *myVC = nullptr;
    QObject *vcMain = nullptr;
    bool vip_mode = false;
    QObject *myMP = nullptr;
    int menu_number = 0;
    bool isRight = false;
    bool loadedWithInputs = false;

    static QStringList made;

protected:
    void viewDidLoad() override { loadedWithInputs = true; }
};

QStringList Destination::made;

const QString SmsBody = QStringLiteral("%D8%A7%D8%B1%D8%B3%D8%A7%D9%84%20%D8%A7%D8%B2%20"
                                       "%D8%A7%D9%BE%D9%84%DB%8C%DA%A9%DB%8C%D8%B4%D9%86");

int g_userInfoUpdates = 0;

} // namespace

class TestMainPageNavigation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void contentActions_data();
    void contentActions();
    void postByDictionaryThenById();
    void operations();
    void favourites();
    void segueToAMissingScreenDoesNothing();
    void closeMenues();
    void systemUrls_data();
    void systemUrls();

    void pushTargetAtLoad_data();
    void pushTargetAtLoad();
    void pushTargetAtActivation_data();
    void pushTargetAtActivation();
    void pushTargetOpensBeforeTheLoginCheck();

    void loginRequired();
    void subscriptionCheck();

private:
    VC_MainPage *showPage();
    Destination *top() const { return qobject_cast<Destination *>(m_nav->topViewController()); }
    QList<ViewController *> stack() const { return m_nav->viewControllers(); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<NavigationController> m_nav;
    QPointer<VC_MainPage> m_page;
};

void TestMainPageNavigation::initTestCase()
{
    MainStoryboard::registerAll();
    Storyboard *main = Storyboard::named("Main");
    for (const char *id : { "VC_ShowPost", "VC_FilterPosts", "VC_Webview", "VC_Search", "VCPlayerHistory",
             "VCDownloadManager", "VCManageShop", "VCUserList", "VCLogin", "VCSubmitOrder", "VC_Menu" }) {
        const QString identifier = QString::fromLatin1(id);
        main->registerScreen(identifier, [identifier]() -> ViewController * { return new Destination(identifier); });
    }
    VC_MainPage::setUserInfoUpdater([](VC_MainPage *) { ++g_userInfoUpdates; });
}

void TestMainPageNavigation::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    AppPaths::setDataDir(m_dir->path());
    UserDefaults::resetStandard();
    Bundle::resetInfoValues();
    Destination::made.clear();
    g_userInfoUpdates = 0;
    // No blocks: the column plays no part here.
    HomeBlockFactory::setMakers({ [](auto *, auto &) { return HomeBlock(); },
        [](auto *, auto &) { return HomeBlock(); }, [](auto *, auto &) { return HomeBlock(); },
        [](auto *, int, auto &, auto &) { return HomeBlock(); }, [](auto *, bool) { return HomeBlock(); } });
    LogRecorder::startRecording();
    SystemUrlHandler::startRecording();
    ToastRecorder::startRecording();
}

void TestMainPageNavigation::cleanup()
{
    LogRecorder::stopRecording();
    SystemUrlHandler::stopRecording();
    ToastRecorder::stopRecording();
    VC_MainPage::overrideRequirements(std::nullopt, std::nullopt);
    m_nav.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    HomeBlockFactory::resetMakers();
    UserDefaults::resetStandard();
    m_dir.reset();
}

VC_MainPage *TestMainPageNavigation::showPage()
{
    auto *page = qobject_cast<VC_MainPage *>(Storyboard::named("Main")->instantiateViewController("VC_MainPage"));
    m_page = page;
    m_nav = std::make_unique<NavigationController>(page);
    m_nav->resize(360, 640);
    m_nav->show();
    return page;
}

void TestMainPageNavigation::contentActions_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("opens"); // identifier of the screen on top, or ""
    QTest::addColumn<QString>("input"); // its input, as text

    QTest::newRow("post by text id") << 1 << QJsonValue("7") << "VC_ShowPost"
                                     << "7";
    QTest::newRow("post by number") << 1 << QJsonValue(7) << "VC_ShowPost"
                                    << "7";
    QTest::newRow("post by fractional number") << 1 << QJsonValue(7.9) << "VC_ShowPost"
                                               << "7";
    QTest::newRow("category by number") << 2 << QJsonValue(12) << "VC_FilterPosts"
                                        << "[12]";
    QTest::newRow("category by text with junk") << 2 << QJsonValue(" 12abc") << "VC_FilterPosts"
                                                << "[12]";
    QTest::newRow("category 0 as text: no category filter") << 2 << QJsonValue("0") << "VC_FilterPosts"
                                                            << "nothing";
    QTest::newRow("category null: no category filter") << 2 << QJsonValue(QJsonValue::Null) << "VC_FilterPosts"
                                                       << "nothing";
    QTest::newRow("link") << 3 << QJsonValue("https://example.org/a?b=1") << "VC_Webview"
                          << "https://example.org/a?b=1";
    QTest::newRow("link as a number opens nothing") << 3 << QJsonValue(52) << ""
                                                    << "";
    QTest::newRow("link not http opens nothing") << 3 << QJsonValue("javascript:alert(1)") << ""
                                                 << "";
    QTest::newRow("link null opens nothing") << 3 << QJsonValue(QJsonValue::Null) << ""
                                             << "";
    QTest::newRow("link relative opens nothing") << 3 << QJsonValue("/page/about") << ""
                                                 << "";
    QTest::newRow("code 7 does nothing") << 7 << QJsonValue("7") << ""
                                         << "";
    QTest::newRow("code 0 does nothing") << 0 << QJsonValue("7") << ""
                                         << "";
}

void TestMainPageNavigation::contentActions()
{
    QFETCH(int, code);
    QFETCH(QJsonValue, value);
    QFETCH(QString, opens);
    QFETCH(QString, input);

    showPage()->doContentAction(code, value);

    if (opens.isEmpty()) {
        QVERIFY(Destination::made.isEmpty());
        QCOMPARE(stack().size(), 1);
        return;
    }
    QCOMPARE(Destination::made, QStringList { opens });
    if (opens == "VC_Webview") {
        // The web page is presented over the navigation controller.
        auto *web = qobject_cast<Destination *>(m_nav->presentedViewController());
        QVERIFY(web);
        QCOMPARE(web->value, input);
        QCOMPARE(web->type, 1);
        return;
    }
    Destination *screen = top();
    QVERIFY(screen && screen->loadedWithInputs);
    QCOMPARE(screen->id, opens);
    if (opens == "VC_ShowPost") {
        QCOMPARE(QString::number(screen->post_id), input);
        QVERIFY(screen->dic_post.isUndefined());
    } else {
        const QString cats = screen->filter_cat_id.isUndefined()
            ? "nothing"
            : QString::fromUtf8(QJsonDocument(screen->filter_cat_id.toArray()).toJson(QJsonDocument::Compact));
        QCOMPARE(cats, input);
        QVERIFY(screen->filter_post_id.isUndefined());
        QVERIFY(screen->filter_tag.isUndefined());
        QCOMPARE(screen->filter_serach, QString(""));
        QCOMPARE(screen->sort, QString(""));
    }
}

void TestMainPageNavigation::postByDictionaryThenById()
{
    VC_MainPage *page = showPage();
    const QJsonObject post { { "id", 4 }, { "Post_title", "پست" } };
    page->goByPostDic(post);
    QCOMPARE(top()->dic_post, QJsonValue(post));
    QCOMPARE(top()->post_id, -1);
    m_nav->popViewController(false);

    page->goByPostID(9);
    QVERIFY(top()->dic_post.isUndefined());
    QCOMPARE(top()->post_id, 9);
    QCOMPARE(LogRecorder::recorded().filter("goByPost"), (QStringList { "goByPost", "goByPostID" }));
}

void TestMainPageNavigation::operations()
{
    VC_MainPage *page = showPage();

    page->goBySearch();
    QCOMPARE(top()->id, "VC_Search");

    page->goPlayerHistory("فایل‌های پخش شده");
    QCOMPARE(top()->id, "VCPlayerHistory");
    QCOMPARE(top()->title(), "فایل‌های پخش شده");

    page->goDownloadManger();
    QCOMPARE(top()->id, "VCDownloadManager");
    QVERIFY(!top()->addDownload.isValid());

    page->goManageShop("اشتراک");
    QCOMPARE(top()->id, "VCManageShop");
    QCOMPARE(top()->title(), "اشتراک");

    page->goUsersList("کاربران");
    QCOMPARE(top()->id, "VCUserList");
    QCOMPARE(top()->title(), "کاربران");
    QCOMPARE(stack().size(), 6);
    QCOMPARE(stack().first(), page);

    page->goByCatPost(5);
    QVERIFY(LogRecorder::recorded().contains("goByCat = 5"));
    // A link that is not a web address is logged and opens nothing.
    page->goByLink("javascript:alert(1)");
    QVERIFY(LogRecorder::recorded().contains("goByLink = javascript:alert(1)"));
    QVERIFY(!m_nav->presentedViewController());
    page->goByLink("http://127.0.0.1/page/about");
    QVERIFY(LogRecorder::recorded().contains("goByLink = http://127.0.0.1/page/about"));
    QVERIFY(m_nav->presentedViewController());
}

void TestMainPageNavigation::favourites()
{
    VC_MainPage *page = showPage();
    page->goFavedPost();
    QCOMPARE(stack().size(), 1);

    PrefSetting().WriteArrKey("fav_list", QJsonArray { 5, "9" });
    page->goFavedPost();
    QCOMPARE(top()->id, "VC_FilterPosts");
    QCOMPARE(top()->filter_post_id, QJsonValue(QJsonArray { 5, "9" }));
    QVERIFY(top()->filter_cat_id.isUndefined());
}

// The destinations come from other parts of the application; a segue whose
// screen cannot be made opens nothing.
void TestMainPageNavigation::segueToAMissingScreenDoesNothing()
{
    Storyboard *main = Storyboard::named("Main");
    main->registerScreen("VC_ShowPost", []() -> ViewController * { return nullptr; });
    VC_MainPage *page = showPage();
    page->goByPostID(3);
    page->doContentAction(1, 3);
    QCOMPARE(stack(), QList<ViewController *> { page });
    main->registerScreen("VC_ShowPost", []() -> ViewController * { return new Destination("VC_ShowPost"); });
}

void TestMainPageNavigation::closeMenues()
{
    VC_MainPage *page = showPage();
    page->setSideViewController(SideMenuContainer::Side::Right, new ViewController);
    page->setSideViewController(SideMenuContainer::Side::Left, new ViewController);
    page->toggleSide(SideMenuContainer::Side::Right);
    page->toggleSide(SideMenuContainer::Side::Left);
    page->closeMenues();
    QVERIFY(!page->isSideVisible(SideMenuContainer::Side::Right));
    QVERIFY(!page->isSideVisible(SideMenuContainer::Side::Left));
    page->closeMenues();
    QVERIFY(!page->isSideVisible(SideMenuContainer::Side::Left));
}

void TestMainPageNavigation::systemUrls_data()
{
    QTest::addColumn<bool>("sms");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QByteArray>("url");

    QTest::newRow("sms") << true << "09121234567" << ("sms:09121234567&body=" + SmsBody).toLatin1();
    QTest::newRow("sms keeps reserved characters")
        << true << "+98912&x=1" << ("sms:+98912&x=1&body=" + SmsBody).toLatin1();
    QTest::newRow("call") << false << "09121234567" << QByteArray("telprompt:09121234567");
    QTest::newRow("call with a blank") << false << "0912 123" << QByteArray("telprompt:0912%20123");
    QTest::newRow("call with Persian digits") << false << "۰۹۱۲" << QByteArray("telprompt:%DB%B0%DB%B9%DB%B1%DB%B2");
    QTest::newRow("call with a percent") << false << "1%2" << QByteArray("telprompt:1%252");
}

void TestMainPageNavigation::systemUrls()
{
    QFETCH(bool, sms);
    QFETCH(QString, phone);
    QFETCH(QByteArray, url);

    VC_MainPage *page = showPage();
    if (sms)
        page->goBySMS(phone);
    else
        page->goByCall(phone);
    QCOMPARE(SystemUrlHandler::recorded().size(), 1);
    QCOMPARE(SystemUrlHandler::recorded().first().toEncoded(), url);
    QCOMPARE(stack().size(), 1);
}

void TestMainPageNavigation::pushTargetAtLoad_data()
{
    QTest::addColumn<QJsonValue>("view"); // nothing: never written
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("opens");
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("consumed");

    const QJsonValue nothing(QJsonValue::Undefined);
    QTest::newRow("post by number") << QJsonValue("goPost") << QJsonValue(345) << "VC_ShowPost"
                                    << "345" << true;
    QTest::newRow("post by text that is no number: post 0")
        << QJsonValue("goPost") << QJsonValue("abc") << "VC_ShowPost"
        << "0" << true;
    QTest::newRow("category by text") << QJsonValue("goCat") << QJsonValue("12") << "VC_FilterPosts"
                                      << "[12]" << true;
    QTest::newRow("category 0: no filter") << QJsonValue("goCat") << QJsonValue(0) << "VC_FilterPosts"
                                           << "nothing" << true;
    QTest::newRow("link") << QJsonValue("goURL") << QJsonValue("http://127.0.0.1:1/page/about") << "VC_Webview"
                          << "http://127.0.0.1:1/page/about" << true;
    QTest::newRow("link without value") << QJsonValue("goURL") << nothing << ""
                                        << "" << true;
    QTest::newRow("link empty") << QJsonValue("goURL") << QJsonValue("") << ""
                                << "" << true;
    QTest::newRow("link as a number") << QJsonValue("goURL") << QJsonValue(52) << ""
                                      << "" << true;
    QTest::newRow("link not web") << QJsonValue("goURL") << QJsonValue("file:///etc/passwd") << ""
                                  << "" << true;
    QTest::newRow("unknown target") << QJsonValue("goFoo") << QJsonValue("1") << ""
                                    << "" << true;
    QTest::newRow("target that is not a text") << QJsonValue(2) << QJsonValue("1") << ""
                                               << "" << true;
    QTest::newRow("consumed earlier") << QJsonValue("") << QJsonValue("") << ""
                                      << "" << false;
    QTest::newRow("never written") << nothing << nothing << ""
                                   << "" << false;
}

void TestMainPageNavigation::pushTargetAtLoad()
{
    QFETCH(QJsonValue, view);
    QFETCH(QJsonValue, value);
    QFETCH(QString, opens);
    QFETCH(QString, input);
    QFETCH(bool, consumed);

    const PrefSetting prefs;
    prefs.WriteKey("next_view", view);
    prefs.WriteKey("next_view_value", value);
    showPage();

    QCOMPARE(Destination::made, opens.isEmpty() ? QStringList {} : QStringList { opens });
    if (opens == "VC_Webview") {
        QCOMPARE(qobject_cast<Destination *>(m_nav->presentedViewController())->value, input);
        // The push target opens the web page itself, not through goByLink.
        QVERIFY(LogRecorder::recorded().filter("goByLink").isEmpty());
    } else if (opens == "VC_ShowPost") {
        QCOMPARE(QString::number(top()->post_id), input);
    } else if (opens == "VC_FilterPosts") {
        QCOMPARE(top()->filter_cat_id.isUndefined()
                ? QString("nothing")
                : QString::number(top()->filter_cat_id.toArray().at(0).toInt()).prepend('[').append(']'),
            input);
    }
    if (consumed) {
        QCOMPARE(prefs.ReadKey("next_view"), QJsonValue(""));
        QCOMPARE(prefs.ReadKey("next_view_value"), QJsonValue(""));
    } else {
        QCOMPARE(prefs.ReadKey("next_view"), view.isUndefined() ? QJsonValue("N/A") : view);
    }

    // A target opens once.
    Destination::made.clear();
    ApplicationLifecycle::instance().enterBackground();
    ApplicationLifecycle::instance().becomeActive();
    QVERIFY(Destination::made.isEmpty());
}

void TestMainPageNavigation::pushTargetAtActivation_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("opens");
    QTest::addColumn<QString>("input");

    QTest::newRow("category") << "goCat" << QJsonValue("12") << "VC_FilterPosts"
                              << "[12]";
    QTest::newRow("post") << "goPost" << QJsonValue(345) << "VC_ShowPost"
                          << "345";
    QTest::newRow("link") << "goURL" << QJsonValue("http://127.0.0.1:1/page/about") << "VC_Webview"
                          << "http://127.0.0.1:1/page/about";
}

// At activation the target opens on top of whatever screen shows: pushed,
// or presented for a link.
void TestMainPageNavigation::pushTargetAtActivation()
{
    QFETCH(QString, view);
    QFETCH(QJsonValue, value);
    QFETCH(QString, opens);
    QFETCH(QString, input);

    VC_MainPage *page = showPage();
    page->goByPostID(1);
    QCOMPARE(stack().size(), 2);
    Destination::made.clear();

    const PrefSetting prefs;
    prefs.WriteKeys({ { "next_view", view }, { "next_view_value", value } });
    ApplicationLifecycle::instance().enterBackground();
    ApplicationLifecycle::instance().becomeActive();
    QCOMPARE(Destination::made, QStringList { opens });
    if (opens == "VC_Webview") {
        QCOMPARE(stack().size(), 2);
        auto *presented = qobject_cast<Destination *>(m_nav->presentedViewController());
        QVERIFY(presented);
        QCOMPARE(presented->id, opens);
        QCOMPARE(presented->value, input);
        QVERIFY(LogRecorder::recorded().filter("goByLink").isEmpty());
    } else {
        QCOMPARE(stack().size(), 3);
        QCOMPARE(top()->id, opens);
        if (opens == "VC_ShowPost")
            QCOMPARE(QString::number(top()->post_id), input);
        else
            QCOMPARE(top()->filter_cat_id, QJsonValue(QJsonArray { 12 }));
    }
    QCOMPARE(prefs.ReadKey("next_view"), QJsonValue(""));
    QCOMPARE(prefs.ReadKey("next_view_value"), QJsonValue(""));

    // A target opens once.
    ApplicationLifecycle::instance().enterBackground();
    ApplicationLifecycle::instance().becomeActive();
    QCOMPARE(Destination::made, QStringList { opens });

    // A page that is gone no longer listens.
    m_nav.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!m_page);
    prefs.WriteKeys({ { "next_view", view }, { "next_view_value", value } });
    ApplicationLifecycle::instance().enterBackground();
    ApplicationLifecycle::instance().becomeActive();
    QCOMPARE(prefs.ReadKey("next_view"), QJsonValue(view));
}

void TestMainPageNavigation::pushTargetOpensBeforeTheLoginCheck()
{
    VC_MainPage::overrideRequirements(true, std::nullopt);
    PrefSetting().WriteKeys({ { "next_view", "goPost" }, { "next_view_value", 345 } });
    VC_MainPage *page = showPage();
    QCOMPARE(Destination::made, (QStringList { "VC_ShowPost", "VCLogin" }));
    QCOMPARE(stack().size(), 1);
    QCOMPARE(top()->id, "VCLogin");
    QVERIFY(page);
}

void TestMainPageNavigation::loginRequired()
{
    // The build's switch is off: nothing happens.
    VC_MainPage *page = showPage();
    QCOMPARE(stack(), QList<ViewController *> { page });
    m_nav.reset();

    VC_MainPage::overrideRequirements(true, std::nullopt);
    page = showPage();
    QCOMPARE(stack().size(), 1);
    Destination *login = top();
    QCOMPARE(login->id, "VCLogin");
    QVERIFY(login->loadedWithInputs);
    QCOMPARE(login->myVC, page);
    QCOMPARE(ToastRecorder::recorded().size(), 1);
    QCOMPARE(ToastRecorder::recorded().first().text, "لطفا وارد حساب کاربری خود شوید");
    QCOMPARE(ToastRecorder::recorded().first().duration, 2.0);
    // The page waits, held by the login screen.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_page);

    // After the login the page is the only screen again, with a new right side.
    QJsonObject doc { { "app_set", QJsonArray { QJsonObject { { "name", "NUM_MNRTYPE" }, { "value", 1 } } } } };
    PrefSetting().WriteKey("setting_data", QString::fromUtf8(QJsonDocument(doc).toJson()));
    page->setAppreance();
    PrefSetting().WriteKey("has_login", "YES");
    m_nav->setViewControllers({ page });
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    page->prepareRightMenu();
    QPointer<ViewController> oldRight = page->sideViewController(SideMenuContainer::Side::Right);
    page->toggleSide(SideMenuContainer::Side::Right);
    page->refreshRightMenu();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto *right = qobject_cast<Destination *>(page->sideViewController(SideMenuContainer::Side::Right));
    QVERIFY(right && right != oldRight);
    QCOMPARE(right->myMP, page);
    QCOMPARE(right->menu_number, 1);
    QVERIFY(right->isRight);
    QVERIFY(!page->isSideVisible(SideMenuContainer::Side::Right));
    QCOMPARE(stack(), QList<ViewController *> { page });
    QCOMPARE(ToastRecorder::recorded().size(), 1);

    // Logged out again: the check replaces the stack once more.
    PrefSetting().WriteKey("has_login", "NO");
    page->refreshRightMenu();
    QCOMPARE(top()->id, "VCLogin");
}

void TestMainPageNavigation::subscriptionCheck()
{
    // Off in this build: no refresh at any appearance.
    VC_MainPage *page = showPage();
    QCOMPARE(g_userInfoUpdates, 0);
    m_nav.reset();

    VC_MainPage::overrideRequirements(std::nullopt, true);
    page = showPage();
    QCOMPARE(g_userInfoUpdates, 1);
    page->goBySearch();
    m_nav->popViewController(false);
    QCOMPARE(g_userInfoUpdates, 2); // every appearance

    // Days left after the refresh.
    PrefSetting().WriteKey("user_file_shop_info", R"({"data":{"vip_time":"3","orders":[]}})");
    page->afterVIPStateUpdate();
    QCOMPARE(stack(), QList<ViewController *> { page });
    QVERIFY(ToastRecorder::recorded().isEmpty());

    PrefSetting().WriteKey("user_file_shop_info", R"({"data":{"vip_time":0}})");
    page->afterVIPStateUpdate();
    QCOMPARE(stack().size(), 1);
    QCOMPARE(top()->id, "VCSubmitOrder");
    QVERIFY(top()->vip_mode);
    QCOMPARE(top()->vcMain, page);
    QCOMPARE(ToastRecorder::recorded().first().text, "لطفا حساب خود را تمدید کنید");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_page);
}

QTEST_MAIN(TestMainPageNavigation)
#include "tst_mainpage_navigation.moc"
