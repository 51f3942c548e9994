/*
 * Fetches pictures for QLabel views, looking first in a memory cache, then in a disk cache of raw
 * bytes named by the SHA-256 of the URL, then at a source: the network through HttpTransfer or,
 * for tests, an in-memory table. All state sits in one LoaderState made on first use.
 * setImageWithURL stamps a fresh ticket on the view as a dynamic property, shows a cached picture
 * or the placeholder, and joins or starts the fetch for that URL. complete() decodes the bytes,
 * caches them, sets the pixmap only on waiting views whose ticket still matches, and emits loaded.
 */
#include "platform/network/ImageLoader.h"

#include "platform/network/HttpTransfer.h"
#include "platform/network/WebAddress.h"
#include "platform/store/AppPaths.h"

#include "platform/system/AppResources.h"
#include <QCache>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QLabel>

#include <QPointer>
#include <QSaveFile>
#include <QTimer>

#include <utility>

namespace
{

constexpr char kTicketProperty[] = "imageLoaderTicket";
// The cache cost is counted in KiB, as costOf computes it, so this is 64 MiB of decoded pixels; a
// 512x512 picture costs 512*512*4/1024 = 1024.
constexpr int kMemoryCacheKiB = 64 * 1024;
// One week in seconds, measured from a cache file's last modification.
constexpr qint64 kDiskCacheMaxAgeSecs = 7 * 24 * 3600;

// The ticket the view held when it asked; a view stamped again since then no longer matches and is
// skipped.
struct Waiter {
    QPointer<QLabel> view;
    quint64 ticket = 0;
};

struct LoaderState {
    quint64 nextTicket = 1;
    QCache<QString, QPixmap> memory { kMemoryCacheKiB };
    // Views waiting for each URL in flight.
    QHash<QString, QList<Waiter>> waiting;
    // A QPointer reads null once its transfer is deleted, which setImageWithURL then treats as no
    // fetch in flight.
    QHash<QString, QPointer<HttpTransfer>> replies;

    // The test seam's switches and pictures; requested records every URL handed to fetch,
    // whichever source serves it.
    bool memorySource = false;
    bool holding = false;
    QHash<QString, QByteArray> memoryPictures;
    QList<QUrl> held;
    QList<QUrl> requested;
};

LoaderState &state()
{
    static LoaderState s;
    return s;
}

QString keyOf(const QUrl &url)
{
    // One encoded form, so that the memory cache, the disk file and the waiting table all use the
    // same key for a URL.
    return url.toString(QUrl::FullyEncoded);
}

QString diskDir()
{
    return QDir(AppPaths::cacheDir()).filePath(QStringLiteral("images"));
}

QString diskPath(const QString &key)
{
    // Hex of SHA-256 gives a 64-character file name, whatever characters the URL holds.
    const QByteArray name = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QDir(diskDir()).filePath(QString::fromLatin1(name));
}

int costOf(const QPixmap &pixmap)
{
    // Four bytes per pixel in KiB, at least 1 so even a tiny picture counts; qint64 keeps
    // width*height*4 from overflowing int. A 100x100 picture costs 40000/1024 = 39.
    return qMax(1, int(qint64(pixmap.width()) * pixmap.height() * 4 / 1024));
}

void remember(const QString &key, const QPixmap &pixmap)
{
    // QCache owns the copy; a picture whose cost exceeds the whole cache is deleted by QCache at
    // once rather than kept.
    state().memory.insert(key, new QPixmap(pixmap), costOf(pixmap));
}

QPixmap fromDisk(const QString &key)
{
    const QString path = diskPath(key);
    const QFileInfo info(path);
    if (!info.isFile())
        return QPixmap();
    // A stale file is removed and counts as a miss, so the picture is fetched again.
    if (info.lastModified().secsTo(QDateTime::currentDateTime()) > kDiskCacheMaxAgeSecs) {
        QFile::remove(path);
        return QPixmap();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QPixmap();
    // No more than MaxPictureBytes are read; a file that does not decode is removed so the next
    // lookup goes to the source.
    const QImage image = QImage::fromData(file.read(ImageLoader::MaxPictureBytes));
    if (image.isNull()) {
        file.close();
        QFile::remove(path);
        return QPixmap();
    }
    return QPixmap::fromImage(image);
}

void toDisk(const QString &key, const QByteArray &data)
{
    if (!AppPaths::makePrivateDir(diskDir()))
        return;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a reader
    // never meets a half-written picture; any failure just skips the disk cache.
    QSaveFile file(diskPath(key));
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(data);
    file.commit();
}

QPixmap lookUp(const QString &key)
{
    // A disk hit is copied into memory so the next lookup skips the file.
    if (const QPixmap *hit = state().memory.object(key))
        return *hit;
    const QPixmap pixmap = fromDisk(key);
    if (!pixmap.isNull())
        remember(key, pixmap);
    return pixmap;
}

// Gives the view a new ticket: replies for its earlier tickets are dropped.
quint64 newTicket(QLabel *view)
{
    const quint64 ticket = state().nextTicket++;
    view->setProperty(kTicketProperty, QVariant::fromValue(ticket));
    return ticket;
}

void complete(const QUrl &url, const QByteArray &data)
{
    LoaderState &s = state();
    const QString key = keyOf(url);
    // Waiters and the transfer are taken out before loaded is emitted, so a slot that asks for the
    // same URL again finds the picture cached or starts a new fetch.
    const QList<Waiter> waiters = s.waiting.take(key);
    s.replies.remove(key);

    QPixmap pixmap;
    // Empty data means failure; bytes reach the disk only after they decode.
    if (!data.isEmpty()) {
        const QImage image = QImage::fromData(data);
        if (!image.isNull()) {
            pixmap = QPixmap::fromImage(image);
            remember(key, pixmap);
            toDisk(key, data);
        }
    }
    if (!pixmap.isNull()) {
        for (const Waiter &waiter : waiters) {
            // A destroyed view reads null through its QPointer.
            if (waiter.view && waiter.view->property(kTicketProperty).value<quint64>() == waiter.ticket)
                waiter.view->setPixmap(pixmap);
        }
    }
    // Emitted on every completion, failed or not, even with no view left waiting.
    emit ImageLoader::instance()->loaded(url, !pixmap.isNull());
}

void fetchFromNetwork(const QUrl &url)
{
    HttpTransfer::Request request;
    request.url = url;
    // A picture may live on any host: it gets none of the site's cookies.
    request.cookies = HttpTransfer::Cookies::None;
    auto *transfer = new HttpTransfer(ImageLoader::instance());
    state().replies.insert(keyOf(url), transfer);
    // Per hop: received or a known total above 16 MiB aborts, below the transfer's own cap, and
    // the aborted transfer ends without an answer, so no bytes are used.
    QObject::connect(transfer, &HttpTransfer::downloadProgress, transfer, [transfer](qint64 received, qint64 total) {
        if (received > ImageLoader::MaxPictureBytes || total > ImageLoader::MaxPictureBytes)
            transfer->abort();
    });
    QObject::connect(transfer, &HttpTransfer::finished, ImageLoader::instance(), [transfer, url] {
        QByteArray data;
        const int status = transfer->status();
        // Only a whole 2xx answer without error yields bytes; anything else completes as a
        // failure.
        if (transfer->answered() && transfer->error() == QNetworkReply::NoError && status >= 200 && status < 300)
            data = transfer->body();
        if (data.size() > ImageLoader::MaxPictureBytes)
            data.clear();
        transfer->deleteLater();
        complete(url, data);
    });
    transfer->start(request);
}

void fetchFromMemory(const QUrl &url)
{
    LoaderState &s = state();
    if (s.holding) {
        s.held.append(url);
        return;
    }
    // Served on the next turn of the event loop, as a network reply would be; a URL missing from
    // the table yields empty bytes, a failure.
    QTimer::singleShot(0, ImageLoader::instance(), [url] { complete(url, state().memoryPictures.value(keyOf(url))); });
}

void fetch(const QUrl &url)
{
    LoaderState &s = state();
    s.requested.append(url);
    if (s.memorySource)
        fetchFromMemory(url);
    else
        fetchFromNetwork(url);
}

} // namespace

ImageLoader::ImageLoader(QObject *parent)
    : QObject(parent)
{
}

ImageLoader *ImageLoader::instance()
{
    static ImageLoader *loader = new ImageLoader;
    return loader;
}

void ImageLoader::setImageWithURL(QLabel *view, const QUrl &url, const QPixmap &placeholder)
{
    if (!view)
        return;
    // Stamped before any early return, so an earlier fetch for this view is dropped even on a
    // cache hit or a URL that is not fetched.
    const quint64 ticket = newTicket(view);
    const bool fetchable = WebAddress::isWebUrl(url);
    const QString key = fetchable ? keyOf(url) : QString();

    if (fetchable) {
        // A hit is shown before the call returns and joins no waiting list.
        const QPixmap cached = lookUp(key);
        if (!cached.isNull()) {
            view->setPixmap(cached);
            return;
        }
    }
    if (placeholder.isNull())
        view->clear();
    else
        view->setPixmap(placeholder);
    if (!fetchable)
        return;

    LoaderState &s = state();
    // With the memory source a waiting entry alone means in flight; with the network the transfer
    // must still exist, else a new fetch serves the waiters already listed as well as this one.
    const bool inFlight = s.waiting.contains(key) && (s.memorySource || s.replies.value(key));
    s.waiting[key].append({ QPointer<QLabel>(view), ticket });
    if (!inFlight)
        fetch(url);
}

void ImageLoader::setImageWithURLString(QLabel *view, const QString &urlText, const QPixmap &placeholder)
{
    // StrictMode leaves a malformed text an invalid URL rather than repairing it.
    setImageWithURL(view, QUrl(urlText.trimmed(), QUrl::StrictMode), placeholder);
}

QPixmap ImageLoader::placeholderImage()
{
    AppResources::init();
    return QPixmap(QStringLiteral(":/placeholder.png"));
}

void ImageLoader::cancel(QLabel *view)
{
    // Only the ticket changes: the transfer goes on and its picture is still cached, but this view
    // is skipped.
    if (view)
        newTicket(view);
}

QPixmap ImageLoader::cachedImage(const QUrl &url)
{
    if (!WebAddress::isWebUrl(url))
        return QPixmap();
    return lookUp(keyOf(url));
}

void ImageLoader::clearMemoryCache()
{
    state().memory.clear();
}

void ImageLoader::clearDiskCache()
{
    QDir(diskDir()).removeRecursively();
}

void ImageLoader::useMemorySource()
{
    state().memorySource = true;
}

void ImageLoader::useNetwork()
{
    LoaderState &s = state();
    // Views waiting on the memory source are dropped; a reply already queued by fetchFromMemory
    // still runs and, with the table cleared below, completes as a failure.
    if (s.memorySource) {
        s.waiting.clear();
        s.replies.clear();
    }
    s.memorySource = false;
    s.holding = false;
    s.held.clear();
    s.memoryPictures.clear();
}

void ImageLoader::addMemoryPicture(const QUrl &url, const QByteArray &data)
{
    state().memoryPictures.insert(keyOf(url), data);
}

void ImageLoader::setHoldingReplies(bool holding)
{
    state().holding = holding;
}

int ImageLoader::deliverHeld()
{
    LoaderState &s = state();
    // The list is emptied before delivering, so a URL held again during complete lands in the new
    // list, not the one iterated.
    const QList<QUrl> held = std::exchange(s.held, {});
    for (const QUrl &url : held)
        complete(url, s.memoryPictures.value(keyOf(url)));
    return int(held.size());
}

QList<QUrl> ImageLoader::requestedUrls()
{
    return state().requested;
}

void ImageLoader::clearRequestedUrls()
{
    state().requested.clear();
}
