#include "platform/store/UserDefaults.h"

#include "platform/store/AppPaths.h"
#include "platform/system/PlatformLog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>

#include <sqlite3.h>

#include <atomic>

namespace
{
QMutex s_standardMutex;
std::atomic<quint64> s_generationCounter { 0 };
std::unique_ptr<UserDefaults> s_standard;

struct Statement {
    sqlite3_stmt *stmt = nullptr;
    Statement(sqlite3 *db, const char *sql) { sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
    ~Statement() { sqlite3_finalize(stmt); }
    explicit operator bool() const { return stmt != nullptr; }
};
} // namespace

UserDefaults::UserDefaults(const QString &filePath)
    : m_path(filePath)
    , m_createdGeneration(++s_generationCounter)
{
    QMutexLocker lock(&m_mutex);
    if (!open()) {
        // The file could not be opened as a store at all: keep it for
        // inspection and start empty.
        close();
        moveAside();
        open();
    }
    // Kept writes are tried again on the main thread's event loop; without
    // an application (a helper process) only at the next write and at close.
    if (QCoreApplication *app = QCoreApplication::instance()) {
        auto *timer = new QTimer;
        timer->setSingleShot(true);
        timer->setInterval(RetryIntervalMs);
        QObject::connect(timer, &QTimer::timeout, timer, [this] {
            if (!writePending())
                scheduleRetry();
        });
        if (timer->thread() != app->thread())
            timer->moveToThread(app->thread());
        m_retryTimer = timer;
    }
}

UserDefaults::~UserDefaults()
{
    if (QTimer *timer = m_retryTimer.data()) {
        timer->disconnect();
        if (timer->thread() == QThread::currentThread())
            delete timer;
        else
            timer->deleteLater();
    }
    QMutexLocker lock(&m_mutex);
    // A last attempt for what is still kept; after that it is lost.
    if (!m_pending.isEmpty() && m_db) {
        sqlite3_busy_timeout(m_db, 10 * BusyTimeoutMs);
        if (!writePendingLocked()) {
            QStringList keys;
            for (const auto &pair : std::as_const(m_pending))
                keys << pair.first;
            PlatformLog::write(lcStore(),
                QStringLiteral("Preference store closed with unwritten values, lost: %1")
                    .arg(keys.join(QStringLiteral(", "))));
        }
    }
    close();
}

QString UserDefaults::standardFileName()
{
    return QStringLiteral("preferences.sqlite");
}

UserDefaults &UserDefaults::standard()
{
    QMutexLocker lock(&s_standardMutex);
    if (!s_standard) {
        const QString dir = AppPaths::dataDir();
        AppPaths::makePrivateDir(dir);
        s_standard = std::make_unique<UserDefaults>(QDir(dir).filePath(standardFileName()));
    }
    return *s_standard;
}

void UserDefaults::resetStandard()
{
    QMutexLocker lock(&s_standardMutex);
    s_standard.reset();
}

bool UserDefaults::open()
{
    const QFileInfo info(m_path);
    AppPaths::makePrivateDir(info.absolutePath());
    if (!info.exists()) {
        QFile f(m_path);
        if (f.open(QIODevice::WriteOnly))
            f.close();
    }
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    const QByteArray path = QFile::encodeName(m_path);
    if (sqlite3_open_v2(
            path.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr)
        != SQLITE_OK) {
        return false;
    }
    sqlite3_busy_timeout(m_db, BusyTimeoutMs);
    // A store that another process holds locked is not damaged: it is used
    // as it is, and its set-up is finished before the first write.
    if (checkHealthy() == Health::Damaged)
        return false;
    m_schemaReady = prepareSchema();
    return true;
}

bool UserDefaults::prepareSchema()
{
    return exec("PRAGMA journal_mode=WAL") && exec("PRAGMA synchronous=FULL") && exec("PRAGMA secure_delete=ON")
        && exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL)");
}

UserDefaults::Health UserDefaults::checkHealthy()
{
    const auto busy = [this] {
        const int code = sqlite3_errcode(m_db) & 0xff;
        return code == SQLITE_BUSY || code == SQLITE_LOCKED;
    };
    Statement st(m_db, "PRAGMA quick_check");
    if (!st)
        return busy() ? Health::Busy : Health::Damaged;
    if (sqlite3_step(st.stmt) != SQLITE_ROW)
        return busy() ? Health::Busy : Health::Damaged;
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st.stmt, 0));
    return text && qstrcmp(text, "ok") == 0 ? Health::Healthy : Health::Damaged;
}

void UserDefaults::close()
{
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

void UserDefaults::moveAside()
{
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-hhmmss-zzz"));
    const QString aside = m_path + QStringLiteral(".damaged-") + stamp;
    QFile::rename(m_path, aside);
    QFile::remove(m_path + QStringLiteral("-wal"));
    QFile::remove(m_path + QStringLiteral("-shm"));
    PlatformLog::write(lcStore(),
        QStringLiteral("Preference store %1 was damaged; moved aside to %2, starting empty").arg(m_path, aside));
}

bool UserDefaults::exec(const char *sql)
{
    return m_db && sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

QCborValue UserDefaults::value(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    for (auto it = m_pending.crbegin(); it != m_pending.crend(); ++it) {
        if (it->first == key)
            return it->second;
    }
    if (!m_db)
        return {};
    Statement st(m_db, "SELECT value FROM prefs WHERE key = ?1");
    if (!st)
        return {};
    const QByteArray k = key.toUtf8();
    sqlite3_bind_text(st.stmt, 1, k.constData(), int(k.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st.stmt) != SQLITE_ROW)
        return {};
    const auto *data = static_cast<const char *>(sqlite3_column_blob(st.stmt, 0));
    const int size = sqlite3_column_bytes(st.stmt, 0);
    QCborParserError error;
    QCborValue v = QCborValue::fromCbor(QByteArray(data, size), &error);
    if (error.error != QCborError::NoError)
        return {};
    return v;
}

bool UserDefaults::writeLocked(const QList<QPair<QString, QCborValue>> &values)
{
    if (!m_db)
        return false;
    if (!m_schemaReady)
        m_schemaReady = prepareSchema();
    if (!m_schemaReady || !exec("BEGIN IMMEDIATE"))
        return false;
    bool ok = true;
    for (const auto &pair : values) {
        const QByteArray k = pair.first.toUtf8();
        if (pair.second.isUndefined()) {
            Statement st(m_db, "DELETE FROM prefs WHERE key = ?1");
            ok = st && sqlite3_bind_text(st.stmt, 1, k.constData(), int(k.size()), SQLITE_TRANSIENT) == SQLITE_OK
                && sqlite3_step(st.stmt) == SQLITE_DONE;
        } else {
            const QByteArray v = pair.second.toCbor();
            Statement st(m_db, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)");
            ok = st && sqlite3_bind_text(st.stmt, 1, k.constData(), int(k.size()), SQLITE_TRANSIENT) == SQLITE_OK
                && sqlite3_bind_blob(st.stmt, 2, v.constData(), int(v.size()), SQLITE_TRANSIENT) == SQLITE_OK
                && sqlite3_step(st.stmt) == SQLITE_DONE;
        }
        if (!ok)
            break;
    }
    if (!ok || !exec("COMMIT")) {
        exec("ROLLBACK");
        return false;
    }
    return true;
}

void UserDefaults::keepPendingLocked(const QList<QPair<QString, QCborValue>> &values)
{
    for (const auto &pair : values) {
        m_pending.removeIf([&](const QPair<QString, QCborValue> &kept) { return kept.first == pair.first; });
        m_pending.append(pair);
    }
}

bool UserDefaults::writePendingLocked()
{
    if (m_pending.isEmpty())
        return true;
    if (!writeLocked(m_pending))
        return false;
    m_pending.clear();
    return true;
}

bool UserDefaults::setValue(const QString &key, const QCborValue &value)
{
    return setValues({ qMakePair(key, value) });
}

bool UserDefaults::setValues(const QList<QPair<QString, QCborValue>> &values)
{
    QMutexLocker lock(&m_mutex);
    // Values kept earlier go first, in the same transaction, so that the
    // order of writes holds.
    const bool hadPending = !m_pending.isEmpty();
    keepPendingLocked(values);
    for (const auto &pair : values)
        m_generations.insert(pair.first, ++s_generationCounter);
    if (writePendingLocked()) {
        if (hadPending)
            PlatformLog::write(lcStore(), QStringLiteral("Preference store: kept values written"));
        return true;
    }
    QStringList keys;
    for (const auto &pair : values)
        keys << pair.first;
    PlatformLog::write(lcStore(),
        QStringLiteral("Preference store write failed (%1): %2 kept in memory, to be written again")
            .arg(m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("not open"),
                keys.join(QStringLiteral(", "))));
    lock.unlock();
    scheduleRetry();
    return false;
}

bool UserDefaults::hasPendingWrites() const
{
    QMutexLocker lock(&m_mutex);
    return !m_pending.isEmpty();
}

bool UserDefaults::writePending()
{
    QMutexLocker lock(&m_mutex);
    if (m_pending.isEmpty())
        return true;
    if (!writePendingLocked())
        return false;
    PlatformLog::write(lcStore(), QStringLiteral("Preference store: kept values written"));
    return true;
}

void UserDefaults::scheduleRetry()
{
    QTimer *timer = m_retryTimer.data();
    if (!timer)
        return;
    QMetaObject::invokeMethod(timer, [timer] {
        if (!timer->isActive())
            timer->start();
    });
}

quint64 UserDefaults::generation(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_generations.value(key, m_createdGeneration);
}

bool UserDefaults::removeValue(const QString &key)
{
    return setValue(key, QCborValue());
}

QStringList UserDefaults::keys() const
{
    QMutexLocker lock(&m_mutex);
    QStringList out;
    if (m_db) {
        Statement st(m_db, "SELECT key FROM prefs ORDER BY key");
        while (st && sqlite3_step(st.stmt) == SQLITE_ROW)
            out.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.stmt, 0))));
    }
    for (const auto &pair : m_pending) {
        if (pair.second.isUndefined())
            out.removeAll(pair.first);
        else if (!out.contains(pair.first))
            out.append(pair.first);
    }
    out.sort();
    return out;
}

bool UserDefaults::synchronize()
{
    QMutexLocker lock(&m_mutex);
    if (!writePendingLocked())
        return false;
    return m_db && exec("PRAGMA wal_checkpoint(PASSIVE)");
}
