#pragma once

#include "platform/web/WebViewDelegate.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <functional>

class QWebEngineLoadingInfo;
class QWebEngineNewWindowRequest;
class QWebEngineProfile;
class QWebEngineView;
class QWheelEvent;
class WebPage;

// A web page inside a screen, over the web engine. It loads a URL request
// (http and https only) or an HTML text with no base URL; its delegate is
// asked before each navigation, with the navigation's kind, and told after
// each load; it knows the height of its content. Every web view shares one
// engine profile, whose cookies are joined to the shared cookie store.
//
// A right click on the page opens none of the web engine's menus (back,
// reload, save page, view source): over a selection it offers one item,
// copyText(), which copies it; elsewhere nothing.
//
// The delegate is not owned. When it is a QObject, its destruction is noticed;
// otherwise it must outlive the view or be cleared. It must not delete the view
// from inside one of its calls (deleteLater is fine).
class WebView : public QWidget
{
    Q_OBJECT
public:
    enum class CachePolicy { UseProtocolCache, ReloadIgnoringCache };

    explicit WebView(QWidget *parent = nullptr);
    ~WebView() override;

    // The application's one engine profile: off the record (the shared cookie
    // store is where cookies are kept), made on first use.
    static QWebEngineProfile *sharedProfile();
    // Registers what the engine must know before it starts (the scheme that
    // serves HTML texts). sharedProfile() does it; start-up may do it earlier,
    // and must when it makes web engine objects of its own first.
    static void prepareEngine();
    // The item of the page's menu that copies the selection: "کپی".
    static QString copyText();

    void setDelegate(WebViewDelegate *delegate);
    WebViewDelegate *delegate() const;

    // Loads url, asking the delegate first (kind Other). A URL that is not
    // http or https loads nothing: the delegate is told of a failed load, once
    // the caller has returned. ReloadIgnoringCache asks every cache on the way
    // for a fresh copy; a timeout (ms, 0 for none) stops a load that has not
    // finished by then and reports it failed.
    void loadRequest(const QUrl &url, CachePolicy cachePolicy = CachePolicy::UseProtocolCache, int timeoutMs = 0);
    // Shows html as a page with no base URL. Loading the text is not a
    // navigation: the delegate is not asked about it, only told when it finished.
    void loadHtml(const QString &html);
    void stopLoading();

    // The last HTML text given (empty after a request) and the last URL requested.
    QString html() const { return m_html; }
    QUrl requestedUrl() const { return m_requestedUrl; }
    // The address of the page shown now.
    QUrl url() const;

    // The height of the page's content in pixels, measured after each
    // finished load (-1 before the first), and again whenever the page's
    // content changes its size after that (a font or a picture that came
    // late), a bounded number of times per page. measureContentHeight measures it
    // again now and calls done with it when known.
    int contentHeight() const { return m_contentHeight; }
    void measureContentHeight(std::function<void(int)> done = {});

    // Switches. Scrolling off hides the scroll bars and lets the content not
    // move; a wheel turned over the page then goes first to the widgets
    // beneath the view (the column that scrolls it). Bouncing does not exist
    // on the desktop (the switch is kept); not opaque gives a transparent
    // background; media may play without a user's action only when that
    // switch is off.
    void setScrollEnabled(bool enabled);
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    bool bounces() const { return m_bounces; }
    void setOpaque(bool opaque);
    bool isOpaque() const { return m_opaque; }
    void setMediaPlaybackRequiresUserAction(bool required);
    bool mediaPlaybackRequiresUserAction() const;
    void setUserInteractionEnabled(bool enabled);
    bool isUserInteractionEnabled() const { return m_userInteraction; }

    // A style sheet added to every page this view shows, after the page's own
    // styles: it corrects a page's look without changing its text. Empty for
    // none.
    void setUserStyleSheet(const QString &css);
    QString userStyleSheet() const { return m_userStyleSheet; }

    // The faces of the text of the pages this view loads next, first found
    // first, where a page names no face of its own (its styles win over
    // these). A bundled family reaches the engine as for a page that names
    // it. Empty: the engine's own.
    void setDefaultFontFamilies(const QStringList &families);
    QStringList defaultFontFamilies() const { return m_defaultFamilies; }

    // Test support: a real press and release of the mouse on the centre of the
    // first element matching the CSS selector (scrolled into view first), as a
    // user's tap. Nothing happens when no element matches.
    void tapElement(const QString &selector);
    // Test support: runs JavaScript in the page's own world.
    void runJavaScript(const QString &script, std::function<void(const QVariant &)> done = {});

    QWebEngineView *engineView() const { return m_view; }

signals:
    // The address of the page shown changed: by a navigation, or within the
    // page (a link to a fragment, a script's history entry), which is no
    // navigation and asks the delegate nothing.
    void urlChanged(const QUrl &url);
    void loadDidFinish();
    void loadDidFail(const QString &error);
    void contentHeightChanged(int height);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool decideNavigation(const QUrl &url, int qtType, bool isMainFrame);
    void onLoadingChanged(const QWebEngineLoadingInfo &info);
    void onNewWindowRequested(QWebEngineNewWindowRequest &request);
    void beginLoad(std::function<void()> load);
    void runDeferredLoad();
    void finishLoad();
    void failLoad(const QString &error);
    void noteRefused(const QUrl &url);
    // The page's menu asked for at pos (the engine view's coordinates).
    void showContextMenu(const QPoint &pos);
    void applyScrolling();
    void applyUserStyleSheet();
    void applyDefaultFont();
    // Keeps one style element of ours (styleId, holding css) in every page
    // loaded from now on through the script scriptName, none when css is
    // empty; with now, puts it in (or takes it out of) the page shown too.
    void keepStyle(const QString &scriptName, const QString &styleId, const QString &css, bool now);
    // A wheel turn the page did not use goes to the widgets beneath the view
    // (a scrolling column around it); true when one of them took it.
    bool passWheelOn(const QWheelEvent *event);
    void provideFonts(const QString &html);
    // Runs then once the page's bundled faces have loaded (at once for a page
    // that has none), asking the page every FontWaitStepMs, at most
    // FontWaitAttempts times.
    void whenFontsReady(std::function<void()> then, int attempt = 0);
    void reportFinishedLoad();
    // Has the page draw itself once more after it has taken the view's new
    // size (see resizeEvent).
    void redrawAtSize(const QSize &size);
    static constexpr int FontWaitStepMs = 20;
    static constexpr int FontWaitAttempts = 100;
    void applyInteraction(QWidget *widget);
    void withdrawHtml();

    QWebEngineView *m_view = nullptr;
    WebPage *m_page = nullptr;
    WebViewDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    bool m_delegateIsObject = false;
    bool m_destroying = false;

    QString m_html;
    QUrl m_requestedUrl;
    QUrl m_htmlUrl; // where the current HTML text is served
    bool m_htmlLoadPending = false;
    QUrl m_preapprovedUrl; // a new-window link already decided on
    QList<QUrl> m_refused;
    std::function<void()> m_deferredLoad;
    quint64 m_loadGeneration = 0;
    QTimer m_timeout;
    bool m_timedOut = false;

    int m_contentHeight = -1;
    bool m_pageShown = false; // a page has finished loading at least once
    int m_contentRemeasures = 0; // measurements asked by the page since its load
    bool m_scrollEnabled = true;
    bool m_fontsProvided = false;
    bool m_bounces = true;
    bool m_opaque = true;
    bool m_userInteraction = true;
    QString m_userStyleSheet;
    QStringList m_defaultFamilies;
};
