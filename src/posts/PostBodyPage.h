#pragma once

#include "platform/web/WebViewDelegate.h"

#include <QObject>
#include <QPointer>
#include <QString>

class ObjPost;
class QUrl;

// The body of a post in a web view: the page made of the post's HTML and its
// visit line, the links it lets out of the page, and the web view's height
// fitted to the page's content, again whenever the column's width changes.
// The screen that shows it is the web view's delegate and hands the calls
// to the page.
class PostBodyPage : public QObject
{
    Q_OBJECT
public:
    // The web view stays its parent's; the page only drives it.
    explicit PostBodyPage(WebView *webview, QObject *parent = nullptr);

    // Sets the web view up for a body (no scrolling of its own, the
    // application's Persian family for families the system lacks) and loads
    // the page of the post, with its visit line unless the site hides it.
    void load(const ObjPost &post);
    // Gives the web view the column's width. At a new width a loaded page
    // reflows: its content is measured again shortly after.
    void setWidth(int width);
    // Whether the page has finished loading once.
    bool isLoaded() const { return m_loaded; }

    // The link policy (allowsNavigation).
    bool webViewShouldStartLoadWithRequest(WebView *webView, const QUrl &url, WebNavigationType navigationType);
    // Emits loaded() and fits the web view to its content's height.
    void webViewDidFinishLoad(WebView *webView);

    // The page of a post body: the body in the font family at size 15, right
    // to left, followed by the visit line. The body and the visit line are
    // put in as they are.
    static QString postPage(const QString &fontName, const QString &content, const QString &visitLine);
    // The paragraph "بازدیدها : <count>", aligned left, followed by a line break.
    static QString visitParagraph(const QString &visitCount);
    // Whether a tapped link may be handed to the system.
    static bool isLinkSchemeAllowed(const QUrl &url);
    // The link policy: a tapped link is handed to the system (http, https,
    // mailto, tel and sms only; anything else is dropped with a log line)
    // and never loaded in the body; every other load goes ahead.
    static bool allowsNavigation(const QUrl &url, WebNavigationType navigationType);

signals:
    // The page has finished loading; its height is fitted right after.
    void loaded();

private:
    void fit(int contentHeight);

    QPointer<WebView> m_webview;
    bool m_loaded = false;
    int m_width = -1;
};
