/*
 * Maps a URL to the file name of its downloaded copy and runs that URL's download through the
 * shared FileDownloader. It also forwards progress and completion to the delegate. Callbacks hold
 * the manager through a QPointer, so a destroyed manager is skipped. m_downloading is set when
 * this manager's start succeeds and cleared on completion or cancel.
 */
#include "media/DManager.h"

#include "core/LInkMaker.h"
#include "platform/network/FileDownloader.h"
#include "platform/system/PlatformLog.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <cstring>

namespace
{

constexpr int MaxNameBytes = 255;

bool keepInName(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    // Excludes the terminator: strchr finds the string's terminating zero when asked for '\0'.
    return std::strchr("-._~!$&'()*+,;=:@/?", c) != nullptr && c != '\0';
}

// ".mp3" of a name ending in a short extension of letters and digits.
QString shortExtension(const QString &name)
{
    // A dot and 1 to 10 letters or digits at the end of the name; anything else gives no
    // extension.
    static const QRegularExpression extension(QStringLiteral("\\.[A-Za-z0-9]{1,10}$"));
    const QRegularExpressionMatch match = extension.match(name);
    return match.hasMatch() ? match.captured(0) : QString();
}

} // namespace

DManager::DManager(QObject *parent)
    : QObject(parent)
{
}

QString DManager::urlEncode(const QString &url)
{
    QString name = LInkMaker::percentEncode(url, &keepInName);
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.replace(QLatin1Char(':'), QLatin1Char('_'));
    if (!FileDownloader::isUsableName(name))
        return QString();
    if (name.toUtf8().size() > MaxNameBytes) {
        // The fallback name is 64 hexadecimal characters plus at most 11 of extension, well within
        // the limit.
        const QByteArray hash = QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha256).toHex();
        name = QString::fromLatin1(hash) + shortExtension(name);
    }
    return name;
}

bool DManager::checkExist() const
{
    return FileDownloader::shared()->fileExists(urlEncode(m_url));
}

QString DManager::getLocalPath() const
{
    return FileDownloader::shared()->localPath(urlEncode(m_url));
}

bool DManager::downloadFile()
{
    // An existing copy is reported as complete at once; the answer is still false because no
    // download of this manager runs.
    if (checkExist()) {
        if (m_delegate)
            m_delegate->onComplete(getLocalPath());
        return false;
    }
    // The callbacks may arrive after this manager is gone; the weak pointer turns them into
    // nothing.
    QPointer<DManager> self(this);
    const FileDownloader::StartResult result = FileDownloader::shared()->startDownload(
        m_url, urlEncode(m_url), QString(),
        [self](double fraction, qint64 received) {
            if (self)
                self->downloadProgressHandler(fraction, received);
        },
        [self](quint64 seconds) {
            if (self)
                self->downloadTimeLeftHandler(seconds);
        },
        [self](bool success, const QString &message) {
            if (self)
                self->downloadCompletionHandler(success, message);
        },
        false);
    // Only a start this call made counts. A refusal, or a URL already running under another
    // manager, leaves the flag false.
    m_downloading = result == FileDownloader::StartResult::Started;
    return m_downloading;
}

bool DManager::isDownloading() const
{
    // A removal through another manager may have stopped it.
    return m_downloading && FileDownloader::shared()->isRunning(m_url);
}

void DManager::removeDownload()
{
    FileDownloader *downloader = FileDownloader::shared();
    // The flag is cleared only when a running download was actually cancelled.
    if (downloader->cancel(m_url))
        m_downloading = false;
    const QString path = getLocalPath();
    // A refused name gives an empty path, and only a regular file is removed, so a folder is never
    // deleted.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    QFile::remove(path);
}

void DManager::downloadProgressHandler(double fraction, qint64 received)
{
    PlatformLog::write(lcMedia(), QString::asprintf("%.2f", fraction));
    if (!m_delegate)
        return;
    // The received bytes go to the delegate before the fraction.
    m_delegate->onReceived(received);
    m_delegate->onProccess(fraction);
}

void DManager::downloadTimeLeftHandler(quint64 seconds)
{
    PlatformLog::write(lcMedia(), QString::asprintf("ETA: %llu sec.", static_cast<unsigned long long>(seconds)));
}

void DManager::downloadCompletionHandler(bool success, const QString &message)
{
    // Cleared before the delegate is told, so a delegate asking isDownloading during the call
    // already sees false.
    m_downloading = false;
    PlatformLog::write(lcMedia(), success ? QStringLiteral("Download completed!") : QStringLiteral("Download failed"));
    if (!m_delegate)
        return;
    if (success)
        m_delegate->onComplete(getLocalPath());
    else
        m_delegate->onError(-1, message);
}
