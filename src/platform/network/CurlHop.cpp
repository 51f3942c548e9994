/*
 * Runs one HTTP(S) request with libcurl's multi interface on the hop's own thread. It writes the
 * body straight to an open file descriptor and queues progress and end handlers to the receiver
 * object. run creates the handles and configure installs the header and body callbacks. transfer
 * then loops over multi_perform and multi_poll until the transfer ends or a stop reason is set. It
 * checks cancel, silence and speed, while the callbacks check disk room and the answer's status.
 * Redirects are not followed: the status and location are recorded and any final non-2xx answer
 * stops the body. Queued handlers capture the shared_ptr, keeping the hop alive until they run.
 */
#include "platform/network/CurlHop.h"

#include "platform/network/CurlLibrary.h"

#include <QFile>
#include <QMetaObject>

#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <limits>

namespace
{

// How often the hop's thread looks at its clock and its cancel flag.
constexpr int PollIntervalMs = 100;

// Free bytes for unprivileged users, or -1 when statvfs fails. The product is taken in long double
// and clamped so a huge file system cannot overflow qint64.
qint64 fileSystemFreeSpace(const QString &folder)
{
    struct statvfs info {
    };
    if (::statvfs(QFile::encodeName(folder).constData(), &info) != 0)
        return -1;
    const long double bytes = static_cast<long double>(info.f_bavail) * static_cast<long double>(info.f_frsize);
    return bytes >= static_cast<long double>(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                                 : static_cast<qint64>(bytes);
}

// A steady clock, so changes to the system time cannot trip the idle or rate checks.
qint64 nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

CurlHop::~CurlHop()
{
    // run closes fd itself; this covers a hop that never ran.
    if (fd >= 0)
        ::close(fd);
}

// A hop fails with CURLE_FAILED_INIT, which needs no library, when the
// library could not be opened.
QString CurlHop::errorText(CURLcode code)
{
    if (const CurlLibrary *curl = CurlLibrary::get())
        return QString::fromLatin1(curl->easy_strerror(code));
    return QStringLiteral("libcurl unavailable");
}

bool CurlHop::roomFor(qint64 bytes) const
{
    // A zero margin disables the check, and unknown free space (-1) allows the write.
    if (diskMargin <= 0)
        return true;
    const qint64 free = freeSpace ? freeSpace(folder) : fileSystemFreeSpace(folder);
    if (free < 0)
        return true;
    // With 500 MB free and a 100 MB margin, up to 400 MB fits.
    return bytes <= free - diskMargin;
}

// Called for each header line of each answer (interim ones included).
size_t CurlHop::onHeader(char *data, size_t size, size_t count, void *user)
{
    auto *hop = static_cast<CurlHop *>(user);
    const size_t bytes = size * count;
    // Header lines count as activity for the idle timeout.
    hop->m_lastByteMs = nowMs();
    const QByteArray line = QByteArray(data, qsizetype(bytes)).trimmed();
    if (line.startsWith("HTTP/")) {
        const QList<QByteArray> parts = line.split(' ');
        // Each status line resets status, location and length, so only the final answer counts.
        // "HTTP/1.1 200 OK" splits to give 200.
        hop->status = parts.size() > 1 ? parts.at(1).toInt() : 0;
        hop->location.clear();
        hop->m_contentLength = -1;
        return bytes;
    }
    if (line.isEmpty()) {
        // A 1xx answer, such as 100 Continue, is followed by the real one.
        if (hop->status >= 100 && hop->status < 200)
            return bytes; // an interim answer; the real one follows
        if (hop->status < 200 || hop->status >= 300) {
            hop->stop = Stop::NotWanted; // a redirect or an error page: its body is not the file
            // Returning less than was given makes libcurl abort the transfer; stop records why.
            return 0;
        }
        // A known length is checked against the disk once, before any body arrives.
        if (hop->m_contentLength >= 0 && !hop->roomFor(hop->m_contentLength)) {
            hop->stop = Stop::Disk;
            return 0;
        }
        // expected stays -1 when the server sent no usable length.
        hop->expected = hop->m_contentLength;
        return bytes;
    }
    const qsizetype colon = line.indexOf(':');
    // Lines with no name before a colon are ignored.
    if (colon <= 0)
        return bytes;
    const QByteArray name = line.left(colon).trimmed().toLower();
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (name == "content-length") {
        bool ok = false;
        const qint64 length = value.toLongLong(&ok);
        hop->m_contentLength = ok && length >= 0 ? length : -1;
    } else if (name == "location") {
        hop->location = value;
    } else if (name == "set-cookie") {
        // Collects every Set-Cookie of this hop, since a new status line does not clear the list.
        hop->setCookies << value;
    }
    return bytes;
}

size_t CurlHop::onBody(char *data, size_t size, size_t count, void *user)
{
    auto *hop = static_cast<CurlHop *>(user);
    const size_t bytes = size * count;
    if (hop->cancelled) {
        hop->stop = Stop::Cancelled;
        return 0;
    }
    // Each chunk is checked against free space before it is written.
    if (!hop->roomFor(qint64(bytes))) {
        hop->stop = Stop::Disk;
        return 0;
    }
    size_t done = 0;
    while (done < bytes) {
        const ssize_t wrote = ::write(hop->fd, data + done, bytes - done);
        // Retries after a signal interruption; the loop also finishes partial writes.
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            hop->stop = Stop::Write;
            return 0;
        }
        done += size_t(wrote);
    }
    hop->m_lastByteMs = nowMs();
    // received counts only bytes actually written to fd.
    hop->received += qint64(bytes);
    return bytes;
}

void CurlHop::post(const std::shared_ptr<CurlHop> &self, const Handler &handler)
{
    // Copied into a QPointer, so a handler is dropped if the receiver is gone. The lambda holds
    // self, keeping the hop alive until the handler runs in the receiver's thread.
    const QPointer<QObject> target = receiver;
    if (target && handler)
        QMetaObject::invokeMethod(
            target, [handler, self] { handler(self); }, Qt::QueuedConnection);
}

void CurlHop::run(const std::shared_ptr<CurlHop> &self)
{
    // libcurl writes error details here; it lives on run's stack for the whole transfer.
    char errorText[CURL_ERROR_SIZE] = {};
    const CurlLibrary *curl = CurlLibrary::get();
    CURL *easy = curl ? curl->easy_init() : nullptr;
    CURLM *multi = curl ? curl->multi_init() : nullptr;
    if (!curl) {
        result = CURLE_FAILED_INIT;
        // When the library is missing, its load error becomes the error text.
        curlError = CurlLibrary::errorString();
    } else if (!easy || !multi) {
        result = CURLE_FAILED_INIT;
    } else {
        configure(*curl, easy, errorText);
        curl->multi_add_handle(multi, easy);
        const bool running = transfer(self, *curl, multi);
        int left = 0;
        // Drains the finished-transfer messages and keeps the result of the DONE one.
        while (CURLMsg *message = curl->multi_info_read(multi, &left)) {
            if (message->msg == CURLMSG_DONE)
                result = message->data.result;
        }
        // Still running with no stop reason happens only when multi_perform failed, and that is
        // reported as a receive error.
        if (running && stop == Stop::None)
            result = CURLE_RECV_ERROR;
        curlError = QString::fromLocal8Bit(errorText);
        curl->multi_remove_handle(multi, easy);
    }
    if (easy)
        curl->easy_cleanup(easy);
    if (multi)
        curl->multi_cleanup(multi);
    // Closed here, before ended is posted, so the file is complete when the receiver handles the
    // end.
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
    post(self, ended);
}

void CurlHop::configure(const CurlLibrary &curl, CURL *easy, char *errorText)
{
    curl.easy_setopt(easy, CURLOPT_URL, url.constData());
    curl.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L); // hop by hop, by the main thread
    // An empty proxy string tells libcurl to use no proxy, even one set in the environment.
    curl.easy_setopt(easy, CURLOPT_PROXY, ""); // as the application's other requests: no proxy
    // Keeps libcurl from using signals, which it needs when running off the main thread.
    curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    curl.easy_setopt(easy, CURLOPT_HEADERFUNCTION, &CurlHop::onHeader);
    curl.easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CurlHop::onBody);
    curl.easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl.easy_setopt(easy, CURLOPT_USERAGENT, "Mozilla/5.0");
    if (!cookieHeader.isEmpty())
        curl.easy_setopt(easy, CURLOPT_COOKIE, cookieHeader.constData());
}

bool CurlHop::transfer(const std::shared_ptr<CurlHop> &self, const CurlLibrary &curl, CURLM *multi)
{
    const qint64 start = nowMs();
    m_lastByteMs = start;
    RateWindow window { start, 0 };
    qint64 reported = 0;
    int running = 1;
    while (running) {
        if (curl.multi_perform(multi, &running) != CURLM_OK)
            break;
        if (received != reported) {
            reported = received;
            // At most one progress call waits in the receiver's queue.
            if (!progressPosted.exchange(true))
                post(self, progressed);
        }
        if (!running || stop != Stop::None)
            break;
        // Stop conditions are checked after each perform step.
        stop = stopReason(nowMs(), window);
        if (stop != Stop::None)
            break;
        // Waits up to PollIntervalMs for socket activity, so cancel and the timeouts are checked
        // at least that often.
        curl.multi_poll(multi, nullptr, 0, PollIntervalMs, nullptr);
    }
    // true means the transfer was left unfinished.
    return running != 0;
}

CurlHop::Stop CurlHop::stopReason(qint64 now, RateWindow &window) const
{
    if (cancelled)
        return Stop::Cancelled;
    // Silence is measured from the last header line or body chunk.
    if (idleTimeoutMs > 0 && now - m_lastByteMs >= idleTimeoutMs)
        return Stop::Silent;
    // With a floor of 10000 B/s and a 5000 ms window, 40000 bytes in 5000 ms gives 40000000 <
    // 50000000, so the hop stops as Slow.
    if (rateFloor > 0 && rateWindowMs > 0 && now - window.start >= rateWindowMs) {
        const qint64 got = received - window.bytes;
        if (double(got) * 1000.0 < double(rateFloor) * double(now - window.start))
            return Stop::Slow;
        // The window restarts only after a passing check, so each window is judged on its own
        // bytes.
        window = { now, received };
    }
    return Stop::None;
}
