#pragma once

#include "core/MenuItem.h"
#include "platform/navigation/ViewController.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class CellMenu;
class ObjectListModel;
class RowListView;
class QLabel;
class QPushButton;
class VC_MainPage;

// A side menu of the main page: the items of one menu number of the stored
// menu document, under a login header. A tapped item closes the side views
// and acts by its "Type" through the main page (posts, links, calls, text
// messages, search, categories, favourites, downloads, played files,
// subscription), or shares or quits the application.
//
// The main page sets myMP, menu_number and isRight before the view loads;
// the items and the header are read once, when it loads.
class VC_Menu : public ViewController
{
    Q_OBJECT
    Q_PROPERTY(QObject *myMP READ myMP WRITE setMyMP)
    Q_PROPERTY(int menu_number READ menu_number WRITE setMenu_number)
    Q_PROPERTY(bool isRight READ isRight WRITE setIsRight)
public:
    // The delay between leaving the screen and ending the process when the
    // reader quits, in milliseconds.
    static constexpr int QuitDelayMs = 2000;
    static constexpr int HeaderHeight = 72;
    static constexpr int AvatarSize = 48;

    explicit VC_Menu(QWidget *parent = nullptr);
    ~VC_Menu() override;

    QObject *myMP() const;
    void setMyMP(QObject *page);
    int menu_number() const { return m_menuNumber; }
    void setMenu_number(int number) { m_menuNumber = number; }
    bool isRight() const { return m_isRight; }
    void setIsRight(bool right) { m_isRight = right; }

    // The rows, in document order.
    QList<MenuItem> items() const;
    ObjectListModel *model() const { return arr; }
    int numberOfRowsInSection() const;
    // The title a row shows.
    QString titleForRow(int row) const;
    // Fills the rows in view again.
    void reloadData();
    // Fills a row cell, new or reused, with the item of that row.
    void fillCell(CellMenu *cell, int row) const;
    // The cell showing that row; nullptr when the row is out of view.
    CellMenu *cellForRow(int row) const;
    // A tap on the row.
    void didSelectRowAtIndexPath(int row);

    void prepareLoginButton();
    // The header's action: the login screen, or the profile sheet while
    // logged in. The side view stays as it is.
    void click_login();

    // The text the share item hands to the share sheet: the application's
    // name on the first line and the site's root on the second.
    static QString shareText();

    RowListView *table_v() const { return m_table; }
    QWidget *viewUser() const { return m_viewUser; }
    QPushButton *btn_login() const { return m_btnLogin; }
    QLabel *lbl_ic_login() const { return m_lblIcLogin; }
    QLabel *lbl_login() const { return m_lblLogin; }
    QLabel *imgAvatar() const { return m_imgAvatar; }
    QColor clrBg() const { return clr_bg; }
    QColor clrTxt() const { return clr_txt; }

    // The profile sheet shown from the header while a user is logged in.
    // Set by the account code; without one the header does nothing then.
    using ProfileMenuPresenter = std::function<void(VC_MainPage *page)>;
    static void setProfileMenuPresenter(ProfileMenuPresenter presenter);

    // What ends the application once the quit item's delay is over, given
    // the exit code 0. Set by the application; without one the event loop
    // is left with that code.
    using QuitHandler = std::function<void(int exitCode)>;
    static void setQuitHandler(QuitHandler handler);

protected:
    void viewDidLoad() override;

private:
    void shareApplication();
    void quitApplication();
    VC_MainPage *mainPage() const;

    QPointer<VC_MainPage> m_myMP;
    int m_menuNumber = 0;
    bool m_isRight = false;
    // The items of the menu; rows are built only for those in view.
    ObjectListModel *arr = nullptr;
    QColor clr_bg;
    QColor clr_txt;
    bool m_quitting = false;

    RowListView *m_table = nullptr;
    QWidget *m_viewUser = nullptr;
    QPushButton *m_btnLogin = nullptr;
    QLabel *m_lblIcLogin = nullptr;
    QLabel *m_lblLogin = nullptr;
    QLabel *m_imgAvatar = nullptr;
};
