#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class QNetworkReply;
class QTemporaryFile;

// The application's one downloader: stores the body of a URL under a file
// name in a folder of the cache directory (AppPaths::cacheDir()).
//
// Each transfer runs over the shared QNetworkAccessManager
// (NetworkAccess::manager()) and streams its body into a temporary file in
// the target folder; only a transfer that succeeded (an answer with a 2xx
// status, the whole announced length, no network error) is renamed into
// place, so a copy under the file's name is always complete. Any failure
// removes the temporary file, forgets the URL and calls the completion
// handler with false and a short message.
//
// Redirects are followed here, hop by hop (at most MaxRedirects, only to
// http or https, never from https down to http), so that each hop carries
// only the cookies of its own host.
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
    // The fraction received (0..1), or -1 while the length is unknown.
    using ProgressHandler = std::function<void(double fraction)>;
    // Whole seconds left at the current rate (only when the length is known).
    using TimeLeftHandler = std::function<void(quint64 seconds)>;
    // true: the file is in place. false: nothing was written; message says why.
    using CompletionHandler = std::function<void(bool success, const QString &message)>;

    enum class StartResult { Started, Running, Exists, Refused };

    static constexpr int MaxRedirects = 10;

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

    // A transfer that receives nothing for this long fails (default: the
    // shared manager's time-out). Tests shorten it.
    void setTransferTimeout(int milliseconds) { m_transferTimeoutMs = milliseconds; }
    int transferTimeout() const { return m_transferTimeoutMs; }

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
    QUrl redirectTarget(const Transfer *transfer) const;
    void onMetaData(Transfer *transfer);
    void onReadyRead(Transfer *transfer);
    void onFinished(Transfer *transfer);
    void reportProgress(Transfer *transfer);
    void fail(Transfer *transfer, const QString &message);
    void succeed(Transfer *transfer);
    std::unique_ptr<Transfer> take(Transfer *transfer);

    QHash<QString, Transfer *> m_transfers; // by URL text; owned
    QByteArray m_buffer; // the bytes on their way from a reply to its file
    int m_transferTimeoutMs;
};
