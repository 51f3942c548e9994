/*
 * Runs the downloads. startDownload checks the name, URL and folder, opens a temporary file,
 * records a Transfer under its URL text and sends the first CurlHop to the pool. Each hop writes
 * through its own dup of the temporary file's descriptor, and its progressed and ended handlers
 * come back on the main thread, where transferOf finds the Transfer that holds the hop. onHopEnded
 * then sends the next hop of a followed redirect, fails, or succeeds by renaming the temporary
 * file into place. m_transfers owns each Transfer until take() hands it out, and destroying a
 * Transfer cancels its hop and removes its temporary file.
 */
#include "platform/network/FileDownloader.h"

#include "platform/network/CookieStore.h"
#include "platform/network/CurlHop.h"
#include "platform/network/CurlLibrary.h"
#include "platform/network/NetworkAccess.h"
#include "platform/network/WebAddress.h"
#include "platform/store/AppPaths.h"
#include "platform/system/PlatformLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QNetworkCookie>
#include <QPointer>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>

#include <unistd.h>

#include <cmath>
#include <limits>

namespace
{

// Progress is handed on when it moved by a thousandth, or after this long.
constexpr qint64 ProgressIntervalMs = 100;

// What the reader is told.
const QString HttpErrorMessage = QStringLiteral("سایت فایل را نفرستاد (HTTP %1)");
const QString CutMessage = QStringLiteral("اتصال پیش از رسیدن همهٔ فایل قطع شد");
const QString SilentMessage = QStringLiteral("سایت پاسخ نداد");
const QString SlowMessage = QStringLiteral("دریافت فایل بیش از اندازه کند بود");
const QString DiskMessage = QStringLiteral("فضای خالی دیسک کافی نیست");
const QString WriteMessage = QStringLiteral("فایل روی دیسک نوشته نشد");
const QString PlaceMessage = QStringLiteral("فایل در جای خود گذاشته نشد");
const QString RedirectMessage = QStringLiteral("نشانی تازهٔ فایل پذیرفته نشد");

// Only the last component of directoryName is used, so "x/y" gives the folder "y" under the cache
// directory; an empty name gives the cache directory itself.
QString folderPath(const QString &directoryName)
{
    const QString base = AppPaths::cacheDir();
    if (directoryName.isEmpty())
        return base;
    return QDir(base).filePath(QFileInfo(directoryName).fileName());
}

// A QPointer, so it turns null once the downloader is destroyed, and shared() then makes a new
// one.
QPointer<FileDownloader> s_shared;

} // namespace

struct FileDownloader::Transfer {
    QString urlText;
    QString targetPath;
    std::unique_ptr<QTemporaryFile> file;
    ProgressHandler progress;
    TimeLeftHandler timeLeft;
    CompletionHandler completion;
    qint64 received = 0;
    qint64 expected = -1;
    // -2 means nothing has been reported yet; it sits below -1, the fraction of an unknown length,
    // so the first report is always due.
    double lastFraction = -2;
    QUrl hopUrl;
    int redirects = 0;
    std::shared_ptr<CurlHop> hop;
    QElapsedTimer started;
    QElapsedTimer sinceReport;

    ~Transfer()
    {
        if (hop)
            hop->cancelled = true; // its thread ends at its next look; the file is gone already
    }
};

FileDownloader::FileDownloader(QObject *parent)
    : QObject(parent)
    , m_transferTimeoutMs(NetworkAccess::TransferTimeoutMs)
{
    // Each hop holds one pool thread until run() returns, so this is the number of hops that can
    // run at once.
    m_pool.setMaxThreadCount(64);
    // stopAll runs when the QCoreApplication is destroyed.
    qAddPostRoutine(&FileDownloader::stopAll);
}

FileDownloader::~FileDownloader()
{
    // Deleting each Transfer sets its hop's cancelled flag; waitForDone then waits for those
    // threads to return.
    qDeleteAll(m_transfers);
    m_transfers.clear();
    m_pool.waitForDone();
}

// When the application ends: no transfer thread outlives it.
void FileDownloader::stopAll()
{
    FileDownloader *downloader = s_shared;
    if (!downloader)
        return;
    // runningUrls() returns a copy of the keys, so cancel() can remove entries while this loop
    // runs.
    for (const QString &url : downloader->runningUrls())
        downloader->cancel(url);
    downloader->m_pool.waitForDone(5000);
}

FileDownloader *FileDownloader::shared()
{
    if (!s_shared)
        s_shared = new FileDownloader;
    return s_shared;
}

bool FileDownloader::isUsableName(const QString &fileName)
{
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')))
        return false;
    // Any character other than a dot makes the name usable: ".", ".." and "..." fail, ".a" passes.
    for (QChar c : fileName) {
        if (c != QLatin1Char('.'))
            return true;
    }
    return false;
}

QString FileDownloader::localPath(const QString &fileName, const QString &directoryName) const
{
    // Keeps only the last path component, so "../x" becomes "x" and cannot leave the folder.
    const QString name = QFileInfo(fileName).fileName();
    if (!isUsableName(name))
        return QString();
    return QDir(folderPath(directoryName)).filePath(name);
}

bool FileDownloader::fileExists(const QString &fileName, const QString &directoryName) const
{
    const QString path = localPath(fileName, directoryName);
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

bool FileDownloader::isRunning(const QString &urlText) const
{
    return m_transfers.contains(urlText);
}

QStringList FileDownloader::runningUrls() const
{
    return m_transfers.keys();
}

// Rate is the average so far. Example: 1000 of 5000 bytes in 2000 ms gives 500 bytes a second and
// round(4000 / 500) = 8 seconds. Nothing received, or a length not beyond what arrived, gives 0;
// elapsed is raised to at least 1 ms so the division has a divisor.
quint64 FileDownloader::secondsLeft(qint64 received, qint64 expected, qint64 elapsedMs)
{
    if (received <= 0 || expected <= received)
        return 0;
    const double seconds = double(qMax<qint64>(1, elapsedMs)) / 1000.0;
    const double rate = double(received) / seconds;
    const double left = std::round(double(expected - received) / rate);
    // 2^64 is exactly representable; anything from there on does not fit.
    constexpr double Limit = 18446744073709551616.0;
    if (!(left < Limit))
        return std::numeric_limits<quint64>::max();
    return left > 0 ? quint64(left) : 0;
}

FileDownloader::StartResult FileDownloader::startDownload(const QString &urlText, const QString &fileName,
    const QString &directoryName, ProgressHandler progress, TimeLeftHandler timeLeft, CompletionHandler completion,
    bool background)
{
    Q_UNUSED(background) // every transfer runs while the application does
    if (m_transfers.contains(urlText))
        return StartResult::Running;
    const QString target = localPath(fileName, directoryName);
    if (target.isEmpty()) {
        PlatformLog::write(lcMedia(), QStringLiteral("FileDownloader: no usable file name"));
        return StartResult::Refused;
    }
    if (fileExists(fileName, directoryName))
        return StartResult::Exists;
    const QUrl url(urlText, QUrl::StrictMode);
    if (!WebAddress::isWebUrl(url)) {
        PlatformLog::write(lcMedia(), QStringLiteral("FileDownloader: not a web address, not downloaded"));
        return StartResult::Refused;
    }
    const QString folder = QFileInfo(target).absolutePath();
    if (!AppPaths::makePrivateDir(folder)) {
        PlatformLog::write(lcMedia(), QStringLiteral("FileDownloader: the cache folder cannot be made"));
        return StartResult::Refused;
    }

    auto transfer = std::make_unique<Transfer>();
    transfer->urlText = urlText;
    transfer->targetPath = target;
    transfer->progress = std::move(progress);
    transfer->timeLeft = std::move(timeLeft);
    transfer->completion = std::move(completion);
    // The temporary file lies in the target folder, so the final rename stays in one folder.
    transfer->file = std::make_unique<QTemporaryFile>(QDir(folder).filePath(QStringLiteral(".part-XXXXXX")));
    // Returning here destroys the unique_ptr, so nothing is recorded and no handler runs.
    if (!transfer->file->open()) {
        PlatformLog::write(lcMedia(), QStringLiteral("FileDownloader: no temporary file in the cache folder"));
        return StartResult::Refused;
    }

    transfer->started.start();
    transfer->sinceReport.start();
    // From here m_transfers owns the Transfer; it is freed only through take().
    Transfer *t = transfer.release();
    m_transfers.insert(urlText, t);
    sendHop(t, url);
    return StartResult::Started;
}

// Redirects are followed here, hop by hop: each hop is a request of its own,
// so it carries the cookies that the store holds for its own host and never
// the Cookie header of the hop before it.
void FileDownloader::sendHop(Transfer *transfer, const QUrl &url)
{
    auto hop = std::make_shared<CurlHop>();
    hop->url = url.toEncoded();
    QByteArray cookies;
    for (const QNetworkCookie &cookie : CookieStore::shared()->cookiesForUrl(url)) {
        if (!cookies.isEmpty())
            cookies += "; ";
        // Joins name=value pairs as "a=1; b=2".
        cookies += cookie.toRawForm(QNetworkCookie::NameAndValueOnly);
    }
    hop->cookieHeader = cookies;
    // dup gives the hop a descriptor it can close at its end while the QTemporaryFile keeps its
    // own; both refer to one open file and share its offset.
    hop->fd = ::dup(transfer->file->handle());
    hop->folder = QFileInfo(transfer->targetPath).absolutePath();
    hop->idleTimeoutMs = m_transferTimeoutMs;
    hop->diskMargin = m_diskMarginBytes;
    hop->freeSpace = m_freeSpace;
    hop->rateFloor = m_rateFloor;
    hop->rateWindowMs = m_rateWindowMs;
    // receiver is a QPointer, so the handlers, which capture this, are not called once the
    // downloader is gone.
    hop->receiver = this;
    hop->progressed = [this](const std::shared_ptr<CurlHop> &self) { onHopProgress(self); };
    hop->ended = [this](const std::shared_ptr<CurlHop> &self) { onHopEnded(self); };
    transfer->hopUrl = url;
    transfer->hop = hop;
    if (hop->fd < 0) {
        const QString urlText = transfer->urlText;
        // Failing from the event loop keeps handlers out of startDownload(); the map check skips
        // the failure when the transfer was cancelled before the timer ran.
        QTimer::singleShot(0, this, [this, urlText, transfer] {
            if (m_transfers.value(urlText) == transfer)
                fail(transfer, WriteMessage, QStringLiteral("no descriptor for the temporary file"));
        });
        return;
    }
    // libcurl is opened (and its global state set up) here, on the main
    // thread, before the first transfer's thread uses it.
    CurlLibrary::get();
    // The lambda holds the hop's shared_ptr, so the hop outlives its Transfer until run() returns.
    m_pool.start([hop] { hop->run(hop); });
}

bool FileDownloader::cancel(const QString &urlText)
{
    Transfer *transfer = m_transfers.value(urlText);
    if (!transfer)
        return false;
    take(transfer); // destroyed here: its hop stops, the temporary file goes
    return true;
}

// The returned unique_ptr runs ~Transfer when the caller drops it, which stops the hop and removes
// the temporary file.
std::unique_ptr<FileDownloader::Transfer> FileDownloader::take(Transfer *transfer)
{
    m_transfers.remove(transfer->urlText);
    return std::unique_ptr<Transfer>(transfer);
}

// Linear search by hop; a hop whose Transfer was cancelled, or that a later hop replaced, matches
// nothing.
FileDownloader::Transfer *FileDownloader::transferOf(const CurlHop *hop) const
{
    for (Transfer *transfer : m_transfers) {
        if (transfer->hop.get() == hop)
            return transfer;
    }
    return nullptr;
}

void FileDownloader::onHopProgress(const std::shared_ptr<CurlHop> &hop)
{
    // Cleared before the lookup, so the hop can post again even when its Transfer is gone.
    hop->progressPosted = false;
    Transfer *transfer = transferOf(hop.get());
    if (!transfer)
        return;
    transfer->received = hop->received;
    transfer->expected = hop->expected;
    reportProgress(transfer);
}

void FileDownloader::onHopEnded(const std::shared_ptr<CurlHop> &hop)
{
    Transfer *transfer = transferOf(hop.get());
    if (!transfer)
        return; // cancelled meanwhile
    // Reset first, so that destroying the Transfer in fail() or succeed() does not set cancelled
    // on a hop that has ended.
    transfer->hop.reset();
    // Cookies are stored against the URL this hop asked for before the redirect is decided, so the
    // next hop can carry them.
    for (const QByteArray &header : hop->setCookies)
        CookieStore::shared()->setCookiesFromUrl(QNetworkCookie::parseCookies(header), transfer->hopUrl);

    switch (hop->stop) {
    case CurlHop::Stop::NotWanted: {
        // Only a 3xx with a Location is a redirect; any other answer that was not wanted fails
        // with its status.
        if (hop->status >= 300 && hop->status < 400 && !hop->location.isEmpty()) {
            const WebAddress::Hop next = WebAddress::nextHop(transfer->hopUrl, hop->location, transfer->redirects);
            if (next.verdict != WebAddress::Verdict::Follow) {
                fail(transfer, RedirectMessage, QStringLiteral("redirect not followed"));
                return;
            }
            // Counted only for a followed redirect; nextHop gets the count so far.
            ++transfer->redirects;
            sendHop(transfer, next.target);
            return;
        }
        fail(transfer, HttpErrorMessage.arg(hop->status), QStringLiteral("HTTP %1").arg(hop->status));
        return;
    }
    case CurlHop::Stop::Silent:
        fail(transfer, SilentMessage, QStringLiteral("nothing arrived for %1 ms").arg(hop->idleTimeoutMs));
        return;
    case CurlHop::Stop::Slow:
        fail(transfer, SlowMessage,
            QStringLiteral("under %1 bytes a second for %2 ms").arg(hop->rateFloor).arg(hop->rateWindowMs));
        return;
    case CurlHop::Stop::Disk:
        fail(transfer, DiskMessage, QStringLiteral("the disk's free space would fall under the margin"));
        return;
    case CurlHop::Stop::Write:
        fail(transfer, WriteMessage, QStringLiteral("the copy cannot be written"));
        return;
    case CurlHop::Stop::Cancelled:
        fail(transfer, CutMessage, QStringLiteral("stopped"));
        return;
    case CurlHop::Stop::None:
        break;
    }
    if (hop->result != CURLE_OK) {
        // A body cut short of its length or of its last chunk ends here too.
        fail(transfer, CutMessage,
            CurlHop::errorText(hop->result)
                + (hop->curlError.isEmpty() ? QString() : QStringLiteral(": ") + hop->curlError));
        return;
    }
    // Reached only when the hop did not stop early and libcurl reported no error, so the status
    // alone decides.
    if (hop->status < 200 || hop->status >= 300) {
        fail(transfer, HttpErrorMessage.arg(hop->status), QStringLiteral("HTTP %1").arg(hop->status));
        return;
    }
    transfer->received = hop->received;
    transfer->expected = hop->expected;
    // expected is -1 when no length was announced, and then the received count cannot be checked.
    if (transfer->expected >= 0 && transfer->received != transfer->expected) {
        fail(transfer, CutMessage, QStringLiteral("the connection ended before the whole file arrived"));
        return;
    }
    succeed(transfer);
}

// Reports when 100 ms have passed since the last report, on the first call, when a known fraction
// moved by at least 0.001, or when it reaches 1.0. Example: at 50 ms, a move from 0.5 to 0.5004 is
// skipped, one to 0.501 is reported. With an unknown length only the time or the first call makes
// a report.
void FileDownloader::reportProgress(Transfer *transfer)
{
    const bool known = transfer->expected > 0;
    const double fraction = known ? qBound(0.0, double(transfer->received) / double(transfer->expected), 1.0) : -1.0;
    const bool due = transfer->sinceReport.elapsed() >= ProgressIntervalMs || transfer->lastFraction < -1;
    if (!due && (!known || fraction - transfer->lastFraction < 0.001) && fraction < 1.0)
        return;
    // Keeps a repeated fraction, such as 1.0 again, from being reported before the interval ends.
    if (fraction == transfer->lastFraction && !due)
        return;
    transfer->lastFraction = fraction;
    transfer->sinceReport.restart();

    const QString url = transfer->urlText;
    if (transfer->progress)
        transfer->progress(fraction, transfer->received);
    // The handler may have cancelled the transfer, which freed it, so the map is checked before
    // the Transfer is touched again.
    if (m_transfers.value(url) != transfer)
        return; // the handler cancelled it
    emit progressed(url, fraction);
    if (m_transfers.value(url) != transfer || !known || !transfer->timeLeft)
        return; // an observer may have cancelled it
    // Elapsed time counts from the first hop, across redirects.
    transfer->timeLeft(secondsLeft(transfer->received, transfer->expected, transfer->started.elapsed()));
}

void FileDownloader::succeed(Transfer *transfer)
{
    QTemporaryFile *file = transfer->file.get();
    const QString partPath = file->fileName();
    file->close();
    // A file already at the target is removed first, so the rename can put the copy in its place.
    QFile::remove(transfer->targetPath);
    if (!QFile::rename(partPath, transfer->targetPath)) {
        fail(transfer, PlaceMessage, QStringLiteral("the copy cannot be put in place"));
        return;
    }
    // After the rename nothing remains at the temporary path, and the QTemporaryFile must not
    // delete the renamed file.
    file->setAutoRemove(false);
    QFile::setPermissions(transfer->targetPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    std::unique_ptr<Transfer> done = take(transfer);
    // Gives a last progress call when the last report was below 1: 1.0 for a known length, -1 for
    // an unknown one; none for a length of zero.
    if (done->progress && done->lastFraction < 1.0 && done->expected != 0)
        done->progress(done->expected > 0 ? 1.0 : -1.0, done->received);
    if (done->completion)
        done->completion(true, QString());
    emit finished(done->urlText, true);
}

void FileDownloader::fail(Transfer *transfer, const QString &message, const QString &detail)
{
    // Taken before the handlers run, so they already see the URL as not running and may start it
    // again.
    std::unique_ptr<Transfer> done = take(transfer); // the hop stops, the temporary file goes
    PlatformLog::write(
        lcMedia(), QStringLiteral("FileDownloader: download failed: ") + (detail.isEmpty() ? message : detail));
    if (done->completion)
        done->completion(false, message);
    emit finished(done->urlText, false);
}
