#pragma once

#include "accounts/AccountHost.h"
#include "home/HomeBlockHost.h"
#include "platform/navigation/SideMenuContainer.h"
#include "posts/PostDictionary.h"

#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class BarButtonItem;
class CategoryNames;
class StackScrollView;
class VC_MenuCats;
class WebView;

// The home screen and navigation hub: the home column of blocks, the two bar
// buttons with their side screens, and every operation that opens another
// screen from the home page, its blocks, its side menus and push targets.
//
// The page reads its settings once, while it loads; it sits at the bottom
// of the application's navigation controller, and the screens it opens go
// on that controller. It is the host of the home blocks.
class VC_MainPage : public SideMenuContainer, public HomeBlockHost, public AccountHost
{
    Q_OBJECT
public:
    // What a bar button does, by its setting "NUM_MNRTYPE" / "NUM_MNLTYPE":
    // a side showing the menu items of menu number 1 or 2, a side showing the
    // category tree, search, or nothing with the glyph drawn in the bar's own
    // colour. Any other value of the setting reads as None: nothing.
    enum class BarButtonKind { None = 0, MenuOne = 1, MenuTwo = 2, CategoryTree = 3, Search = 4, Hidden = 6 };
    Q_ENUM(BarButtonKind)

    explicit VC_MainPage(QWidget *parent = nullptr);
    ~VC_MainPage() override;

    // ---- Navigation operations ------------------------------------------
    // The post screen ("goShowPost") with the dictionary and no request.
    void goByPostDic(const PostDictionary &dic) override;
    // The post screen ("goShowPost") fetching the post by id.
    void goByPostID(int postId);
    // The post list of the category; 0 lists without a category filter. The
    // list's bar shows the category's name when the page knows it, else
    // title (what the reader tapped); a name learnt while the list is open
    // replaces its title. The page learns names from its category tree's
    // reply; without a tree it asks the site for them only when the list
    // has nothing else to show.
    void goByCatPost(int catId, const QString &title = QString());
    // The name of a category as the page knows it (its category tree's
    // reply, or the site's category list it asked for); "" when unknown.
    QString categoryName(int catId) const;
    // The in-app web page with the link; only http and https links open.
    void goByLink(const QString &url);
    // The system's dialler ("telprompt:") and messages ("sms:").
    void goByCall(const QString &phone);
    void goBySMS(const QString &phone);
    void goBySearch();
    // The post list of the favourite posts, its bar showing title (the menu
    // item's); nothing when there are none.
    void goFavedPost(const QString &title = QString());
    void goDownloadManger();
    void goPlayerHistory(const QString &title);
    void goManageShop(const QString &title);
    void goUsersList(const QString &title);
    // Closes whichever side shows, without animation.
    void closeMenues();

    // The content actions of home blocks: a post by id, a category's post
    // list (by the integer value of value), a link (a text that is an http
    // or https URL; anything else opens nothing).
    // A category's list shows title (the tapped item's) until the
    // category's name is known.
    void doContentAction(ContentAction action, const QJsonValue &value, const QString &title) override;

    // ---- Push target, login and subscription checks ---------------------
    // Opens the pending push target ("next_view", "next_view_value") once.
    void checkNextView();
    void checkLoginReq();
    void checkVIPReq();
    void afterVIPStateUpdate();
    // A new right side screen, the sides closed, the login check again.
    void refreshRightMenu() override;
    // A hidden web view of the page (made on first use), for loading pages
    // out of the reader's sight.
    WebView *webViewLogOut() const override;
    // The page itself, for the account screens.
    ViewController *hostScreen() override { return this; }

    // ---- Home column and bar buttons ------------------------------------
    void setAppreance();
    void prepareMainPageElements();
    void prepareRightMenu();
    void prepareLeftMenu();
    void clickRightB();
    void clickLeftB();
    // 1 the right button, 2 the left one; any other number does nothing.
    void doButtonsAction(int which);
    void applicationIsActive();

    StackScrollView *linearLayoutView() const;
    QWidget *viewContainer() const { return m_viewContainer; }
    BarButtonItem *btnRight() const { return m_btnRight; }
    BarButtonItem *btnLeft() const { return m_btnLeft; }
    BarButtonKind btnRightType() const { return btn_r_type; }
    BarButtonKind btnLeftType() const { return btn_l_type; }
    const QJsonValue &selectedPost() const { return dic_selected_post; }
    int selectedPostId() const { return int_selected_post_id; }
    QString playerHistoryTitleText() const { return playerHistoryTitle; }

    // The size of the screen the page is shown on (the window that holds
    // it; the page's own size before it is in a window). Blocks size
    // themselves by it.
    QSize screenSize() const override;
    NavigationController *navigationController() const override { return SideMenuContainer::navigationController(); }
    QObject *hostObject() override { return this; }

    void rightViewWillLayoutSubviewsWithSize(const QSize &size) override;
    void leftViewWillLayoutSubviewsWithSize(const QSize &size) override;
    void prepareForSegue(const QString &identifier, ViewController *destination, QObject *sender) override;

    // ---- Seams ------------------------------------------------------------
    // The paid-content state refresh run by checkVIPReq in place of the
    // site's (FileShopSetting): it is to call page->afterVIPStateUpdate()
    // once the state is stored (never on failure). Tests set one; without
    // one, the check asks the site.
    using UserInfoUpdater = std::function<void(VC_MainPage *page)>;
    static void setUserInfoUpdater(UserInfoUpdater updater);
    // Tests: the build's switches (AppSetting::loginRequired and
    // vipRequired) replaced; nullopt keeps the build's value.
    static void overrideRequirements(std::optional<bool> loginRequired, std::optional<bool> vipRequired);

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    void prepareSide(Side side, BarButtonKind kind);
    void styleBarButton(BarButtonItem *button, BarButtonKind kind, const QString &iconSetting);
    void settleGeometry();
    void replaceStackWith(ViewController *screen);
    bool loginRequired() const;
    bool vipRequired() const;
    VC_MenuCats *categoryTree() const;
    // Names the category lists opened before their category's name was
    // known, now that it may be.
    void nameWaitingLists();

    // A category list that waits for its category's name.
    struct UnnamedList {
        QPointer<ViewController> screen;
        int catId = 0;
    };

    QPointer<StackScrollView> m_linearLayoutView;
    QWidget *m_viewContainer = nullptr;
    BarButtonItem *m_btnRight = nullptr;
    BarButtonItem *m_btnLeft = nullptr;
    mutable QPointer<WebView> m_webViewLogOut;
    BarButtonKind btn_r_type = BarButtonKind::None;
    BarButtonKind btn_l_type = BarButtonKind::None;
    QJsonValue dic_selected_post;
    int int_selected_post_id = 0;
    QString playerHistoryTitle;
    QList<UnnamedList> m_unnamedLists;
    CategoryNames *m_categoryNames = nullptr;
};
