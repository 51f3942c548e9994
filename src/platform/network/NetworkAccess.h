#pragma once

#include <QtGlobal>

class QNetworkAccessManager;

// The application's one QNetworkAccessManager, main thread only. By default
// it is made on first use and owned here; tests may install their own
// (setManager). Its cookie jar is the shared CookieStore (which stays owned by
// nobody, so it outlives any manager). A transfer that stays silent for the
// transfer time-out fails. The requests of the system go through
// HttpTransfer, which follows redirects itself and adds an overall deadline
// per request.
class NetworkAccess
{
public:
    static QNetworkAccessManager *manager();

    // Makes manager() return the given manager from now on (a test's fake
    // one); nullptr goes back to the manager made here. The caller keeps
    // ownership: a manager destroyed while installed is forgotten, and the
    // next manager() makes one of its own. The installed manager gets the
    // shared cookie jar and the redirect and time-out settings. A manager
    // made here before is reset first (see resetManager).
    static void setManager(QNetworkAccessManager *manager);

    // Aborts the replies in flight (their requests fail the ordinary way) and
    // forgets the manager, destroying it when it was made here; the next
    // manager() makes a new one. For tests: a local server stops at once only
    // after the client's connections are gone.
    static void resetManager();

    // A transfer that receives nothing for this long fails; each byte that
    // arrives starts the time again.
    static constexpr int TransferTimeoutMs = 60000;
    // A request that has not ended this long after it started fails, however
    // steadily its bytes trickle in.
    static constexpr int RequestDeadlineMs = 180000;

    // The most bytes a reply's body may hold (the site's documents and lists
    // stay far below it); a request whose body grows beyond it is aborted
    // and fails like one that got no answer. A request may ask for another
    // cap of its own (HttpTransfer::Request::maxReplyBytes).
    static constexpr qint64 MaxReplyBytes = 32 * 1024 * 1024;

    static int transferTimeoutMs();
    static int requestDeadlineMs();
    static qint64 maxReplyBytes();
    // For tests: shorter times for the requests started from now on; 0 gives
    // back the default.
    static void setTransferTimeoutMs(int ms);
    static void setRequestDeadlineMs(int ms);
    // For tests: a smaller cap for the requests started from now on; 0 gives
    // back the default.
    static void setMaxReplyBytes(qint64 bytes);
};
