#pragma once

class ViewController;
class WebView;

// What the account screens need of the page they return to (the main page):
// its screen (for its navigation controller), the rebuild of its right side
// after a log-in or log-out, and its hidden web view for the site's
// log-out page. Implemented by the main page; the account code never
// includes it.
class AccountHost
{
public:
    virtual ~AccountHost() = default;

    // The page itself, as a screen.
    virtual ViewController *hostScreen() = 0;
    // A new right side screen (its header shows the session anew), the
    // sides closed, the login check again.
    virtual void refreshRightMenu() = 0;
    // A hidden web view of the page, for loading pages out of sight.
    virtual WebView *webViewLogOut() const = 0;
};
