#pragma once

class QNetworkAccessManager;

// The application's one QNetworkAccessManager, made on first use on the main
// thread. Its cookie jar is the shared CookieStore (which stays owned by
// nobody, so it outlives the manager). A transfer that stays silent for the
// transfer time-out fails. The requests of the system go through HttpTransfer,
// which follows redirects itself and adds an overall deadline per request.
class NetworkAccess
{
public:
    static QNetworkAccessManager *manager();

    // Aborts the replies in flight (their requests fail the ordinary way) and
    // destroys the manager; the next
    // manager() makes a new one. For tests: a local server stops at once only
    // after the client's connections are gone.
    static void resetManager();

    // A transfer that receives nothing for this long fails; each byte that
    // arrives starts the time again.
    static constexpr int TransferTimeoutMs = 60000;
    // A request that has not ended this long after it started fails, however
    // steadily its bytes trickle in.
    static constexpr int RequestDeadlineMs = 180000;

    static int transferTimeoutMs();
    static int requestDeadlineMs();
    // For tests: shorter times for the requests started from now on; 0 gives
    // back the default.
    static void setTransferTimeoutMs(int ms);
    static void setRequestDeadlineMs(int ms);
};
