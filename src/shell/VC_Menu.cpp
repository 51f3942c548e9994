/*
 * Builds a side-menu screen: a login header above a list of menu items read from AppSetting for
 * this menu's number and the login state. viewDidLoad fills the list and styles the header, and
 * each tapped row is sent by its item kind to the VC_MainPage set through setMyMP. Without that
 * page, only sharing, quitting and the toasts still work. The profile presenter and the quit
 * handler are static, shared by every menu, and replaced through their setters. Quitting minimises
 * the window, saves the cookies and settings, and ends the application after QuitDelayMs.
 */
#include "shell/VC_Menu.h"

#include "accounts/UserSetting.h"
#include "core/AppSetting.h"
#include "core/Helper.h"
#include "core/LInkMaker.h"
#include "core/Values.h"
#include "platform/lists/ObjectListModel.h"
#include "platform/lists/RowListView.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/Storyboard.h"
#include "platform/network/ImageLoader.h"
#include "platform/store/Bundle.h"
#include "platform/store/UserDefaults.h"
#include "platform/style/IconFont.h"
#include "platform/style/SiteText.h"
#include "platform/system/ApplicationLifecycle.h"
#include "platform/widgets/ShareSheet.h"
#include "posts/ObjPost.h"
#include "shell/CellMenu.h"
#include "shell/VC_MainPage.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace
{

const QString LoginRequiredMessage = QStringLiteral("جهت دسترسی به این بخش باید وارد حساب کاربری شوید");
const QString PleaseLoginMessage = QStringLiteral("لطفا وارد حساب کاربری شوید");
const QString LoginTitle = QStringLiteral("ورود / ثبت نام");

constexpr int HeaderMargin = 12;

// A function-local static shared by every VC_Menu and replaced by setProfileMenuPresenter;
// click_login calls it only when one is set, so with none a logged-in user's tap on the header
// does nothing.
VC_Menu::ProfileMenuPresenter &profileMenuPresenter()
{
    static VC_Menu::ProfileMenuPresenter presenter;
    return presenter;
}

// The metadata of a link, call or text-message item as text: a text as it
// is, a number in decimal. Anything else (missing, null, a container) names
// nothing to open and gives a null text.
QString metadataText(const QJsonValue &metadata)
{
    // Only texts and numbers give a non-null result, and didSelectRowAtIndexPath skips the link,
    // call and text-message actions on a null text.
    if (metadata.isString())
        return metadata.toString();
    if (metadata.isDouble())
        return Values::describe(metadata);
    return QString();
}

void setTextColor(QWidget *label, const QColor &color)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
}

// Same pattern as profileMenuPresenter; when empty, the timer in quitApplication ends the event
// loop itself with exit code 0.
VC_Menu::QuitHandler &quitHandler()
{
    static VC_Menu::QuitHandler handler;
    return handler;
}

} // namespace

VC_Menu::VC_Menu(QWidget *parent)
    : ViewController(parent)
{
    // Right-to-left mirrors every layout of the menu: in the header row the icon, added first,
    // sits at the right edge and the avatar at the left.
    setLayoutDirection(Qt::RightToLeft);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The login header: icon, text and avatar, under a button that covers
    // the whole header.
    m_viewUser = new QWidget(this);
    m_viewUser->setObjectName(QStringLiteral("viewUser"));
    m_viewUser->setFixedHeight(HeaderHeight);
    auto *header = new QGridLayout(m_viewUser);
    header->setContentsMargins(0, 0, 0, 0);
    auto *headerRow = new QHBoxLayout;
    headerRow->setContentsMargins(HeaderMargin, 0, HeaderMargin, 0);
    headerRow->setSpacing(HeaderMargin);
    m_lblIcLogin = SiteText::label(m_viewUser);
    m_lblIcLogin->setObjectName(QStringLiteral("lbl_ic_login"));
    m_lblIcLogin->setAlignment(Qt::AlignCenter);
    headerRow->addWidget(m_lblIcLogin, 0, Qt::AlignVCenter);
    m_lblLogin = SiteText::label(m_viewUser);
    m_lblLogin->setObjectName(QStringLiteral("lbl_login"));
    m_lblLogin->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    m_lblLogin->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    headerRow->addWidget(m_lblLogin, 1);
    m_imgAvatar = new QLabel(m_viewUser);
    m_imgAvatar->setObjectName(QStringLiteral("imgAvatar"));
    m_imgAvatar->setFixedSize(AvatarSize, AvatarSize);
    m_imgAvatar->setScaledContents(true);
    m_imgAvatar->hide(); // shown for a logged-in user
    headerRow->addWidget(m_imgAvatar, 0, Qt::AlignVCenter);
    header->addLayout(headerRow, 0, 0);
    m_btnLogin = new QPushButton(m_viewUser);
    m_btnLogin->setObjectName(QStringLiteral("btn_login"));
    m_btnLogin->setFlat(true);
    m_btnLogin->setCursor(Qt::PointingHandCursor);
    m_btnLogin->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"));
    m_btnLogin->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The button shares the grid cell with the row and is raised above it, so a tap anywhere on
    // the header reaches click_login instead of the labels.
    header->addWidget(m_btnLogin, 0, 0);
    m_btnLogin->raise();
    column->addWidget(m_viewUser, 0);

    arr = new ObjectListModel(this);
    // The title is computed from the item object whenever the list asks, so post items show their
    // "Post_title" and all others MenuItem::title; fillCell reads the same title through
    // arr->title.
    arr->setTitleFunction([](const QJsonObject &object) {
        // Post items are titled by their post's title.
        const MenuItem item(object);
        return item.isPost() ? Values::text(object.value(QStringLiteral("Post_title"))) : item.title();
    });
    m_table = new RowListView(this);
    m_table->setObjectName(QStringLiteral("table_v"));
    m_table->setRowHeight(CellMenu::RowHeight);
    // The view makes the row widgets and refills them through fillCell with the row index;
    // fillCell ignores a widget that is not a CellMenu.
    m_table->setRowMaker([]() { return new CellMenu; });
    m_table->setRowFiller(
        [this](QWidget *row, const QModelIndex &index) { fillCell(qobject_cast<CellMenu *>(row), index.row()); });
    m_table->setModel(arr);
    column->addWidget(m_table, 1);
    connect(m_table, &RowListView::rowTapped, this, [this](int row) { didSelectRowAtIndexPath(row); });

    connect(m_btnLogin, &QPushButton::clicked, this, [this]() { click_login(); });
}

VC_Menu::~VC_Menu() = default;

QObject *VC_Menu::myMP() const
{
    return m_myMP.data();
}

void VC_Menu::setMyMP(QObject *page)
{
    // qobject_cast leaves m_myMP null for an object that is not a VC_MainPage; the QPointer also
    // turns null once the page is destroyed, and then every page action of the menu is skipped.
    m_myMP = qobject_cast<VC_MainPage *>(page);
}

VC_MainPage *VC_Menu::mainPage() const
{
    return m_myMP.data();
}

void VC_Menu::setProfileMenuPresenter(ProfileMenuPresenter presenter)
{
    profileMenuPresenter() = std::move(presenter);
}

void VC_Menu::setQuitHandler(QuitHandler handler)
{
    quitHandler() = std::move(handler);
}

void VC_Menu::viewDidLoad()
{
    ViewController::viewDidLoad();

    // The colours are fixed here rather than read from settings, and fillCell applies them to
    // every row, so they are set before the list is filled.
    clr_bg = QColor(Qt::white);
    clr_txt = QColor(0x55, 0x55, 0x55);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, clr_bg);
    setPalette(pal);
    setAutoFillBackground(true);
    m_table->setGapColor(clr_bg);

    QList<QJsonObject> items;
    // The items are read only here, for m_menuNumber and the login state at this moment; nothing
    // in this file reads them again after a login or logout.
    for (const MenuItem &item : AppSetting().getMenu(m_menuNumber, UserSetting().hasLogin()))
        items.append(item.object());
    arr->setItems(items);
    prepareLoginButton();
}

// ---- The list ---------------------------------------------------------------

QList<MenuItem> VC_Menu::items() const
{
    QList<MenuItem> out;
    for (const QJsonObject &object : arr->items())
        out.append(MenuItem(object));
    return out;
}

int VC_Menu::numberOfRowsInSection() const
{
    return arr->rowCount();
}

QString VC_Menu::titleForRow(int row) const
{
    return arr->title(row);
}

void VC_Menu::reloadData()
{
    m_table->reloadData();
}

void VC_Menu::fillCell(CellMenu *cell, int row) const
{
    // A stale or out-of-range row leaves the cell unchanged instead of reading past the model.
    if (!cell || row < 0 || row >= arr->rowCount())
        return;
    const MenuItem item(arr->item(row));
    cell->setRow(row);
    cell->setBackgroundColor(clr_bg);
    cell->setTitleColor(clr_txt);
    cell->lbl_title()->setText(arr->title(row));

    // Every row sets its picture, so a reused cell never keeps the icon of
    // the item it showed before: no icon (missing, null, not a text) shows
    // the placeholder.
    ImageLoader::cancel(cell->img_icon());
    // The icon text is trimmed before escaping, so spaces around it in the menu settings never
    // reach the URL.
    ImageLoader::setImageWithURL(
        cell->img_icon(), ObjPost::escapePictureUrl(item.icon().trimmed()), ImageLoader::placeholderImage());
}

CellMenu *VC_Menu::cellForRow(int row) const
{
    // Null when the view has no CellMenu for that row.
    return qobject_cast<CellMenu *>(m_table->visibleRow(row));
}

void VC_Menu::didSelectRowAtIndexPath(int row)
{
    if (row < 0 || row >= arr->rowCount())
        return;
    const MenuItem item(arr->item(row));
    const AppSetting setting;
    // The check comes before the sides are closed, so a refused item leaves the menu open under
    // the toast.
    if (item.requiresLogin() && !UserSetting().hasLogin()) {
        setting.showToast(LoginRequiredMessage, false);
        return;
    }

    const QString title = item.title();
    const QJsonValue metadata = item.metadata();

    // Whatever the kind, the sides are closed first whenever a page is set; share and quit still
    // run without a page.
    VC_MainPage *page = mainPage();
    if (page)
        page->closeMenues();

    switch (item.kind()) {
    case MenuItem::Kind::Post:
    case MenuItem::Kind::PostAlias:
        if (page)
            page->goByPostDic(item.object());
        break;
    case MenuItem::Kind::Link:
        // A missing, null or container metadata gives a null text, so the item opens nothing and
        // stays silent.
        if (page && !metadataText(metadata).isNull())
            page->goByLink(metadataText(metadata));
        break;
    case MenuItem::Kind::PhoneCall:
        if (page && !metadataText(metadata).isNull())
            page->goByCall(metadataText(metadata));
        break;
    case MenuItem::Kind::TextMessage:
        if (page && !metadataText(metadata).isNull())
            page->goBySMS(metadataText(metadata));
        break;
    case MenuItem::Kind::Search:
        if (page)
            page->goBySearch();
        break;
    case MenuItem::Kind::ShareApp:
        shareApplication();
        break;
    case MenuItem::Kind::Quit:
        quitApplication();
        break;
    case MenuItem::Kind::Category:
        // The menu item's own title goes to the list, which shows it until the page knows the
        // category's name.
        if (page)
            page->goByCatPost(Values::intValue(metadata), title);
        break;
    case MenuItem::Kind::Downloads:
        if (page)
            page->goDownloadManger();
        break;
    case MenuItem::Kind::PlayedFiles:
        if (page)
            page->goPlayerHistory(title);
        break;
    case MenuItem::Kind::Subscription:
        // This kind checks the login itself, apart from requiresLogin, and shows a different toast
        // instead of opening the shop.
        if (UserSetting().hasLogin()) {
            if (page)
                page->goManageShop(title);
        } else {
            setting.showToast(PleaseLoginMessage, false);
        }
        break;
    case MenuItem::Kind::Favourites:
        if (page)
            page->goFavedPost(title);
        break;
    default:
        break;
    }
}

// ---- Share and quit -----------------------------------------------------------

QString VC_Menu::shareText()
{
    // The application's bundle name fills %1 and the site's base URL fills %2, on the line after
    // it.
    return QStringLiteral("دریافت اپلیکیشن %1 \n %2")
        .arg(Bundle::infoValue(QStringLiteral("CFBundleName")).toString(), LInkMaker().getBaseUrl());
}

void VC_Menu::shareApplication()
{
    ShareSheet::present(this, { ShareSheet::Item::fromText(shareText()) });
}

void VC_Menu::quitApplication()
{
    // The flag is never reset, so a second Quit tap during the delay schedules no second timer.
    if (m_quitting)
        return;
    m_quitting = true;

    // Leave the screen as the home button does.
    if (QWidget *win = window(); win && win->isVisible())
        win->showMinimized();
    // The lifecycle is told before anything is saved here, and the cookies and the store are then
    // saved directly, so they are saved even if nothing observing the background does it.
    ApplicationLifecycle::instance().enterBackground();
    // What going to the background saves is saved now, whatever observes
    // the background: the cookies archived and the store durable.
    AppSetting().saveCookies();
    UserDefaults::standard().synchronize();

    // The event loop keeps running through the wait (the window goes away
    // and nothing is blocked); the quit handler saves once more and ends it.
    QTimer::singleShot(QuitDelayMs, Qt::PreciseTimer, QCoreApplication::instance(), []() {
        if (quitHandler())
            quitHandler()(0);
        else
            QCoreApplication::exit(0);
    });
}

// ---- Login header -------------------------------------------------------------

void VC_Menu::prepareLoginButton()
{
    const AppSetting setting;
    QPalette headerPalette = m_viewUser->palette();
    // The header takes its background and text colours from the "CLR_ACTBG" and "CLR_ACTTX"
    // settings, unlike the list's fixed colours.
    headerPalette.setColor(QPalette::Window, setting.getColor(QStringLiteral("CLR_ACTBG")));
    m_viewUser->setPalette(headerPalette);
    m_viewUser->setAutoFillBackground(true);
    const QColor text = setting.getColor(QStringLiteral("CLR_ACTTX"));
    setTextColor(m_lblLogin, text);
    setTextColor(m_lblIcLogin, text);

    // The icon label's font is set after setAllFonts, so it keeps the icon font at size 22 rather
    // than the 12 given to the rest of the header.
    setting.setAllFonts(m_viewUser, 12);

    m_lblIcLogin->setFont(IconFont::font(22));
    m_lblIcLogin->setText(IconFont::glyph(QStringLiteral("fa-user")));

    const UserSetting user;
    // Only this branch shows the avatar; the logged-out header relies on its having been hidden
    // since construction, as this runs from viewDidLoad.
    if (user.hasLogin()) {
        m_lblLogin->setText(user.getFullName());
        m_imgAvatar->show();
        ImageLoader::setImageWithURLString(m_imgAvatar, user.getAvatar());
        Helper::View2Circlue(m_imgAvatar);
    } else {
        m_lblLogin->setText(LoginTitle);
    }
}

void VC_Menu::click_login()
{
    VC_MainPage *page = mainPage();
    if (!page)
        return;
    // A logged-in user gets the profile presenter; anyone else gets the "VCLogin" screen pushed
    // onto the page's navigation controller.
    if (UserSetting().hasLogin()) {
        if (profileMenuPresenter())
            profileMenuPresenter()(page);
        return;
    }
    NavigationController *nav = page->navigationController();
    if (!nav)
        return;
    Storyboard *main = Storyboard::named(QStringLiteral("Main"));
    ViewController *login = main->instantiateViewController(QStringLiteral("VCLogin"));
    if (!login)
        return;
    // The page is stored on the login screen before the push, so it is already there when that
    // screen appears.
    login->setProperty("myVC", QVariant::fromValue(page));
    nav->pushViewController(login, true);
}
