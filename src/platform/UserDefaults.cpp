/*
 * Keeps key-value preferences in one SQLite table, each value stored as its CBOR bytes under its
 * UTF-8 key. Each instance owns one connection and one mutex, which every public method takes.
 * open() prepares the file and the database, and a file that fails the health check is renamed
 * aside so that an empty store replaces it. A process-wide counter hands out generation numbers on
 * creation and on each written key, and readers compare these numbers to tell whether their cached
 * values are stale. A lazily built standard instance lives behind its own mutex.
 */
#include "platform/UserDefaults.h"

#include "platform/AppPaths.h"
#include "platform/PlatformLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <sqlite3.h>

#include <atomic>

namespace {
QMutex s_standardMutex;
// Shared by every store in the process, so each creation and each written key gets a fresh, higher
// number.
std::atomic<quint64> s_generationCounter{0};
std::unique_ptr<UserDefaults> s_standard;

// Owns one prepared statement and finalizes it at scope end. A failed prepare leaves stmt null,
// which the bool conversion reports, and finalizing null is a no-op in SQLite.
struct Statement
{
    sqlite3_stmt *stmt = nullptr;
    Statement(sqlite3 *db, const char *sql) { sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
    ~Statement() { sqlite3_finalize(stmt); }
    explicit operator bool() const { return stmt != nullptr; }
};
}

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
}

UserDefaults::~UserDefaults()
{
    QMutexLocker lock(&m_mutex);
    close();
}

QString UserDefaults::standardFileName()
{
    return QStringLiteral("preferences.sqlite");
}

UserDefaults &UserDefaults::standard()
{
    // The store is created on first use, and the mutex keeps two threads from building it twice.
    // The returned reference stays valid only until resetStandard().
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
    // The file is created empty first so that its permissions can be set to owner read/write
    // before SQLite writes anything into it.
    if (!info.exists()) {
        QFile f(m_path);
        if (f.open(QIODevice::WriteOnly))
            f.close();
    }
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    const QByteArray path = QFile::encodeName(m_path);
    // FULLMUTEX makes SQLite serialize use of the one connection on its side too.
    if (sqlite3_open_v2(path.constData(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr)
        != SQLITE_OK) {
        return false;
    }
    // Waits up to 5000 ms for a lock held by another connection before a statement fails as busy.
    sqlite3_busy_timeout(m_db, 5000);
    // A file that is not a database, or is corrupt, fails here, and the constructor then moves it
    // aside.
    if (!checkHealthy())
        return false;
    // WAL with FULL sync makes each commit durable when it returns, and secure_delete overwrites
    // removed content. The table keys each blob by text.
    return exec("PRAGMA journal_mode=WAL") && exec("PRAGMA synchronous=FULL") && exec("PRAGMA secure_delete=ON")
        && exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL)");
}

bool UserDefaults::checkHealthy()
{
    Statement st(m_db, "PRAGMA quick_check");
    if (!st)
        return false;
    if (sqlite3_step(st.stmt) != SQLITE_ROW)
        return false;
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st.stmt, 0));
    // quick_check yields the single row "ok" on a sound database; any other first row counts as
    // damaged.
    return text && qstrcmp(text, "ok") == 0;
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
    // The WAL and shared-memory files belong to the damaged database and are removed so that the
    // new one does not start with them.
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
    if (!m_db)
        return {};
    Statement st(m_db, "SELECT value FROM prefs WHERE key = ?1");
    if (!st)
        return {};
    const QByteArray k = key.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the key, so the statement does not depend on k's buffer.
    sqlite3_bind_text(st.stmt, 1, k.constData(), int(k.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st.stmt) != SQLITE_ROW)
        return {};
    const auto *data = static_cast<const char *>(sqlite3_column_blob(st.stmt, 0));
    const int size = sqlite3_column_bytes(st.stmt, 0);
    QCborParserError error;
    // Bytes that do not decode as CBOR give an undefined value, the same as a missing key.
    QCborValue v = QCborValue::fromCbor(QByteArray(data, size), &error);
    if (error.error != QCborError::NoError)
        return {};
    return v;
}

bool UserDefaults::writeLocked(const QList<QPair<QString, QCborValue>> &values)
{
    if (!m_db)
        return false;
    // BEGIN IMMEDIATE takes the write lock at once, so the whole batch commits or rolls back
    // together.
    if (!exec("BEGIN IMMEDIATE"))
        return false;
    bool ok = true;
    for (const auto &pair : values) {
        const QByteArray k = pair.first.toUtf8();
        // An undefined value deletes the key; deleting an absent key still steps to SQLITE_DONE,
        // so it is no failure.
        if (pair.second.isUndefined()) {
            Statement st(m_db, "DELETE FROM prefs WHERE key = ?1");
            ok = st && sqlite3_bind_text(st.stmt, 1, k.constData(), int(k.size()), SQLITE_TRANSIENT) == SQLITE_OK
                && sqlite3_step(st.stmt) == SQLITE_DONE;
        } else {
            // Every other kind, null included, is stored as its CBOR bytes, so a stored null
            // differs from a missing key.
            const QByteArray v = pair.second.toCbor();
            Statement st(m_db, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)");
            ok = st && sqlite3_bind_text(st.stmt, 1, k.constData(), int(k.size()), SQLITE_TRANSIENT) == SQLITE_OK
                && sqlite3_bind_blob(st.stmt, 2, v.constData(), int(v.size()), SQLITE_TRANSIENT) == SQLITE_OK
                && sqlite3_step(st.stmt) == SQLITE_DONE;
        }
        if (!ok)
            break;
    }
    if (!ok) {
        PlatformLog::write(lcStore(),
            QStringLiteral("Preference store write failed: %1").arg(QString::fromUtf8(sqlite3_errmsg(m_db))));
        // The rollback also drops the pairs of the batch that had already succeeded.
        exec("ROLLBACK");
        return false;
    }
    return exec("COMMIT");
}

void UserDefaults::setValue(const QString &key, const QCborValue &value)
{
    setValues({qMakePair(key, value)});
}

void UserDefaults::setValues(const QList<QPair<QString, QCborValue>> &values)
{
    QMutexLocker lock(&m_mutex);
    writeLocked(values);
    // Even a failed write may have changed what a reader sees: move on.
    for (const auto &pair : values)
        m_generations.insert(pair.first, ++s_generationCounter);
}

quint64 UserDefaults::generation(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    // Keys never written here report the store's creation number, which is lower than the number
    // of any later write.
    return m_generations.value(key, m_createdGeneration);
}

void UserDefaults::removeValue(const QString &key)
{
    // An undefined QCborValue makes writeLocked delete the key.
    setValue(key, QCborValue());
}

QStringList UserDefaults::keys() const
{
    QMutexLocker lock(&m_mutex);
    QStringList out;
    if (!m_db)
        return out;
    Statement st(m_db, "SELECT key FROM prefs ORDER BY key");
    // Keys come back sorted; a failed prepare gives an empty list.
    while (st && sqlite3_step(st.stmt) == SQLITE_ROW)
        out.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.stmt, 0))));
    return out;
}

bool UserDefaults::synchronize()
{
    QMutexLocker lock(&m_mutex);
    // A passive checkpoint copies committed WAL content into the main file without waiting on
    // readers.
    return m_db && exec("PRAGMA wal_checkpoint(PASSIVE)");
}
