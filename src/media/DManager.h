#pragma once

#include "media/DManagerDelegate.h"

#include <QObject>
#include <QString>

// The one place that knows where the downloaded copy of a URL lives and how
// it is fetched: the copy is the file named urlEncode(url) directly in the
// cache folder, so "is this file downloaded" is a question about the URL
// alone. Downloads run through the shared FileDownloader; this manager turns
// its callbacks into DManagerDelegate operations.
//
// Made by each user of a copy for one URL, on the main thread. The delegate
// is not owned: it must outlive the manager or the manager must be destroyed
// with it (a row owns its manager). A manager destroyed while its download
// runs hears nothing more; the download itself goes on.
class DManager : public QObject
{
    Q_OBJECT
public:
    explicit DManager(QObject *parent = nullptr);

    QString url() const { return m_url; }
    void setUrl(const QString &url) { m_url = url; }
    DManagerDelegate *delegate() const { return m_delegate; }
    void setDelegate(DManagerDelegate *delegate) { m_delegate = delegate; }

    // The copy's file name for a URL text: percent-encoded as UTF-8 keeping
    // A-Z a-z 0-9 - . _ ~ ! $ & ' ( ) * + , ; = : @ / ? (a "%" becomes
    // "%25"), then every "/" and ":" made "_". A name longer than 255 bytes
    // becomes the SHA-256 of the URL in hexadecimal followed by the URL's
    // extension (when it has a short one); a name made only of dots, or
    // none, is refused (""), so a copy never names the folder or its parent.
    static QString urlEncode(const QString &url);

    // Whether the copy exists (a regular file).
    bool checkExist() const;
    // The copy's path, whether or not it exists ("" for a refused name).
    QString getLocalPath() const;

    // Makes sure the copy exists or is being fetched: a copy that exists is
    // reported at once through onComplete; otherwise a download starts.
    // Answers whether a download of this manager now runs (false when the
    // copy exists, when the URL is already being fetched by another
    // manager, and for a URL that is not an http or https address).
    bool downloadFile();
    // Whether a download started by this manager is running.
    bool isDownloading() const;

    // Stops a running download of the URL (whoever started it) and deletes
    // the copy. Nothing happens for a copy that does not exist.
    void removeDownload();

private:
    void downloadProgressHandler(double fraction, qint64 received);
    void downloadTimeLeftHandler(quint64 seconds);
    void downloadCompletionHandler(bool success, const QString &message);

    QString m_url;
    DManagerDelegate *m_delegate = nullptr;
    bool m_downloading = false;
};
