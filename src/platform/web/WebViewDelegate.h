#pragma once

#include <QString>
#include <QUrl>

class WebView;

// The kind of a navigation, as the delegate is asked about it. A tapped link
// is 0. The engine never tells a resubmitted form apart from a reload, so
// FormResubmitted is never given; programmatic loads, typed addresses and
// redirects are Other.
enum class WebNavigationType : int {
    LinkClicked = 0,
    FormSubmitted = 1,
    BackForward = 2,
    Reload = 3,
    FormResubmitted = 4,
    Other = 5,
};

// What the owner of a web view is asked and told about its loads.
class WebViewDelegate
{
public:
    virtual ~WebViewDelegate() = default;

    // Asked before every navigation of the page: a loaded request (Other), its
    // redirects, tapped links, forms, frames. Not asked for the load of an HTML
    // text given to the view. Answer false to refuse it; an allowed navigation
    // to anything but an http or https URL is still not loaded.
    virtual bool webViewShouldStartLoadWithRequest(WebView *webView, const QUrl &url, WebNavigationType navigationType)
    {
        Q_UNUSED(webView)
        Q_UNUSED(url)
        Q_UNUSED(navigationType)
        return true;
    }

    // Told after each load of the page that finished; the content height is
    // known by then (WebView::contentHeight()).
    virtual void webViewDidFinishLoad(WebView *webView) { Q_UNUSED(webView) }

    // Told after each load that failed, was stopped or timed out, and when a
    // request was refused without loading (not an http or https URL).
    virtual void webViewDidFailLoadWithError(WebView *webView, const QString &error)
    {
        Q_UNUSED(webView)
        Q_UNUSED(error)
    }
};
