#pragma once

class QNetworkAccessManager;

// The application's one QNetworkAccessManager, made on first use on the main
// thread. Its cookie jar is the shared CookieStore (which stays owned by
// nobody, so it outlives the manager). Redirects are followed and a transfer
// that stays silent for 60 seconds times out.
class NetworkAccess
{
public:
    static QNetworkAccessManager *manager();

    // Aborts the replies in flight (their requests fail the ordinary way) and
    // destroys the manager; the next
    // manager() makes a new one. For tests: a local server stops at once only
    // after the client's connections are gone.
    static void resetManager();

    static constexpr int TransferTimeoutMs = 60000;
};
