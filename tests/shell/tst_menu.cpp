// The side menus of the main page: the rows of each menu number by login
// state, what a tap on each item type opens through the main page, the
// share text, row icons, the login header, and quitting.

#include "support/EventQueue.h"
#include "support/HomePageFixture.h"
#include "support/LogRecorder.h"
#include "support/MainPageWindow.h"
#include "support/ShareSheetRecorder.h"
#include "support/SystemUrlRecorder.h"
#include "support/TestEnvironment.h"
#include "support/ToastRecorder.h"

#include "accounts/UserSetting.h"
#include "app/MainStoryboard.h"
#include "core/AppSetting.h"
#include "core/PrefSetting.h"
#include "core/ServiceRoots.h"
#include "platform/lists/RowListView.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/Storyboard.h"
#include "platform/network/CookieStore.h"
#include "platform/network/ImageLoader.h"
#include "platform/store/Bundle.h"
#include "platform/store/UserDefaults.h"
#include "platform/style/IconFont.h"
#include "platform/system/PlatformLog.h"
#include "platform/system/SystemUrlHandler.h"
#include "platform/widgets/ShareSheet.h"
#include "platform/widgets/ToastView.h"
#include "shell/CellMenu.h"
#include "shell/HomeBlockFactory.h"
#include "shell/MenuScreens.h"
#include "shell/VC_MainPage.h"
#include "shell/VC_Menu.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkCookie>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace
{

// A screen the main page opens: its inputs as properties.
class Opened : public ViewController
{
    Q_OBJECT
    Q_PROPERTY(QJsonValue dic_post MEMBER dic_post)
    Q_PROPERTY(int post_id MEMBER post_id)
    Q_PROPERTY(QJsonValue filter_cat_id MEMBER filter_cat_id)
    Q_PROPERTY(QJsonValue filter_post_id MEMBER filter_post_id)
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(int type MEMBER type)
    Q_PROPERTY(QObject *myVC MEMBER myVC)
    Q_PROPERTY(QJsonValue filter_tag MEMBER filter_tag)
    Q_PROPERTY(QString filter_serach MEMBER filter_serach)
    Q_PROPERTY(QString sort MEMBER sort)
    Q_PROPERTY(QVariant addDownload MEMBER addDownload)
public:
    // Undefined is the "never set" marker: compact() prints it as "-", so the expected lines can
    // tell a property the main page left alone from one it set.
    QJsonValue dic_post = QJsonValue(QJsonValue::Undefined);
    int post_id = 0;
    QJsonValue filter_cat_id = QJsonValue(QJsonValue::Undefined);
    QJsonValue filter_post_id = QJsonValue(QJsonValue::Undefined);
    QString value;
    int type = 0;
    QObject *myVC = nullptr;
    QJsonValue filter_tag = QJsonValue(QJsonValue::Undefined);
    QString filter_serach;
    QString sort;
    // describe() prints "?" for any valid QVariant and "-" only for an invalid one, so this valid
    // default shows "?" and the "add=-" expected for the downloads row means the opener wrote an
    // invalid value over it.
    QVariant addDownload = QStringLiteral("unset");

    // Renders one property for describe(): undefined gives "-", an array its compact JSON (for
    // example [12] or [5,9]), an object only its integer "id" (so a post dictionary shows as 7),
    // and anything else its variant string.
    static QString compact(const QJsonValue &v)
    {
        if (v.isUndefined())
            return QStringLiteral("-");
        if (v.isArray())
            return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
        if (v.isObject())
            return QString::number(v.toObject().value(QStringLiteral("id")).toInt());
        return v.toVariant().toString();
    }

    // "VC_ShowPost dic=7 id=-1", "VC_FilterPosts cat=[12] post=-", ...
    QString describe() const
    {
        // The storyboard identifier picks the format; each identifier is registered to Opened in
        // initTestCase, so every screen a tap opens lands here.
        const QString id = storyboardIdentifier();
        if (id == QLatin1String("VC_ShowPost"))
            return QStringLiteral("VC_ShowPost dic=%1 id=%2").arg(compact(dic_post)).arg(post_id);
        if (id == QLatin1String("VC_FilterPosts"))
            return QStringLiteral("VC_FilterPosts cat=%1 post=%2 tag=%3 search=%4")
                .arg(compact(filter_cat_id), compact(filter_post_id), compact(filter_tag), filter_serach);
        if (id == QLatin1String("VCDownloadManager"))
            return QStringLiteral("VCDownloadManager add=%1")
                .arg(addDownload.isValid() ? QStringLiteral("?") : QStringLiteral("-"));
        if (id == QLatin1String("VC_Webview"))
            return QStringLiteral("VC_Webview %1 type=%2").arg(value).arg(type);
        // Screens with no dedicated format are told apart by their title, quoted, as in the
        // expected line for the played-files row.
        if (!title().isEmpty())
            return QStringLiteral("%1 \"%2\"").arg(id, title());
        return id;
    }
};

// Fixtures are looked up under the menus data folder, so callers pass only the file name.
QByteArray readFixture(const QString &name)
{
    return TestEnvironment::fixture(QStringLiteral("shell/data/menus/") + name);
}

// An 8×8 picture of one colour, so a test can tell which picture reached a view by sampling any
// single pixel, such as (1, 1).
QByteArray png(const QColor &color)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

bool showsPlaceholder(const QLabel *label)
{
    // Compares decoded images rather than pixmap objects, so two separately made copies of the
    // placeholder still count as equal.
    return label->pixmap().toImage() == ImageLoader::placeholderImage().toImage();
}

void storeLogin(bool loggedIn)
{
    // Customer data is written only when logging in; a logout leaves whatever is stored and only
    // clears the login flag.
    if (loggedIn) {
        // The empty last name is why the logged-in header is expected to read "Ali " with a
        // trailing space.
        PrefSetting().WriteDicKey(QStringLiteral("customer_data"),
            QJsonObject { { QStringLiteral("first_name"), QStringLiteral("Ali") },
                { QStringLiteral("last_name"), QStringLiteral("") },
                { QStringLiteral("email"), QStringLiteral("user@example.com") } });
    }
    UserSetting().setLogin(loggedIn);
}

// Shown when an item that needs a login is tapped after a logout, on a menu built while logged in.
const QString LoginRequiredToast = QStringLiteral("جهت دسترسی به این بخش باید وارد حساب کاربری شوید");
// Shown when the subscription row is tapped while logged out; that row is listed in both login
// states.
const QString PleaseLoginToast = QStringLiteral("لطفا وارد حساب کاربری شوید");

// Counts calls of the profile presenter installed in initTestCase; init sets it back to zero for
// each test.
int g_profileMenus = 0;
// A guarded pointer, so it reads null rather than dangling once the page recorded by the presenter
// is deleted.
QPointer<VC_MainPage> g_profileMenuPage;

} // namespace

// Drives the two side menus of a real main page inside a navigation controller and checks what
// each tap does through the recorders of the test environment.
class TestMenu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void rows_data();
    void rows();
    void noMenuDocument();
    void taps_data();
    void taps();
    void loginOnlyItemOnAMenuBuiltBeforeTheLogout();
    void shareText();
    void rowIcons();
    void header_data();
    void header();
    void longMenuBuildsTheRowsInView();

    // Ends the event loop of the process: keep it last.
    void quitSavesAndEnds();

private:
    // Stores the login state before the page is built, because the menus choose their rows when
    // they are made.
    VC_MainPage *showPage(bool loggedIn);
    VC_Menu *menu(SideMenuContainer::Side side) const;
    int rowOf(VC_Menu *menu, const QString &title) const;
    void tap(VC_Menu *menu, int row);
    CellMenu *shownCell(VC_Menu *menu, int row) const;
    QStringList effects() const;

    // These recorders feed effects(): log lines, URLs given to the system, share sheets and
    // toasts.
    TestEnvironment m_env { TestEnvironment::Log | TestEnvironment::SystemUrls | TestEnvironment::ShareSheets
        | TestEnvironment::Toasts };
    // Owns the navigation controller and, through it, the main page; resetting it in cleanup tears
    // down the page and its menus.
    std::unique_ptr<NavigationController> m_nav;
    // Guarded, because the page belongs to the navigation controller and goes away with it.
    QPointer<VC_MainPage> m_page;
};

void TestMenu::initTestCase()
{
    MainStoryboard::registerAll();
    Storyboard *main = Storyboard::named(QStringLiteral("Main"));
    MenuScreens::registerScreens(main);
    // Every screen a menu tap may open is registered as Opened, so a test can read back exactly
    // which inputs the main page set on it.
    for (const char *id : { "VC_ShowPost", "VC_FilterPosts", "VC_Webview", "VC_Search", "VCPlayerHistory",
             "VCDownloadManager", "VCManageShop", "VCLogin" })
        main->registerScreen<Opened>(QString::fromLatin1(id));
    // Replaces the profile sheet with a recorder of how often it was asked for and for which page.
    VC_Menu::setProfileMenuPresenter([](VC_MainPage *page) {
        ++g_profileMenus;
        g_profileMenuPage = page;
    });
    // The share text and the avatar URLs expected below begin with these two roots.
    m_env.setServiceRoots(QStringLiteral("http://127.0.0.1:8080/"), QStringLiteral("http://avatar.test"));
}

void TestMenu::init()
{
    // Each test starts from a fresh environment; if the reset fails the test stops here.
    QVERIFY(m_env.reset());
    Bundle::setInfoValue(QStringLiteral("TEST_MODE"), false);
    // The application name set here appears in the expected share text.
    Bundle::setInfoValue(QStringLiteral("CFBundleName"), QStringLiteral("سایت‌خوان"));
    g_profileMenus = 0;
    // Cached pictures and requested URLs are cleared so that each test sees only the images it
    // adds itself.
    HomePageFixture::useEmptyColumn();
    ImageLoader::useMemorySource();
    ImageLoader::clearMemoryCache();
    ImageLoader::clearRequestedUrls();
    // The settings fixture and the menu document are loaded before any page exists, since the
    // menus read their items when they are built.
    AppSetting().UpdateSetting(QString::fromUtf8(readFixture(QStringLiteral("settings.json"))));
    AppSetting().UpdateAppost(QString::fromUtf8(readFixture(QStringLiteral("appost.json"))));
    // Recording starts only after setup, so loading the fixtures leaves no log lines, toasts or
    // URLs in the results.
    m_env.startRecording();
}

void TestMenu::cleanup()
{
    // Recording stops first, so tearing down the page cannot add to the records.
    m_env.stopRecording();
    m_nav.reset();
    // Flushes deferred deletions so objects released by the page are gone before the block makers
    // are reset and the image loader goes back to the network.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    HomeBlockFactory::resetMakers();
    ImageLoader::useNetwork();
    m_env.clear();
}

VC_MainPage *TestMenu::showPage(bool loggedIn)
{
    storeLogin(loggedIn);
    // A phone-sized window; the row counts that fit in view in longMenuBuildsTheRowsInView depend
    // on this height.
    m_page = showMainPage(m_nav, QSize(390, 844));
    return m_page;
}

VC_Menu *TestMenu::menu(SideMenuContainer::Side side) const
{
    // Null when that side holds something other than a VC_Menu, which is why callers verify the
    // result.
    return qobject_cast<VC_Menu *>(m_page->sideViewController(side));
}

int TestMenu::rowOf(VC_Menu *menu, const QString &title) const
{
    // Linear scan; with duplicate titles the first row wins, and -1 means the title is absent.
    for (int row = 0; row < menu->numberOfRowsInSection(); ++row) {
        if (menu->titleForRow(row) == title)
            return row;
    }
    return -1;
}

CellMenu *TestMenu::shownCell(VC_Menu *menu, int row) const
{
    // Rows exist only for a menu in view: open its side and scroll to it.
    const auto side = menu->isRight() ? SideMenuContainer::Side::Right : SideMenuContainer::Side::Left;
    // The button action is used only while the side is hidden, so a side that is already open
    // stays as it is; 1 opens the right side and 2 the left.
    if (!m_page->isSideVisible(side))
        m_page->doButtonsAction(menu->isRight() ? 1 : 2);
    // Scrolling first makes the row get built; without it cellForRow returns null for rows out of
    // view.
    menu->table_v()->scrollToRow(row);
    return menu->cellForRow(row);
}

void TestMenu::tap(VC_Menu *menu, int row)
{
    CellMenu *cell = shownCell(menu, row);
    // A failed check here leaves only this helper, and the calling test goes on to its own checks.
    QVERIFY(cell);
    // A real mouse click at the cell centre, so the tap passes through the widget's own hit
    // testing rather than calling the selection handler directly.
    QTest::mouseClick(cell, Qt::LeftButton, Qt::NoModifier, cell->rect().center());
}

// What the taps did, one line each: screens pushed or presented on the
// navigation controller, URLs handed to the system, share sheets, toasts.
QStringList TestMenu::effects() const
{
    QStringList lines;
    // Index 0 is the main page itself, so the loop starts at 1 and lists only screens pushed over
    // it.
    const QList<ViewController *> stack = m_nav->viewControllers();
    for (int i = 1; i < stack.size(); ++i) {
        if (auto *opened = qobject_cast<Opened *>(stack.at(i)))
            lines << QStringLiteral("push ") + opened->describe();
    }
    if (auto *presented = qobject_cast<Opened *>(m_nav->presentedViewController()))
        lines << QStringLiteral("present ") + presented->describe();
    // URLs are printed fully encoded, so expected lines carry percent-encoded text rather than raw
    // characters.
    for (const QUrl &url : SystemUrlRecorder::recorded())
        lines << QStringLiteral("system ") + url.toString(QUrl::FullyEncoded);
    // Each share sheet becomes a single line, its item texts joined with "|".
    for (const QList<ShareSheet::Item> &items : ShareSheetRecorder::recorded()) {
        QStringList texts;
        for (const ShareSheet::Item &item : items)
            texts << item.text;
        lines << QStringLiteral("share ") + texts.join(QLatin1Char('|'));
    }
    for (const ToastView::Record &toast : ToastRecorder::recorded())
        lines << QStringLiteral("toast ") + toast.text;
    // The kinds come in a fixed order (pushes, presented screen, system URLs, shares, toasts)
    // whatever order they happened in, so a test can compare the whole list.
    return lines;
}

void TestMenu::rows_data()
{
    QTest::addColumn<bool>("right");
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<QStringList>("titles");

    // Expected titles of the right menu in display order; the last one is the quit row used by
    // quitSavesAndEnds.
    const QStringList menu1 = { QStringLiteral("پست هفت"), QStringLiteral("دربارهٔ ما"), QStringLiteral("تماس تلفنی"),
        QStringLiteral("پیامک به ما"), QStringLiteral("جستجو"), QStringLiteral("معرفی به دوستان"),
        QStringLiteral("اخبار"), QStringLiteral("اشتراک من"), QStringLiteral("علاقه‌مندی‌ها"),
        QStringLiteral("خروج") };
    // Logged out, the right menu loses only its subscription row.
    QStringList menu1Out = menu1;
    menu1Out.removeAll(QStringLiteral("اشتراک من"));
    const QStringList menu2 = { QStringLiteral("پست نه"), QStringLiteral("همهٔ نوشته‌ها"),
        QStringLiteral("بارگیری‌ها"), QStringLiteral("شنیده‌ها و دیده‌ها"),
        QStringLiteral("خرید اشتراک"), QStringLiteral("پشتیبانی"), QStringLiteral("بی‌نشانی"),
        QStringLiteral("پیوند پرونده"), QStringLiteral("بی‌کار"), QStringLiteral("ناشناخته"),
        QStringLiteral("فقط اعضا") };
    // Logged out, the left menu loses only its members-only row.
    QStringList menu2Out = menu2;
    menu2Out.removeAll(QStringLiteral("فقط اعضا"));

    QTest::newRow("right: menu 1, logged out") << true << false << menu1Out;
    QTest::newRow("right: menu 1, logged in") << true << true << menu1;
    QTest::newRow("left: menu 2, logged out") << false << false << menu2Out;
    QTest::newRow("left: menu 2, logged in") << false << true << menu2;
}

void TestMenu::rows()
{
    QFETCH(bool, right);
    QFETCH(bool, loggedIn);
    QFETCH(QStringList, titles);

    showPage(loggedIn);
    VC_Menu *shown = menu(right ? SideMenuContainer::Side::Right : SideMenuContainer::Side::Left);
    QVERIFY(shown);
    QCOMPARE(shown->menu_number(), right ? 1 : 2);
    QCOMPARE(shown->isRight(), right);
    QCOMPARE(shown->myMP(), m_page.data());

    QStringList rowTitles;
    // Each row is built by scrolling to it in turn, since only rows in view have cells.
    for (int row = 0; row < shown->numberOfRowsInSection(); ++row)
        rowTitles << shownCell(shown, row)->lbl_title()->text();
    // Post items are titled by "Post_title", whatever their "Title".
    QCOMPARE(rowTitles, titles);
    // One past the last row yields no cell.
    QCOMPARE(shown->cellForRow(titles.size()), nullptr);
    // The log line appears exactly when a login-only item is left out, which with these fixtures
    // is only when logged out.
    QCOMPARE(LogRecorder::recorded().contains(QStringLiteral("This item login req !")), !loggedIn);
    // Checks the first row's colours: a white background and title text in the menu's own text
    // colour.
    QCOMPARE(shownCell(shown, 0)->backgroundColor(), QColor(Qt::white));
    QCOMPARE(shownCell(shown, 0)->lbl_title()->palette().color(QPalette::WindowText), shown->clrTxt());
}

void TestMenu::noMenuDocument()
{
    // With the stored menu document removed, the menus have no items to show.
    UserDefaults::standard().removeValue(QStringLiteral("appost_data"));
    showPage(false);
    VC_Menu *right = menu(SideMenuContainer::Side::Right);
    QVERIFY(right);
    QCOMPARE(right->numberOfRowsInSection(), 0);
    QCOMPARE(right->cellForRow(0), nullptr);
    // The header still offers login even with no rows.
    QCOMPARE(right->lbl_login()->text(), QStringLiteral("ورود / ثبت نام"));
}

void TestMenu::taps_data()
{
    QTest::addColumn<bool>("right");
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("effects");

    // The number and the encoded message body; effects() prints the URL fully encoded, so the body
    // is compared in that form.
    const QString sms = QStringLiteral("system sms:09121234567&body=%D8%A7%D8%B1%D8%B3%D8%A7%D9%84%20%D8%A7%D8%B2%20"
                                       "%D8%A7%D9%BE%D9%84%DB%8C%DA%A9%DB%8C%D8%B4%D9%86");
    // The share line ends with the site root given in initTestCase.
    const QString share
        = QStringLiteral("share دریافت اپلیکیشن سایت‌خوان \n http://127.0.0.1:8080/");

    // The leading number of each row name is the item Type; Type 6 opens the search screen here
    // and in longMenuBuildsTheRowsInView alike.
    QTest::newRow("1 post") << true << false << QStringLiteral("پست هفت")
                            << QStringList { QStringLiteral("push VC_ShowPost dic=7 id=-1") };
    QTest::newRow("2 post") << false << false << QStringLiteral("پست نه")
                            << QStringList { QStringLiteral("push VC_ShowPost dic=9 id=-1") };
    // Links open a web view presented over the page, not pushed, with type 1.
    QTest::newRow("3 link") << true << false << "دربارهٔ ما"
                            << QStringList { QStringLiteral(
                                   "present VC_Webview http://127.0.0.1:9/page/about type=1") };
    // A null link or one that is not a web link opens nothing, though the side views are still
    // closed.
    QTest::newRow("3 link, null") << false << false << "بی‌نشانی" << QStringList {};
    QTest::newRow("3 link, not a web link") << false << false << "پیوند پرونده" << QStringList {};
    // Both numbers go to the system with the telprompt scheme.
    QTest::newRow("4 call") << true << false << QStringLiteral("تماس تلفنی")
                            << QStringList { QStringLiteral("system telprompt:02112345678") };
    QTest::newRow("4 call, number") << false << false << QStringLiteral("پشتیبانی")
                                    << QStringList { QStringLiteral("system telprompt:9121112233") };
    QTest::newRow("5 text message") << true << false << "پیامک به ما" << QStringList { sms };
    QTest::newRow("6 search") << true << false << QStringLiteral("جستجو")
                              << QStringList { QStringLiteral("push VC_Search") };
    QTest::newRow("7 share") << true << false << "معرفی به دوستان" << QStringList { share };
    // A category becomes a one-element array filter; category 0 leaves the category filter unset.
    QTest::newRow("9 category") << true << false << "اخبار"
                                << QStringList { QStringLiteral("push VC_FilterPosts cat=[12] post=- tag=- search=") };
    QTest::newRow("9 category 0: no filter")
        << false << false << "همهٔ نوشته‌ها"
        << QStringList { QStringLiteral("push VC_FilterPosts cat=- post=- tag=- search=") };
    QTest::newRow("10 downloads") << false << false << QStringLiteral("بارگیری‌ها")
                                  << QStringList { QStringLiteral("push VCDownloadManager add=-") };
    QTest::newRow("11 played files") << false << false << "شنیده‌ها و دیده‌ها"
                                     << QStringList { QStringLiteral(
                                            "push VCPlayerHistory \"شنیده‌ها و دیده‌ها\"") };
    QTest::newRow("12 subscription, logged in")
        << false << true << "خرید اشتراک" << QStringList { QStringLiteral("push VCManageShop \"خرید اشتراک\"") };
    QTest::newRow("12 subscription, logged out")
        << false << false << "خرید اشتراک" << QStringList { QStringLiteral("toast ") + PleaseLoginToast };
    // Favourites filter by the post ids stored in fav_list before the page is built, here 5 and 9.
    QTest::newRow("13 favourites") << true << false << "علاقه‌مندی‌ها"
                                   << QStringList { QStringLiteral(
                                          "push VC_FilterPosts cat=- post=[5,9] tag=- search=") };
    // Types 0 and 14 have no action.
    QTest::newRow("0 nothing") << false << false << "بی‌کار" << QStringList {};
    QTest::newRow("14 nothing") << false << false << "ناشناخته" << QStringList {};
    // This row exists only when logged in; logged out it is dropped from the menu.
    QTest::newRow("login-only link, logged in")
        << false << true << "فقط اعضا"
        << QStringList { QStringLiteral("present VC_Webview http://127.0.0.1:9/members type=1") };
}

void TestMenu::taps()
{
    QFETCH(bool, right);
    QFETCH(bool, loggedIn);
    QFETCH(QString, title);
    QFETCH(QStringList, effects);

    // Written before the page exists, since the favourites row expects these ids in its filter.
    PrefSetting().WriteArrKey(QStringLiteral("fav_list"), QJsonArray { 5, 9 });
    showPage(loggedIn);
    const auto side = right ? SideMenuContainer::Side::Right : SideMenuContainer::Side::Left;
    VC_Menu *shown = menu(side);
    QVERIFY(shown);
    // The side is opened first, so the later checks show that the tap closed it.
    m_page->doButtonsAction(right ? 1 : 2);
    QVERIFY(m_page->isSideVisible(side));

    const int row = rowOf(shown, title);
    QVERIFY(row >= 0);
    tap(shown, row);

    // Compares the whole list, so any extra screen, URL, share or toast fails the row.
    QCOMPARE(this->effects(), effects);
    // Every tap that passes the login rule closes the side views first.
    QVERIFY(!m_page->isSideVisible(SideMenuContainer::Side::Right));
    QVERIFY(!m_page->isSideVisible(SideMenuContainer::Side::Left));
    // For this post the full dictionary must reach the screen, not just its id.
    if (title == QLatin1String("پست هفت")) {
        auto *post = qobject_cast<Opened *>(m_nav->topViewController());
        QCOMPARE(
            post->dic_post.toObject().value(QStringLiteral("Post_content")).toString(), QStringLiteral("<p>متن</p>"));
    }
}

void TestMenu::loginOnlyItemOnAMenuBuiltBeforeTheLogout()
{
    // The menu is built while logged in, so its members-only row exists; the logout after it
    // leaves that row in place.
    showPage(true);
    VC_Menu *left = menu(SideMenuContainer::Side::Left);
    const int row = rowOf(left, QStringLiteral("فقط اعضا"));
    QVERIFY(row >= 0);
    UserSetting().logout();

    m_page->doButtonsAction(2);
    // The login state is checked when the row is tapped, not only when the menu is built.
    tap(left, row);
    QCOMPARE(effects(), QStringList { QStringLiteral("toast ") + LoginRequiredToast });
    // The refusal toast uses the short duration.
    QCOMPARE(ToastRecorder::recorded().first().duration, ToastView::ShortDuration);
    // Refused before anything closes.
    QVERIFY(m_page->isSideVisible(SideMenuContainer::Side::Left));
}

void TestMenu::shareText()
{
    // The static share text reads the site root directly, so it is set here without any page being
    // built.
    m_env.setSiteRoot(QStringLiteral("http://127.0.0.1:8080/"));
    // Expected text kept as UTF-8 bytes so the comparison is byte for byte; it ends with the site
    // root.
    const QByteArray expected = "\xd8\xaf\xd8\xb1\xdb\x8c\xd8\xa7\xd9\x81\xd8\xaa "
                                "\xd8\xa7\xd9\xbe\xd9\x84\xdb\x8c\xda\xa9\xdb\x8c\xd8\xb4\xd9\x86 "
                                "\xd8\xb3\xd8\xa7\xdb\x8c\xd8\xaa\xe2\x80\x8c\xd8\xae\xd9\x88\xd8\xa7\xd9\x86 \n "
                                "http://127.0.0.1:8080/";
    QCOMPARE(VC_Menu::shareText().toUtf8(), expected);

    showPage(false);
    VC_Menu *right = menu(SideMenuContainer::Side::Right);
    tap(right, rowOf(right, QStringLiteral("معرفی به دوستان")));
    QCOMPARE(ShareSheetRecorder::recorded().size(), 1);
    // A single text item carrying the same string.
    const QList<ShareSheet::Item> items { ShareSheet::Item::fromText(QString::fromUtf8(expected)) };
    QCOMPARE(ShareSheetRecorder::recorded().first(), items);
}

void TestMenu::rowIcons()
{
    // Pictures served from memory by URL; the fixture items refer to these addresses.
    ImageLoader::addMemoryPicture(QUrl(QStringLiteral("http://pics.test/post7.png")), png(Qt::red));
    ImageLoader::addMemoryPicture(QUrl(QStringLiteral("http://pics.test/call.png")), png(Qt::green));
    showPage(false);
    VC_Menu *right = menu(SideMenuContainer::Side::Right);

    CellMenu *post = shownCell(right, rowOf(right, QStringLiteral("پست هفت")));
    // Loading is asynchronous, hence QTRY; the red pixel shows the item's own picture arrived.
    QTRY_COMPARE(post->img_icon()->pixmap().toImage().pixelColor(1, 1), QColor(Qt::red));
    // A null "icon" and a missing one both show the placeholder.
    QVERIFY(showsPlaceholder(shownCell(right, rowOf(right, QStringLiteral("دربارهٔ ما")))->img_icon()));
    QVERIFY(showsPlaceholder(shownCell(right, rowOf(right, QStringLiteral("پیامک به ما")))->img_icon()));

    // A cell reused for an item with a null icon does not keep the picture of
    // the item it showed before, nor receive a picture still on its way.
    right->fillCell(post, rowOf(right, QStringLiteral("دربارهٔ ما")));
    QCOMPARE(post->lbl_title()->text(), QStringLiteral("دربارهٔ ما"));
    QVERIFY(showsPlaceholder(post->img_icon()));

    CellMenu *call = shownCell(right, rowOf(right, QStringLiteral("تماس تلفنی")));
    // With the cache cleared, the call icon must be requested anew; held replies keep that request
    // pending while the cell is refilled for another row.
    ImageLoader::clearMemoryCache();
    ImageLoader::setHoldingReplies(true);
    right->fillCell(call, rowOf(right, QStringLiteral("تماس تلفنی")));
    right->fillCell(call, rowOf(right, QStringLiteral("جستجو")));
    // The late reply is delivered and the queue drained, yet the cell keeps the placeholder: a
    // reply for its former item must not land on it.
    ImageLoader::deliverHeld();
    ImageLoader::setHoldingReplies(false);
    EventQueue::drain();
    QVERIFY(showsPlaceholder(call->img_icon()));
}

void TestMenu::header_data()
{
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<QString>("text");

    QTest::newRow("logged out") << false << QStringLiteral("ورود / ثبت نام");
    // First name, a space, then the empty last name.
    QTest::newRow("logged in") << true << QStringLiteral("Ali ");
}

void TestMenu::header()
{
    QFETCH(bool, loggedIn);
    QFETCH(QString, text);

    // Served from memory under the avatar root given in initTestCase.
    const QUrl avatar(QStringLiteral("http://avatar.test/avatar/b58996c504c5638798eb6b511e6f49af?d=NO"));
    ImageLoader::addMemoryPicture(avatar, png(Qt::blue));
    showPage(loggedIn);
    VC_Menu *right = menu(SideMenuContainer::Side::Right);
    m_page->doButtonsAction(1);

    QCOMPARE(right->lbl_login()->text(), text);
    QCOMPARE(right->lbl_ic_login()->text(), IconFont::glyph(QStringLiteral("fa-user")));
    QCOMPARE(right->lbl_ic_login()->font().family(), IconFont::family());
    // Fixed header colours the test expects: the user view background and white login text.
    QCOMPARE(right->viewUser()->palette().color(QPalette::Window), QColor("#1565C0"));
    QCOMPARE(right->lbl_login()->palette().color(QPalette::WindowText), QColor("#FFFFFF"));
    // The avatar is shown and requested only for a logged-in user.
    QCOMPARE(right->imgAvatar()->isVisible(), loggedIn);
    QCOMPARE(ImageLoader::requestedUrls().contains(avatar), loggedIn);
    if (loggedIn) {
        // No placeholder while the avatar is on its way.
        QTRY_VERIFY(!right->imgAvatar()->pixmap().isNull());
        QCOMPARE(right->imgAvatar()->pixmap().toImage().pixelColor(1, 1), QColor(Qt::blue));
        // The corner radius is half the avatar size, which makes it round.
        QCOMPARE(right->imgAvatar()->property("cornerRadius").toDouble(), VC_Menu::AvatarSize / 2.0);
    }

    // Logged in, the login button asks the presenter for the profile sheet; logged out, it pushes
    // the login screen with the main page as its myVC.
    QTest::mouseClick(right->btn_login(), Qt::LeftButton);
    if (loggedIn) {
        // The profile sheet, over the main page; no screen is pushed.
        QCOMPARE(g_profileMenus, 1);
        QCOMPARE(g_profileMenuPage.data(), m_page.data());
        QCOMPARE(m_nav->viewControllers().size(), 1);
    } else {
        QCOMPARE(g_profileMenus, 0);
        auto *login = qobject_cast<Opened *>(m_nav->topViewController());
        QVERIFY(login);
        QCOMPARE(login->storyboardIdentifier(), QStringLiteral("VCLogin"));
        QCOMPARE(login->myVC, m_page.data());
    }
    // The side view is not closed first.
    QVERIFY(m_page->isSideVisible(SideMenuContainer::Side::Right));
}

// A menu of 100,000 items holds them all but builds rows only for those in
// view, wherever it is scrolled to; a real click on the last item acts on it.
void TestMenu::longMenuBuildsTheRowsInView()
{
    // 99,999 do-nothing items (Type 0) and a final search item (Type 6), all in menu 1, replacing
    // the fixture menu document.
    constexpr int Items = 100000;
    QJsonArray items;
    for (int i = 0; i < Items - 1; ++i)
        items.append(QJsonObject { { QStringLiteral("Menu"), 1 }, { QStringLiteral("Type"), 0 },
            { QStringLiteral("Title"), QStringLiteral("بند %1").arg(i) } });
    items.append(QJsonObject { { QStringLiteral("Menu"), 1 }, { QStringLiteral("Type"), 6 },
        { QStringLiteral("Title"), QStringLiteral("جستجوی آخر") } });
    AppSetting().UpdateAppost(
        QString::fromUtf8(QJsonDocument(QJsonObject { { QStringLiteral("appost"), items } }).toJson()));

    showPage(false);
    VC_Menu *right = menu(SideMenuContainer::Side::Right);
    QCOMPARE(right->numberOfRowsInSection(), Items);
    m_page->doButtonsAction(1);
    // Rows that fit in the viewport plus two for rows cut off at the top and bottom; for example
    // an 800-pixel viewport and 50-pixel rows give 16 + 2 = 18.
    const int inView = right->table_v()->viewport()->height() / CellMenu::RowHeight + 2;
    QVERIFY(right->table_v()->builtRowCount() <= inView);
    QCOMPARE(right->cellForRow(0)->lbl_title()->text(), QStringLiteral("بند 0"));

    // The tap scrolls to the last row, builds it and clicks it; one extra built row is allowed at
    // the far end.
    tap(right, Items - 1);
    QCOMPARE(right->table_v()->visibleRows().last(), Items - 1);
    QVERIFY(right->table_v()->builtRowCount() <= inView + 1);
    QCOMPARE(effects(), QStringList { QStringLiteral("push VC_Search") });
    QVERIFY(!m_page->isSideVisible(SideMenuContainer::Side::Right));
}

void TestMenu::quitSavesAndEnds()
{
    // The store holds exactly one session cookie, so the count after the simulated restart is
    // exact.
    CookieStore::shared()->removeAll();
    QNetworkCookie session("sid", "web-login");
    session.setDomain(QStringLiteral("127.0.0.1"));
    session.setPath(QStringLiteral("/"));
    CookieStore::shared()->putCookie(session);

    showPage(false);
    VC_Menu *right = menu(SideMenuContainer::Side::Right);
    m_page->doButtonsAction(1);
    const int row = rowOf(right, QStringLiteral("خروج"));
    QVERIFY(row >= 0);

    // Times the whole quit, to check it waits at least the quit delay before ending.
    QElapsedTimer clock;
    clock.start();
    tap(right, row);
    // The screen is left at once; the cookies are archived before the wait.
    QVERIFY(m_nav->isMinimized());
    QVERIFY(!UserDefaults::standard().value(QStringLiteral("cookies")).isUndefined());
    // A second tap while quitting changes nothing.
    right->didSelectRowAtIndexPath(row);

    // If the application never exits, the guard ends the loop with -1 after ten seconds, so the
    // test fails instead of hanging.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
    guard.start(10000);
    // Returns the code the quit path passed to exit; 0 is expected.
    const int code = QCoreApplication::exec();
    QCOMPARE(code, 0);
    QVERIFY2(clock.elapsed() >= VC_Menu::QuitDelayMs, qPrintable(QString::number(clock.elapsed())));

    // What the next start finds.
    UserDefaults::resetStandard();
    CookieStore::shared()->removeAll();
    AppSetting().loadCookies();
    const QList<QNetworkCookie> restored = CookieStore::shared()->cookies();
    QCOMPARE(restored.size(), 1);
    QCOMPARE(restored.first().value(), QByteArray("web-login"));
}

// The moc output is included because this file declares its own Q_OBJECT classes.
QTEST_MAIN(TestMenu)
#include "tst_menu.moc"
