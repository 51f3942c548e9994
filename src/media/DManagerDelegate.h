#pragma once

#include <QString>

// What a DManager tells about the download it started. Every operation is
// optional; all are called on the main thread.
class DManagerDelegate
{
public:
    virtual ~DManagerDelegate() = default;

    // The copy is at localPath (downloaded now or before).
    virtual void onComplete(const QString &localPath) { Q_UNUSED(localPath) }
    // The fraction received, 0..1; -1 while the file's length is unknown.
    virtual void onProccess(double fraction) { Q_UNUSED(fraction) }
    // The bytes received so far by the running download (told just before
    // each onProccess).
    virtual void onReceived(qint64 bytes) { Q_UNUSED(bytes) }
    // The download failed and left no copy; it can be started again.
    virtual void onError(int code, const QString &message)
    {
        Q_UNUSED(code)
        Q_UNUSED(message)
    }
};
