#pragma once

#include <QHash>
#include <QList>
#include <QNetworkCookie>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include <optional>

class CookieStore;
class QWebEngineCookieStore;

// Joins the web engine's cookie store to the application's shared cookie
// store, both ways: a cookie a page sets reaches the shared store, a cookie
// the application's requests receive (or that it restores) reaches the pages.
//
// The engine applies changes asynchronously and reports every change back,
// those made through this bridge included. The bridge notes what it has
// handed to the engine and takes the engine's report of exactly that as an
// echo, so a change is never bounced back and an old echo never undoes a
// newer change.
class WebCookieBridge : public QObject
{
    Q_OBJECT
public:
    // Hands every cookie already in the shared store to the engine.
    WebCookieBridge(QWebEngineCookieStore *engineStore, CookieStore *shared, QObject *parent = nullptr);

    // True while cookies handed to the engine have not been seen arriving.
    bool hasPendingChanges() const;

    // How long the bridge waits for the engine to confirm a change before it
    // stops waiting (a cookie the engine refuses is never confirmed).
    static constexpr int SettleTimeoutMs = 1500;

signals:
    // Every change handed to the engine has arrived there (or was given up).
    void settled();

private:
    struct Target {
        QNetworkCookie cookie; // as handed to the engine
        QUrl origin;
    };
    static QString keyOf(const QNetworkCookie &cookie);
    static bool sameCookie(const QNetworkCookie &a, const QNetworkCookie &b);
    static Target engineTarget(const QNetworkCookie &cookie);

    void pushToEngine(const QNetworkCookie &cookie);
    void removeFromEngine(const QNetworkCookie &cookie);
    void onEngineAdded(const QNetworkCookie &cookie);
    void onEngineRemoved(const QNetworkCookie &cookie);
    void onSharedAdded(const QNetworkCookie &cookie);
    void onSharedRemoved(const QNetworkCookie &cookie);
    std::optional<QNetworkCookie> sharedCookieLike(const QNetworkCookie &cookie) const;
    void checkSettled();
    void giveUpWaiting();

    QWebEngineCookieStore *m_engine;
    CookieStore *m_shared;
    bool m_applyingEngineChange = false;
    QHash<QString, QNetworkCookie> m_engineMirror; // what the engine reported it holds
    QList<QNetworkCookie> m_pendingAdds;
    QList<QString> m_pendingRemovals; // keys
    QTimer m_settleTimer;
};
