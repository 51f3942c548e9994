// The bar title of the post lists that the home page opens for what the
// reader tapped (a banner, a tile of the four-banner grid, a slide, the
// favourites menu item) and for a push target: the category's name once
// the page knows it, else the tapped item's title, on sites with and
// without a category tree. The page's blocks, side screens and post lists
// are the real ones; the fake network answers the site's requests.

#include "app/MainStoryboard.h"
#include "core/AppSetting.h"
#include "core/PrefSetting.h"
#include "core/ServiceRoots.h"
#include "home/CV1Banner.h"
#include "home/CV4Banner.h"
#include "home/CVSlider.h"
#include "platform/navigation/NavigationBar.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/Storyboard.h"
#include "platform/network/NetworkAccess.h"
#include "platform/store/Bundle.h"
#include "platform/store/UserDefaults.h"
#include "platform/widgets/ImageCarousel.h"
#include "platform/widgets/ProgressIndicator.h"
#include "platform/widgets/StackItem.h"
#include "platform/widgets/StackScrollView.h"
#include "posts/VC_FilterPosts.h"
#include "shell/HomeBlockFactory.h"
#include "shell/MenuScreens.h"
#include "shell/VC_MainPage.h"
#include "shell/VC_Menu.h"
#include "shell/VC_MenuCats.h"
#include "support/FakeNetworkAccessManager.h"
#include "support/MainPageWindow.h"
#include "support/TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QtTest>

#include <memory>

namespace
{

// One entry in the name/value form the settings document's app_set list uses.
QJsonObject setting(const QString &name, const QJsonValue &value)
{
    return { { QStringLiteral("name"), name }, { QStringLiteral("value"), value } };
}

// Compact JSON text; the four-banner element's value is itself such a text nested inside a string.
QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Category 11 is "آشپزی" and 8 "سرگرمی" in the site's category list.
const QString Cooking = QStringLiteral("آشپزی");
const QString Leisure = QStringLiteral("سرگرمی");
// The tapped items' own titles, expected as the list's title whenever no category name replaces
// them.
const QString BannerTitle = QStringLiteral("بنر غذاهای ایرانی");
const QString TileTitle = QStringLiteral("کاشی دسرها");
const QString SlideTitle = QStringLiteral("اسلاید آش و سوپ");
const QString FavouritesTitle = QStringLiteral("علاقه‌مندی‌های من");

// The home column: a slide, a titled banner, a four-banner grid whose
// second tile is titled, and an untitled banner; all open category lists.
QString settingsDocument(bool withTree)
{
    // Right kind 1 puts the menu screen on the right, where the favourites item is selected. Left
    // kind 3 puts the category tree on the left, and kind 0 leaves it out, which tree() confirms
    // after the page shows.
    const QJsonArray appSet { setting(QStringLiteral("CLR_ACTBG"), QStringLiteral("#1565C0")),
        setting(QStringLiteral("CLR_ACTTX"), QStringLiteral("#FFFFFF")),
        setting(QStringLiteral("CLR_MBG"), QStringLiteral("#F5F5F5")),
        setting(QStringLiteral("TXT_ACTT"), QStringLiteral("سایت نمونه")),
        setting(QStringLiteral("TXT_MNRIC"), QStringLiteral("fa-bars__menu")),
        setting(QStringLiteral("TXT_MNLIC"), QStringLiteral("fa-sitemap__cats")),
        setting(QStringLiteral("NUM_MNRTYPE"), 1), setting(QStringLiteral("NUM_MNLTYPE"), withTree ? 3 : 0) };
    // The slide names category 11 with the text "11", while the banners use the number 11 and 8;
    // both forms are expected to open the same lists.
    const QJsonArray slides { QJsonObject {
        { QStringLiteral("pic"), QString() },
        { QStringLiteral("title"), SlideTitle },
        { QStringLiteral("action"), 2 },
        { QStringLiteral("value"), QStringLiteral("11") },
    } };
    // Only the second tile is tapped, by click2; it opens category 11 under TileTitle, while the
    // first tile, type 1 with value 7, is never tapped.
    const QJsonArray tiles {
        QJsonObject { { QStringLiteral("pic"), QString() }, { QStringLiteral("title"), QStringLiteral("پست") },
            { QStringLiteral("type"), 1 }, { QStringLiteral("value"), 7 } },
        QJsonObject { { QStringLiteral("pic"), QString() }, { QStringLiteral("title"), TileTitle },
            { QStringLiteral("type"), 2 }, { QStringLiteral("value"), 11 } },
    };
    // Column positions follow from this order, with the slider at 0: titled banner 1, grid 2,
    // untitled banner 3, which are the indices tap uses. The untitled banner goes to category 8,
    // so its list can only be titled with the category's name.
    const QJsonArray elements {
        QJsonObject { { QStringLiteral("type"), 1 }, { QStringLiteral("pic"), QString() },
            { QStringLiteral("title"), BannerTitle }, { QStringLiteral("action"), 2 },
            { QStringLiteral("value"), 11 } },
        QJsonObject { { QStringLiteral("type"), 4 },
            { QStringLiteral("value"), compact({ { QStringLiteral("banner4"), tiles } }) } },
        QJsonObject { { QStringLiteral("type"), 1 }, { QStringLiteral("pic"), QString() },
            { QStringLiteral("action"), 2 }, { QStringLiteral("value"), 8 } },
    };
    return compact({ { QStringLiteral("app_set"), appSet }, { QStringLiteral("tarnel_slider"), slides },
        { QStringLiteral("tarnel_mainpage"), elements } });
}

// Menu 1: the favourites item only.
QString menuDocument()
{
    // A single type 13 item, so row 0 of the right menu is the favourites entry that tap checks
    // and selects.
    const QJsonArray items { QJsonObject { { QStringLiteral("Menu"), 1 }, { QStringLiteral("Type"), 13 },
        { QStringLiteral("Title"), FavouritesTitle }, { QStringLiteral("icon"), QJsonValue::Null },
        { QStringLiteral("Metadata"), QString() } } };
    return compact({ { QStringLiteral("appost"), items } });
}

} // namespace

class TestListTitles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listTitle_data();
    void listTitle();

private:
    VC_MainPage *showPage();
    QWidget *columnBlock(int index) const;
    void tap(const QString &source);
    VC_MenuCats *tree() const;
    int categoryRequests() const;

    TestEnvironment m_env { TestEnvironment::MessageBars };
    FakeNetworkAccessManager &m_net = *m_env.network();
    std::unique_ptr<NavigationController> m_nav;
    // Becomes null when the page is deleted along with the navigation controller in cleanup.
    QPointer<VC_MainPage> m_page;
};

void TestListTitles::initTestCase()
{
    // Category requests are counted by the URL ending "//?cats" and routed by a pattern with that
    // ending.
    m_env.setSiteRoot(QStringLiteral("http://site.test/"));
    MainStoryboard::registerAll();
}

void TestListTitles::init()
{
    // Everything a row may change is rebuilt: TEST_MODE off, the menu screens registered anew, the
    // real home blocks restored, and a fresh network whose requests all count from zero.
    QVERIFY(m_env.reset());
    Bundle::setInfoValue(QStringLiteral("TEST_MODE"), false);
    MenuScreens::registerScreens(Storyboard::named(QStringLiteral("Main")));
    HomeBlockFactory::resetMakers();
    m_env.resetNetwork();
    m_net.route("GET", QStringLiteral("*//?cats"),
        FakeNetworkAccessManager::file(QStringLiteral("shell/data/menus/categories.json")));
    // An empty post list lets each opened list finish loading, which the row waits for before
    // counting requests.
    m_net.route("POST", QStringLiteral("*/post/get"), FakeNetworkAccessManager::bytes(R"({"post":[]})"));
    m_env.startRecording();
}

void TestListTitles::cleanup()
{
    m_env.stopRecording();
    // Resetting the controller deletes the page and the lists pushed over it; deferred deletes are
    // delivered before the makers and user defaults are reset.
    m_nav.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    HomeBlockFactory::resetMakers();
    UserDefaults::resetStandard();
}

VC_MainPage *TestListTitles::showPage()
{
    m_page = showMainPage(m_nav, QSize(390, 844));
    return m_page;
}

QWidget *TestListTitles::columnBlock(int index) const
{
    // Null when the column is missing or the index is out of range, so the caller's QVERIFY fails
    // instead of dereferencing nothing.
    StackScrollView *column = m_page->linearLayoutView();
    return column && index < column->itemCount() ? column->itemAt(index)->view() : nullptr;
}

VC_MenuCats *TestListTitles::tree() const
{
    // Null both when the page has no left side screen and when that screen is not the category
    // tree.
    return qobject_cast<VC_MenuCats *>(m_page->sideViewController(SideMenuContainer::Side::Left));
}

int TestListTitles::categoryRequests() const
{
    // Counts over every request logged since init, so rows without a tree expect 0 unless the page
    // asks the site for the categories itself.
    int count = 0;
    for (const FakeNetworkAccessManager::Request &request : m_net.requests())
        count += request.url.toString().endsWith(QLatin1String("//?cats")) ? 1 : 0;
    return count;
}

// What the reader does to open the list; a push target opens at load.
void TestListTitles::tap(const QString &source)
{
    if (source == QLatin1String("banner")) {
        auto *banner = qobject_cast<CV1Banner *>(columnBlock(1));
        QVERIFY(banner);
        banner->click_b1();
    } else if (source == QLatin1String("untitled banner")) {
        auto *banner = qobject_cast<CV1Banner *>(columnBlock(3));
        QVERIFY(banner);
        banner->click_b1();
    } else if (source == QLatin1String("tile")) {
        auto *grid = qobject_cast<CV4Banner *>(columnBlock(2));
        QVERIFY(grid);
        grid->click2();
    } else if (source == QLatin1String("slide")) {
        auto *slider = qobject_cast<CVSlider *>(columnBlock(0));
        QVERIFY(slider);
        auto *carousel = slider->findChild<ImageCarousel *>();
        QVERIFY(carousel);
        // The carousel must be on its first slide, so index 0 is the slide titled SlideTitle.
        QCOMPARE(carousel->currentIndex(), 0);
        slider->carouselDidClick(carousel, 0);
    } else if (source == QLatin1String("favourites")) {
        auto *menu = qobject_cast<VC_Menu *>(m_page->sideViewController(SideMenuContainer::Side::Right));
        QVERIFY(menu);
        // Confirms row 0 is the favourites item before selecting it, so a differently built menu
        // fails here rather than opening something else.
        QCOMPARE(menu->titleForRow(0), FavouritesTitle);
        menu->didSelectRowAtIndexPath(0);
    }
}

void TestListTitles::listTitle_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("withTree");
    QTest::addColumn<bool>("treeLate"); // the tree's reply held until the list is open
    QTest::addColumn<QString>("firstTitle"); // the list's title as it opens (null: not checked)
    QTest::addColumn<QString>("title"); // the list's title in the end
    QTest::addColumn<int>("categoryLists"); // "?cats" requests sent in all

    // A null string: firstTitle.isNull() skips the opening-title check. The late-tree push row
    // passes an empty but non-null string instead, so it requires the list to open with an empty
    // title.
    const QString unchecked;
    // With a tree, every row sends the tree's one category request. Without one, only the untitled
    // banner and the push target make the page ask the site, once each.
    QTest::newRow("banner, tree") << "banner" << true << false << unchecked << Cooking << 1;
    QTest::newRow("banner, no tree") << "banner" << false << false << unchecked << BannerTitle << 0;
    // The tree's reply is held, so the list opens under the banner's title and switches to the
    // category's name only after the reply is released.
    QTest::newRow("banner, tree answers after the tap") << "banner" << true << true << BannerTitle << Cooking << 1;
    QTest::newRow("grid tile, tree") << "tile" << true << false << unchecked << Cooking << 1;
    QTest::newRow("grid tile, no tree") << "tile" << false << false << unchecked << TileTitle << 0;
    QTest::newRow("slide, tree") << "slide" << true << false << unchecked << Cooking << 1;
    QTest::newRow("slide, no tree") << "slide" << false << false << unchecked << SlideTitle << 0;
    QTest::newRow("untitled banner, tree") << "untitled banner" << true << false << unchecked << Leisure << 1;
    QTest::newRow("untitled banner, no tree: the site is asked")
        << "untitled banner" << false << false << unchecked << Leisure << 1;
    // At load the tree's request is still out when the push target opens.
    QTest::newRow("push, tree") << "push" << true << true << QString(QLatin1String("")) << Cooking << 1;
    QTest::newRow("push, no tree: the site is asked") << "push" << false << false << unchecked << Cooking << 1;
    // Favourites keep the menu item's title even when a tree is present; the count of 1 is just
    // the tree's own request.
    QTest::newRow("favourites, tree") << "favourites" << true << false << unchecked << FavouritesTitle << 1;
    QTest::newRow("favourites, no tree") << "favourites" << false << false << unchecked << FavouritesTitle << 0;
}

void TestListTitles::listTitle()
{
    QFETCH(QString, source);
    QFETCH(bool, withTree);
    QFETCH(bool, treeLate);
    QFETCH(QString, firstTitle);
    QFETCH(QString, title);
    QFETCH(int, categoryLists);

    // Settings, menus and favourites are stored before the page is shown, because the page builds
    // its column and side screens from them.
    AppSetting().UpdateSetting(settingsDocument(withTree));
    AppSetting().UpdateAppost(menuDocument());
    PrefSetting().WriteArrKey(QStringLiteral("fav_list"), QJsonArray { 3, 9 });
    // The held reply carries the same fixture but stays unanswered until releaseHeld, so the list
    // is open before the tree knows any category.
    if (treeLate) {
        m_net.route("GET", QStringLiteral("*//?cats"),
            { FakeReply::Mode::Held, 200, TestEnvironment::fixture(QStringLiteral("shell/data/menus/categories.json")),
                {} });
    }
    // The stored next_view makes the page open category 11's list while it loads; tap does nothing
    // for "push", as no branch matches it.
    if (source == QLatin1String("push")) {
        PrefSetting().WriteKey(QStringLiteral("next_view"), QStringLiteral("goCat"));
        PrefSetting().WriteKey(QStringLiteral("next_view_value"), QStringLiteral("11"));
    }

    showPage();
    QCOMPARE(bool(tree()), withTree);
    // Waits for the tree to hold its categories, so the tap finds names; this is skipped for late
    // rows, whose reply is still held.
    if (withTree && !treeLate)
        QTRY_VERIFY(!tree()->allCategories().isEmpty());
    tap(source);
    // A failed QVERIFY inside tap returns only from tap, so this check stops the row before the
    // top screen is used.
    if (QTest::currentTestFailed())
        return;

    auto *list = qobject_cast<VC_FilterPosts *>(m_nav->topViewController());
    QVERIFY(list);
    if (!firstTitle.isNull())
        QCOMPARE(list->title(), firstTitle);
    if (treeLate) {
        // Waits until the single category request is out, then releases it; releaseHeld reports
        // how many replies it let go, which must be one.
        QTRY_COMPARE(categoryRequests(), 1);
        QCOMPARE(m_net.releaseHeld(), 1);
    }
    // Waits for both the list and the bar to show the final title, since a late tree reply changes
    // them after the list opens.
    QTRY_COMPARE(list->title(), title);
    QTRY_COMPARE(m_nav->navigationBar()->shownTitle(), title);
    // Waiting until loading ends lets the list's post request finish before the total of category
    // requests is compared.
    QTRY_VERIFY(list->loading()->isHidden());
    QCOMPARE(categoryRequests(), categoryLists);
}

QTEST_MAIN(TestListTitles)
#include "tst_listtitles.moc"
