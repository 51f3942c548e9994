// The home page as the hub: what each navigation operation opens and with
// which inputs, the content action codes, the push target, the URLs handed
// to the system, and the login and subscription checks that replace the
// navigation stack.

#include "support/HomePageFixture.h"
#include "support/LogRecorder.h"
#include "support/MainPageWindow.h"
#include "support/SystemUrlRecorder.h"
#include "support/TestEnvironment.h"
#include "support/ToastRecorder.h"

#include "app/MainStoryboard.h"
#include "core/PrefSetting.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/Storyboard.h"
#include "platform/system/ApplicationLifecycle.h"
#include "platform/system/NotificationCenter.h"
#include "platform/system/PlatformLog.h"
#include "platform/system/SystemUrlHandler.h"
#include "platform/widgets/ToastView.h"
#include "shell/HomeBlockFactory.h"
#include "shell/VC_MainPage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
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
    // Each construction appends its identifier to the shared list, so a test sees every screen
    // that was made and in what order, even one that was made and then dropped before it showed.
    explicit Destination(const QString &identifier)
        : id(identifier)
    {
        made.append(identifier);
    }

    QString id;
    // Starts undefined, so a test can tell a post object that was never handed over from one that
    // was. The post_id sentinel -100 differs from the -1 expected after opening by dictionary and
    // from the 0 expected for a non-numeric id.
    QJsonValue dic_post = QJsonValue(QJsonValue::Undefined);
    int post_id = -100;
    // A default QJsonValue is null. The isUndefined checks below therefore pass only when the page
    // itself writes undefined into these properties.
    QJsonValue filter_tag, filter_cat_id, filter_post_id;
    // The "unset" text lets the empty-string checks prove that the page wrote these two inputs.
    QString filter_serach = QStringLiteral("unset"), sort = QStringLiteral("unset");
    QString value;
    int type = 0;
    // Starts as a valid text value, so the later !isValid() check proves that the page wrote an
    // empty variant.
    QVariant addDownload = QStringLiteral("unset");
    QObject *myVC = nullptr;
    QObject *vcMain = nullptr;
    bool vip_mode = false;
    QObject *myMP = nullptr;
    int menu_number = 0;
    bool isRight = false;
    // Set only from viewDidLoad. It separates a screen that was shown from one that was merely
    // constructed.
    bool loadedWithInputs = false;

    // Static and shared by every instance. init clears it before each test, and some tests also
    // clear it partway through, before the step they check.
    static QStringList made;

protected:
    // Raising the flag here and nowhere else ties it to the view actually loading.
    void viewDidLoad() override { loadedWithInputs = true; }
};

QStringList Destination::made;

// The exact percent-encoded body the page is expected to put after "&body=" in an sms URL. It is
// compared byte for byte.
const QString SmsBody = QStringLiteral("%D8%A7%D8%B1%D8%B3%D8%A7%D9%84%20%D8%A7%D8%B2%20"
                                       "%D8%A7%D9%BE%D9%84%DB%8C%DA%A9%DB%8C%D8%B4%D9%86");

// Counts calls of the user-info updater installed in initTestCase. init resets it to zero.
int g_userInfoUpdates = 0;

} // namespace

// Each test builds a fresh page inside a new navigation controller through showPage. Destinations
// stand in for every screen the page can open, and recorders capture logs, system URLs and toasts.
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
    // Yields null when the top screen is not a Destination, for example when only the page itself
    // is on the stack.
    Destination *top() const { return qobject_cast<Destination *>(m_nav->topViewController()); }
    QList<ViewController *> stack() const { return m_nav->viewControllers(); }

    // Turns on recording of log lines, system URLs and toasts, all of which the checks below read.
    TestEnvironment m_env { TestEnvironment::Log | TestEnvironment::SystemUrls | TestEnvironment::Toasts };
    std::unique_ptr<NavigationController> m_nav;
    // A guarded pointer, so tests can see whether the page has been deleted once deferred deletes
    // are flushed.
    QPointer<VC_MainPage> m_page;
};

void TestMainPageNavigation::initTestCase()
{
    // The real screens are registered first and then overridden. segueToAMissingScreenDoesNothing
    // relies on a later registration for an identifier replacing the earlier one.
    MainStoryboard::registerAll();
    Storyboard *main = Storyboard::named(QStringLiteral("Main"));
    for (const char *id : { "VC_ShowPost", "VC_FilterPosts", "VC_Webview", "VC_Search", "VCPlayerHistory",
             "VCDownloadManager", "VCManageShop", "VCUserList", "VCLogin", "VCSubmitOrder", "VC_Menu" }) {
        const QString identifier = QString::fromLatin1(id);
        // The identifier is captured by value, so each factory keeps its own name after the loop
        // variable is gone.
        main->registerScreen(identifier, [identifier]() -> ViewController * { return new Destination(identifier); });
    }
    // Replaces the updater with a counter, so subscriptionCheck can count how often the page asks
    // for a refresh.
    VC_MainPage::setUserInfoUpdater([](VC_MainPage *) { ++g_userInfoUpdates; });
}

void TestMainPageNavigation::init()
{
    // Recording starts only after the reset, so that nothing logged during the reset leaks into a
    // test.
    QVERIFY(m_env.reset());
    Destination::made.clear();
    g_userInfoUpdates = 0;
    // No blocks: the column plays no part here.
    HomePageFixture::useEmptyColumn();
    m_env.startRecording();
}

void TestMainPageNavigation::cleanup()
{
    m_env.stopRecording();
    // Puts both switches back to the build's defaults. The first switch is the login requirement
    // and the second the subscription check, as loginRequired and subscriptionCheck use them.
    VC_MainPage::overrideRequirements(std::nullopt, std::nullopt);
    // Destroying the controller and then flushing deferred deletes clears m_page before the next
    // test begins.
    m_nav.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    HomeBlockFactory::resetMakers();
    m_env.clear();
}

VC_MainPage *TestMainPageNavigation::showPage()
{
    // A fixed 360 by 640 size keeps the layout the same in every test.
    m_page = showMainPage(m_nav, QSize(360, 640));
    return m_page;
}

void TestMainPageNavigation::contentActions_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QJsonValue>("value");
    // An empty identifier means that nothing may open and the stack must stay as just the page.
    QTest::addColumn<QString>("opens"); // identifier of the screen on top, or ""
    QTest::addColumn<QString>("input"); // its input, as text

    // Code 1 opens a post. A text id, an integer and a fraction all reach post_id as 7, so 7.9 is
    // cut down to 7.
    QTest::newRow("post by text id") << 1 << QJsonValue(QStringLiteral("7")) << QStringLiteral("VC_ShowPost") << "7";
    QTest::newRow("post by number") << 1 << QJsonValue(7) << "VC_ShowPost"
                                    << "7";
    QTest::newRow("post by fractional number") << 1 << QJsonValue(7.9) << "VC_ShowPost"
                                               << "7";
    QTest::newRow("category by number") << 2 << QJsonValue(12) << "VC_FilterPosts"
                                        << "[12]";
    // Code 2 opens a category. The text " 12abc" still yields the filter [12].
    QTest::newRow("category by text with junk")
        << 2 << QJsonValue(QStringLiteral(" 12abc")) << QStringLiteral("VC_FilterPosts") << "[12]";
    // A category of 0 given as text, or a null category, leaves filter_cat_id undefined rather
    // than setting a filter.
    QTest::newRow("category 0 as text: no category filter")
        << 2 << QJsonValue(QStringLiteral("0")) << QStringLiteral("VC_FilterPosts") << "nothing";
    QTest::newRow("category null: no category filter") << 2 << QJsonValue(QJsonValue::Null) << "VC_FilterPosts"
                                                       << "nothing";
    // Code 3 presents a web page, but only for an absolute http or https text. A number, a null,
    // another scheme or a relative path opens nothing.
    QTest::newRow("link") << 3 << QJsonValue(QStringLiteral("https://example.org/a?b=1"))
                          << QStringLiteral("VC_Webview") << "https://example.org/a?b=1";
    QTest::newRow("link as a number opens nothing") << 3 << QJsonValue(52) << ""
                                                    << "";
    QTest::newRow("link not http opens nothing")
        << 3 << QJsonValue(QStringLiteral("javascript:alert(1)")) << QStringLiteral("") << "";
    QTest::newRow("link null opens nothing") << 3 << QJsonValue(QJsonValue::Null) << ""
                                             << "";
    QTest::newRow("link relative opens nothing")
        << 3 << QJsonValue(QStringLiteral("/page/about")) << QStringLiteral("") << "";
    // For codes with no mapped action, contentActionOf returns nothing and doContentAction is
    // never called. Either way, nothing may open.
    QTest::newRow("code 7 does nothing") << 7 << QJsonValue(QStringLiteral("7")) << QStringLiteral("") << "";
    QTest::newRow("code 0 does nothing") << 0 << QJsonValue(QStringLiteral("7")) << QStringLiteral("") << "";
}

void TestMainPageNavigation::contentActions()
{
    QFETCH(int, code);
    QFETCH(QJsonValue, value);
    QFETCH(QString, opens);
    QFETCH(QString, input);

    VC_MainPage *page = showPage();
    // contentActionOf returns an optional, so only mapped codes reach the page.
    if (const auto action = HomeBlockHost::contentActionOf(code))
        page->doContentAction(*action, value, QString());

    if (opens.isEmpty()) {
        // An empty list proves that no screen was even constructed, not merely that none was
        // pushed.
        QVERIFY(Destination::made.isEmpty());
        QCOMPARE(stack().size(), 1);
        return;
    }
    QCOMPARE(Destination::made, QStringList { opens });
    if (opens == QStringLiteral("VC_Webview")) {
        // The web page is presented over the navigation controller.
        auto *web = qobject_cast<Destination *>(m_nav->presentedViewController());
        QVERIFY(web);
        QCOMPARE(web->value, input);
        // Type 1 is the mode the page passes to the web screen, checked as a raw number.
        QCOMPARE(web->type, 1);
        return;
    }
    Destination *screen = top();
    QVERIFY(screen && screen->loadedWithInputs);
    QCOMPARE(screen->id, opens);
    if (opens == QStringLiteral("VC_ShowPost")) {
        QCOMPARE(QString::number(screen->post_id), input);
        // Opening by id must leave the post dictionary untouched (undefined).
        QVERIFY(screen->dic_post.isUndefined());
    } else {
        // Serialises the category filter compactly, so a one-element array with 12 becomes "[12]".
        // An undefined filter becomes "nothing".
        const QString cats = screen->filter_cat_id.isUndefined()
            ? QStringLiteral("nothing")
            : QString::fromUtf8(QJsonDocument(screen->filter_cat_id.toArray()).toJson(QJsonDocument::Compact));
        QCOMPARE(cats, input);
        // The filter screen must receive undefined post and tag filters and empty search and sort
        // texts. Each differs from the Destination defaults, so each one proves the page wrote it.
        QVERIFY(screen->filter_post_id.isUndefined());
        QVERIFY(screen->filter_tag.isUndefined());
        QCOMPARE(screen->filter_serach, QString(QStringLiteral("")));
        QCOMPARE(screen->sort, QString(QStringLiteral("")));
    }
}

void TestMainPageNavigation::postByDictionaryThenById()
{
    VC_MainPage *page = showPage();
    const QJsonObject post { { QStringLiteral("id"), 4 }, { QStringLiteral("Post_title"), QStringLiteral("پست") } };
    page->goByPostDic(post);
    QCOMPARE(top()->dic_post, QJsonValue(post));
    // Opening from a dictionary sets post_id to -1 alongside the object.
    QCOMPARE(top()->post_id, -1);
    // Popping without animation removes the screen at once, so the next push lands directly on the
    // page.
    m_nav->popViewController(false);

    page->goByPostID(9);
    QVERIFY(top()->dic_post.isUndefined());
    QCOMPARE(top()->post_id, 9);
    // Filtering on "goByPost" matches both entries, since "goByPostID" contains that text. The log
    // must hold exactly these two, in this order.
    QCOMPARE(LogRecorder::recorded().filter(QStringLiteral("goByPost")),
        (QStringList { QStringLiteral("goByPost"), QStringLiteral("goByPostID") }));
}

void TestMainPageNavigation::operations()
{
    VC_MainPage *page = showPage();

    page->goBySearch();
    QCOMPARE(top()->id, QStringLiteral("VC_Search"));

    page->goPlayerHistory(QStringLiteral("فایل‌های پخش شده"));
    QCOMPARE(top()->id, QStringLiteral("VCPlayerHistory"));
    QCOMPARE(top()->title(), QStringLiteral("فایل‌های پخش شده"));

    page->goDownloadManger();
    QCOMPARE(top()->id, QStringLiteral("VCDownloadManager"));
    QVERIFY(!top()->addDownload.isValid());

    page->goManageShop(QStringLiteral("اشتراک"));
    QCOMPARE(top()->id, QStringLiteral("VCManageShop"));
    QCOMPARE(top()->title(), QStringLiteral("اشتراک"));

    page->goUsersList(QStringLiteral("کاربران"));
    QCOMPARE(top()->id, QStringLiteral("VCUserList"));
    QCOMPARE(top()->title(), QStringLiteral("کاربران"));
    // Five pushes on top of the page give a stack of six, with the page still at the bottom.
    QCOMPARE(stack().size(), 6);
    QCOMPARE(stack().first(), page);

    // Only the log line is checked for goByCatPost, not the screen it pushes.
    page->goByCatPost(5);
    QVERIFY(LogRecorder::recorded().contains(QStringLiteral("goByCat = 5")));
    // A link that is not a web address is logged and opens nothing.
    page->goByLink(QStringLiteral("javascript:alert(1)"));
    // Both links are logged before any check of the scheme. Only the http one presents a screen.
    QVERIFY(LogRecorder::recorded().contains(QStringLiteral("goByLink = javascript:alert(1)")));
    QVERIFY(!m_nav->presentedViewController());
    page->goByLink(QStringLiteral("http://127.0.0.1/page/about"));
    QVERIFY(LogRecorder::recorded().contains(QStringLiteral("goByLink = http://127.0.0.1/page/about")));
    QVERIFY(m_nav->presentedViewController());
}

void TestMainPageNavigation::favourites()
{
    VC_MainPage *page = showPage();
    page->goFavedPost();
    // With no saved favourites the call opens nothing.
    QCOMPARE(stack().size(), 1);

    // The list mixes a number and a text. It is expected to reach filter_post_id exactly as
    // stored, with the category filter left undefined.
    PrefSetting().WriteArrKey(QStringLiteral("fav_list"), QJsonArray { 5, QStringLiteral("9") });
    page->goFavedPost();
    QCOMPARE(top()->id, QStringLiteral("VC_FilterPosts"));
    QCOMPARE(top()->filter_post_id, QJsonValue(QJsonArray { 5, QStringLiteral("9") }));
    QVERIFY(top()->filter_cat_id.isUndefined());
}

// The destinations come from other parts of the application; a segue whose
// screen cannot be made opens nothing.
void TestMainPageNavigation::segueToAMissingScreenDoesNothing()
{
    Storyboard *main = Storyboard::named(QStringLiteral("Main"));
    // A factory that returns null stands in for a screen that cannot be made. Both the direct call
    // and the content action must then leave the stack as only the page.
    main->registerScreen(QStringLiteral("VC_ShowPost"), []() -> ViewController * { return nullptr; });
    VC_MainPage *page = showPage();
    page->goByPostID(3);
    page->doContentAction(HomeBlockHost::ContentAction::Post, 3, QString());
    QCOMPARE(stack(), QList<ViewController *> { page });
    // The storyboard is shared by all tests, so the Destination factory is put back for the tests
    // that follow.
    main->registerScreen(QStringLiteral("VC_ShowPost"),
        []() -> ViewController * { return new Destination(QStringLiteral("VC_ShowPost")); });
}

void TestMainPageNavigation::closeMenues()
{
    VC_MainPage *page = showPage();
    // Both sides get a controller and are opened before closeMenues. The second call checks that
    // closing already-closed sides keeps them closed.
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

    // In sms URLs the number is not escaped, so "+", "&" and "=" pass through unchanged, followed
    // by "&body=" and the encoded body.
    QTest::newRow("sms") << true << QStringLiteral("09121234567")
                         << (QStringLiteral("sms:09121234567&body=") + SmsBody).toLatin1();
    QTest::newRow("sms keeps reserved characters")
        << true << QStringLiteral("+98912&x=1") << (QStringLiteral("sms:+98912&x=1&body=") + SmsBody).toLatin1();
    // Call URLs use the telprompt scheme and percent-encode the number. A blank becomes %20, each
    // non-ASCII digit becomes its UTF-8 bytes, and "1%2" becomes "1%252" because the percent sign
    // itself is encoded.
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
    // Exactly one URL goes to the system and no screen is pushed.
    QCOMPARE(SystemUrlRecorder::recorded().size(), 1);
    QCOMPARE(SystemUrlRecorder::recorded().first().toEncoded(), url);
    QCOMPARE(stack().size(), 1);
}

void TestMainPageNavigation::pushTargetAtLoad_data()
{
    // An undefined value in a row means the key is not set by that row.
    QTest::addColumn<QJsonValue>("view"); // nothing: never written
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("opens");
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("consumed");

    const QJsonValue nothing(QJsonValue::Undefined);
    QTest::newRow("post by number") << QJsonValue(QStringLiteral("goPost")) << QJsonValue(345)
                                    << QStringLiteral("VC_ShowPost") << "345" << true;
    // A post value that is text but not a number opens post 0.
    QTest::newRow("post by text that is no number: post 0")
        << QJsonValue(QStringLiteral("goPost")) << QJsonValue(QStringLiteral("abc")) << QStringLiteral("VC_ShowPost")
        << "0" << true;
    QTest::newRow("category by text") << QJsonValue(QStringLiteral("goCat")) << QJsonValue(QStringLiteral("12"))
                                      << QStringLiteral("VC_FilterPosts") << "[12]" << true;
    QTest::newRow("category 0: no filter") << QJsonValue(QStringLiteral("goCat")) << QJsonValue(0)
                                           << QStringLiteral("VC_FilterPosts") << "nothing" << true;
    QTest::newRow("link") << QJsonValue(QStringLiteral("goURL"))
                          << QJsonValue(QStringLiteral("http://127.0.0.1:1/page/about")) << QStringLiteral("VC_Webview")
                          << "http://127.0.0.1:1/page/about" << true;
    // A link target with a missing, empty, numeric or non-web value opens nothing, yet the keys
    // are still consumed.
    QTest::newRow("link without value") << QJsonValue(QStringLiteral("goURL")) << nothing << QStringLiteral("") << ""
                                        << true;
    QTest::newRow("link empty") << QJsonValue(QStringLiteral("goURL")) << QJsonValue(QStringLiteral(""))
                                << QStringLiteral("") << "" << true;
    QTest::newRow("link as a number") << QJsonValue(QStringLiteral("goURL")) << QJsonValue(52) << QStringLiteral("")
                                      << "" << true;
    QTest::newRow("link not web") << QJsonValue(QStringLiteral("goURL"))
                                  << QJsonValue(QStringLiteral("file:///etc/passwd")) << QStringLiteral("") << ""
                                  << true;
    // An unknown target name, or a target that is not text, opens nothing but is consumed too.
    QTest::newRow("unknown target") << QJsonValue(QStringLiteral("goFoo")) << QJsonValue(QStringLiteral("1"))
                                    << QStringLiteral("") << "" << true;
    QTest::newRow("target that is not a text")
        << QJsonValue(2) << QJsonValue(QStringLiteral("1")) << QStringLiteral("") << "" << true;
    // Empty texts count as already consumed. Nothing opens and the stored key keeps its written
    // value.
    QTest::newRow("consumed earlier") << QJsonValue(QStringLiteral("")) << QJsonValue(QStringLiteral(""))
                                      << QStringLiteral("") << "" << false;
    // With the key never written, ReadKey is expected to return "N/A", which the check below
    // relies on.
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
    prefs.WriteKey(QStringLiteral("next_view"), view);
    prefs.WriteKey(QStringLiteral("next_view_value"), value);
    // Showing the page runs the push-target check while the page loads.
    showPage();

    QCOMPARE(Destination::made, opens.isEmpty() ? QStringList {} : QStringList { opens });
    if (opens == QStringLiteral("VC_Webview")) {
        QCOMPARE(qobject_cast<Destination *>(m_nav->presentedViewController())->value, input);
        // The push target opens the web page itself, not through goByLink.
        QVERIFY(LogRecorder::recorded().filter(QStringLiteral("goByLink")).isEmpty());
    } else if (opens == QStringLiteral("VC_ShowPost")) {
        QCOMPARE(QString::number(top()->post_id), input);
    } else if (opens == QStringLiteral("VC_FilterPosts")) {
        // Rebuilds "[n]" from the first array element, so it matches the same input column as
        // contentActions.
        QCOMPARE(top()->filter_cat_id.isUndefined() ? QString(QStringLiteral("nothing"))
                                                    : QString::number(top()->filter_cat_id.toArray().at(0).toInt())
                                                          .prepend(QLatin1Char('['))
                                                          .append(QLatin1Char(']')),
            input);
    }
    if (consumed) {
        // A consumed target leaves both keys as empty text, and the load-time check treats empty
        // text as nothing to open.
        QCOMPARE(prefs.ReadKey(QStringLiteral("next_view")), QJsonValue(QStringLiteral("")));
        QCOMPARE(prefs.ReadKey(QStringLiteral("next_view_value")), QJsonValue(QStringLiteral("")));
    } else {
        QCOMPARE(
            prefs.ReadKey(QStringLiteral("next_view")), view.isUndefined() ? QJsonValue(QStringLiteral("N/A")) : view);
    }

    // A target opens once.
    Destination::made.clear();
    // A background-and-activate cycle runs the check again. Because the target was consumed, or
    // nothing was pending, no screen may be made.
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

    QTest::newRow("category") << QStringLiteral("goCat") << QJsonValue(QStringLiteral("12"))
                              << QStringLiteral("VC_FilterPosts") << "[12]";
    QTest::newRow("post") << "goPost" << QJsonValue(345) << "VC_ShowPost"
                          << "345";
    QTest::newRow("link") << QStringLiteral("goURL") << QJsonValue(QStringLiteral("http://127.0.0.1:1/page/about"))
                          << QStringLiteral("VC_Webview") << "http://127.0.0.1:1/page/about";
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
    // A post is pushed first, so the target must land on top of a screen other than the page.
    page->goByPostID(1);
    QCOMPARE(stack().size(), 2);
    Destination::made.clear();

    const PrefSetting prefs;
    // Both keys are written together before the app activates.
    prefs.WriteKeys({ { QStringLiteral("next_view"), view }, { QStringLiteral("next_view_value"), value } });
    // Entering the background and then becoming active is what triggers the check after the page
    // is already showing.
    ApplicationLifecycle::instance().enterBackground();
    ApplicationLifecycle::instance().becomeActive();
    QCOMPARE(Destination::made, QStringList { opens });
    if (opens == QStringLiteral("VC_Webview")) {
        // A link is presented, so the stack stays at the page plus the pushed post.
        QCOMPARE(stack().size(), 2);
        auto *presented = qobject_cast<Destination *>(m_nav->presentedViewController());
        QVERIFY(presented);
        QCOMPARE(presented->id, opens);
        QCOMPARE(presented->value, input);
        QVERIFY(LogRecorder::recorded().filter(QStringLiteral("goByLink")).isEmpty());
    } else {
        // Other targets are pushed on top of the post, making three screens.
        QCOMPARE(stack().size(), 3);
        QCOMPARE(top()->id, opens);
        if (opens == QStringLiteral("VC_ShowPost"))
            QCOMPARE(QString::number(top()->post_id), input);
        else
            QCOMPARE(top()->filter_cat_id, QJsonValue(QJsonArray { 12 }));
    }
    QCOMPARE(prefs.ReadKey(QStringLiteral("next_view")), QJsonValue(QStringLiteral("")));
    QCOMPARE(prefs.ReadKey(QStringLiteral("next_view_value")), QJsonValue(QStringLiteral("")));

    // A target opens once.
    ApplicationLifecycle::instance().enterBackground();
    ApplicationLifecycle::instance().becomeActive();
    // After consumption, a second activation makes nothing new.
    QCOMPARE(Destination::made, QStringList { opens });

    // A page that is gone no longer listens.
    m_nav.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!m_page);
    prefs.WriteKeys({ { QStringLiteral("next_view"), view }, { QStringLiteral("next_view_value"), value } });
    ApplicationLifecycle::instance().enterBackground();
    ApplicationLifecycle::instance().becomeActive();
    QCOMPARE(prefs.ReadKey(QStringLiteral("next_view")), QJsonValue(view));
}

void TestMainPageNavigation::pushTargetOpensBeforeTheLoginCheck()
{
    // With login required, the pending target still opens first. The login check then replaces the
    // whole stack with the login screen, which is why ShowPost appears in made but not on the
    // stack.
    VC_MainPage::overrideRequirements(true, std::nullopt);
    PrefSetting().WriteKeys(
        { { QStringLiteral("next_view"), QStringLiteral("goPost") }, { QStringLiteral("next_view_value"), 345 } });
    VC_MainPage *page = showPage();
    QCOMPARE(Destination::made, (QStringList { QStringLiteral("VC_ShowPost"), QStringLiteral("VCLogin") }));
    QCOMPARE(stack().size(), 1);
    QCOMPARE(top()->id, QStringLiteral("VCLogin"));
    // The page survives, even though it is no longer on the stack.
    QVERIFY(page);
}

void TestMainPageNavigation::loginRequired()
{
    // The build's switch is off: nothing happens.
    VC_MainPage *page = showPage();
    // With the switch at its build default, nothing is added to the stack.
    QCOMPARE(stack(), QList<ViewController *> { page });
    // Dropping the controller lets the second showPage start from a fresh stack.
    m_nav.reset();

    VC_MainPage::overrideRequirements(true, std::nullopt);
    page = showPage();
    QCOMPARE(stack().size(), 1);
    Destination *login = top();
    QCOMPARE(login->id, QStringLiteral("VCLogin"));
    QVERIFY(login->loadedWithInputs);
    // The login screen is handed the page, and that hand-off is what keeps the page alive off the
    // stack.
    QCOMPARE(login->myVC, page);
    QCOMPARE(ToastRecorder::recorded().size(), 1);
    QCOMPARE(ToastRecorder::recorded().first().text, QStringLiteral("لطفا وارد حساب کاربری خود شوید"));
    // Exactly one toast, shown for 2.0 seconds.
    QCOMPARE(ToastRecorder::recorded().first().duration, 2.0);
    // The page waits, held by the login screen.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_page);

    // After the login the page is the only screen again, with a new right side.
    QJsonObject doc { { QStringLiteral("app_set"),
        QJsonArray { QJsonObject {
            { QStringLiteral("name"), QStringLiteral("NUM_MNRTYPE") }, { QStringLiteral("value"), 1 } } } } };
    PrefSetting().WriteKey(QStringLiteral("setting_data"), QString::fromUtf8(QJsonDocument(doc).toJson()));
    page->setAppreance();
    // Marking the user as logged in keeps refreshRightMenu from triggering the login check again.
    PrefSetting().WriteKey(QStringLiteral("has_login"), QStringLiteral("YES"));
    // Setting the stack back to only the page drops the login screen, and the flush deletes it.
    m_nav->setViewControllers({ page });
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    page->prepareRightMenu();
    // Held through a guarded pointer, so a check after the flush can tell that refreshRightMenu
    // put a new right-side screen in place of this one.
    QPointer<ViewController> oldRight = page->sideViewController(SideMenuContainer::Side::Right);
    // The right side is opened first, so the check below proves that the refresh closes it.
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
    // Still one toast, so logging in adds no new message.
    QCOMPARE(ToastRecorder::recorded().size(), 1);

    // Logged out again: the check replaces the stack once more.
    PrefSetting().WriteKey(QStringLiteral("has_login"), QStringLiteral("NO"));
    page->refreshRightMenu();
    QCOMPARE(top()->id, QStringLiteral("VCLogin"));
}

void TestMainPageNavigation::subscriptionCheck()
{
    // Off in this build: no refresh at any appearance.
    VC_MainPage *page = showPage();
    // The subscription switch is off by default, so the updater is never called.
    QCOMPARE(g_userInfoUpdates, 0);
    m_nav.reset();

    VC_MainPage::overrideRequirements(std::nullopt, true);
    page = showPage();
    // Each appearance of the page asks for one update. The first showing counts one, and returning
    // after popping the search screen counts two.
    QCOMPARE(g_userInfoUpdates, 1);
    page->goBySearch();
    m_nav->popViewController(false);
    QCOMPARE(g_userInfoUpdates, 2); // every appearance

    // Days left after the refresh.
    PrefSetting().WriteKey(
        QStringLiteral("user_file_shop_info"), QStringLiteral(R"({"data":{"vip_time":"3","orders":[]}})"));
    page->afterVIPStateUpdate();
    QCOMPARE(stack(), QList<ViewController *> { page });
    QVERIFY(ToastRecorder::recorded().isEmpty());

    // A vip_time of 0 replaces the stack with the order screen in VIP mode. That screen is handed
    // the page, and a toast is shown.
    PrefSetting().WriteKey(QStringLiteral("user_file_shop_info"), QStringLiteral(R"({"data":{"vip_time":0}})"));
    page->afterVIPStateUpdate();
    QCOMPARE(stack().size(), 1);
    QCOMPARE(top()->id, QStringLiteral("VCSubmitOrder"));
    QVERIFY(top()->vip_mode);
    QCOMPARE(top()->vcMain, page);
    QCOMPARE(ToastRecorder::recorded().first().text, QStringLiteral("لطفا حساب خود را تمدید کنید"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The page outlives the flush while it is referenced only by the order screen.
    QVERIFY(m_page);
}

// Generates main(), which runs every private slot in declaration order with init and cleanup
// around each.
QTEST_MAIN(TestMainPageNavigation)
#include "tst_mainpage_navigation.moc"
