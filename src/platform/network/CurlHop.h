#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>

#include <curl/curl.h>

#include <atomic>
#include <functional>
#include <memory>

class CurlLibrary;

// One HTTP request over libcurl (a download's first request, or the next
// hop of a redirect), run on a thread of its own by run(), its body written
// to a file descriptor of the hop's own. Redirects are not followed: a
// redirect or an error answer stops before its body, with its status and
// Location kept for the one who sent the hop.
//
// The hop stops early, with the reason in `stop`, when it is cancelled, when
// nothing arrives for idleTimeoutMs, when the rate stays under rateFloor
// bytes a second for a window of rateWindowMs, when the free space of the
// folder's disk would fall under diskMargin (checked against the announced
// length when the answer starts, and before each piece of the body), and
// when the body cannot be written.
//
// Shared between the thread that sends it and the thread that runs it: the
// settings are set before run() and only read there; `cancelled` and the
// counters may be read and written from any thread; the results are written
// by run() and read only once `ended` has been called. `progressed` (at most
// one call waiting at a time; the receiver clears progressPosted when it
// reads) and `ended` are called on the receiver's thread, from its event
// loop, and not at all once the receiver is gone.
class CurlHop
{
public:
    enum class Stop { None, NotWanted, Cancelled, Silent, Slow, Disk, Write };
    // The bytes free for the application on the disk that holds a folder; -1
    // when unknown. Called on the hop's thread.
    using FreeSpaceReader = std::function<qint64(const QString &folder)>;
    using Handler = std::function<void(const std::shared_ptr<CurlHop> &hop)>;

    CurlHop() = default;
    CurlHop(const CurlHop &) = delete;
    CurlHop &operator=(const CurlHop &) = delete;
    ~CurlHop();

    // Settings.
    QByteArray url;
    QByteArray cookieHeader;
    int fd = -1; // owned: closed when the hop ends
    QString folder;
    int idleTimeoutMs = 0;
    qint64 diskMargin = 0;
    FreeSpaceReader freeSpace;
    qint64 rateFloor = 0;
    int rateWindowMs = 0;
    QPointer<QObject> receiver;
    Handler progressed;
    Handler ended;

    std::atomic<bool> cancelled { false };
    std::atomic<qint64> received { 0 };
    // The announced length of a wanted answer, or -1.
    std::atomic<qint64> expected { -1 };
    std::atomic<bool> progressPosted { false };

    // Results.
    Stop stop = Stop::None;
    CURLcode result = CURLE_OK;
    QString curlError;
    int status = 0;
    QByteArray location;
    QList<QByteArray> setCookies;

    // Runs the request to its end; self is this hop, handed to the handlers.
    void run(const std::shared_ptr<CurlHop> &self);

    // libcurl's words for a result.
    static QString errorText(CURLcode code);

private:
    // The window over which the rate is measured: where it starts, and the
    // bytes received by then.
    struct RateWindow {
        qint64 start;
        qint64 bytes;
    };

    // Sets the request's options on easy.
    void configure(const CurlLibrary &curl, CURL *easy, char *errorText);
    // Drives the transfer until it ends or stops (stop says why); true when
    // it was still running.
    bool transfer(const std::shared_ptr<CurlHop> &self, const CurlLibrary &curl, CURLM *multi);
    // Why the transfer should stop now (cancelled, silent, too slow), or
    // None; moves the rate window on once it is full.
    Stop stopReason(qint64 now, RateWindow &window) const;
    bool roomFor(qint64 bytes) const;
    void post(const std::shared_ptr<CurlHop> &self, const Handler &handler);
    static size_t onHeader(char *data, size_t size, size_t count, void *user);
    static size_t onBody(char *data, size_t size, size_t count, void *user);

    // The running thread's own.
    qint64 m_contentLength = -1;
    qint64 m_lastByteMs = 0;
};
