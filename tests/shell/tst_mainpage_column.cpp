// The home page as it loads: the home column built from the stored settings
// document (block order, stacking, fallback), the theme of the bars, the two
// bar buttons with their side screens, and the title rule.

#include "support/LogRecorder.h"
#include "support/MainPageWindow.h"
#include "support/TestEnvironment.h"

#include "app/MainStoryboard.h"
#include "core/PrefSetting.h"
#include "platform/navigation/BarButtonItem.h"
#include "platform/navigation/NavigationBar.h"
#include "platform/navigation/NavigationBarAppearance.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/NavigationItem.h"
#include "platform/navigation/Storyboard.h"
#include "platform/store/Bundle.h"
#include "platform/style/IconFont.h"
#include "platform/system/PlatformLog.h"
#include "platform/widgets/StackScrollView.h"
#include "shell/HomeBlockFactory.h"
#include "shell/VC_MainPage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QtTest>

#include <cstdlib>
#include <memory>
#include <utility>

namespace
{

// At 360 by 640 the recording blocks measure: slider 180 high (width/2), banner 120 (width/3),
// four-banner 360, all posts 640, or 410 below a slider.
constexpr int ScreenWidth = 360;
constexpr int ScreenHeight = 640;

// What the factory was asked for, in order.
struct BlockRecord {
    QString kind; // "slider", "banner1", "banner4", "list", "allposts"
    // int of the CVHList::Kind passed for post lists; 0 for every other kind.
    int listKind = 0;
    // What the maker received: the slider's items, a banner's element, or a list's value, with the
    // list's title in second.
    QJsonValue first {};
    QJsonValue second {};
    // Only meaningful for the all-posts block, whose height depends on it.
    bool hasSlider = false;
    // Set by the block's setup callback, so a record left false means the page never ran that
    // callback.
    bool setUp = false;
    // Whether the view's parent, at the moment setup ran, was the column's content view.
    bool inColumnAtSetup = false;
    // A guarded pointer, so a view deleted by the page reads as null instead of dangling.
    QPointer<QWidget> view {};
};

// Cleared in init; setup callbacks reach their record by index, so records are only ever appended
// during a row.
QList<BlockRecord> g_blocks;

// A block that sizes itself as the real one does, from the screen the page
// is shown on.
HomeBlock makeBlock(VC_MainPage *page, BlockRecord record, int height)
{
    // Made without a parent; the test then reads its parent to see where the page put it.
    auto *view = new QWidget;
    view->setObjectName(record.kind);
    view->resize(page->screenSize().width(), height);
    record.view = view;
    // The index is taken before the append, so it is the new record's position. The callback
    // captures this index rather than a reference, because later appends may move the list's
    // elements.
    const qsizetype index = g_blocks.size();
    g_blocks.append(record);
    return { view, [index, page]() {
                BlockRecord &r = g_blocks[index];
                r.setUp = true;
                // False when the view is gone, when the page has no column, or when the view sits
                // anywhere other than the column's content view.
                r.inColumnAtSetup = r.view && page->linearLayoutView()
                    && r.view->parentWidget() == page->linearLayoutView()->contentView();
            } };
}

void useRecordingBlocks()
{
    HomeBlockFactory::Makers m;
    // Each maker records its arguments and sizes its block. Lists are 253 high when Strip and 1025
    // otherwise; all posts measure 640 - 180 - 50 = 410 under a slider and 640 without one.
    m.slider = [](VC_MainPage *page, const QJsonArray &items) {
        return makeBlock(page, { QStringLiteral("slider"), 0, items, {} }, page->screenSize().width() / 2);
    };
    m.oneBanner = [](VC_MainPage *page, const QJsonObject &element) {
        return makeBlock(page, { QStringLiteral("banner1"), 0, element, {} }, page->screenSize().width() / 3);
    };
    m.fourBanner = [](VC_MainPage *page, const QJsonObject &element) {
        return makeBlock(page, { QStringLiteral("banner4"), 0, element, {} }, page->screenSize().width());
    };
    // In blocksGetTheirContent, element type 5 arrives as kind 2 and type 6 as kind 1; in column,
    // type 5 is the 253-high strip.
    m.postList = [](VC_MainPage *page, CVHList::Kind kind, const QJsonValue &value, const QJsonValue &title) {
        return makeBlock(
            page, { QStringLiteral("list"), int(kind), value, title }, kind == CVHList::Kind::Strip ? 253 : 1025);
    };
    m.allPosts = [](VC_MainPage *page, bool hasSlider) {
        const QSize screen = page->screenSize();
        BlockRecord r { QStringLiteral("allposts") };
        r.hasSlider = hasSlider;
        return makeBlock(page, r, hasSlider ? screen.height() - screen.width() / 2 - 50 : screen.height());
    };
    // Stays in force until cleanup restores the real makers.
    HomeBlockFactory::setMakers(m);
}

// A side screen that notes the inputs it had when its view loaded.
class SideScreen : public ViewController
{
    Q_OBJECT
    Q_PROPERTY(QObject *myMP MEMBER myMP)
    Q_PROPERTY(int menu_number MEMBER menu_number)
    Q_PROPERTY(bool isRight MEMBER isRight)
    Q_PROPERTY(VC_MainPage *vcmp MEMBER vcmp)
public:
    // Exposed as properties with these names so the page can set them on the screen; describeSide
    // checks which ones were set before the view loaded.
    QObject *myMP = nullptr;
    int menu_number = -1;
    bool isRight = false;
    VC_MainPage *vcmp = nullptr;
    // A snapshot taken when the view loads, so a value set only afterwards does not appear in it.
    QVariantMap atLoad;

protected:
    void viewDidLoad() override
    {
        // vcmp is stored as a QObject pointer so describeSide can read it the same way it reads
        // myMP.
        atLoad = { { QStringLiteral("myMP"), QVariant::fromValue(myMP) },
            { QStringLiteral("menu_number"), menu_number }, { QStringLiteral("isRight"), isRight },
            { QStringLiteral("vcmp"), QVariant::fromValue(static_cast<QObject *>(vcmp)) } };
    }
};

// Incremented by the factory registered for the search screen and reset in init, so it counts the
// search screens made during one row.
int g_searchScreens = 0;

QJsonObject setting(const QString &name, const QJsonValue &value)
{
    return { { QStringLiteral("name"), name }, { QStringLiteral("value"), value } };
}

// CLR_ACTBG sets the bar's tint and the icon colour, CLR_ACTTX the text colour, CLR_MBG the page's
// window colour, and TXT_ACTT the title shown in test mode.
QJsonArray baseAppSet()
{
    return { setting(QStringLiteral("CLR_ACTBG"), QStringLiteral("#1565C0")),
        setting(QStringLiteral("CLR_ACTTX"), QStringLiteral("#FFFFFF")),
        setting(QStringLiteral("CLR_MBG"), QStringLiteral("#EEEEEE")),
        setting(QStringLiteral("TXT_ACTT"), QStringLiteral("سایت نمونه")) };
}

// An undefined slider or mainpage leaves its key out of the document entirely, whereas a JSON null
// is stored as null; rows rely on both cases.
QString document(const QJsonArray &appSet, const QJsonValue &slider, const QJsonValue &mainpage)
{
    QJsonObject doc { { QStringLiteral("app_set"), appSet } };
    if (!slider.isUndefined())
        doc.insert(QStringLiteral("tarnel_slider"), slider);
    if (!mainpage.isUndefined())
        doc.insert(QStringLiteral("tarnel_mainpage"), mainpage);
    return QString::fromUtf8(QJsonDocument(doc).toJson(QJsonDocument::Compact));
}

QJsonValue json(const char *text)
{
    // Wrapping the text in a list lets bare values such as null or 5 be parsed, as well as lists
    // and objects.
    const QByteArray wrapped = QByteArray("[") + text + "]";
    return QJsonDocument::fromJson(wrapped).array().at(0);
}

QJsonArray threeSlides()
{
    // The slides carry a text value "7", a number 12, and a third with neither action nor value.
    return json(R"([{"pic":"a","action":1,"value":"7"},{"pic":"b","action":2,"value":12},{"pic":"c"}])").toArray();
}

} // namespace

class TestMainPageColumn : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void column_data();
    void column();
    void blocksGetTheirContent();

    void barButtons_data();
    void barButtons();
    void tapsCloseTheOtherSideFirst();
    void iconsAndTheme();
    void missingIconsDrawNothing_data();
    void missingIconsDrawNothing();
    void title_data();
    void title();

private:
    VC_MainPage *showPage(int width = ScreenWidth, int height = ScreenHeight);
    // Written before showPage, because the page reads the stored document when it is shown.
    void store(const QString &doc) { PrefSetting().WriteKey(QStringLiteral("setting_data"), doc); }
    QList<QRect> frames() const;

    // Log makes the environment record log lines, so LogRecorder can see the empty-page message.
    TestEnvironment m_env { TestEnvironment::Log };
    std::unique_ptr<NavigationController> m_nav;
    QPointer<VC_MainPage> m_page;
};

void TestMainPageColumn::initTestCase()
{
    // The real screens are registered first, then the two side-menu screens are replaced by
    // SideScreen and the search screen by a counting factory. Registration happens once, so the
    // counter is reset per row in init.
    MainStoryboard::registerAll();
    Storyboard *main = Storyboard::named(QStringLiteral("Main"));
    main->registerScreen<SideScreen>(QStringLiteral("VC_Menu"));
    main->registerScreen<SideScreen>(QStringLiteral("VC_MenuCats"));
    main->registerScreen(QStringLiteral("VC_Search"), []() -> ViewController * {
        ++g_searchScreens;
        return new ViewController;
    });
}

void TestMainPageColumn::init()
{
    QVERIFY(m_env.reset());
    // iconsAndTheme checks the shared bar appearance, so the value from an earlier row must not
    // carry over.
    NavigationBarAppearance::shared().reset();
    g_blocks.clear();
    g_searchScreens = 0;
    useRecordingBlocks();
    m_env.startRecording();
}

void TestMainPageColumn::cleanup()
{
    m_env.stopRecording();
    m_nav.reset();
    HomeBlockFactory::resetMakers();
    m_env.clear();
}

// The page at the bottom of a navigation controller on a screen of the size.
VC_MainPage *TestMainPageColumn::showPage(int width, int height)
{
    m_page = showMainPage(m_nav, QSize(width, height));
    return m_page;
}

QList<QRect> TestMainPageColumn::frames() const
{
    // Geometry of each column item's view, in column order.
    QList<QRect> out;
    StackScrollView *column = m_page->linearLayoutView();
    for (int i = 0; i < column->itemCount(); ++i)
        out << column->itemAt(i)->view()->geometry();
    return out;
}

void TestMainPageColumn::column_data()
{
    QTest::addColumn<QJsonValue>("slider");
    QTest::addColumn<QJsonValue>("mainpage");
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<QList<QRect>>("frames");
    QTest::addColumn<int>("contentHeight");
    QTest::addColumn<bool>("emptyLogged");

    // Undefined means the key is left out of the document altogether.
    const QJsonValue nothing(QJsonValue::Undefined);
    const int w = ScreenWidth;

    // Element blocks get 5 of space above and below, and the slider gets none: slider 0-180,
    // banner at 185 to 305, strip at 315 to 568, content 568 + 5 = 573. The element with type "2"
    // makes no block.
    QTest::newRow("slider, banner, skipped type, strip")
        << QJsonValue(threeSlides())
        << json(R"([{"type":1,"pic":"p","action":3,"value":"http://x/y"},{"type":"2"},)"
                R"({"type":5,"title":"T","value":"{\"filter\":{\"cat_id\":12}}"}])")
        << QStringList { QStringLiteral("slider"), QStringLiteral("banner1"), QStringLiteral("list") }
        << QList<QRect> { { 0, 0, w, 180 }, { 0, 185, w, 120 }, { 0, 315, w, 253 } } << 573 << false;
    // With an empty element list the fallback all-posts block sits right under the slider, 410
    // high, ending at 590; the empty-page line is logged.
    QTest::newRow("slider and no elements: all posts below the slider")
        << QJsonValue(threeSlides()) << json("[]")
        << QStringList { QStringLiteral("slider"), QStringLiteral("allposts") }
        << QList<QRect> { { 0, 0, w, 180 }, { 0, 180, w, 410 } } << 590 << true;
    QTest::newRow("no document part at all: all posts at full height")
        << nothing << nothing << QStringList { QStringLiteral("allposts") } << QList<QRect> { { 0, 0, w, 640 } } << 640
        << true;
    QTest::newRow("null slider, elements null")
        << json("null") << json("null") << QStringList { QStringLiteral("allposts") }
        << QList<QRect> { { 0, 0, w, 640 } } << 640 << true;
    QTest::newRow("elements not a list") << json("[]") << json(R"({"type":1})")
                                         << QStringList { QStringLiteral("allposts") }
                                         << QList<QRect> { { 0, 0, w, 640 } } << 640 << true;
    // Elements whose types are unknown, null or absent produce an empty column. The fallback and
    // its log line follow only from a missing, null, empty or non-list element list.
    QTest::newRow("only unknown types: an empty column, no fallback")
        << json("null") << json(R"([{"type":2},{"type":null},{"type":9},{}])") << QStringList {} << QList<QRect> {} << 0
        << false;
    // Non-object elements are skipped, and the text "6 " is read as type 6. Four-banner at 5, 360
    // high to 365; list at 375 to 1400; content 1405.
    QTest::newRow("elements that are not objects are skipped")
        << nothing << json(R"([5,"x",null,[1],{"type":4,"value":"{}"},{"type":"6 "}])")
        << QStringList { QStringLiteral("banner4"), QStringLiteral("list") }
        << QList<QRect> { { 0, 5, w, w }, { 0, 375, w, 1025 } } << 1405 << false;
    // With no usable object, the slider is not made, so all posts take the full 640.
    QTest::newRow("a slider of non-objects counts as no slider")
        << json(R"([1,"x",null])") << json("[]") << QStringList { QStringLiteral("allposts") }
        << QList<QRect> { { 0, 0, w, 640 } } << 640 << true;
    // The text "1" counts as type 1: banners at 5 and 135 (125 + 10), content 255 + 5 = 260.
    QTest::newRow("two banners in a row stand 10 apart")
        << nothing << json(R"([{"type":1},{"type":"1"}])")
        << QStringList { QStringLiteral("banner1"), QStringLiteral("banner1") }
        << QList<QRect> { { 0, 5, w, 120 }, { 0, 135, w, 120 } } << 260 << false;
}

void TestMainPageColumn::column()
{
    QFETCH(QJsonValue, slider);
    QFETCH(QJsonValue, mainpage);
    QFETCH(QStringList, kinds);
    QFETCH(QList<QRect>, frames);
    QFETCH(int, contentHeight);
    QFETCH(bool, emptyLogged);

    store(document(baseAppSet(), slider, mainpage));
    VC_MainPage *page = showPage();

    QStringList made;
    for (const BlockRecord &r : std::as_const(g_blocks))
        made << r.kind;
    QCOMPARE(made, kinds);
    // this-> is needed because the fetched list named frames hides the member function.
    QCOMPARE(this->frames(), frames);
    QCOMPARE(page->linearLayoutView()->contentHeight(), contentHeight);
    // The fallback's log line must match this text exactly; rows without the fallback must not log
    // it.
    QCOMPARE(LogRecorder::recorded().contains(QStringLiteral("Main Page Empty !!!!")), emptyLogged);
    // The column fills the page's content area.
    QCOMPARE(page->linearLayoutView()->width(), ScreenWidth);
}

// Each block gets its content at the moment its kind asks for it, with the
// element's own values.
void TestMainPageColumn::blocksGetTheirContent()
{
    // The non-object 7 sits between two slides, so the slider block is still made.
    const QJsonValue slides = json(R"([{"pic":"a"},7,{"pic":"b"}])");
    const QJsonValue elements = json(R"([{"type":1,"pic":"p"},{"type":4,"value":"{\"banner4\":[]}"},)"
                                     R"({"type":5,"title":"T","value":"{}"},{"type":6,"title":3,"value":null}])");
    store(document(baseAppSet(), slides, elements));
    showPage();

    // Five blocks: the slider, a banner, a four-banner, and two lists for types 5 and 6.
    QCOMPARE(g_blocks.size(), 5);
    // The slider is given every item: a broken one keeps its place there.
    QCOMPARE(g_blocks[0].first, slides);
    QCOMPARE(g_blocks[1].first, elements.toArray().at(0));
    QCOMPARE(g_blocks[2].first, elements.toArray().at(1));
    // A list's value and title reach the maker unchanged: the text "{}" with title "T", and for
    // type 6 a null value with the number 3 as its title.
    QCOMPARE(g_blocks[3].listKind, 2);
    QCOMPARE(g_blocks[3].first, QJsonValue(QStringLiteral("{}")));
    QCOMPARE(g_blocks[3].second, QJsonValue(QStringLiteral("T")));
    QCOMPARE(g_blocks[4].listKind, 1);
    QCOMPARE(g_blocks[4].first, QJsonValue(QJsonValue::Null));
    QCOMPARE(g_blocks[4].second, QJsonValue(3));
    for (const BlockRecord &r : std::as_const(g_blocks)) {
        QVERIFY2(r.setUp, qPrintable(r.kind));
        // The four-banner block is given its data before it joins the column.
        QCOMPARE(r.inColumnAtSetup, r.kind != QStringLiteral("banner4"));
    }

    // Building again empties the column first.
    m_page->prepareMainPageElements();
    // After rebuilding, the column again holds five items, while the records reach ten: five new
    // blocks were made and the earlier five no longer count.
    QCOMPARE(m_page->linearLayoutView()->itemCount(), 5);
    QCOMPARE(g_blocks.size(), 10);
}

void TestMainPageColumn::barButtons_data()
{
    QTest::addColumn<QJsonValue>("right");
    QTest::addColumn<QJsonValue>("left");
    QTest::addColumn<QString>("rightScreen"); // "menu N", "cats" or ""
    QTest::addColumn<QString>("leftScreen");
    QTest::addColumn<bool>("rightOpens");
    QTest::addColumn<bool>("leftOpens");
    QTest::addColumn<int>("searches"); // after tapping right, right, left

    const QJsonValue missing(QJsonValue::Undefined);
    // Kinds 1 and 2 are menus numbered by the kind, 3 is the category tree, and 4 opens a search
    // screen on each tap. 5 and 6 open nothing. Numbers may be text, even " 1" with a space;
    // anything else opens nothing. The search counts follow from two right taps and one left tap:
    // 2, 3 or 1.
    QTest::newRow("menu 1 right (text), category tree left")
        << QJsonValue(QStringLiteral("1")) << QJsonValue(3) << QStringLiteral("menu 1") << "cats" << true << true << 0;
    QTest::newRow("menu 2 on both sides") << QJsonValue(2) << QJsonValue(QStringLiteral("2"))
                                          << QStringLiteral("menu 2") << "menu 2" << true << true << 0;
    QTest::newRow("menu 1 on both sides") << QJsonValue(1) << QJsonValue(QStringLiteral(" 1"))
                                          << QStringLiteral("menu 1") << "menu 1" << true << true << 0;
    QTest::newRow("search right, hidden icon left")
        << QJsonValue(QStringLiteral("4")) << QJsonValue(6) << QStringLiteral("") << "" << false << false << 2;
    QTest::newRow("search on both") << QJsonValue(4) << QJsonValue(QStringLiteral("4")) << QStringLiteral("") << ""
                                    << false << false << 3;
    QTest::newRow("hidden icon right (text), category tree left (text)")
        << QJsonValue(QStringLiteral("6")) << QJsonValue(QStringLiteral("3")) << QStringLiteral("")
        << QStringLiteral("cats") << false << true << 0;
    QTest::newRow("menu 2 right (text), search left")
        << QJsonValue(QStringLiteral("2")) << QJsonValue(4) << QStringLiteral("menu 2") << "" << true << false << 1;
    QTest::newRow("category tree right, kind 5 left") << QJsonValue(3) << QJsonValue(5) << "cats"
                                                      << "" << true << false << 0;
    QTest::newRow("no settings") << missing << missing << ""
                                 << "" << false << false << 0;
    QTest::newRow("not numbers") << QJsonValue(QStringLiteral("x")) << QJsonValue(QJsonArray { 1 })
                                 << QStringLiteral("") << "" << false << false << 0;
}

void TestMainPageColumn::barButtons()
{
    QFETCH(QJsonValue, right);
    QFETCH(QJsonValue, left);
    QFETCH(QString, rightScreen);
    QFETCH(QString, leftScreen);
    QFETCH(bool, rightOpens);
    QFETCH(bool, leftOpens);
    QFETCH(int, searches);

    QJsonArray appSet = baseAppSet();
    // Only settings given by the row are added, so undefined rows run with neither kind set.
    if (!right.isUndefined())
        appSet.append(setting(QStringLiteral("NUM_MNRTYPE"), right));
    if (!left.isUndefined())
        appSet.append(setting(QStringLiteral("NUM_MNLTYPE"), left));
    store(document(appSet, QJsonValue::Undefined, QJsonValue::Undefined));
    VC_MainPage *page = showPage();

    // Empty when a side has no SideScreen. The tree must have been given the page as vcmp; a menu
    // must have had the page as myMP, the matching isRight, and then its number. Each failure
    // returns its own text, so the comparison shows which input was wrong.
    const auto describeSide = [page](SideMenuContainer::Side side) -> QString {
        auto *screen = qobject_cast<SideScreen *>(page->sideViewController(side));
        if (!screen)
            return QString();
        // Inputs are set before the screen's view loads, which happens at once.
        if (screen->storyboardIdentifier() == QStringLiteral("VC_MenuCats")) {
            if (screen->atLoad.value(QStringLiteral("vcmp")).value<QObject *>() != page)
                return QStringLiteral("cats without page");
            return QStringLiteral("cats");
        }
        if (screen->atLoad.value(QStringLiteral("myMP")).value<QObject *>() != page)
            return QStringLiteral("menu without page");
        if (screen->atLoad.value(QStringLiteral("isRight")).toBool() != (side == SideMenuContainer::Side::Right))
            return QStringLiteral("menu on the wrong side");
        return QString(QStringLiteral("menu %1")).arg(screen->atLoad.value(QStringLiteral("menu_number")).toInt());
    };
    QCOMPARE(describeSide(SideMenuContainer::Side::Right), rightScreen);
    QCOMPARE(describeSide(SideMenuContainer::Side::Left), leftScreen);
    for (auto side : { SideMenuContainer::Side::Right, SideMenuContainer::Side::Left }) {
        // Every side screen that exists is expected with a red cover colour and to slide above the
        // page.
        if (page->sideViewController(side)) {
            QCOMPARE(page->rootViewCoverColor(side), QColor(Qt::red));
            QCOMPARE(page->presentationStyle(side), SideMenuContainer::PresentationStyle::SlideAbove);
        }
    }

    // The second tap closes whatever the first opened; with search kinds, each tap makes another
    // search screen instead.
    page->btnRight()->trigger();
    QCOMPARE(page->isSideVisible(SideMenuContainer::Side::Right), rightOpens);
    page->btnRight()->trigger();
    QVERIFY(!page->isSideVisible(SideMenuContainer::Side::Right));
    page->btnLeft()->trigger();
    QCOMPARE(page->isSideVisible(SideMenuContainer::Side::Left), leftOpens);
    if (leftOpens) {
        // The side screen fills the area the container gives it.
        ViewController *screen = page->sideViewController(SideMenuContainer::Side::Left);
        QCOMPARE(screen->geometry(), QRect(QPoint(0, 0), page->sideView(SideMenuContainer::Side::Left)->size()));
    }
    // Both sides are closed before the search count is compared.
    page->closeMenues();
    QCOMPARE(g_searchScreens, searches);
    // Any other number does nothing.
    page->doButtonsAction(0);
    // 3 is the category-tree kind in the settings, yet through doButtonsAction it opens no side
    // either.
    page->doButtonsAction(3);
    QCOMPARE(page->isSideVisible(SideMenuContainer::Side::Right), false);
    QCOMPARE(page->isSideVisible(SideMenuContainer::Side::Left), false);
}

void TestMainPageColumn::tapsCloseTheOtherSideFirst()
{
    QJsonArray appSet = baseAppSet();
    appSet.append(setting(QStringLiteral("NUM_MNRTYPE"), 1));
    appSet.append(setting(QStringLiteral("NUM_MNLTYPE"), QStringLiteral("3")));
    store(document(appSet, QJsonValue::Undefined, QJsonValue::Undefined));
    VC_MainPage *page = showPage();
    using Side = SideMenuContainer::Side;

    // Records visibility changes in emission order, so the lists compared below also check that a
    // close comes before an open.
    QList<QPair<Side, bool>> changes;
    connect(page, &SideMenuContainer::sideVisibilityChanged, this, [&changes](Side side, bool visible) {
        changes.append({ side, visible });
    });

    page->clickLeftB();
    QCOMPARE(changes, (QList<QPair<Side, bool>> { { Side::Left, true } }));
    changes.clear();
    page->clickRightB();
    // With the left side open, tapping right first closes the left, then opens the right.
    QCOMPARE(changes, (QList<QPair<Side, bool>> { { Side::Left, false }, { Side::Right, true } }));
    changes.clear();
    page->clickRightB();
    QCOMPARE(changes, (QList<QPair<Side, bool>> { { Side::Right, false } }));
    changes.clear();
    page->clickRightB();
    page->clickLeftB();
    // After the right side is opened, a left tap closes the right before opening the left.
    QCOMPARE(
        changes, (QList<QPair<Side, bool>> { { Side::Right, true }, { Side::Right, false }, { Side::Left, true } }));
}

void TestMainPageColumn::iconsAndTheme()
{
    QJsonArray appSet = baseAppSet();
    appSet.append(setting(QStringLiteral("NUM_MNRTYPE"), 6));
    appSet.append(setting(QStringLiteral("TXT_MNRIC"), QStringLiteral("fa-bars__menu")));
    appSet.append(setting(QStringLiteral("NUM_MNLTYPE"), 1));
    appSet.append(setting(QStringLiteral("TXT_MNLIC"), 5)); // not a text: read as a missing setting
    store(document(appSet, QJsonValue::Undefined, QJsonValue::Undefined));
    VC_MainPage *page = showPage();

    // Kind 6: the icon is set, drawn in the bar's own colour.
    QCOMPARE(page->btnRight()->title(), IconFont::glyph(QStringLiteral("fa-bars")));
    const TextAttributes rightNormal = page->btnRight()->titleTextAttributes();
    QCOMPARE(rightNormal.color, QColor("#1565C0"));
    QCOMPARE(rightNormal.font->family(), IconFont::family());
    // Normal state uses 24 points, selected 23.
    QCOMPARE(rightNormal.font->pointSizeF(), 24.0);
    QCOMPARE(page->btnRight()->titleTextAttributes(BarButtonItem::State::Selected).font->pointSizeF(), 23.0);
    // Kind 6 only shows the icon; tapping it opens no side.
    page->clickRightB();
    QVERIFY(!page->isSideVisible(SideMenuContainer::Side::Right));
    QVERIFY(!page->isSideVisible(SideMenuContainer::Side::Left));

    // A number as the icon setting counts as missing, so the left button has no title; its colour
    // still comes from CLR_ACTTX.
    QCOMPARE(page->btnLeft()->title(), QString()); // no icon: nothing drawn
    QCOMPARE(page->btnLeft()->titleTextAttributes().color, QColor("#FFFFFF"));

    // The bar of the navigation controller and the look of every bar.
    NavigationBar *bar = m_nav->navigationBar();
    // Bar tint from CLR_ACTBG, tint from CLR_ACTTX, and the bar is opaque.
    QCOMPARE(bar->barTintColor(), QColor("#1565C0"));
    QCOMPARE(bar->tintColor(), QColor("#FFFFFF"));
    QVERIFY(!bar->isTranslucent());
    // Title and button text of all bars: CLR_ACTTX at 17 points, with a transparent shadow offset
    // by (0, -1).
    const TextAttributes title = NavigationBarAppearance::shared().titleTextAttributes();
    QCOMPARE(title.color, QColor("#FFFFFF"));
    QCOMPARE(title.shadowColor, QColor(Qt::transparent));
    QCOMPARE(title.shadowOffset, QPointF(0, -1));
    QCOMPARE(title.font->pointSizeF(), 17.0);
    const TextAttributes buttons = NavigationBarAppearance::shared().barButtonTextAttributes();
    QCOMPARE(buttons.color, QColor("#FFFFFF"));
    QCOMPARE(buttons.font->pointSizeF(), 17.0);
    // The page's background comes from CLR_MBG.
    QCOMPARE(page->palette().color(QPalette::Window), QColor("#EEEEEE"));
    // The bar shows the page's buttons at their physical sides.
    QCOMPARE(bar->item(), page->navigationItem());
    // The bar's right button shows the glyph of the page's right item, so the items keep their
    // sides.
    QCOMPARE(bar->rightButton()->text(), IconFont::glyph(QStringLiteral("fa-bars")));
}

// Pixels of the bar within a button's area that are not the bar's own
// colour: what the button draws.
static int inkOf(NavigationBar *bar, QToolButton *button)
{
    // A hidden or zero-width button counts as no ink, without rendering the bar.
    if (!button->isVisibleTo(bar) || button->width() <= 0)
        return 0;
    // The whole bar is rendered once, and only the pixels inside the button's rectangle are tested
    // against the bar's window colour.
    const QImage image = bar->grab().toImage();
    const QColor background = bar->palette().color(QPalette::Window);
    const QRect area(button->mapTo(bar, QPoint(0, 0)), button->size());
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Summed channel difference; a pixel counts as ink only above 60, so anti-aliased
            // near-background pixels are ignored. Example: (30,110,200) against (21,101,192) gives
            // 9 + 9 + 8 = 26, not counted.
            const int distance = std::abs(c.red() - background.red()) + std::abs(c.green() - background.green())
                + std::abs(c.blue() - background.blue());
            ink += distance > 60 ? 1 : 0;
        }
    }
    return ink;
}

void TestMainPageColumn::missingIconsDrawNothing_data()
{
    QTest::addColumn<bool>("hasSettings"); // false: the first start without a connection
    QTest::addColumn<QJsonValue>("icon"); // both "TXT_MNRIC" and "TXT_MNLIC"; undefined: no such setting
    QTest::addColumn<bool>("drawn");
    const QJsonValue none(QJsonValue::Undefined);
    // No document is stored, so the page starts from defaults.
    QTest::newRow("first start: no settings document") << false << none << false;
    QTest::newRow("no icon settings") << true << none << false;
    QTest::newRow("empty") << true << QJsonValue(QString()) << false;
    // An empty name before "__", the text "NULL", or a number all draw nothing; any non-empty name
    // draws one glyph, even a name the font lacks.
    QTest::newRow("only the tail") << true << QJsonValue(QStringLiteral("__menu")) << false;
    QTest::newRow("the text NULL") << true << QJsonValue(QStringLiteral("NULL")) << false;
    QTest::newRow("not a text") << true << QJsonValue(5) << false;
    QTest::newRow("an icon") << true << QJsonValue(QStringLiteral("fa-bars__menu")) << true;
    QTest::newRow("an unknown icon: the first glyph") << true << QJsonValue(QStringLiteral("fa-no-such__x")) << true;
}

// A bar button without an icon shows nothing: no glyph in its title and no
// ink on the bar where it stands.
void TestMainPageColumn::missingIconsDrawNothing()
{
    QFETCH(bool, hasSettings);
    QFETCH(QJsonValue, icon);
    QFETCH(bool, drawn);
    // Both sides get the same icon value, on menu kind 1 to the right and tree kind 3 to the left.
    if (hasSettings) {
        QJsonArray appSet = baseAppSet();
        appSet.append(setting(QStringLiteral("NUM_MNRTYPE"), 1));
        appSet.append(setting(QStringLiteral("NUM_MNLTYPE"), 3));
        if (!icon.isUndefined()) {
            appSet.append(setting(QStringLiteral("TXT_MNRIC"), icon));
            appSet.append(setting(QStringLiteral("TXT_MNLIC"), icon));
        }
        store(document(appSet, QJsonValue::Undefined, QJsonValue::Undefined));
    }
    VC_MainPage *page = showPage();
    NavigationBar *bar = m_nav->navigationBar();
    // Waits for the window to be exposed before the bar is rendered for measuring.
    QVERIFY(QTest::qWaitForWindowExposed(m_nav.get()));

    for (const auto &[side, button] : { std::pair { "right", bar->rightButton() }, { "left", bar->leftButton() } }) {
        const int ink = inkOf(bar, button);
        const QByteArray what = QByteArray(side) + " button: " + QByteArray::number(ink) + " pixels of ink";
        // A drawn icon must leave more than 20 ink pixels; a missing one must leave none. The
        // message names the side and the count.
        QVERIFY2(drawn ? ink > 20 : ink == 0, what.constData());
    }
    for (BarButtonItem *item : { page->btnRight(), page->btnLeft() }) {
        // The title is empty exactly when nothing is drawn, and a drawn title is a single glyph
        // character.
        QCOMPARE(item->title().isEmpty(), !drawn);
        if (drawn)
            QCOMPARE(item->title().size(), 1);
    }
}

void TestMainPageColumn::title_data()
{
    QTest::addColumn<bool>("testMode");
    QTest::addColumn<QString>("title");
    // Without TEST_MODE the title is the bundle name; with it, the site's TXT_ACTT.
    QTest::newRow("normal build: the application's name") << false << "Reader Name";
    QTest::newRow("demo build: the site's title") << true << "سایت نمونه";
}

void TestMainPageColumn::title()
{
    QFETCH(bool, testMode);
    QFETCH(QString, title);
    // Both bundle values are set before the page is shown, since the title is chosen when the page
    // loads.
    Bundle::setInfoValue(QStringLiteral("TEST_MODE"), testMode);
    Bundle::setInfoValue(QStringLiteral("CFBundleName"), QStringLiteral("Reader Name"));
    store(document(baseAppSet(), QJsonValue::Undefined, QJsonValue::Undefined));
    VC_MainPage *page = showPage();
    QCOMPARE(page->title(), title);
    // The bar's title label must show the same text as the page.
    QCOMPARE(m_nav->navigationBar()->titleLabel()->text(), title);
}

QTEST_MAIN(TestMainPageColumn)
#include "tst_mainpage_column.moc"
