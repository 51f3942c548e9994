#pragma once

#include "core/GetDataDelegate.h"
#include "media/ObjFile.h"
#include "platform/navigation/BarButtonItem.h"
#include "platform/navigation/ViewController.h"
#include "platform/web/WebViewDelegate.h"
#include "posts/ObjPost.h"
#include "posts/ObjPostMeta.h"
#include "posts/PostDictionary.h"

#include <QJsonValue>
#include <QList>
#include <QPointer>

#include <optional>

class GetData;
class ProgressIndicator;
class QLabel;
class DSCustomeField;
class PaidFieldFlow;
class PostBodyPage;
class RowListView;
class RippleButton;
class StackScrollView;
class WebView;

// One post: its picture, title, the like, favourite and comment buttons, the
// HTML body in a web view (with the visit line), the list of its custom
// fields and its author, stacked in one scrolling column, and a share button
// in the navigation bar.
//
// The screen is opened with a post dictionary ("dic_post"), shown at once, or
// with a post id ("post_id", -1 for none), fetched from the site first. Both
// are set before the view loads and read once, when it loads. The screen is
// filled at most once; until then like, favourite, share and comments do
// nothing.
class VC_ShowPost : public ViewController, public GetDataDelegate, public WebViewDelegate
{
    Q_OBJECT
    // The post to show without a request: a PostDictionary, or nothing.
    Q_PROPERTY(QJsonValue dic_post READ dic_post WRITE setDic_post)
    // The id to fetch when there is no dictionary; -1 means no request.
    Q_PROPERTY(int post_id READ post_id WRITE setPost_id)

public:
    explicit VC_ShowPost(QWidget *parent = nullptr);
    ~VC_ShowPost() override;

    QJsonValue dic_post() const { return m_dic_post; }
    void setDic_post(const QJsonValue &dic);
    int post_id() const { return m_post_id; }
    void setPost_id(int postId) { m_post_id = postId; }

    // The record of the post shown; none until the screen is filled.
    const std::optional<ObjPost> &post() const { return m_post; }
    bool isFilled() const { return m_post.has_value(); }

    // ---- GetDataDelegate: the by-id request ----
    void onCompleteData(const FetchedReply &reply) override;
    void onError(int code) override;

    // ---- WebViewDelegate of the body's web view, handed to PostBodyPage ----
    bool webViewShouldStartLoadWithRequest(
        WebView *webView, const QUrl &url, WebNavigationType navigationType) override;
    void webViewDidFinishLoad(WebView *webView) override;

    // ---- Actions ----
    void clickLike();
    void clickFav();
    void clickComment();
    void clickShare();
    void clickPlay();

    void prepareForSegue(const QString &identifier, ViewController *destination, QObject *sender) override;

    // ---- Views (for the tests and the screens that build on this one) ----
    StackScrollView *linerL() const { return m_linerL; }
    QWidget *view_header() const { return m_view_header; }
    QLabel *img_pic() const { return m_img_pic; }
    QLabel *lbl_title() const { return m_lbl_title; }
    QLabel *lbl_time() const { return m_lbl_time; }
    QLabel *lbl_cat() const { return m_lbl_cat; }
    QLabel *lbl_auther() const { return m_lbl_auther; }
    RippleButton *btnLike() const { return m_btnLike; }
    QLabel *lblLike() const { return m_lblLike; }
    RippleButton *btnFav() const { return m_btnFav; }
    RippleButton *btn_comment() const { return m_btn_comment; }
    RippleButton *btnPlay() const { return m_btnPlay; }
    BarButtonItem *btn_share() const { return m_btn_share; }
    ProgressIndicator *loading() const { return m_loading; }
    WebView *webview() const { return m_webview; }
    RowListView *tblCF() const { return m_tblCF; }
    DSCustomeField *dsCF() const { return m_dsCF; }
    QWidget *view_container() const { return m_view_container; }
    GetData *gd() const { return m_gd; }

    // The like and favourite state the buttons show.
    bool chk_like() const { return m_chk_like; }
    bool chk_fav() const { return m_chk_fav; }
    // Whether the buttons show their selected form.
    bool isLikeSelected() const { return m_likeSelected; }
    bool isFavSelected() const { return m_favSelected; }

    // The custom fields of the post, in order, and its first audio or video
    // field (the play button's).
    QList<ObjPostMeta> arrMeta() const { return m_arrMeta; }
    std::optional<ObjPostMeta> index_media() const { return m_index_media; }

    // ---- Opening a custom field: PaidFieldFlow's, forwarded (see there) ----
    // A tap on a row: prepareOpenMeta() with the row's field.
    void tableView_didSelectRowAtIndexPath(int row);
    void prepareOpenMeta(const ObjPostMeta &meta);
    void afterUpdateUserInfo(const ObjPostMeta &meta);
    void openSelectedMeta();
    void showMenuWithMultimedia();
    void showBuyMethod(const ObjPostMeta &meta);
    std::optional<ObjPostMeta> selected_meta() const;
    std::optional<ObjFile> selectedFile() const;

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildScene();
    void buildHeader();
    void connectButtons();
    void setAppreance();
    void preapre();
    void prepareLiner();
    void prepreLike();
    void prepreFav();
    void preparePlayButton();
    void prepareWebView();
    void prepareMetaList();
    void fitMetaList();

    void setLikeSelected(bool selected);
    void setFavSelected(bool selected);
    // Sizes the parts of the column to its width.
    void layoutScene();

    QJsonValue m_dic_post;
    int m_post_id = -1;
    std::optional<ObjPost> m_post;
    GetData *m_gd = nullptr;
    bool m_chk_like = false;
    bool m_chk_fav = false;
    bool m_likeSelected = false;
    bool m_favSelected = false;
    QList<ObjPostMeta> m_arrMeta;
    std::optional<ObjPostMeta> m_index_media;

    QWidget *m_view_container = nullptr;
    QWidget *m_scene = nullptr; // holds the parts until the column takes them
    StackScrollView *m_linerL = nullptr;
    QWidget *m_view_header = nullptr;
    QWidget *m_bar = nullptr;
    QLabel *m_img_pic = nullptr;
    QLabel *m_lbl_title = nullptr;
    QLabel *m_lbl_time = nullptr;
    QLabel *m_lbl_cat = nullptr;
    QLabel *m_lbl_auther = nullptr;
    RippleButton *m_btnLike = nullptr;
    QLabel *m_lblLike = nullptr;
    RippleButton *m_btnFav = nullptr;
    RippleButton *m_btn_comment = nullptr;
    RippleButton *m_btnPlay = nullptr;
    QPointer<BarButtonItem> m_btn_share;
    ProgressIndicator *m_loading = nullptr;
    WebView *m_webview = nullptr;
    RowListView *m_tblCF = nullptr;
    DSCustomeField *m_dsCF = nullptr;
    PostBodyPage *m_body = nullptr;
    PaidFieldFlow *m_paid = nullptr;
};
