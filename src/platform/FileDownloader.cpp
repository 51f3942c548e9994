/*
 * Downloads an http or https URL into a file under the cache directory, with at most one transfer
 * per URL text. startDownload checks the request, opens a temporary file in the target folder and
 * sends the first hop. sendHop connects the reply to onMetaData, onReadyRead and onFinished. These
 * follow a redirect with a new hop, or stream the body into the temporary file through the shared
 * m_buffer, or end the transfer through succeed or fail. Both succeed and fail take the Transfer
 * out of m_transfers and destroy it, so after any call out the code checks that the URL text still
 * maps to the same Transfer.
 */
#include "platform/FileDownloader.h"

#include "platform/AppPaths.h"
#include "platform/NetworkAccess.h"
#include "platform/PlatformLog.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>

namespace
{

// The reply keeps at most this much unread; the rest waits in the socket.
constexpr qint64 ReadBufferBytes = 512 << 10;
// Size of the one buffer that onReadyRead copies every reply through: 256 << 10 is 262144 bytes,
// half the reply's read buffer.
constexpr qsizetype CopyBufferBytes = 256 << 10;
// Progress is handed on when it moved by a thousandth, or after this long.
constexpr qint64 ProgressIntervalMs = 100;

// True only for a valid URL whose scheme, in any letter case, is http or https and that names a
// host; it checks both the first URL and each redirect target.
bool isWebUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

// Keeps only the last path component of the directory name, so "a/b" gives the folder b directly
// under the cache directory.
QString folderPath(const QString &directoryName)
{
    const QString base = AppPaths::cacheDir();
    if (directoryName.isEmpty())
        return base;
    return QDir(base).filePath(QFileInfo(directoryName).fileName());
}

} // namespace

// State of one running download, owned through m_transfers from startDownload until take() hands
// it back in a unique_ptr.
struct FileDownloader::Transfer {
    QString urlText;
    QString targetPath;
    QPointer<QNetworkReply> reply;
    std::unique_ptr<QTemporaryFile> file;
    ProgressHandler progress;
    TimeLeftHandler timeLeft;
    CompletionHandler completion;
    // Bytes written to the temporary file; the bodies of redirect and error answers are never
    // counted.
    qint64 received = 0;
    // Content-Length of the final answer, or -1 when it gave none.
    qint64 expected = -1;
    // -2 means nothing has been reported yet: reportProgress treats any value below -1 as due at
    // once, while -1 itself is the fraction for an unknown length.
    double lastFraction = -2;
    bool refused = false; // an answer that is not 2xx
    bool redirected = false; // the hop in flight answered with a redirect
    // The URL of the hop in flight; each Location header is resolved against it.
    QUrl hopUrl;
    int redirects = 0;
    // Measures the whole transfer, redirects included, and is used for the rate; sinceReport
    // throttles progress reports.
    QElapsedTimer started;
    QElapsedTimer sinceReport;

    // The reply's signals are cut before the abort, so the finished signal that the abort raises
    // does not reach onFinished with a freed Transfer; the temporary file goes with its
    // unique_ptr.
    ~Transfer()
    {
        if (reply) {
            reply->disconnect();
            reply->abort();
            reply->deleteLater();
        }
    }
};

// Each request gets the shared manager's default time-out until setTransferTimeout changes it.
FileDownloader::FileDownloader(QObject *parent)
    : QObject(parent)
    , m_transferTimeoutMs(NetworkAccess::TransferTimeoutMs)
{
}

// Running transfers are destroyed without calling any handler: each reply is aborted and each
// temporary file removed.
FileDownloader::~FileDownloader()
{
    qDeleteAll(m_transfers);
}

// Made on first use with no parent; the QPointer lets a later call make a new instance if this one
// has been destroyed.
FileDownloader *FileDownloader::shared()
{
    static QPointer<FileDownloader> s_shared;
    if (!s_shared)
        s_shared = new FileDownloader;
    return s_shared;
}

// For example "." and "..." are refused, while "a.b" and ".cfg" are accepted; any name containing
// a slash is refused.
bool FileDownloader::isUsableName(const QString &fileName)
{
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')))
        return false;
    for (QChar c : fileName) {
        if (c != QLatin1Char('.'))
            return true;
    }
    return false;
}

QString FileDownloader::localPath(const QString &fileName, const QString &directoryName) const
{
    const QString name = QFileInfo(fileName).fileName();
    if (!isUsableName(name))
        return QString();
    return QDir(folderPath(directoryName)).filePath(name);
}

// A directory with that name does not count as the file.
bool FileDownloader::fileExists(const QString &fileName, const QString &directoryName) const
{
    const QString path = localPath(fileName, directoryName);
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

// The text is compared exactly, so two spellings of one URL are separate transfers.
bool FileDownloader::isRunning(const QString &urlText) const
{
    return m_transfers.contains(urlText);
}

QStringList FileDownloader::runningUrls() const
{
    return m_transfers.keys();
}

// The checks run in this order and no handler is called on any refusal: the same URL running, an
// unusable name, an existing file, a non-web URL, then the folder and the temporary file.
FileDownloader::StartResult FileDownloader::startDownload(const QString &urlText, const QString &fileName,
    const QString &directoryName, ProgressHandler progress, TimeLeftHandler timeLeft, CompletionHandler completion,
    bool background)
{
    Q_UNUSED(background) // every transfer runs while the application does
    if (m_transfers.contains(urlText))
        return StartResult::Running;
    const QString target = localPath(fileName, directoryName);
    if (target.isEmpty()) {
        PlatformLog::write(QStringLiteral("FileDownloader: no usable file name"));
        return StartResult::Refused;
    }
    // An existing copy is not fetched again; the caller must remove it to download anew.
    if (fileExists(fileName, directoryName))
        return StartResult::Exists;
    // StrictMode turns malformed text into an invalid URL, which isWebUrl then refuses.
    const QUrl url(urlText, QUrl::StrictMode);
    if (!isWebUrl(url)) {
        PlatformLog::write(QStringLiteral("FileDownloader: not a web address, not downloaded"));
        return StartResult::Refused;
    }
    const QString folder = QFileInfo(target).absolutePath();
    if (!AppPaths::makePrivateDir(folder)) {
        PlatformLog::write(QStringLiteral("FileDownloader: the cache folder cannot be made"));
        return StartResult::Refused;
    }

    auto transfer = std::make_unique<Transfer>();
    transfer->urlText = urlText;
    transfer->targetPath = target;
    transfer->progress = std::move(progress);
    transfer->timeLeft = std::move(timeLeft);
    transfer->completion = std::move(completion);
    // The temporary file lies in the target folder itself, so the final rename in succeed() never
    // leaves the folder; XXXXXX becomes a unique suffix.
    transfer->file = std::make_unique<QTemporaryFile>(QDir(folder).filePath(QStringLiteral(".part-XXXXXX")));
    // Returning here frees the Transfer through its unique_ptr; no reply exists yet.
    if (!transfer->file->open()) {
        PlatformLog::write(QStringLiteral("FileDownloader: no temporary file in the cache folder"));
        return StartResult::Refused;
    }

    transfer->started.start();
    transfer->sinceReport.start();
    // Inserted before the first hop is sent, so the handlers, which compare m_transfers with the
    // Transfer they hold, find it.
    Transfer *t = transfer.release();
    m_transfers.insert(urlText, t);
    sendHop(t, url);
    return StartResult::Started;
}

// Redirects are followed here, hop by hop, not by the manager: each hop is a
// request of its own, so it carries the cookies that the jar holds for its
// own host and never the Cookie header of the hop before it.
void FileDownloader::sendHop(Transfer *transfer, const QUrl &url)
{
    // sendHop is only called from startDownload, with no reply yet, and from onFinished, so a
    // previous reply has already finished and is released without an abort.
    if (transfer->reply) {
        transfer->reply->disconnect(this);
        transfer->reply->deleteLater();
    }
    transfer->hopUrl = url;
    transfer->redirected = false;
    QNetworkRequest request(url);
    // A server that stays silent for this long ends the hop with a reply error, which onFinished
    // turns into a failure.
    request.setTransferTimeout(m_transferTimeoutMs);
    // Manual policy leaves 3xx answers to onMetaData and onFinished, so redirectTarget's limits
    // apply to every hop.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = NetworkAccess::manager()->get(request);
    // Caps how much of the body the reply holds unread; when the cap is reached, reading from the
    // socket waits until onReadyRead drains it.
    reply->setReadBufferSize(ReadBufferBytes);
    transfer->reply = reply;
    // The lambdas hold the raw Transfer pointer; the Transfer's destructor and the next sendHop
    // disconnect the reply from it first.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, transfer] { onMetaData(transfer); });
    connect(reply, &QNetworkReply::readyRead, this, [this, transfer] { onReadyRead(transfer); });
    connect(reply, &QNetworkReply::finished, this, [this, transfer] { onFinished(transfer); });
}

// The next hop of a redirect answer, or an empty URL when it may not be
// followed: only to http or https, never from https down to http, and at
// most MaxRedirects times.
QUrl FileDownloader::redirectTarget(const Transfer *transfer) const
{
    // A relative Location resolves against the hop's own scheme and host; an absolute http
    // Location on an https hop is refused as a downgrade.
    const QVariant location = transfer->reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
    // The count is checked before onFinished increments it, so ten redirects are followed and an
    // eleventh redirect answer fails the transfer.
    if (!location.isValid() || transfer->redirects >= MaxRedirects)
        return QUrl();
    const QUrl target = transfer->hopUrl.resolved(location.toUrl());
    if (!isWebUrl(target))
        return QUrl();
    if (transfer->hopUrl.scheme().toLower() == QLatin1String("https")
        && target.scheme().toLower() != QLatin1String("https"))
        return QUrl();
    return target;
}

// No handler or signal is called: the unique_ptr from take() is dropped at once.
bool FileDownloader::cancel(const QString &urlText)
{
    Transfer *transfer = m_transfers.value(urlText);
    if (!transfer)
        return false;
    take(transfer); // destroyed here: reply aborted, temporary file removed
    return true;
}

// Removes the entry by URL text and passes ownership to the caller, whose pointer destroys the
// Transfer when it goes out of scope.
std::unique_ptr<FileDownloader::Transfer> FileDownloader::take(Transfer *transfer)
{
    m_transfers.remove(transfer->urlText);
    return std::unique_ptr<Transfer>(transfer);
}

// Sorts a hop's answer, once its headers arrive, into a redirect, a refusal or the body, and for
// the body records the announced length.
void FileDownloader::onMetaData(Transfer *transfer)
{
    const QVariant status = transfer->reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int code = status.toInt();
    // A 3xx status only marks the hop: onReadyRead drains its body and onFinished chooses the next
    // hop.
    if (status.isValid() && code >= 300 && code < 400) {
        transfer->redirected = true; // followed once this hop has finished
        return;
    }
    if (status.isValid() && (code < 200 || code >= 300)) {
        // Stopped from the event loop: the reply must not be aborted while
        // it announces its headers.
        transfer->refused = true;
        const QString url = transfer->urlText;
        // The URL text is copied so the lambda can check that the same Transfer still stands under
        // it; onFinished may already have failed it.
        QTimer::singleShot(0, this, [this, transfer, url, code] {
            if (m_transfers.value(url) == transfer)
                fail(transfer, QStringLiteral("HTTP %1").arg(code));
        });
        return;
    }
    // Reached for 2xx answers and for answers without a status; with no Content-Length, expected
    // stays -1, so progress reports -1 and onFinished skips the length check.
    const QVariant length = transfer->reply->header(QNetworkRequest::ContentLengthHeader);
    transfer->expected = length.isValid() ? length.toLongLong() : -1;
}

// Also called from onFinished to collect the bytes still left in the reply.
void FileDownloader::onReadyRead(Transfer *transfer)
{
    if (transfer->refused)
        return; // an error page is not the file
    if (transfer->redirected) {
        // Discarding the redirect's body keeps it from filling the capped read buffer.
        transfer->reply->readAll(); // the redirect's own page is not the file either
        return;
    }
    // Through one buffer that every transfer reuses: the body never gathers
    // in memory, whatever the file's size.
    if (m_buffer.isEmpty())
        m_buffer.resize(CopyBufferBytes);
    qint64 got = 0;
    bool any = false;
    // Loops until the reply has nothing more buffered (0) or reports an error (-1); each chunk
    // goes straight to the temporary file.
    while ((got = transfer->reply->read(m_buffer.data(), m_buffer.size())) > 0) {
        any = true;
        // fail() destroys the Transfer, so nothing after it may touch transfer.
        if (transfer->file->write(m_buffer.constData(), got) != got) {
            fail(transfer, QStringLiteral("the copy cannot be written"));
            return;
        }
        transfer->received += got;
    }
    if (any)
        reportProgress(transfer);
}

// A report is made on the first call, once 100 ms have passed, when the fraction grew by at least
// 0.001, or when it reaches 1. Example: 250,000 of 1,000,000 bytes gives 0.25; after 0.2496 and 40
// ms the gain of 0.0004 is skipped.
void FileDownloader::reportProgress(Transfer *transfer)
{
    const bool known = transfer->expected > 0;
    // A length counts as known only when positive, and more bytes than announced are clamped to 1.
    const double fraction = known ? qBound(0.0, double(transfer->received) / double(transfer->expected), 1.0) : -1.0;
    const bool due = transfer->sinceReport.elapsed() >= ProgressIntervalMs || transfer->lastFraction < -1;
    if (!due && (!known || fraction - transfer->lastFraction < 0.001) && fraction < 1.0)
        return;
    if (fraction == transfer->lastFraction && !due)
        return;
    transfer->lastFraction = fraction;
    transfer->sinceReport.restart();

    const QString url = transfer->urlText;
    if (transfer->progress)
        transfer->progress(fraction);
    // Each call out may cancel and free the transfer, so the map is checked again after the
    // handler and after the signal.
    if (m_transfers.value(url) != transfer)
        return; // the handler cancelled it
    emit progressed(url, fraction);
    if (m_transfers.value(url) != transfer || !known || !transfer->timeLeft)
        return; // an observer may have cancelled it
    // Bytes per second since the start, with at least 1 ms elapsed. Example: 250,000 of 1,000,000
    // bytes after 5 s gives 50,000 B/s, and 750,000 / 50,000 rounds to 15 seconds.
    const double seconds = qMax<qint64>(1, transfer->started.elapsed()) / 1000.0;
    const double rate = double(transfer->received) / seconds;
    const double left = rate > 0 ? double(transfer->expected - transfer->received) / rate : 0;
    transfer->timeLeft(quint64(qMax(0.0, left) + 0.5));
}

// Decides how a hop ended, in this order: refusal, redirect, network error, status, then the last
// drain and the length check.
void FileDownloader::onFinished(Transfer *transfer)
{
    QNetworkReply *reply = transfer->reply;
    // Reached when the reply finished before the deferred fail from onMetaData ran; that later
    // callback then finds no entry and does nothing.
    if (transfer->refused) {
        fail(transfer,
            QStringLiteral("HTTP %1").arg(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt()));
        return;
    }
    if (transfer->redirected) {
        const QUrl next = redirectTarget(transfer);
        if (next.isEmpty()) {
            fail(transfer, QStringLiteral("redirect not followed"));
            return;
        }
        ++transfer->redirects;
        sendHop(transfer, next);
        return;
    }
    // Covers the transfer time-out, connection errors and aborts.
    if (reply->error() != QNetworkReply::NoError) {
        fail(transfer, reply->errorString());
        return;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && (status.toInt() < 200 || status.toInt() >= 300)) {
        fail(transfer, QStringLiteral("HTTP %1").arg(status.toInt()));
        return;
    }
    const QString url = transfer->urlText;
    // Collects bytes that came with the finished signal and were not yet read.
    onReadyRead(transfer);
    if (m_transfers.value(url) != transfer)
        return; // failed or cancelled while the last bytes were written
    // With a known length, any other count fails; for example 640 bytes received of 1000
    // announced.
    if (transfer->expected >= 0 && transfer->received != transfer->expected) {
        fail(transfer, QStringLiteral("the connection ended before the whole file arrived"));
        return;
    }
    succeed(transfer);
}

// Puts the copy in place: flush, close, swap in the file by rename, then owner-only permissions;
// any failing step goes to fail(), which removes the temporary file.
void FileDownloader::succeed(Transfer *transfer)
{
    QTemporaryFile *file = transfer->file.get();
    if (!file->flush()) {
        fail(transfer, QStringLiteral("the copy cannot be written"));
        return;
    }
    const QString partPath = file->fileName();
    file->close();
    // QFile::rename does not overwrite an existing target, so the old file goes first.
    QFile::remove(transfer->targetPath);
    if (!QFile::rename(partPath, transfer->targetPath)) {
        fail(transfer, QStringLiteral("the copy cannot be put in place"));
        return;
    }
    // After the rename nothing lies under the temporary name, and turning auto-remove off keeps
    // the destructor from removing anything there.
    file->setAutoRemove(false);
    QFile::setPermissions(transfer->targetPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // Taken out before the handlers run, so isRunning() is already false inside them and a new
    // start for the same URL is allowed.
    std::unique_ptr<Transfer> done = take(transfer);
    // A last progress call, unless 1.0 was already reported or the answer was announced empty;
    // with an unknown length it reports -1.
    if (done->progress && done->lastFraction < 1.0 && done->expected != 0)
        done->progress(done->expected > 0 ? 1.0 : -1.0);
    if (done->completion)
        done->completion(true, QString());
    emit finished(done->urlText, true);
}

// The Transfer is taken back first but destroyed only when done leaves scope, after the completion
// handler and the signal; that is when the reply stops and the temporary file goes.
void FileDownloader::fail(Transfer *transfer, const QString &message)
{
    std::unique_ptr<Transfer> done = take(transfer); // the reply stops, the temporary file goes
    PlatformLog::write(QStringLiteral("FileDownloader: download failed: ") + message);
    if (done->completion)
        done->completion(false, message);
    emit finished(done->urlText, false);
}
