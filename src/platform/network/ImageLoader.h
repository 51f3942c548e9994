#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QUrl>

class QLabel;

// Loads a remote picture into an image view (a QLabel) asynchronously.
//
// The view shows the placeholder at once (or nothing, when no placeholder
// is given) and the picture when it arrives; a picture that cannot be
// fetched or read leaves the placeholder. Pictures are kept in a memory
// cache and on disk (under the application's cache folder, for a week), so
// a picture already fetched shows at once, before the call returns.
//
// Only http and https URLs are fetched; any other URL, or a text that forms
// no valid URL, leaves the placeholder. A view that is given another URL,
// or destroyed, before the reply for the earlier one arrives never receives
// the earlier picture. Requests for the same URL share one transfer.
// Pictures are fetched without cookies, whatever host they are on or are
// redirected to, and set none (see HttpTransfer for redirects and time-outs).
class ImageLoader : public QObject
{
    Q_OBJECT
public:
    static void setImageWithURL(QLabel *view, const QUrl &url, const QPixmap &placeholder = QPixmap());
    static void setImageWithURLString(QLabel *view, const QString &urlText, const QPixmap &placeholder = QPixmap());

    // The application's placeholder image "placeholder.png".
    static QPixmap placeholderImage();

    // Stops waiting for a picture for the view: a reply still in flight will
    // not be shown in it.
    static void cancel(QLabel *view);

    // The cached picture of the URL (memory, then disk), or a null pixmap.
    static QPixmap cachedImage(const QUrl &url);
    static void clearMemoryCache();
    static void clearDiskCache();

    // Emits loaded when a transfer ends (ok: a picture was read).
    static ImageLoader *instance();

    // Test seam: a source that serves pictures from memory in place of the
    // network. While holding, replies wait until deliverHeld() sends them
    // (in the order asked); otherwise they arrive on the next turn of the
    // event loop. A URL without a picture fails as an unreachable one does.
    static void useMemorySource();
    static void useNetwork();
    static void addMemoryPicture(const QUrl &url, const QByteArray &data);
    static void setHoldingReplies(bool holding);
    static int deliverHeld();
    // The URLs asked of the source (memory or network), in order.
    static QList<QUrl> requestedUrls();
    static void clearRequestedUrls();

    // Pictures larger than this are not fetched.
    static constexpr qint64 MaxPictureBytes = 16 * 1024 * 1024;

signals:
    void loaded(const QUrl &url, bool ok);

private:
    explicit ImageLoader(QObject *parent = nullptr);
};
