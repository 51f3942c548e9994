#pragma once

#include "core/AppostDocument.h"
#include "core/MenuItem.h"
#include "core/SettingDocument.h"

#include <QColor>
#include <QFont>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

struct FetchedReply;
class NavigationController;
class QWidget;
class ViewController;

// The settings facade: made anew at each use over the two documents that the
// site serves and the preference store keeps as received, "setting_data"
// (colours, texts, the font, the home page's slider and blocks) and
// "appost_data" (the side-menu items). Each document is parsed once per
// stored text and kept until its key is written again, so a store is
// visible to the very next read. Beside the documents it offers
// the screens their shared services: screen openers, the themed toast,
// the build's feature switches, validators and cookie keeping.
class AppSetting : public QObject
{
    Q_OBJECT
public:
    explicit AppSetting(QObject *parent = nullptr);

    // ---- Documents ----
    // Store a reply text under "setting_data" / "appost_data". Only a text
    // that parses to a JSON object is stored; anything else (an error page,
    // broken JSON, no text) leaves the stored copy as it was. A stored text
    // that differs from the previous one logs "Updated !!" and posts
    // "setting_updated" with this facade as sender; the same text again
    // logs "No Update !!".
    void UpdateSetting(const QString &text);
    void UpdateAppost(const QString &text);
    // The same for a fetched reply, whose body is stored byte for byte as
    // it came and whose parsed JSON is kept as the document read next: a
    // document near the reply cap is neither decoded to a text nor parsed
    // again (the reply's text is not used).
    void UpdateSetting(const FetchedReply &reply);
    void UpdateAppost(const FetchedReply &reply);

    SettingDocument settingDocument() const;
    AppostDocument appostDocument() const;

    // The value of the first "app_set" entry of that name as stored (nothing
    // when that entry has no "value"), or the text "NULL" when no entry has
    // the name.
    QJsonValue getValue(const QString &name) const;
    // "tarnel_slider" / "tarnel_mainpage" as stored, or nothing.
    QJsonValue getSlider() const;
    QJsonValue getMainPageElements() const;
    // The items of that menu number in document order; login-only items are
    // left out ("This item login req !") unless loggedIn (the reader's
    // session, which the caller reads).
    QList<MenuItem> getMenu(int menu, bool loggedIn) const;

    // ---- Look ----
    // ColorParser's colour of the text form of getValue(name). Before the
    // site has ever sent its settings (a first start without a connection:
    // no document, or none with an "app_set" list) the look is
    // fallbackColor(name) instead.
    QColor getColor(const QString &name) const;
    // The look without the site's settings: light screens and rows with dark
    // text, dark bars, buttons and toasts with white text.
    static QColor fallbackColor(const QString &name);
    // The family named by "NUM_FMAIN": 1 "WebYekan", 2 "BKoodakBold",
    // 3 "2--TrafficBold", 4 "Nazanin", anything else
    // "IRANSansMobileFaNum-Light".
    QString getSelectedFont() const;
    QString getFontName() const { return getSelectedFont(); }
    // The selected family at size points; when that family is not installed
    // the text is drawn in fallbackFontFamily().
    QFont getFont(int size) const;
    // Every label, text view, button and text field below view, at any
    // depth, gets getFont(size), each after its own subtree; view itself
    // only when it has no child widgets.
    void setAllFonts(QWidget *view, int size) const;
    // Logs "Family: %@    Font: %@" for every installed font.
    void ShowAllFontsName() const;
    static QString fallbackFontFamily();

    // ---- Screen openers (storyboard "Main") ----
    // Each makes a new screen, sets its properties in the order given (the
    // screen's Q_PROPERTYs, before its view loads), then presents it from
    // navc (the web page) or pushes it on navc. No navc, or no screen
    // registered under the identifier: nothing is shown.
    // "VC_Webview": value, type (1 a URL, 2 HTML text).
    void goWebView(const QString &value, int type, ViewController *navc) const;
    // "VC_ShowPost": post_id.
    void goPostView(int postId, NavigationController *navc) const;
    // "VCPlayer": file.
    void goPlayer(const QVariant &file, NavigationController *navc) const;
    // "VC_FilterPosts": filter_tag, filter_cat_id, filter_post_id,
    // filter_serach, sort. The arrays may be nothing (an undefined value).
    // The list's bar shows title (none when empty). Gives the screen pushed
    // (nullptr when none was).
    ViewController *goFilterPost(const QString &sort, const QJsonValue &post_id, const QJsonValue &cat_id,
        const QJsonValue &tags, const QString &search, NavigationController *navc,
        const QString &title = QString()) const;
    // "VCDownloadManager": addDownload (a file, or an invalid QVariant).
    void goDownloadManager(const QVariant &file, NavigationController *navc) const;

    // ---- Toast ----
    // Text in "CLR_ACTTX" at getFont(13) over "CLR_ACTBG"; 3.5 s long,
    // 2.0 s short. Over over's window when given, else the active one.
    void showToast(const QString &text, bool longShow, QWidget *over = nullptr) const;

    // ---- Feature switches ----
    // false when "meta_like" is the text "" or "NULL"; true for any other
    // value, whatever its kind.
    bool likeEnabled() const;
    bool sharePostEnabled() const { return true; }
    bool displayPostTime() const { return false; }
    bool loginRequired() const { return false; }
    bool vipRequired() const { return false; }

    // ---- Validators ----
    // The whole text matches ^.+@([A-Za-z0-9-]+\.)+[A-Za-z]{2}[A-Za-z]*$
    // ("." never matches a line break).
    static bool IsValidEmail(const QString &text);
    // Only the ASCII digits 0-9 (the empty text included).
    static bool IsValidPostCode(const QString &text);
    // Exactly 11 characters, all ASCII digits.
    static bool IsValidPhone(const QString &text);

    // ---- Cookies ----
    // The cookies of the shared store archived under "cookies" (all but
    // those withheld from the archive, see CookieStore), and put back from
    // there.
    void saveCookies() const;
    void loadCookies() const;

private:
    void updateDocument(const QString &key, const QByteArray &bytes, const QJsonValue &parsed);
};
