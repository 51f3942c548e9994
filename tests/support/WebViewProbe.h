#pragma once

class WebView;

// For checks that a web view did NOT do something: a script run in the page
// has answered, so the engine has handled what came before it (navigations
// asked about, loads reported) and our side has taken it. Main thread only.
class WebViewProbe
{
public:
    // False when the page did not answer within the time-out.
    static bool caughtUp(WebView *view, int timeoutMs = 10000);
};
