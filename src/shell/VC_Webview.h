#pragma once

#include "platform/navigation/ViewController.h"
#include "platform/web/WebViewDelegate.h"

#include <QPointer>
#include <QString>
#include <QUrl>

class ProgressIndicator;
class RippleButton;
class WebView;

// One web page inside the application: a URL (type 1) or a ready HTML text
// (type 2, drawn in the site's face where it names none), under a bar with a
// back button, with a spinner until the first load finishes. Opened by AppSetting::goWebView (presented) or pushed on a
// navigation controller.
//
// The site hands control back by navigating the page to a URL whose text
// holds "CLOSE_WEBVIEW" or "close_webview" (case as written): the page then
// closes, popped from its navigation stack or dismissed from its presenter.
// The address is watched as well, so that a change within the page (a link
// to a marked fragment, "#close_webview") closes it too.
// It closes once, however many navigations carry the marker, and never takes
// a screen beneath it along. The marked navigation itself goes on, and the
// page closes only once that load has ended (answered, failed or stopped,
// its redirects followed; at the latest after CloseGraceMs): the site has
// received the marked request before the screen beneath shows again and
// refreshes what the site knows. A marked fragment of the page shown asks
// the site nothing and closes it at once. The back button closes at once; a
// load under way then goes on in the hidden page until it ends (or
// CloseGraceMs has passed).
//
// Only absolute http and https URLs are loaded; a text that is not a valid
// URL (a space, a letter outside ASCII) or of another scheme loads nothing and
// leaves the spinner turning. A URL of the messenger (https on its short-link
// host, or its web host) is also handed to the system, and the page loads it
// as well. Loading an HTML text is no navigation and never closes the page.
class VC_Webview : public ViewController, public WebViewDelegate
{
    Q_OBJECT
    Q_PROPERTY(QString value READ value WRITE setValue)
    Q_PROPERTY(int type READ type WRITE setType)
public:
    static constexpr int TypeUrl = 1;
    static constexpr int TypeHtml = 2;
    static constexpr int LoadTimeoutMs = 30000;
    static constexpr int CloseGraceMs = 10000;
    static constexpr int BarHeight = 44; // the navigation bar's height

    explicit VC_Webview(QWidget *parent = nullptr);
    ~VC_Webview() override;

    // Set before the view loads.
    QString value() const { return m_value; }
    void setValue(const QString &value) { m_value = value; }
    int type() const { return m_type; }
    void setType(int type) { m_type = type; }

    // "CLOSE_WEBVIEW" or "close_webview" anywhere in the URL's absolute text.
    static bool hasCloseMarker(const QUrl &url);
    // A link of the messenger: https on its short-link host, or http or https
    // on its web host (www. or not), whatever the rest of the URL holds.
    static bool isMessengerLink(const QUrl &url);
    // The URL of a type-1 value: an absolute http or https URL made of the
    // text as it stands, or an invalid URL when the text has a blank or a
    // letter outside ASCII, does not parse strictly, or names another scheme.
    static QUrl pageUrl(const QString &text);

    // The back button's action.
    void clickBack();
    // Ignored unless the page presents a screen; then only that screen is
    // dismissed. The page's own closing does not come through here.
    void dismissViewController(bool animated = true, std::function<void()> completion = {}) override;

    // Whether the page has closed, or begun to (a marked load under way).
    bool isClosing() const { return m_closing; }

    // The outlets.
    WebView *webview() const { return m_webview; }
    ProgressIndicator *loading() const { return m_loading; }
    QWidget *viewBAR() const { return m_viewBAR; }
    RippleButton *btn_back() const { return m_btnBack; }

    // WebViewDelegate
    bool webViewShouldStartLoadWithRequest(
        WebView *webView, const QUrl &url, WebNavigationType navigationType) override;
    void webViewDidFinishLoad(WebView *webView) override;
    void webViewDidFailLoadWithError(WebView *webView, const QString &error) override;

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyLook();
    void placeViews();
    // Closes the page once; later calls do nothing.
    void closePage();
    void closeNow();
    // The marker seen in a navigation: close once its load has ended.
    void closeAfterMarkedLoad(const QUrl &url);
    void markedLoadEnded(const QUrl &url);
    void finishMarkedLoad();
    // The closed page is let go once its load has ended.
    void loadEnded();

    QString m_value;
    int m_type = 0;

    QWidget *m_viewBAR = nullptr;
    RippleButton *m_btnBack = nullptr;
    WebView *m_webview = nullptr;
    ProgressIndicator *m_loading = nullptr;

    bool m_closing = false;
    bool m_navigating = false; // a load is under way
    bool m_awaitingMarkedLoad = false;
    QUrl m_markedUrl; // the marked load (or its latest redirect)
    QPointer<QObject> m_keeper; // holds the closed page until its load ends
};
