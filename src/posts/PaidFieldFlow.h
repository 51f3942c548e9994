#pragma once

#include "media/ObjFile.h"
#include "posts/ObjPost.h"
#include "posts/ObjPostMeta.h"

#include <QObject>

#include <optional>

class AlertSheet;
class ViewController;

// The way from a tap on a custom field of a post to what the field opens:
// the media sheet, the in-app page, a log-in toast, or the purchase sheet and
// the purchase screen. The decisions are PaidFieldDecision's; this class
// takes the steps between them: it refreshes the reader's paid-content state
// for a paid field and keeps the answer for its own tap only, while the post
// screen is on top.
//
// It lives as a child of the post screen it opens from (the screen's
// navigation, its window for the sheets) and keeps its own copy of the post
// the screen shows (setPost): without a post, taps do nothing.
class PaidFieldFlow : public QObject
{
    Q_OBJECT
public:
    explicit PaidFieldFlow(ViewController *screen);

    // The post whose fields are tapped; the screen sets it once it has one.
    void setPost(const ObjPost &post) { m_post = post; }

    // A tap on a field: a free field opens at once; a paid one asks a reader
    // who is not logged in to log in (a toast), and otherwise refreshes the
    // reader's paid-content state and then decides with afterUpdateUserInfo.
    // The answer of a refresh decides for the field its tap asked about, and
    // only while no later tap came and the screen is open and on top (not
    // covered by a pushed or presented screen, nor by a modal window such as
    // a sheet): an answer that finds the post covered is dropped, and the
    // reader taps again once the post shows.
    void prepareOpenMeta(const ObjPostMeta &meta);
    // With the fresh state: opens the field (a current subscription for a
    // subscribers' field, or a single order of this field of this post) or
    // offers the purchase sheet.
    void afterUpdateUserInfo(const ObjPostMeta &meta);
    // Opens the selected field by its kind: "music" and "video" the media
    // sheet, "text" the in-app page with its HTML, "image", "file" and
    // "link" the in-app page with its URL; any other kind nothing.
    void openSelectedMeta();
    // The media sheet "انتخاب کنید" for the selected file: "دانلود" hands it
    // to the download list, "پخش" to the player, "بستن" closes.
    void showMenuWithMultimedia();
    // The purchase sheet "خرید محتوا": "تمدید اکانت" (a subscribers' field)
    // opens the purchase screen for a subscription, "خرید تکی محصول" (a
    // field sold singly) for this field alone, "بستن" closes.
    void showBuyMethod(const ObjPostMeta &meta);

    std::optional<ObjPostMeta> selected_meta() const { return m_selected_meta; }
    std::optional<ObjFile> selectedFile() const { return m_selectedFile; }

    // Whether the screen is shown, and neither pushed over, presenting
    // another screen, nor covered by a modal window of its own.
    bool isTopScreen() const;

private:
    void updateUserInfo(int tap, const ObjPostMeta &meta);
    AlertSheet *makeSheet() const;
    void openPurchase(bool vipMode, const ObjPostMeta &meta);

    ViewController *m_screen;
    std::optional<ObjPost> m_post;
    std::optional<ObjPostMeta> m_selected_meta;
    std::optional<ObjFile> m_selectedFile;
    int m_tapSerial = 0;
};
