#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QUrl>

#include <functional>
#include <memory>

class CurlHop;
class QTemporaryFile;

// The application's one downloader: stores the body of a URL under a file
// name in a folder of the cache directory (AppPaths::cacheDir()).
//
// Each transfer runs over libcurl (a CurlHop per request) on a thread of its
// own and streams its body into a temporary file in the target folder; only a
// transfer that succeeded (an answer with a 2xx status whose body arrived
// whole by its framing: the announced length, or the chunked encoding's last
// chunk) is renamed into place, so a copy under the file's name is always
// complete. A body with neither a length nor chunking ends when the
// connection closes: nothing can tell such a body from one cut short, so it
// is kept. Any failure removes the temporary file, forgets the URL and calls
// the completion handler with false and a short message for the reader.
//
// A transfer also fails when it receives nothing for the transfer time-out,
// when its rate stays under the rate floor for a whole window, and when the
// free space of the cache's disk would fall under the disk margin (checked
// against the announced length at the answer's start, and before each
// piece of the body is written).
//
// Redirects are followed here, hop by hop (where WebAddress::nextHop allows),
// so that each hop carries
// only the cookies that the shared CookieStore holds for its own host; the
// cookies each answer sets go into that store.
//
// Only http and https URLs are fetched. A start is refused, with no handler
// called, for any other text, for a name that would leave the folder, while
// the same URL text is running, and when the file already exists.
//
// Main thread only: every handler is called on the main thread, from the
// event loop (never from within startDownload()).
class FileDownloader : public QObject
{
    Q_OBJECT
public:
    // The fraction received (0..1), or -1 while the length is unknown, and
    // the bytes received so far.
    using ProgressHandler = std::function<void(double fraction, qint64 received)>;
    // Whole seconds left at the current rate (only when the length is known).
    using TimeLeftHandler = std::function<void(quint64 seconds)>;
    // true: the file is in place. false: nothing was written; message says why.
    using CompletionHandler = std::function<void(bool success, const QString &message)>;
    // The bytes free for the application on the disk that holds a folder; -1
    // when unknown. Called on the transfers' own threads.
    using FreeSpaceReader = std::function<qint64(const QString &folder)>;

    enum class StartResult { Started, Running, Exists, Refused };

    static constexpr qint64 DefaultDiskMarginBytes = qint64(128) << 20;
    static constexpr qint64 DefaultRateFloorBytesPerSecond = 1024;
    static constexpr int DefaultRateWindowMs = 60000;

    static FileDownloader *shared();

    StartResult startDownload(const QString &urlText, const QString &fileName, const QString &directoryName,
        ProgressHandler progress, TimeLeftHandler timeLeft, CompletionHandler completion, bool background = false);

    bool isRunning(const QString &urlText) const;
    QStringList runningUrls() const;
    // Stops a running transfer of the URL text: its temporary file is removed
    // and no handler is called. Answers whether one was running.
    bool cancel(const QString &urlText);

    // Whether a regular file of that name lies in that folder of the cache
    // directory ("" is the cache directory itself).
    bool fileExists(const QString &fileName, const QString &directoryName = QString()) const;
    // The path of that file, whether or not it exists; the name's last path
    // component only. Empty for a name that is empty or made only of dots.
    QString localPath(const QString &fileName, const QString &directoryName = QString()) const;

    // The settings below apply to transfers started afterwards.
    // A transfer that receives nothing for this long fails (default: the
    // shared manager's time-out). Tests shorten it.
    void setTransferTimeout(int milliseconds) { m_transferTimeoutMs = milliseconds; }
    int transferTimeout() const { return m_transferTimeoutMs; }
    // The free space a download always leaves on the disk.
    void setDiskMargin(qint64 bytes) { m_diskMarginBytes = bytes; }
    qint64 diskMargin() const { return m_diskMarginBytes; }
    // Where free space is read; nullptr: the file system's own reading.
    void setFreeSpaceReader(FreeSpaceReader reader) { m_freeSpace = std::move(reader); }
    // A transfer that receives fewer than bytesPerSecond on average over a
    // window of windowMs fails.
    void setRateFloor(qint64 bytesPerSecond, int windowMs)
    {
        m_rateFloor = bytesPerSecond;
        m_rateWindowMs = windowMs;
    }

    // Whole seconds left at the average rate so far, rounded, never beyond
    // what a quint64 holds (any length a site announces).
    static quint64 secondsLeft(qint64 received, qint64 expected, qint64 elapsedMs);

    // A file name that can stand as one component in a folder: not empty and
    // not made only of dots.
    static bool isUsableName(const QString &fileName);

signals:
    // For observers other than the starter (the same values as the handlers).
    void progressed(const QString &urlText, double fraction);
    void finished(const QString &urlText, bool success);

private:
    struct Transfer;

    explicit FileDownloader(QObject *parent = nullptr);
    ~FileDownloader() override;

    void sendHop(Transfer *transfer, const QUrl &url);
    Transfer *transferOf(const CurlHop *hop) const;
    void onHopProgress(const std::shared_ptr<CurlHop> &hop);
    void onHopEnded(const std::shared_ptr<CurlHop> &hop);
    void reportProgress(Transfer *transfer);
    void fail(Transfer *transfer, const QString &message, const QString &detail = QString());
    void succeed(Transfer *transfer);
    std::unique_ptr<Transfer> take(Transfer *transfer);
    static void stopAll();

    QHash<QString, Transfer *> m_transfers; // by URL text; owned
    QThreadPool m_pool;
    int m_transferTimeoutMs;
    qint64 m_diskMarginBytes = DefaultDiskMarginBytes;
    FreeSpaceReader m_freeSpace;
    qint64 m_rateFloor = DefaultRateFloorBytesPerSecond;
    int m_rateWindowMs = DefaultRateWindowMs;
};
