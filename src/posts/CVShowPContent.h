#pragma once

#include "platform/web/WebViewDelegate.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

class QLabel;
class RippleButton;
class VC_ShowPost;
class WebView;

// A post's title over its HTML body, the body shown in a web view with a
// justified right-to-left style. Made for a post screen, the view is as wide
// as that screen and 200 points high, and it grows, after the body has
// loaded, by exactly as much as the body outgrew the web view, so that the
// title and the other parts keep their room and the whole body shows
// without scrolling. The body cannot be scrolled, tapped or followed.
//
// No screen places this view: whoever lays it out calls setup(). Made
// without a post screen it is not its web view's delegate and does not
// grow. The view owns its parts through Qt parents; it keeps the post
// screen only weakly. Main thread only.
class CVShowPContent : public QWidget, public WebViewDelegate
{
    Q_OBJECT
public:
    static constexpr int InitialHeight = 200;
    static constexpr int FontSize = 12;

    // A view for that post screen: its width, 200 high, growing to its body.
    explicit CVShowPContent(VC_ShowPost *myVC, QWidget *parent = nullptr);
    // The view alone, without the height fitting.
    explicit CVShowPContent(QWidget *parent = nullptr);
    ~CVShowPContent() override;

    // The page that shows a body: the style in the family fontName at size
    // fontSize, then the body, as the text's eight lines.
    static QString pageText(const QString &fontName, int fontSize, const QString &body);

    // Shows the post: its "Post_title" over its "Post_content" (a post
    // without a text body shows an empty page).
    void setup(const QJsonObject &post);
    // The comments button's action: nothing.
    void click_comments();

    // WebViewDelegate
    void webViewDidFinishLoad(WebView *webView) override;

    const QJsonObject &post() const { return m_post; }
    VC_ShowPost *myVC() const;
    QWidget *containerView() const { return m_containerView; }
    QLabel *lbl_title() const { return m_lblTitle; }
    QLabel *lbl_cat_date() const { return m_lblCatDate; }
    RippleButton *btn_comments() const { return m_btnComments; }
    WebView *webv_content() const { return m_webvContent; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void loadNib();
    void layoutParts();
    int webTop() const;

    QJsonObject m_post;
    QPointer<QWidget> m_myVC;
    QWidget *m_containerView = nullptr;
    QLabel *m_lblTitle = nullptr;
    QLabel *m_lblCatDate = nullptr;
    RippleButton *m_btnComments = nullptr;
    WebView *m_webvContent = nullptr;
};
