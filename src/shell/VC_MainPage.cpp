/*
 * Hosts the home screen inside a side-menu container. It builds a scrolling column of home blocks
 * from the setting document, styles the two bar buttons and prepares the side screens they open,
 * and carries out the navigation operations that blocks, menus and push targets call. viewDidLoad
 * runs a fixed order: geometry, theme, column, side screens, then the pending push target and the
 * login check; viewDidAppear checks the subscription. Category lists opened before their name is
 * known wait in m_unnamedLists until the category tree or a CategoryNames reply names them. Static
 * overrides replace the user-info update and the login and subscription settings for all pages.
 */
#include "shell/VC_MainPage.h"

#include <algorithm>
#include <utility>

#include "accounts/FileShopSetting.h"
#include "accounts/UserSetting.h"
#include "core/AppSetting.h"
#include "core/Helper.h"
#include "core/LInkMaker.h"
#include "core/ParseData.h"
#include "core/PrefSetting.h"
#include "core/SettingDocument.h"
#include "core/Values.h"
#include "home/CVHList.h"
#include "platform/navigation/BarButtonItem.h"
#include "platform/navigation/NavigationBar.h"
#include "platform/navigation/NavigationBarAppearance.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/NavigationItem.h"
#include "platform/navigation/Storyboard.h"
#include "platform/network/WebAddress.h"
#include "platform/store/Bundle.h"
#include "platform/style/IconFont.h"
#include "platform/system/ApplicationLifecycle.h"
#include "platform/system/NotificationCenter.h"
#include "platform/system/PlatformLog.h"
#include "platform/system/StartupTrace.h"
#include "platform/system/SystemUrlHandler.h"
#include "platform/web/WebView.h"
#include "platform/widgets/StackItem.h"
#include "platform/widgets/StackScrollView.h"
#include "shell/CategoryNames.h"
#include "shell/HomeBlockFactory.h"
#include "shell/VC_MenuCats.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLayout>
#include <QUrl>
#include <QVBoxLayout>

namespace
{

// Shared by every page: once set, it runs in checkVIPReq instead of
// FileShopSetting::updateUserInfo.
VC_MainPage::UserInfoUpdater &userInfoUpdater()
{
    static VC_MainPage::UserInfoUpdater updater;
    return updater;
}

// An empty optional means the AppSetting value decides.
std::optional<bool> &loginRequiredOverride()
{
    static std::optional<bool> value;
    return value;
}

std::optional<bool> &vipRequiredOverride()
{
    static std::optional<bool> value;
    return value;
}

// The link a value stands for: a text as it is, a number as its text form;
// nothing usable (missing, null, "N/A", "", not an http or https URL) gives
// an empty text.
QString webLinkOf(const QJsonValue &value)
{
    QString text;
    if (value.isString())
        text = value.toString();
    else if (value.isDouble())
        text = Values::describe(value);
    if (text.isEmpty() || text == QLatin1String("N/A") || !WebAddress::isWebUrl(text))
        return QString();
    return text;
}

// A URL made of a text escaped as a whole, handed to the system.
void openSystemUrl(const QString &text)
{
    // The text goes through LInkMaker::escapeUrl and is then read as already-encoded bytes, so
    // QUrl does not encode it a second time.
    const QUrl url = QUrl::fromEncoded(LInkMaker::escapeUrl(text).toUtf8());
    SystemUrlHandler::openUrl(url);
}

// The icon identifier of a bar-button setting: the text before its first
// "__" (the whole text when there is none); a value that is not a text
// reads as a missing setting.
QString iconIdentifier(const QJsonValue &setting)
{
    // A non-text setting becomes the text NULL, which has no "__" and so is used whole.
    const QString text = setting.isString() ? setting.toString() : QStringLiteral("NULL");
    // For example, "fa-bars__x" gives "fa-bars", and a text that starts with "__" gives an empty
    // identifier.
    const qsizetype cut = text.indexOf(QLatin1String("__"));
    return cut < 0 ? text : text.left(cut);
}

// The kind of a bar button by its setting's integer value; any value that
// names no kind reads as None.
VC_MainPage::BarButtonKind barButtonKindOf(const QJsonValue &setting)
{
    using Kind = VC_MainPage::BarButtonKind;
    // Only the five listed codes pass through as kinds; any other integer becomes None, and a None
    // button does nothing when tapped and prepares no side screen.
    switch (const int code = Values::intValue(setting)) {
    case int(Kind::MenuOne):
    case int(Kind::MenuTwo):
    case int(Kind::CategoryTree):
    case int(Kind::Search):
    case int(Kind::Hidden):
        return static_cast<Kind>(code);
    default:
        return Kind::None;
    }
}

StackItem *wrap(QWidget *view, StackItem::Padding padding)
{
    // Each block keeps its own size and is centred in the column, with the given padding around
    // it.
    return new StackItem(view, padding, StackItem::HorizontalAlignment::Center, StackItem::FillMode::KeepSize);
}

constexpr StackItem::Padding NoPadding { 0, 0, 0, 0 };
constexpr StackItem::Padding ElementPadding { 5, 10, 5, 10 };

} // namespace

VC_MainPage::VC_MainPage(QWidget *parent)
    : SideMenuContainer(parent)
{
    // The scene: the area of the home column and the two bar buttons.
    auto *rootLayout = new QVBoxLayout(rootView());
    rootLayout->setContentsMargins(0, 0, 0, 0);
    rootLayout->setSpacing(0);
    m_viewContainer = new QWidget(rootView());
    m_viewContainer->setObjectName(QStringLiteral("view_container"));
    rootLayout->addWidget(m_viewContainer);

    // Both buttons start without a title; setAppreance styles them once the settings are read, and
    // their taps reach doButtonsAction as 1 (right) or 2 (left).
    m_btnRight = new BarButtonItem(
        QString(), [this]() { clickRightB(); }, this);
    m_btnRight->setObjectName(QStringLiteral("btn_right"));
    m_btnLeft = new BarButtonItem(
        QString(), [this]() { clickLeftB(); }, this);
    m_btnLeft->setObjectName(QStringLiteral("btn_left"));
    navigationItem()->setRightBarButtonItem(m_btnRight);
    navigationItem()->setLeftBarButtonItem(m_btnLeft);
}

VC_MainPage::~VC_MainPage()
{
    // Removes the DidBecomeActive observer that viewDidLoad added, since its lambda captures this.
    NotificationCenter::defaultCenter().removeObservers(this);
}

// ---- Load -------------------------------------------------------------------

void VC_MainPage::viewDidLoad()
{
    SideMenuContainer::viewDidLoad();
    // Geometry is settled first, so the column and the blocks made next get the page's real size.
    settleGeometry();
    setAppreance();
    prepareMainPageElements();
    // The side screens depend on btn_r_type and btn_l_type, which setAppreance sets, so they must
    // be prepared after it.
    prepareRightMenu();
    prepareLeftMenu();
    // Outside test mode the bundle name replaces the title setAppreance took from TXT_ACTT.
    if (!Bundle::isTestMode())
        navigationItem()->setTitle(Bundle::infoValue(QStringLiteral("CFBundleName")).toString());
    NotificationCenter::defaultCenter().addObserver(
        ApplicationLifecycle::DidBecomeActive, this, [this](const Notification &) { applicationIsActive(); });
    // A stored push target opens at load and again each time the application becomes active;
    // checkLoginReq runs after it and may replace the whole navigation stack with the login
    // screen.
    checkNextView();
    checkLoginReq();
}

void VC_MainPage::viewDidAppear(bool animated)
{
    SideMenuContainer::viewDidAppear(animated);
    // The subscription check runs on every appearance, not only the first.
    checkVIPReq();
}

void VC_MainPage::applicationIsActive()
{
    checkNextView();
}

// The page loads before it first shows, when the layouts above it may not
// have placed it yet: place it now, so that the column and the blocks are
// made at the size the page will show at.
void VC_MainPage::settleGeometry()
{
    // Ancestors are collected outermost first, because an inner layout can place the page only
    // after the layouts around it have sized its parent.
    QList<QWidget *> chain;
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        chain.prepend(w);
    for (QWidget *w : std::as_const(chain)) {
        if (QLayout *l = w->layout())
            l->activate();
    }
    // rootView is sized to the page and its layout activated, so m_viewContainer has its final
    // rect when the column is made in it.
    rootView()->setGeometry(rect());
    rootView()->layout()->activate();
}

StackScrollView *VC_MainPage::linearLayoutView() const
{
    return m_linearLayoutView.data();
}

QSize VC_MainPage::screenSize() const
{
    const QWidget *w = window();
    return w ? w->size() : size();
}

// ---- Theme and bar buttons --------------------------------------------------

void VC_MainPage::setAppreance()
{
    const StartupTrace::Step step("theme");
    const AppSetting apps;

    QPalette pal = palette();
    pal.setColor(QPalette::Window, apps.getColor(QStringLiteral("CLR_MBG")));
    setPalette(pal);

    const QJsonValue title = apps.getValue(QStringLiteral("TXT_ACTT"));
    // A title setting that is not a text is shown in Values::describe's text form rather than
    // dropped.
    navigationItem()->setTitle(title.isString() ? title.toString() : Values::describe(title));

    const QColor barText = apps.getColor(QStringLiteral("CLR_ACTTX"));
    const QColor barColor = apps.getColor(QStringLiteral("CLR_ACTBG"));
    // Bar colours are applied only when the page is already in a navigation controller; the shared
    // title and button attributes below apply either way.
    if (NavigationController *nav = navigationController()) {
        NavigationBar *bar = nav->navigationBar();
        bar->setTintColor(barText);
        bar->setBarTintColor(barColor);
        bar->setTranslucent(false);
    }

    TextAttributes titleAttributes;
    titleAttributes.color = barText;
    titleAttributes.shadowColor = QColor(Qt::transparent);
    titleAttributes.shadowOffset = QPointF(0, -1);
    titleAttributes.font = apps.getFont(17);
    NavigationBarAppearance::shared().setTitleTextAttributes(titleAttributes);

    TextAttributes buttonAttributes;
    buttonAttributes.font = apps.getFont(17);
    buttonAttributes.color = barText;
    NavigationBarAppearance::shared().setBarButtonTextAttributes(buttonAttributes);

    // The kinds are stored here, before styling, because prepareRightMenu, prepareLeftMenu and
    // doButtonsAction read them later.
    btn_r_type = barButtonKindOf(apps.getValue(QStringLiteral("NUM_MNRTYPE")));
    styleBarButton(m_btnRight, btn_r_type, QStringLiteral("TXT_MNRIC"));
    btn_l_type = barButtonKindOf(apps.getValue(QStringLiteral("NUM_MNLTYPE")));
    styleBarButton(m_btnLeft, btn_l_type, QStringLiteral("TXT_MNLIC"));
}

void VC_MainPage::styleBarButton(BarButtonItem *button, BarButtonKind kind, const QString &iconSetting)
{
    const AppSetting apps;
    // Every kind is styled with its glyph in the bar text colour, None included; only Hidden
    // changes the colour afterwards.
    Helper::setBarButtonStyle(
        button, iconIdentifier(apps.getValue(iconSetting)), 24, apps.getColor(QStringLiteral("CLR_ACTTX")));
    if (kind == BarButtonKind::Hidden) {
        // The glyph takes the bar's own colour and so does not show.
        TextAttributes hidden;
        hidden.font = IconFont::font(24);
        hidden.color = apps.getColor(QStringLiteral("CLR_ACTBG"));
        button->setTitleTextAttributes(hidden, BarButtonItem::State::Normal);
    }
}

void VC_MainPage::clickRightB()
{
    doButtonsAction(1);
}

void VC_MainPage::clickLeftB()
{
    doButtonsAction(2);
}

void VC_MainPage::doButtonsAction(int which)
{
    // Only 1 (right) and 2 (left) mean anything; any other number does nothing.
    if (which != 1 && which != 2)
        return;
    const BarButtonKind kind = which == 1 ? btn_r_type : btn_l_type;
    const Side side = which == 1 ? Side::Right : Side::Left;
    const Side other = which == 1 ? Side::Left : Side::Right;
    switch (kind) {
    case BarButtonKind::MenuOne:
    case BarButtonKind::MenuTwo:
    case BarButtonKind::CategoryTree:
        // An open opposite side is closed first, so at most one side is left open; tapping the
        // same button again toggles its own side closed.
        if (isSideVisible(other))
            toggleSide(other);
        toggleSide(side);
        break;
    case BarButtonKind::Search:
        goBySearch();
        break;
    default:
        break;
    }
}

// ---- Side screens -----------------------------------------------------------

void VC_MainPage::prepareRightMenu()
{
    prepareSide(Side::Right, btn_r_type);
}

void VC_MainPage::prepareLeftMenu()
{
    prepareSide(Side::Left, btn_l_type);
}

void VC_MainPage::prepareSide(Side side, BarButtonKind kind)
{
    const StartupTrace::Step step("menus");
    // The page's own storyboard is preferred; the board named Main is used when the page has none.
    Storyboard *board = storyboard() ? storyboard() : Storyboard::named(QStringLiteral("Main"));
    ViewController *screen = nullptr;
    switch (kind) {
    case BarButtonKind::MenuOne:
    case BarButtonKind::MenuTwo:
        screen = board->instantiateViewController(QStringLiteral("VC_Menu"));
        if (screen) {
            // The menu screen gets this page as myMP, its number and which side it sits on.
            screen->setProperty("myMP", QVariant::fromValue(this));
            screen->setProperty("menu_number", int(kind)); // the kind's code is the menu's number
            screen->setProperty("isRight", side == Side::Right);
        }
        break;
    case BarButtonKind::CategoryTree:
        screen = board->instantiateViewController(QStringLiteral("VC_MenuCats"));
        if (screen)
            screen->setProperty("vcmp", QVariant::fromValue(this));
        // Lists opened before the tree's reply learn their category's name
        // from it.
        if (auto *tree = qobject_cast<VC_MenuCats *>(screen))
            connect(tree, &VC_MenuCats::categoriesChanged, this, &VC_MainPage::nameWaitingLists);
        break;
    default:
        return; // that side keeps what it had
    }
    // When the screen cannot be made, the side keeps the screen it had.
    if (!screen)
        return;
    setPresentationStyle(side, PresentationStyle::SlideAbove);
    setRootViewCoverColor(side, QColor(Qt::red));
    setSideViewController(side, screen);
}

void VC_MainPage::rightViewWillLayoutSubviewsWithSize(const QSize &size)
{
    SideMenuContainer::rightViewWillLayoutSubviewsWithSize(size);
    // The side screen fills the whole size the container lays out for that side, from its origin.
    if (ViewController *screen = sideViewController(Side::Right))
        screen->setGeometry(QRect(QPoint(0, 0), size));
}

void VC_MainPage::leftViewWillLayoutSubviewsWithSize(const QSize &size)
{
    SideMenuContainer::leftViewWillLayoutSubviewsWithSize(size);
    if (ViewController *screen = sideViewController(Side::Left))
        screen->setGeometry(QRect(QPoint(0, 0), size));
}

// ---- Home column ------------------------------------------------------------

void VC_MainPage::prepareMainPageElements()
{
    const StartupTrace::Step columnStep("column");
    // The column and its layout are made only once; a repeated call empties the column and
    // rebuilds the blocks in it.
    if (!m_linearLayoutView) {
        m_linearLayoutView = new StackScrollView(m_viewContainer);
        m_linearLayoutView->setObjectName(QStringLiteral("linearLayoutView"));
        // The geometry is also set directly, so the column has a size before the layout next runs.
        m_linearLayoutView->setGeometry(m_viewContainer->rect());
        // The column keeps filling its area when the window is resized.
        auto *layout = new QVBoxLayout(m_viewContainer);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_linearLayoutView);
    } else {
        m_linearLayoutView->removeAllItems();
    }
    // The column is placed once, when every block has joined it (and before
    // this returns), not again after each block.
    const StackScrollView::UpdateBatch batch(m_linearLayoutView);

    const AppSetting apps;
    const SettingDocument settings = apps.settingDocument();

    // Slider: shown when at least one of its items is an object; the slider
    // then gets every item, and a broken one keeps its place with the
    // placeholder.
    bool hasSlider = false;
    const QJsonArray sliderItems = settings.slider().toArray();
    const bool anySlide
        = std::any_of(sliderItems.begin(), sliderItems.end(), [](const QJsonValue &item) { return item.isObject(); });
    if (anySlide) {
        const StartupTrace::Step blockStep("blocks");
        const HomeBlock slider = HomeBlockFactory::slider(this, sliderItems);
        // An invalid slider is skipped and hasSlider stays false, so the all-posts fallback is
        // told that no slider stands above it.
        if (slider.isValid()) {
            m_linearLayoutView->addItem(wrap(slider.view, NoPadding));
            // The slider gets its items only after it has joined the column.
            if (slider.setup)
                slider.setup();
            hasSlider = true;
        }
    }

    // A non-empty list of elements ends the column, even when every element
    // is skipped (elements that are not objects among them).
    const QJsonValue elements = settings.mainPageElements();
    if (elements.isArray() && !elements.toArray().isEmpty()) {
        for (const HomeElement &e : settings.homeElements()) {
            const StartupTrace::Step blockStep("blocks");
            const QJsonObject element = e.object();
            HomeBlock block;
            // setupFirst marks the four-banner block, which the factory makes without a parent and
            // which must get its content before it joins the column; every other block gets its
            // content after.
            bool setupFirst = false;
            switch (e.kind()) {
            case HomeElement::Kind::OneBanner:
                block = HomeBlockFactory::oneBanner(this, element);
                break;
            case HomeElement::Kind::FourBanners:
                block = HomeBlockFactory::fourBanner(this, element);
                setupFirst = true;
                break;
            case HomeElement::Kind::PostStrip:
                block = HomeBlockFactory::postList(
                    this, CVHList::Kind::Strip, e.value(), element.value(QStringLiteral("title")));
                break;
            case HomeElement::Kind::PostGrid:
                block = HomeBlockFactory::postList(
                    this, CVHList::Kind::Grid, e.value(), element.value(QStringLiteral("title")));
                break;
            default:
                break;
            }
            // A kind the switch does not handle leaves the block default-made, with no view, and
            // it is skipped like one the factory could not make.
            if (!block.isValid())
                continue;
            if (setupFirst && block.setup)
                block.setup();
            m_linearLayoutView->addItem(wrap(block.view, ElementPadding));
            if (!setupFirst && block.setup)
                block.setup();
        }
        // Because of this return, the all-posts fallback below is reached only when the element
        // list is missing, not an array, or empty.
        return;
    }

    PlatformLog::write(lcScreens(), QStringLiteral("Main Page Empty !!!!"));
    const StartupTrace::Step blockStep("blocks");
    const HomeBlock all = HomeBlockFactory::allPosts(this, hasSlider);
    // When the factory cannot make the all-posts block, the column is left as it is, holding at
    // most the slider.
    if (!all.isValid())
        return;
    m_linearLayoutView->addItem(wrap(all.view, NoPadding));
    if (all.setup)
        all.setup();
}

// ---- Navigation operations --------------------------------------------------

void VC_MainPage::goByPostDic(const PostDictionary &dic)
{
    PlatformLog::write(lcNavigation(), QStringLiteral("goByPost"));
    // Both selections are set on each call, so prepareForSegue hands the post screen either a
    // dictionary with id -1 or an undefined dictionary with the id, never a stale mix of the two.
    dic_selected_post = QJsonValue(dic);
    int_selected_post_id = -1;
    performSegue(QStringLiteral("goShowPost"), this);
}

void VC_MainPage::goByPostID(int postId)
{
    PlatformLog::write(lcNavigation(), QStringLiteral("goByPostID"));
    dic_selected_post = QJsonValue(QJsonValue::Undefined);
    int_selected_post_id = postId;
    performSegue(QStringLiteral("goShowPost"), this);
}

void VC_MainPage::goByCatPost(int catId, const QString &title)
{
    PlatformLog::write(lcNavigation(), QStringLiteral("goByCat = %1").arg(catId));
    const QJsonValue nothing(QJsonValue::Undefined);
    // Id 0 means no category filter: the list gets an undefined category value instead of [0].
    const QJsonValue cats = catId == 0 ? nothing : QJsonValue(QJsonArray { catId });
    const QString name = categoryName(catId);
    const QString tapped = title.simplified();
    ViewController *list = AppSetting().goFilterPost(
        QString(), nothing, cats, nothing, QString(), navigationController(), name.isEmpty() ? tapped : name);
    // Only a list opened for a real category whose name is not yet known is remembered for
    // renaming.
    if (!list || catId == 0 || !name.isEmpty())
        return;

    // The name is not known yet: the list shows what was tapped until it is.
    // Lists closed while they waited (no reply may ever come) go.
    m_unnamedLists.removeIf([](const UnnamedList &entry) { return !entry.screen; });
    m_unnamedLists.append({ list, catId });
    if (categoryTree())
        return; // the tree's reply names it
    if (tapped.isEmpty()) {
        // Nothing to show at all: ask the site for its categories' names.
        if (!m_categoryNames) {
            m_categoryNames = new CategoryNames(this);
            connect(m_categoryNames, &CategoryNames::answered, this, &VC_MainPage::nameWaitingLists);
        }
        // ask() sends nothing while a request is out or after an answer; an entry added after the
        // answer stays waiting until a later answered or categoriesChanged signal.
        m_categoryNames->ask();
    }
}

QString VC_MainPage::categoryName(int catId) const
{
    if (catId == 0)
        return QString();
    // The tree's list is tried first; the CategoryNames answer is used only when there is no tree
    // or the tree has no name for the id.
    if (const VC_MenuCats *tree = categoryTree()) {
        const QString name = CategoryNames::nameIn(tree->allCategories(), catId);
        if (!name.isEmpty())
            return name;
    }
    return m_categoryNames ? m_categoryNames->name(catId) : QString();
}

VC_MenuCats *VC_MainPage::categoryTree() const
{
    // The right side is checked before the left, so if both held a tree the right one would be
    // used.
    for (const Side side : { Side::Right, Side::Left }) {
        if (auto *tree = qobject_cast<VC_MenuCats *>(sideViewController(side)))
            return tree;
    }
    return nullptr;
}

void VC_MainPage::nameWaitingLists()
{
    // Every list waiting is settled: named when the name is now known, left
    // with its title otherwise (no later reply is coming for it).
    const QList<UnnamedList> waiting = std::exchange(m_unnamedLists, {});
    for (const UnnamedList &entry : waiting) {
        // Lists already closed are dropped without being touched.
        if (!entry.screen)
            continue;
        const QString name = categoryName(entry.catId);
        if (!name.isEmpty())
            entry.screen->setTitle(name);
    }
}

void VC_MainPage::goByLink(const QString &url)
{
    PlatformLog::write(lcNavigation(), QStringLiteral("goByLink = %1").arg(url));
    // Only web links load in the in-app web page; anything else would leave
    // a page that never loads.
    if (!WebAddress::isWebUrl(url))
        return;
    AppSetting().goWebView(url, 1, navigationController());
}

void VC_MainPage::goByCall(const QString &phone)
{
    openSystemUrl(QStringLiteral("telprompt:%1").arg(phone));
}

void VC_MainPage::goBySMS(const QString &phone)
{
    // The fixed body text follows the number in the same URL and is escaped with it by
    // openSystemUrl.
    openSystemUrl(QStringLiteral("sms:%1&body=ارسال از اپلیکیشن").arg(phone));
}

void VC_MainPage::goBySearch()
{
    performSegue(QStringLiteral("goSearch"), this);
}

void VC_MainPage::goFavedPost(const QString &title)
{
    const QJsonArray favourites = PrefSetting().ReadArrKey(QStringLiteral("fav_list"));
    // With no stored favourites nothing opens; otherwise the stored array is passed as the
    // filter's second argument.
    if (favourites.isEmpty())
        return;
    const QJsonValue nothing(QJsonValue::Undefined);
    AppSetting().goFilterPost(
        QString(), QJsonValue(favourites), nothing, nothing, QString(), navigationController(), title.simplified());
}

void VC_MainPage::goDownloadManger()
{
    AppSetting().goDownloadManager(QVariant(), navigationController());
}

void VC_MainPage::goPlayerHistory(const QString &title)
{
    // The title is kept until prepareForSegue hands it to the history screen.
    playerHistoryTitle = title;
    performSegue(QStringLiteral("goPlayerHistory"), this);
}

void VC_MainPage::goManageShop(const QString &title)
{
    NavigationController *nav = navigationController();
    // Without a navigation controller there is nowhere to push, so the screen is not even made.
    if (!nav)
        return;
    ViewController *screen
        = Storyboard::named(QStringLiteral("Main"))->instantiateViewController(QStringLiteral("VCManageShop"));
    if (!screen)
        return;
    screen->setTitle(title);
    nav->pushViewController(screen, true);
}

void VC_MainPage::goUsersList(const QString &title)
{
    NavigationController *nav = navigationController();
    if (!nav)
        return;
    ViewController *screen
        = Storyboard::named(QStringLiteral("Main"))->instantiateViewController(QStringLiteral("VCUserList"));
    if (!screen)
        return;
    screen->setTitle(title);
    nav->pushViewController(screen, true);
}

void VC_MainPage::closeMenues()
{
    // Each side is checked before toggling, so a closed side is never opened here.
    if (isSideVisible(Side::Right))
        toggleSide(Side::Right);
    if (isSideVisible(Side::Left))
        toggleSide(Side::Left);
}

void VC_MainPage::doContentAction(ContentAction action, const QJsonValue &value, const QString &title)
{
    switch (action) {
    case ContentAction::Post:
        goByPostID(Values::intValue(value));
        break;
    case ContentAction::Category:
        goByCatPost(Values::intValue(value), title);
        break;
    case ContentAction::Link:
        // A link that is not a text is ignored here, unlike push targets, where webLinkOf also
        // accepts a number's text form.
        if (value.isString() && WebAddress::isWebUrl(value.toString()))
            goByLink(value.toString());
        break;
    }
}

void VC_MainPage::prepareForSegue(const QString &identifier, ViewController *destination, QObject *sender)
{
    // The base handling runs first; the page then fills in only the two segues it performs itself.
    SideMenuContainer::prepareForSegue(identifier, destination, sender);
    if (!destination)
        return;
    if (identifier == QLatin1String("goShowPost")) {
        // The undefined dictionary set by goByPostID travels too; the pair tells the post screen
        // which of the two to use.
        destination->setProperty("dic_post", QVariant::fromValue(dic_selected_post));
        destination->setProperty("post_id", int_selected_post_id);
    } else if (identifier == QLatin1String("goPlayerHistory")) {
        destination->setTitle(playerHistoryTitle);
    }
}

// ---- Push target, login and subscription ------------------------------------

void VC_MainPage::checkNextView()
{
    const PrefSetting prefs;
    const QJsonValue view = prefs.ReadKey(QStringLiteral("next_view"));
    // Only a text that is empty or N/A means no target; a missing or non-text key goes on, is
    // cleared, and opens nothing because target is then empty.
    if (view.isString() && (view.toString().isEmpty() || view.toString() == QLatin1String("N/A")))
        return;
    const QJsonValue value = prefs.ReadKey(QStringLiteral("next_view_value"));
    // Consumed before it opens anything, so a target opens once whatever
    // the opening does.
    prefs.WriteKeys({ { QStringLiteral("next_view"), QString() }, { QStringLiteral("next_view_value"), QString() } });

    const QString target = view.isString() ? view.toString() : QString();
    if (target == QLatin1String("goPost")) {
        // For example, next_view "goPost" with next_view_value 12 opens post 12 by the same path
        // as a tapped post.
        goByPostID(Values::intValue(value));
    } else if (target == QLatin1String("goURL")) {
        // A link target goes straight to the web screen after webLinkOf's checks, not through
        // goByLink.
        const QString link = webLinkOf(value);
        if (!link.isEmpty())
            AppSetting().goWebView(link, 1, navigationController());
    } else if (target == QLatin1String("goCat")) {
        goByCatPost(Values::intValue(value));
    }
}

bool VC_MainPage::loginRequired() const
{
    // The override, when set, decides; otherwise AppSetting's value does.
    return loginRequiredOverride().value_or(AppSetting().loginRequired());
}

bool VC_MainPage::vipRequired() const
{
    return vipRequiredOverride().value_or(AppSetting().vipRequired());
}

void VC_MainPage::replaceStackWith(ViewController *screen)
{
    NavigationController *nav = navigationController();
    if (!nav)
        return;
    // The new screen holds this page, which comes back as the only screen
    // once that screen is done.
    retain(screen);
    // The swap is not animated, and the new screen becomes the whole stack, so this page is no
    // longer in it.
    nav->setViewControllers({ screen }, false);
}

void VC_MainPage::checkLoginReq()
{
    // Nothing happens when no login is required or a login already exists; refreshRightMenu runs
    // this check again.
    if (!loginRequired() || UserSetting().hasLogin())
        return;
    if (!navigationController())
        return;
    ViewController *login
        = Storyboard::named(QStringLiteral("Main"))->instantiateViewController(QStringLiteral("VCLogin"));
    if (!login)
        return;
    // myVC gives the login screen this page, which replaceStackWith has kept alive through retain.
    login->setProperty("myVC", QVariant::fromValue(this));
    replaceStackWith(login);
    // The toast is shown after the stack has been replaced.
    AppSetting().showToast(QStringLiteral("لطفا وارد حساب کاربری خود شوید"), false);
}

void VC_MainPage::checkVIPReq()
{
    if (!vipRequired())
        return;
    // A set updater runs instead of the real request, and calling afterVIPStateUpdate is left to
    // it.
    if (const UserInfoUpdater &updater = userInfoUpdater()) {
        updater(this);
        return;
    }
    QPointer<VC_MainPage> self(this);
    FileShopSetting::updateUserInfo(this, [self] { self->afterVIPStateUpdate(); });
}

void VC_MainPage::afterVIPStateUpdate()
{
    // One whole day left or more keeps the page; 0 or a negative count shows the toast and, with a
    // navigation controller, replaces the stack with the order screen in vip mode.
    if (FileShopSetting().vipDayRemain() >= 1)
        return;
    AppSetting().showToast(QStringLiteral("لطفا حساب خود را تمدید کنید"), false);
    if (!navigationController())
        return;
    ViewController *order
        = Storyboard::named(QStringLiteral("Main"))->instantiateViewController(QStringLiteral("VCSubmitOrder"));
    if (!order)
        return;
    order->setProperty("vip_mode", true);
    order->setProperty("vcMain", QVariant::fromValue(this));
    replaceStackWith(order);
}

void VC_MainPage::refreshRightMenu()
{
    // The right side is rebuilt from the stored kind, both sides are closed, and the login check
    // runs again, in that order.
    prepareRightMenu();
    closeMenues();
    checkLoginReq();
}

WebView *VC_MainPage::webViewLogOut() const
{
    // The getter is const but makes the view on first use, as a hidden 1x1 child of rootView;
    // later calls return the same view.
    if (!m_webViewLogOut) {
        auto *self = const_cast<VC_MainPage *>(this);
        m_webViewLogOut = new WebView(self->rootView());
        m_webViewLogOut->setObjectName(QStringLiteral("webViewLogOut"));
        m_webViewLogOut->setGeometry(0, 0, 1, 1);
        m_webViewLogOut->hide();
    }
    return m_webViewLogOut;
}

void VC_MainPage::setUserInfoUpdater(UserInfoUpdater updater)
{
    // The updater is static, so it applies to every page until it is replaced with an empty
    // function.
    userInfoUpdater() = std::move(updater);
}

void VC_MainPage::overrideRequirements(std::optional<bool> loginRequired, std::optional<bool> vipRequired)
{
    // std::nullopt in either argument gives that requirement back to the AppSetting value.
    loginRequiredOverride() = loginRequired;
    vipRequiredOverride() = vipRequired;
}
