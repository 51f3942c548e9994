// The category tree on a side of the main page, answered by the fake network
// with the site's "?cats": drilling down, leaves opening their post
// list, "all", back, and replies that are broken, empty or failed, which
// must give an empty tree that opens nothing.

#include "accounts/UserSetting.h"
#include "app/MainStoryboard.h"
#include "core/AppSetting.h"
#include "core/GetData.h"
#include "core/LInkMaker.h"
#include "core/PrefSetting.h"
#include "core/Values.h"
#include "platform/lists/RowListView.h"
#include "platform/navigation/NavigationBar.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/Storyboard.h"
#include "platform/network/ImageLoader.h"
#include "platform/store/Bundle.h"
#include "platform/store/UserDefaults.h"
#include "platform/style/IconFont.h"
#include "platform/system/PlatformLog.h"
#include "platform/widgets/MessageBar.h"
#include "platform/widgets/RippleButton.h"
#include "posts/VC_FilterPosts.h"
#include "shell/CellCat.h"
#include "shell/HomeBlockFactory.h"
#include "shell/MenuScreens.h"
#include "shell/VC_MainPage.h"
#include "shell/VC_Menu.h"
#include "shell/VC_MenuCats.h"
#include "support/EventQueue.h"
#include "support/FakeNetworkAccessManager.h"
#include "support/HomePictures.h"
#include "support/LogRecorder.h"
#include "support/MainPageWindow.h"
#include "support/MessageBarRecorder.h"
#include "support/PictureProbe.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QtTest>

#include <functional>
#include <memory>

namespace
{

// The tree, counting the outcomes of its request.
class CountingTree : public VC_MenuCats
{
    Q_OBJECT
public:
    // Each override counts one outcome of the tree's fetch. brokenReplies expects replies plus
    // errors to reach exactly 1, so a fetch that ends both ways, or twice, fails there.
    int replies = 0;
    int errors = 0;

    // Counts first, then hands the reply to the base class, so the tree builds its rows (or stays
    // empty) just as an uncounted tree would.
    void onCompleteData(const FetchedReply &reply) override
    {
        ++replies;
        VC_MenuCats::onCompleteData(reply);
    }
    // Counts the failure, then lets the base class handle it. In brokenReplies that handling shows
    // one message bar for a dropped connection.
    void onError(int code) override
    {
        ++errors;
        VC_MenuCats::onError(code);
    }
};

// Reads a file under shell/data/menus/ through the environment's fixture lookup. For example,
// "settings-tree.json" reads shell/data/menus/settings-tree.json.
QByteArray readFixture(const QString &name)
{
    return TestEnvironment::fixture(QStringLiteral("shell/data/menus/") + name);
}

// Builds the titles of the rows the tree shows now, in row order, from its row count and each
// row's title. A tree with no rows gives an empty list, which the broken-reply cases rely on.
QStringList names(const VC_MenuCats *tree)
{
    QStringList out;
    for (int row = 0; row < tree->numberOfRowsInSection(); ++row)
        out << tree->titleForRow(row);
    return out;
}

// The top level of categories.json, in the order the tree shows it.
const QStringList TopLevel = { QStringLiteral("اخبار"), QStringLiteral("آموزش"), QStringLiteral("سرگرمی"),
    QStringLiteral("آشپزی"), QStringLiteral("سفر و گردشگری") };
// The children of the second top-level entry, whose id the drill-down test expects to be 4.
const QStringList Education = { QStringLiteral("برنامه‌نویسی"), QStringLiteral("طراحی") };
// The single child of the first Education entry. It is a leaf with id 6.
const QStringList Programming = { QStringLiteral("زبان‌های برنامه‌نویسی") };

} // namespace

class TestMenuCats : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void drillDownLeavesAndBack();
    void realClicksOnEveryLevel();
    void all();
    void listTitleNamesTheCategory_data();
    void listTitleNamesTheCategory();
    void look();
    void brokenReplies_data();
    void brokenReplies();
    void replyShapes_data();
    void replyShapes();
    void screenshots();

private:
    VC_MainPage *showPage();
    VC_MenuCats *tree() const;
    // The post lists pushed so far, by their category filter.
    QStringList pushedLists() const;
    // The category filters of the post-list requests sent, each once, sorted.
    QStringList requestedFilters() const;
    // The requests sent whose URL ends so.
    int requestsTo(const QString &end) const;

    // m_net is bound to the environment's fake network, so m_env must be declared before it;
    // members initialise in declaration order.
    TestEnvironment m_env { TestEnvironment::MessageBars | TestEnvironment::Log };
    FakeNetworkAccessManager &m_net = *m_env.network();
    // Owns the stack that showMainPage builds. m_page is a QPointer, so it reads null once cleanup
    // destroys the stack and the page with it.
    std::unique_ptr<NavigationController> m_nav;
    QPointer<VC_MainPage> m_page;
};

void TestMenuCats::initTestCase()
{
    m_env.setSiteRoot(QStringLiteral("http://site.test/"));
    MainStoryboard::registerAll();
}

void TestMenuCats::init()
{
    QVERIFY(m_env.reset());
    Bundle::setInfoValue(QStringLiteral("TEST_MODE"), false);
    MenuScreens::registerScreens(Storyboard::named(QStringLiteral("Main")));
    // Every home block maker returns an empty HomeBlock, so the main page adds no home content of
    // its own around the side views.
    HomeBlockFactory::setMakers({ [](auto *, auto &) { return HomeBlock(); },
        [](auto *, auto &) { return HomeBlock(); }, [](auto *, auto &) { return HomeBlock(); },
        [](auto *, CVHList::Kind, auto &, auto &) { return HomeBlock(); }, [](auto *, bool) { return HomeBlock(); } });
    // Right side: a menu; left side: the tree.
    AppSetting().UpdateSetting(QString::fromUtf8(readFixture(QStringLiteral("settings-tree.json"))));
    m_env.resetNetwork();
    // The category fetch is answered from categories.json, and every post-list POST gets an empty
    // "post" array. The lists then open without content but still send their filters.
    m_net.route("GET", QStringLiteral("*//?cats"),
        FakeNetworkAccessManager::file(QStringLiteral("shell/data/menus/categories.json")));
    m_net.route("POST", QStringLiteral("*/post/get"), FakeNetworkAccessManager::bytes(R"({"post":[]})"));
    // Recording starts after setup, so the log and message-bar recorders hold what the test itself
    // causes.
    m_env.startRecording();
}

void TestMenuCats::cleanup()
{
    m_env.stopRecording();
    // Destroying the stack first and then flushing deferred deletes removes the page and any
    // widgets it queued with deleteLater before the next test's init runs.
    m_nav.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    HomeBlockFactory::resetMakers();
    UserDefaults::resetStandard();
}

VC_MainPage *TestMenuCats::showPage()
{
    // A phone-sized window, 390 by 844.
    m_page = showMainPage(m_nav, QSize(390, 844));
    return m_page;
}

VC_MenuCats *TestMenuCats::tree() const
{
    // The tree is the page's left side view. qobject_cast gives null if that view is not a
    // VC_MenuCats or a subclass such as CountingTree.
    return qobject_cast<VC_MenuCats *>(m_page->sideViewController(SideMenuContainer::Side::Left));
}

QStringList TestMenuCats::pushedLists() const
{
    // Index 0 is the main page itself, so only screens pushed over it are listed. A non-list
    // screen shows as "other", a list with a category array as compact JSON such as "[6]", and a
    // list without one as "-".
    QStringList out;
    const QList<ViewController *> stack = m_nav->viewControllers();
    for (int i = 1; i < stack.size(); ++i) {
        auto *list = qobject_cast<VC_FilterPosts *>(stack.at(i));
        if (!list) {
            out << QStringLiteral("other");
            continue;
        }
        const QJsonValue cats = list->filter_cat_id();
        out << (cats.isArray() ? QString::fromUtf8(QJsonDocument(cats.toArray()).toJson(QJsonDocument::Compact))
                               : QStringLiteral("-"));
    }
    return out;
}

QStringList TestMenuCats::requestedFilters() const
{
    QStringList out;
    // Only requests whose path ends in /post/get count. Their form field "in" is parsed as JSON
    // and its "filter" object is compacted, giving for example {"cat_id":[6]}, or "{}" for every
    // post.
    for (const FakeNetworkAccessManager::Request &request : m_net.requests()) {
        if (!request.url.path().endsWith(QLatin1String("/post/get")))
            continue;
        const QJsonObject in
            = QJsonDocument::fromJson(FakeNetworkAccessManager::formValue(request.body, "in").toUtf8()).object();
        out << QString::fromUtf8(
            QJsonDocument(in.value(QStringLiteral("filter")).toObject()).toJson(QJsonDocument::Compact));
    }
    // A list may ask more than once, so duplicates are dropped. Sorting is by text, so
    // {"cat_id":[11]} comes before {"cat_id":[6]}, and {"cat_id":[8]} before "{}" because '"'
    // sorts below '}'.
    out.removeDuplicates();
    out.sort();
    return out;
}

int TestMenuCats::requestsTo(const QString &end) const
{
    int count = 0;
    for (const FakeNetworkAccessManager::Request &request : m_net.requests())
        count += request.url.toString().endsWith(end) ? 1 : 0;
    return count;
}

void TestMenuCats::drillDownLeavesAndBack()
{
    showPage();
    VC_MenuCats *cats = tree();
    QVERIFY(cats);
    QCOMPARE(cats->vcmp(), m_page.data());
    // The request goes out while the main page loads.
    QCOMPARE(requestsTo(QStringLiteral("//?cats")), 1);
    QVERIFY(LogRecorder::recorded().contains(QStringLiteral("Request-GET-URL = http://site.test//?cats")));
    QTRY_COMPARE(names(cats), TopLevel);

    // Button 2 opens the left side, as the next check confirms.
    m_page->doButtonsAction(2);
    QVERIFY(m_page->isSideVisible(SideMenuContainer::Side::Left));
    // Scrolls the row into view, checks that the cell shows the expected title, and clicks its
    // centre. A failed check here returns from the lambda only; the test goes on but is already
    // marked failed.
    auto tapRow = [cats](const QString &name) {
        const int row = names(cats).indexOf(name);
        QVERIFY2(row >= 0, qPrintable(name));
        cats->tableV()->scrollToRow(row);
        CellCat *cell = cats->cellForRow(row);
        QVERIFY(cell);
        QCOMPARE(cell->lbl_title()->text(), name);
        QTest::mouseClick(cell, Qt::LeftButton, Qt::NoModifier, cell->rect().center());
    };

    // Down two levels; the ids of the second are numeric texts.
    tapRow(QStringLiteral("آموزش"));
    QCOMPARE(names(cats), Education);
    // The level's parent is the id of the tapped top entry.
    QCOMPARE(cats->parentCategory(), 4);
    tapRow(QStringLiteral("برنامه‌نویسی"));
    QCOMPARE(names(cats), Programming);
    QVERIFY(pushedLists().isEmpty());

    // A leaf ("6"): its list opens and the tree stays on the leaf's level,
    // with the side view still open.
    tapRow(QStringLiteral("زبان‌های برنامه‌نویسی"));
    // Only the leaf pushed a list; the two taps above merely changed level.
    QCOMPARE(pushedLists(), QStringList { QStringLiteral("[6]") });
    QCOMPARE(names(cats), Programming);
    QCOMPARE(cats->parentCategory(), 5);
    QVERIFY(m_page->isSideVisible(SideMenuContainer::Side::Left));

    // Back up to the top, where back does nothing.
    QTest::mouseClick(cats->btn_back(), Qt::LeftButton);
    QCOMPARE(names(cats), Education);
    QTest::mouseClick(cats->btn_back(), Qt::LeftButton);
    QCOMPARE(names(cats), TopLevel);
    // A third back at the top changes nothing, and the parent stays 0.
    QTest::mouseClick(cats->btn_back(), Qt::LeftButton);
    QCOMPARE(names(cats), TopLevel);
    QCOMPARE(cats->parentCategory(), 0);

    // A leaf at the top level.
    tapRow(QStringLiteral("آشپزی"));
    QCOMPARE(pushedLists(), (QStringList { QStringLiteral("[6]"), QStringLiteral("[11]") }));
    QCOMPARE(names(cats), TopLevel);

    // The lists asked the site for those categories.
    QTRY_COMPARE(requestedFilters(),
        (QStringList { QStringLiteral(R"({"cat_id":[11]})"), QStringLiteral(R"({"cat_id":[6]})") }));
    // One fetch for the tree's whole life.
    QCOMPARE(requestsTo(QStringLiteral("//?cats")), 1);
}

// A real click on every row of every level, the rows whose level turns out
// shorter than their place included (the third category at the top has two
// sub-categories): the click never reaches a row that is gone, and the tree
// shows what the tap asked for.
void TestMenuCats::realClicksOnEveryLevel()
{
    showPage();
    VC_MenuCats *cats = tree();
    QTRY_COMPARE(names(cats), TopLevel);
    m_page->doButtonsAction(2);

    int levels = 0;
    int leaves = 0;
    // Recursive walk. At each row it clicks, then descends and comes back if no screen was pushed,
    // or pops the list if one was. After every row it checks that the tree is back on the same
    // parent and titles.
    std::function<void()> walk = [&]() {
        ++levels;
        const int parent = cats->parentCategory();
        const QStringList level = names(cats);
        for (int row = 0; row < level.size(); ++row) {
            // The id is read before the click, because the click may replace the shown rows.
            const int id = Values::intValue(cats->shownCategories().at(row).value(QStringLiteral("term_id")));
            cats->tableV()->scrollToRow(row);
            // A QPointer, since the click may rebuild the table and delete this cell.
            QPointer<CellCat> cell = cats->cellForRow(row);
            QVERIFY(cell);
            const qsizetype screens = m_nav->viewControllers().size();
            QTest::mouseClick(cell, Qt::LeftButton, Qt::NoModifier, cell->rect().center());
            // Flushes deferred deletes so cells dropped by the click are really gone before the
            // next row is looked up.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // An unchanged stack size means the tap changed level instead of opening a list.
            if (m_nav->viewControllers().size() == screens) {
                // A level of its own: walk it, then come back.
                QCOMPARE(cats->parentCategory(), id);
                walk();
                // A nested failure returns here too, so the walk stops instead of clicking on a
                // tree in an unknown state.
                if (QTest::currentTestFailed())
                    return;
                QTest::mouseClick(cats->btn_back(), Qt::LeftButton);
            } else {
                // A leaf: its list opened over the tree; back to the tree.
                ++leaves;
                QCOMPARE(pushedLists().last(), QStringLiteral("[%1]").arg(id));
                // Pops without animation so the tree is on top again at once.
                m_nav->popViewController(false);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
            QCOMPARE(cats->parentCategory(), parent);
            QCOMPARE(names(cats), level);
        }
    };
    walk();
    // levels counts every call of walk, the top included, so 5 means four categories with
    // children. leaves counts the 8 taps that opened a list.
    QCOMPARE(levels, 5);
    QCOMPARE(leaves, 8);
}

void TestMenuCats::all()
{
    showPage();
    VC_MenuCats *cats = tree();
    QTRY_COMPARE(names(cats), TopLevel);

    // At the top: every post.
    QTest::mouseClick(cats->btn_all(), Qt::LeftButton);
    // At the top, "all" pushes a list with no category array, shown as "-".
    QCOMPARE(pushedLists(), QStringList { QStringLiteral("-") });
    // On a level: that level's category.
    cats->didSelectRowAtIndexPath(names(cats).indexOf(QStringLiteral("سرگرمی")));
    QCOMPARE(names(cats), (QStringList { QStringLiteral("موسیقی"), QStringLiteral("فیلم و سریال") }));
    QTest::mouseClick(cats->btn_all(), Qt::LeftButton);
    // On a level, "all" opens the level's own category, 8, and the tree stays on that level.
    QCOMPARE(pushedLists(), (QStringList { QStringLiteral("-"), QStringLiteral("[8]") }));
    QCOMPARE(names(cats), (QStringList { QStringLiteral("موسیقی"), QStringLiteral("فیلم و سریال") }));
    // The every-post list sent "{}", which sorts after {"cat_id":[8]}.
    QTRY_COMPARE(requestedFilters(), (QStringList { QStringLiteral(R"({"cat_id":[8]})"), QStringLiteral("{}") }));
}

void TestMenuCats::listTitleNamesTheCategory_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("tapped"); // the title of what the reader tapped
    QTest::addColumn<QString>("title"); // the list's bar title
    // An empty tapped title means only the category id is given.
    QTest::newRow("top level") << 11 << QString() << QStringLiteral("آشپزی");
    QTest::newRow("deep level, id a text in the reply")
        << 6 << QString() << QStringLiteral("زبان‌های برنامه‌نویسی");
    // The tree's name for 8 wins over the tapped title.
    QTest::newRow("the tree's name over a menu item's") << 8 << QStringLiteral("منو") << QStringLiteral("سرگرمی");
    // 999 is not in the tree, so the tapped title is used.
    QTest::newRow("not in the tree: the menu item's")
        << 999 << QStringLiteral("تخفیف‌ها") << QStringLiteral("تخفیف‌ها");
    // Category 0 opens every post with an empty title.
    QTest::newRow("every post") << 0 << QString() << QString();
}

// A category's post list is titled with the category's name however it was
// opened (tree, banner, menu, push target).
void TestMenuCats::listTitleNamesTheCategory()
{
    QFETCH(int, category);
    QFETCH(QString, tapped);
    QFETCH(QString, title);
    showPage();
    QTRY_COMPARE(names(tree()), TopLevel);
    // The list is checked right after this call, so it must be pushed synchronously. The bar title
    // may follow later, hence the QTRY on it.
    m_page->goByCatPost(category, tapped);
    auto *list = qobject_cast<VC_FilterPosts *>(m_nav->topViewController());
    QVERIFY(list);
    QCOMPARE(list->title(), title);
    QTRY_COMPARE(m_nav->navigationBar()->shownTitle(), title);
}

void TestMenuCats::look()
{
    showPage();
    VC_MenuCats *cats = tree();
    QTRY_COMPARE(names(cats), TopLevel);
    QCOMPARE(cats->btn_all()->text(), QStringLiteral("تمام دسته بندی ها"));
    QCOMPARE(cats->btn_all()->backgroundColor(), QColor("#FFFFFF"));
    QCOMPARE(cats->btn_all()->titleColor(), QColor("#1565C0"));
    QCOMPARE(cats->btn_back()->text(), IconFont::glyph(QStringLiteral("fa-angle-right")));
    QCOMPARE(cats->btn_back()->font().family(), IconFont::family());
    // Every row shows the onward arrow, leaves included.
    m_page->doButtonsAction(2);
    // Back, a chevron pointing right, is drawn at the right edge of a bar
    // as high as the navigation bar.
    EventQueue::drain();
    QCOMPARE(cats->btn_back()->height(), NavigationBar::Height);
    const QImage picture = cats->grab().toImage();
    // Looks for pixels of the button's blue inside the back button's own rectangle; finding some
    // means the glyph was drawn.
    const QRect glyph = PictureProbe::inkBounds(picture.copy(cats->btn_back()->geometry()), QColor("#1565C0"));
    QVERIFY(!glyph.isEmpty());
    // The right edge lies within 2 pixels of the tree's width, and the button starts past three
    // quarters of it.
    QVERIFY(cats->btn_back()->geometry().right() >= cats->width() - 2);
    QVERIFY(cats->btn_back()->x() > cats->width() * 3 / 4);
    // Scrolls each row into view so that its cell exists before it is checked.
    for (int row = 0; row < cats->numberOfRowsInSection(); ++row) {
        cats->tableV()->scrollToRow(row);
        QVERIFY(cats->cellForRow(row));
        QCOMPARE(cats->cellForRow(row)->lbl_icon()->text(), IconFont::glyph(QStringLiteral("fa-angle-left")));
    }
}

void TestMenuCats::brokenReplies_data()
{
    QTest::addColumn<FakeReply::Answer>("answer");
    QTest::addColumn<bool>("failed");

    const QByteArray page = "<html><body><h1>Error</h1></body></html>";
    // Every row except the dropped connection reaches onCompleteData. Only the drop goes to
    // onError and shows a message bar.
    QTest::newRow("500 with an HTML page") << FakeNetworkAccessManager::bytes(page, 500) << false;
    QTest::newRow("404 with an HTML page") << FakeNetworkAccessManager::bytes(page, 404) << false;
    QTest::newRow("broken JSON") << FakeNetworkAccessManager::bytes(R"({"cats":[{"term_id":1,"par)") << false;
    QTest::newRow("empty body") << FakeNetworkAccessManager::bytes(QByteArray()) << false;
    QTest::newRow("binary body") << FakeNetworkAccessManager::bytes(QByteArray("\xFF\xFE", 2)) << false;
    QTest::newRow("dropped connection") << FakeReply::Answer { FakeReply::Mode::Drop, 200, {}, {} } << true;
}

void TestMenuCats::brokenReplies()
{
    QFETCH(FakeReply::Answer, answer);
    QFETCH(bool, failed);

    // Registering CountingTree under the tree's name makes the page build a counting tree on its
    // left side. This has to happen before showPage.
    Storyboard::named(QStringLiteral("Main"))->registerScreen<CountingTree>(QStringLiteral("VC_MenuCats"));
    m_net.route("GET", QStringLiteral("*//?cats"), answer);
    showPage();
    auto *cats = qobject_cast<CountingTree *>(tree());
    QVERIFY(cats);
    // Waits for the single outcome, whichever way it ended.
    QTRY_COMPARE(cats->replies + cats->errors, 1);
    QCOMPARE(cats->errors, failed ? 1 : 0);
    QCOMPARE(MessageBarRecorder::recorded().size(), failed ? 1 : 0);

    // An empty tree that opened nothing; back does nothing and "all" lists
    // every post.
    QCOMPARE(cats->numberOfRowsInSection(), 0);
    QVERIFY(pushedLists().isEmpty());
    // Back on an empty top level pushes nothing, while "all" still opens the every-post list,
    // shown as "-".
    cats->click_back();
    QVERIFY(pushedLists().isEmpty());
    cats->click_all();
    QCOMPARE(pushedLists(), QStringList { QStringLiteral("-") });
}

void TestMenuCats::replyShapes_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("top");
    // tap names a top-level row to select, after is the level shown then, and lists is what
    // pushedLists gives at the end.
    QTest::addColumn<QString>("tap"); // a row of the top level to tap, or ""
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QStringList>("lists");

    const QStringList none;
    QTest::newRow("no categories") << QByteArray(R"({"cats":[]})") << none << "" << none << none;
    QTest::newRow("no cats") << QByteArray("{}") << none << "" << none << none;
    QTest::newRow("cats not a list") << QByteArray(R"({"cats":{"term_id":1,"parent":0,"name":"A"}})") << none << ""
                                     << none << none;
    QTest::newRow("a list at the top") << QByteArray(R"([{"term_id":1,"parent":0,"name":"A"}])") << none << "" << none
                                       << none;
    QTest::newRow("nothing at the top") << QByteArray(R"({"cats":[{"term_id":5,"parent":9,"name":"X"}]})") << none << ""
                                        << none << none;
    // Entries that are not objects are skipped. C's parent is the text "1", which still matches
    // A's numeric id 1.
    QTest::newRow("entries that are not objects")
        << QByteArray(R"({"cats":[1,"B",null,[],{"term_id":1,"parent":0,"name":"A"},)"
                      R"({"term_id":3,"parent":"1","name":"C"}]})")
        << QStringList { QStringLiteral("A") } << QStringLiteral("A") << QStringList { QStringLiteral("C") } << none;
    // A's ids are texts and it sits at the top. B has no children, so tapping it opens list [2]
    // and the top level stays.
    QTest::newRow("ids as texts, a leaf")
        << QByteArray(R"({"cats":[{"term_id":"1","parent":"0","name":"A"},{"term_id":2,"parent":0,"name":"B"}]})")
        << QStringList { QStringLiteral("A"), QStringLiteral("B") } << QStringLiteral("B")
        << QStringList { QStringLiteral("A"), QStringLiteral("B") } << QStringList { QStringLiteral("[2]") };
    QTest::newRow("a name that is not a text")
        << QByteArray(R"({"cats":[{"term_id":1,"parent":0,"name":null}]})") << QStringList { QStringLiteral("") }
        << QStringLiteral("") << none << none;
    // Z has id 0, the top's own id, yet it shows as A's child and tapping A opens no list.
    QTest::newRow("a child pointing back to the top")
        << QByteArray(R"({"cats":[{"term_id":1,"parent":0,"name":"A"},{"term_id":0,"parent":1,"name":"Z"}]})")
        << QStringList { QStringLiteral("A") } << QStringLiteral("A") << QStringList { QStringLiteral("Z") } << none;
    // S has parent 0, and its own id is 0, so S is its own child. Tapping it shows S again instead
    // of opening a list.
    QTest::newRow("its own parent") << QByteArray(R"({"cats":[{"term_id":0,"parent":0,"name":"S"}]})")
                                    << QStringList { QStringLiteral("S") } << QStringLiteral("S")
                                    << QStringList { QStringLiteral("S") } << none;
}

void TestMenuCats::replyShapes()
{
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, top);
    QFETCH(QString, tap);
    QFETCH(QStringList, after);
    QFETCH(QStringList, lists);

    showPage();
    // A tree of its own, given the reply directly (its view never loads, so
    // it sends nothing).
    VC_MenuCats cats;
    // Tied to the shown page, so any list this tree opens lands on the page's stack, which
    // pushedLists reads.
    cats.setVcmp(m_page);
    // The reply goes straight to the handler, which sets the rows without a fetch.
    cats.onCompleteData(FetchedReply::fromData(reply));
    QCOMPARE(names(&cats), top);
    if (!tap.isEmpty()) {
        cats.didSelectRowAtIndexPath(names(&cats).indexOf(tap));
        QCOMPARE(names(&cats), after);
    }
    QCOMPARE(pushedLists(), lists);
}

// The home page with the tree on its left and the site's menu on its right, as PNG files in the folder named by
// SITE_READER_SHOTS_DIR (nothing is written without it).
void TestMenuCats::screenshots()
{
    const QString folder = qEnvironmentVariable("SITE_READER_SHOTS_DIR");
    if (folder.isEmpty())
        QSKIP("SITE_READER_SHOTS_DIR is not set");
    QVERIFY(QDir().mkpath(folder));
    // The menu document, and a picture for every picture asked for.
    m_net.route("GET", QStringLiteral("*//?appost"),
        FakeNetworkAccessManager::file(QStringLiteral("shell/data/menus/appost.json")));
    HomePictures::route(m_net);

    // The site's menu document, fetched and stored as at start-up.
    {
        // Fetches the menu document through GetData, and the delegate stores its text with
        // UpdateAppost. The block ends only once that store has happened.
        GetData fetch;
        QSignalSpy done(&fetch, &QObject::destroyed);
        struct Store : GetDataDelegate {
            bool stored = false;
            void onCompleteData(const FetchedReply &reply) override
            {
                AppSetting().UpdateAppost(reply.text);
                stored = true;
            }
            void onError(int) override { }
        } store;
        fetch.setGdata_delegate(&store);
        fetch.get(LInkMaker().getAppost());
        QTRY_VERIFY(store.stored);
    }
    // From here on, pictures are loaded through the fake network.
    ImageLoader::useNetwork();

    // Two passes, logged out and then logged in. Customer data is written before login is turned
    // on, so the right menu can show it.
    for (bool loggedIn : { false, true }) {
        if (loggedIn) {
            const QJsonObject customer { { QStringLiteral("first_name"), QStringLiteral("علی") },
                { QStringLiteral("last_name"), QStringLiteral("رضایی") },
                { QStringLiteral("email"), QStringLiteral("ali@example.com") } };
            PrefSetting().WriteDicKey(QStringLiteral("customer_data"), customer);
        }
        UserSetting().setLogin(loggedIn);
        showPage();
        VC_MenuCats *cats = tree();
        QTRY_COMPARE(names(cats), TopLevel);
        auto *menu = qobject_cast<VC_Menu *>(m_page->sideViewController(SideMenuContainer::Side::Right));
        QVERIFY(menu);
        // Every picture asked for has come.
        QVERIFY(m_net.settle());
        EventQueue::drain();

        m_page->doButtonsAction(2);
        EventQueue::drain();
        // The tree shots are taken only in the logged-out pass: first the top level, then the
        // level under the second top entry.
        if (!loggedIn) {
            QVERIFY(m_nav->grab().save(folder + QStringLiteral("/tree-top.png")));
            cats->didSelectRowAtIndexPath(names(cats).indexOf(QStringLiteral("آموزش")));
            EventQueue::drain();
            QVERIFY(m_nav->grab().save(folder + QStringLiteral("/tree-level.png")));
        }
        // Button 1 opens the right side, which holds the menu.
        m_page->doButtonsAction(1);
        EventQueue::drain();
        QVERIFY(m_nav->grab().save(
            folder + (loggedIn ? QStringLiteral("/menu-right-logged-in.png") : QStringLiteral("/menu-right.png"))));
        // Tears the page down so the next pass builds a fresh one with the new login state.
        m_nav.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QTEST_MAIN(TestMenuCats)
#include "tst_menucats.moc"
