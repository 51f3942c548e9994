/*
 * Mirrors cookies between the engine's store and the shared store through four signal handlers.
 * Each change sent to the engine is recorded in m_pendingAdds or m_pendingRemovals, and the
 * engine's matching report is dropped as an echo. Other engine reports are copied into the shared
 * store with m_applyingEngineChange set, so the shared store's own signals are not sent back.
 * m_engineMirror tracks what the engine has reported holding. A single-shot timer ends the wait,
 * and settled is emitted once every pending entry is confirmed or given up.
 */
#include "platform/network/WebCookieBridge.h"

#include "platform/network/CookieStore.h"

#include <QDateTime>
#include <QWebEngineCookieStore>

WebCookieBridge::WebCookieBridge(QWebEngineCookieStore *engineStore, CookieStore *shared, QObject *parent)
    : QObject(parent)
    , m_engine(engineStore)
    , m_shared(shared)
{
    // Restarted by every push and every awaited removal, so the timeout counts from the latest
    // change, not the first.
    m_settleTimer.setSingleShot(true);
    m_settleTimer.setInterval(SettleTimeoutMs);
    connect(&m_settleTimer, &QTimer::timeout, this, &WebCookieBridge::giveUpWaiting);

    connect(m_engine, &QWebEngineCookieStore::cookieAdded, this, &WebCookieBridge::onEngineAdded);
    connect(m_engine, &QWebEngineCookieStore::cookieRemoved, this, &WebCookieBridge::onEngineRemoved);
    connect(m_shared, &CookieStore::cookieAdded, this, &WebCookieBridge::onSharedAdded);
    connect(m_shared, &CookieStore::cookieRemoved, this, &WebCookieBridge::onSharedRemoved);

    // Seeds the engine with the shared store's current cookies; each one becomes a pending add
    // until the engine echoes it.
    const QList<QNetworkCookie> existing = m_shared->cookies();
    for (const QNetworkCookie &cookie : existing)
        pushToEngine(cookie);
}

bool WebCookieBridge::hasPendingChanges() const
{
    return !m_pendingAdds.isEmpty() || !m_pendingRemovals.isEmpty();
}

// Name, domain (a leading dot aside) and path: what makes two cookies the
// same cookie for both stores.
QString WebCookieBridge::keyOf(const QNetworkCookie &cookie)
{
    // Example: a cookie sid for .Example.com with no path and one for example.com with path /
    // share the key sid, example.com, / joined by newlines. The name is percent-encoded, so a
    // newline inside it cannot forge another key.
    QString domain = cookie.domain().toLower();
    if (domain.startsWith(QLatin1Char('.')))
        domain.remove(0, 1);
    const QString path = cookie.path().isEmpty() ? QStringLiteral("/") : cookie.path();
    return QString::fromLatin1(cookie.name().toPercentEncoding()) + QLatin1Char('\n') + domain + QLatin1Char('\n')
        + path;
}

bool WebCookieBridge::sameCookie(const QNetworkCookie &a, const QNetworkCookie &b)
{
    if (keyOf(a) != keyOf(b) || a.value() != b.value() || a.isSessionCookie() != b.isSessionCookie())
        return false;
    // Expiry is compared in whole seconds, so times that differ only in milliseconds still count
    // as the same cookie.
    return a.isSessionCookie() || a.expirationDate().toSecsSinceEpoch() == b.expirationDate().toSecsSinceEpoch();
}

// The engine makes a cookie from its text form and an origin. A domain
// without a leading dot means a cookie of that host alone: give it as the
// origin's host and no domain attribute, or the engine would widen it to
// the subdomains.
WebCookieBridge::Target WebCookieBridge::engineTarget(const QNetworkCookie &cookie)
{
    Target target;
    target.cookie = cookie;
    QString host = cookie.domain();
    const bool hostOnly = !host.startsWith(QLatin1Char('.'));
    if (!hostOnly)
        host.remove(0, 1);
    // With no host, origin stays an invalid QUrl, which callers read as "do not hand this to the
    // engine".
    if (host.isEmpty())
        return target;
    QUrl origin;
    origin.setScheme(cookie.isSecure() ? QStringLiteral("https") : QStringLiteral("http"));
    origin.setHost(host);
    origin.setPath(cookie.path().isEmpty() ? QStringLiteral("/") : cookie.path());
    if (!origin.isValid())
        return target;
    target.origin = origin;
    if (hostOnly)
        target.cookie.setDomain(QString());
    return target;
}

std::optional<QNetworkCookie> WebCookieBridge::sharedCookieLike(const QNetworkCookie &cookie) const
{
    const QString key = keyOf(cookie);
    const QList<QNetworkCookie> all = m_shared->cookies();
    for (const QNetworkCookie &c : all) {
        if (keyOf(c) == key)
            return c;
    }
    return std::nullopt;
}

void WebCookieBridge::pushToEngine(const QNetworkCookie &cookie)
{
    // An already expired persistent cookie is not handed over and adds nothing pending.
    if (!cookie.isSessionCookie() && cookie.expirationDate() <= QDateTime::currentDateTimeUtc())
        return;
    const Target target = engineTarget(cookie);
    if (!target.origin.isValid())
        return; // no host to place it under
    // Recorded before setCookie, so the echo is matched even if the engine reports it at once.
    m_pendingAdds.append(cookie);
    m_settleTimer.start();
    m_engine->setCookie(target.cookie, target.origin);
}

void WebCookieBridge::removeFromEngine(const QNetworkCookie &cookie)
{
    const Target target = engineTarget(cookie);
    if (!target.origin.isValid())
        return;
    const QString key = keyOf(cookie);
    // A removal is awaited only when the engine has reported the cookie or has an add of it in
    // flight; otherwise no report would come and settled would wait for the timeout.
    bool engineHasIt = m_engineMirror.contains(key);
    for (const QNetworkCookie &pending : std::as_const(m_pendingAdds))
        engineHasIt = engineHasIt || keyOf(pending) == key;
    // The engine reports a removal only of a cookie it holds.
    if (engineHasIt) {
        m_pendingRemovals.append(key);
        m_settleTimer.start();
    }
    m_engine->deleteCookie(target.cookie, target.origin);
}

void WebCookieBridge::onSharedAdded(const QNetworkCookie &cookie)
{
    // Skipped while this bridge is itself writing an engine change into the shared store, which
    // would otherwise be pushed straight back.
    if (!m_applyingEngineChange)
        pushToEngine(cookie);
}

void WebCookieBridge::onSharedRemoved(const QNetworkCookie &cookie)
{
    if (!m_applyingEngineChange)
        removeFromEngine(cookie);
}

void WebCookieBridge::onEngineAdded(const QNetworkCookie &cookie)
{
    // The mirror is updated before echo matching, so removeFromEngine sees the cookie as held even
    // when this report was only an echo.
    m_engineMirror.insert(keyOf(cookie), cookie);
    for (qsizetype i = 0; i < m_pendingAdds.size(); ++i) {
        // An echo matches on key and value; only the first match is consumed, so two pushes of the
        // same cookie need two reports.
        if (keyOf(m_pendingAdds.at(i)) == keyOf(cookie) && m_pendingAdds.at(i).value() == cookie.value()) {
            m_pendingAdds.removeAt(i);
            checkSettled();
            return; // our own change arriving
        }
    }
    const std::optional<QNetworkCookie> held = sharedCookieLike(cookie);
    if (held && sameCookie(*held, cookie))
        return;
    // The flag brackets putCookie, so if the shared store signals synchronously, onSharedAdded
    // ignores that signal.
    m_applyingEngineChange = true;
    m_shared->putCookie(cookie);
    m_applyingEngineChange = false;
}

void WebCookieBridge::onEngineRemoved(const QNetworkCookie &cookie)
{
    const QString key = keyOf(cookie);
    const auto mirrored = m_engineMirror.constFind(key);
    // Erased only when the value matches, so a report about an older value leaves a newer mirrored
    // one in place.
    if (mirrored != m_engineMirror.constEnd() && mirrored->value() == cookie.value())
        m_engineMirror.erase(mirrored);
    // Removal echoes match on the key alone and consume the first pending entry with it.
    const qsizetype pending = m_pendingRemovals.indexOf(key);
    if (pending >= 0) {
        m_pendingRemovals.removeAt(pending);
        checkSettled();
        return; // our own removal arriving
    }
    // Only the cookie the engine dropped: when the shared store already holds
    // a newer value under the same name, that one stays.
    const std::optional<QNetworkCookie> held = sharedCookieLike(cookie);
    if (!held || held->value() != cookie.value())
        return;
    m_applyingEngineChange = true;
    m_shared->deleteCookie(*held);
    m_applyingEngineChange = false;
}

void WebCookieBridge::checkSettled()
{
    if (hasPendingChanges())
        return;
    // Stopping the timer keeps giveUpWaiting from emitting a second settled for the same batch.
    m_settleTimer.stop();
    emit settled();
}

void WebCookieBridge::giveUpWaiting()
{
    // Once pending entries are dropped, their later echoes are treated as engine changes and
    // checked against the shared store with sameCookie.
    m_pendingAdds.clear();
    m_pendingRemovals.clear();
    emit settled();
}
