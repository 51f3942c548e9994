/*
 * Resolves the data and cache folders lazily under one mutex. The first dataDir or cacheDir call
 * fills both from SITE_READER_DATA_DIR or the standard locations. setDataDir replaces both at any
 * time, and once either path is set, the environment is not read again.
 */
#include "platform/store/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>

namespace
{
QMutex s_mutex;
QString s_dataDir;
QString s_cacheDir;

void initFromEnvironment()
{
    // A non-empty s_dataDir marks the paths as resolved, whether they were set here or by
    // setDataDir.
    if (!s_dataDir.isEmpty())
        return;
    const QString env = qEnvironmentVariable("SITE_READER_DATA_DIR");
    if (!env.isEmpty()) {
        s_dataDir = QDir(env).absolutePath();
        s_cacheDir = QDir(s_dataDir).filePath(QStringLiteral("cache"));
        return;
    }
    s_dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    s_cacheDir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // The home-folder fallback applies only when the platform gives no data location.
    if (s_dataDir.isEmpty())
        s_dataDir = QDir::home().filePath(QStringLiteral(".site-reader"));
    if (s_cacheDir.isEmpty())
        s_cacheDir = QDir(s_dataDir).filePath(QStringLiteral("cache"));
}
} // namespace

QString AppPaths::dataDir()
{
    QMutexLocker lock(&s_mutex);
    initFromEnvironment();
    return s_dataDir;
}

QString AppPaths::cacheDir()
{
    QMutexLocker lock(&s_mutex);
    initFromEnvironment();
    return s_cacheDir;
}

void AppPaths::setDataDir(const QString &dir)
{
    QMutexLocker lock(&s_mutex);
    s_dataDir = QDir(dir).absolutePath();
    s_cacheDir = QDir(s_dataDir).filePath(QStringLiteral("cache"));
}

bool AppPaths::makePrivateDir(const QString &dir)
{
    if (!QDir().mkpath(dir))
        return false;
    // Fails when the folder exists but its mode cannot be changed to owner read, write and search
    // only.
    return QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}
