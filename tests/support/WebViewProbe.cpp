#include "WebViewProbe.h"

#include "EventQueue.h"

#include "platform/web/WebView.h"

#include <QTest>

#include <memory>

bool WebViewProbe::caughtUp(WebView *view, int timeoutMs)
{
    // The answer may come after a failed wait: it must not write to this frame.
    auto answered = std::make_shared<bool>(false);
    view->runJavaScript(QStringLiteral("1"), [answered](const QVariant &) { *answered = true; });
    if (!QTest::qWaitFor([answered] { return *answered; }, timeoutMs))
        return false;
    EventQueue::drain();
    return true;
}
