/*
 * Keeps a key-value store in one SQLite table, prefs, where each value is held as its CBOR bytes
 * and each store guards its state with its own mutex. Every write goes through setEntries. It
 * first merges the new entries into the in-memory pending list, then tries to commit that whole
 * list in one immediate transaction. If the commit fails, the list stays, and a single-shot timer
 * on the application's thread tries again until the list is written. Reads look at the pending
 * entry of a key first and only then at the database. Large texts skip QCborValue: their head is
 * built by hand and their bytes are streamed into and out of a blob in pieces of a megabyte, laid
 * out so that a normal decode still reads them as a text.
 */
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

#include <algorithm>
#include <atomic>
#include <limits>

namespace
{
// Guards only s_standard; each store's data is guarded by that store's m_mutex.
QMutex s_standardMutex;
// Shared by every store: constructors and writes both take numbers from it, so no number is handed
// out twice in a process. This is why generation() differs between two stores.
std::atomic<quint64> s_generationCounter { 0 };
// Made by the first standard() call and destroyed by resetStandard() or at exit.
std::unique_ptr<UserDefaults> s_standard;

// Owns one prepared statement for its scope. stmt stays null when preparing fails, which operator
// bool reports to the caller.
struct Statement {
    sqlite3_stmt *stmt = nullptr;
    Statement(sqlite3 *db, const char *sql) { sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
    ~Statement() { sqlite3_finalize(stmt); }
    explicit operator bool() const { return stmt != nullptr; }
};

// An open blob of the database, closed with its scope.
struct Blob {
    sqlite3_blob *blob = nullptr;
    Blob(sqlite3 *db, qint64 row, bool write)
    {
        // A failed open is closed and cleared here, so operator bool reports the failure and the
        // destructor has nothing left to close.
        if (sqlite3_blob_open(db, "main", "prefs", "value", row, write ? 1 : 0, &blob) != SQLITE_OK) {
            sqlite3_blob_close(blob);
            blob = nullptr;
        }
    }
    ~Blob() { sqlite3_blob_close(blob); }
    explicit operator bool() const { return blob != nullptr; }
    // The blob's byte count, fixed for as long as it is open.
    qint64 size() const { return sqlite3_blob_bytes(blob); }
};

// Large values pass between memory and the database in pieces of this size.
constexpr qint64 PieceBytes = 1024 * 1024;

// The head of a CBOR text string (major type 3) of length bytes, in the
// shortest form, as Qt's CBOR writer makes it.
QByteArray textHead(quint64 length)
{
    QByteArray head;
    int bytes = 0;
    // Example: a length of 5 fits in the first byte as 0x65. A length of 300 takes the two-byte
    // form 0x79 0x01 0x2C, a head of three bytes.
    if (length < 24) {
        head.append(char(0x60 | length));
    } else if (length <= 0xff) {
        head.append(char(0x78));
        bytes = 1;
    } else if (length <= 0xffff) {
        head.append(char(0x79));
        bytes = 2;
    } else if (length <= 0xffffffffULL) {
        head.append(char(0x7a));
        bytes = 4;
    } else {
        head.append(char(0x7b));
        bytes = 8;
    }
    // The length bytes follow most significant first.
    for (int i = bytes - 1; i >= 0; --i)
        head.append(char((length >> (8 * i)) & 0xff));
    return head;
}

// The length of the text string whose CBOR head starts bytes, and the size
// of that head; false when bytes do not start with the head of a text
// string of known length.
bool readTextHead(QByteArrayView bytes, quint64 *length, int *headSize)
{
    // The top three bits of the first byte give the major type, and 3 means a text string.
    if (bytes.isEmpty() || (uchar(bytes.at(0)) >> 5) != 3)
        return false;
    const int info = uchar(bytes.at(0)) & 0x1f;
    if (info < 24) {
        *length = quint64(info);
        *headSize = 1;
        return true;
    }
    if (info > 27)
        return false; // indefinite length, or reserved
    // Info values 24 to 27 mean 1, 2, 4 or 8 length bytes follow; for example, 26 gives 1 << 2 =
    // 4.
    const int count = 1 << (info - 24);
    // A head cut short by a small blob is refused rather than read past its end.
    if (bytes.size() < 1 + count)
        return false;
    quint64 n = 0;
    for (int i = 1; i <= count; ++i)
        n = (n << 8) | uchar(bytes.at(i));
    *length = n;
    *headSize = 1 + count;
    return true;
}

// bytes, never null: an empty text is an empty, non-null QByteArray.
QByteArray textOf(QByteArray bytes)
{
    // textBytes uses a null array to mean that the key holds no text, so a stored empty text must
    // come back non-null.
    return bytes.isNull() ? QByteArray("") : bytes;
}
} // namespace

// m_createdGeneration takes a number from the shared counter, so keys never written through this
// store still report a number unique to it.
UserDefaults::UserDefaults(const QString &filePath)
    : m_path(filePath)
    , m_createdGeneration(++s_generationCounter)
{
    QMutexLocker lock(&m_mutex);
    // The result of the second open is not checked. Writes that then cannot reach the database are
    // kept in m_pending, like any other failed write.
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
        // The timer has no parent and is held through m_retryTimer. Its lambda captures this, so
        // the destructor disconnects it first.
        auto *timer = new QTimer;
        timer->setSingleShot(true);
        timer->setInterval(RetryIntervalMs);
        QObject::connect(timer, &QTimer::timeout, timer, [this] {
            // A failed retry starts the timer again, so retries repeat every RetryIntervalMs until
            // the pending list is written.
            if (!writePending())
                scheduleRetry();
        });
        // The timer is moved to the application's thread so its timeout runs on that event loop
        // even when the store is made on a worker thread; scheduleRetry then starts it from that
        // thread.
        if (timer->thread() != app->thread())
            timer->moveToThread(app->thread());
        m_retryTimer = timer;
    }
}

UserDefaults::~UserDefaults()
{
    // A timer that lives in another thread is not deleted directly; its deletion is posted to that
    // thread's event loop instead.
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
        // The last attempt waits ten times the usual busy timeout (1000 ms with BusyTimeoutMs at
        // 100), since no retry follows it.
        sqlite3_busy_timeout(m_db, 10 * BusyTimeoutMs);
        if (!writePendingLocked()) {
            QStringList keys;
            for (const Entry &entry : std::as_const(m_pending))
                keys << entry.key;
            PlatformLog::write(lcStore(),
                QStringLiteral("Preference store closed with unwritten values, lost: %1")
                    .arg(keys.join(QStringLiteral(", "))));
        }
    }
    // Closed last, after the final write attempt has had the connection.
    close();
}

QString UserDefaults::standardFileName()
{
    return QStringLiteral("preferences.sqlite");
}

// Under the mutex, the store is created only once even when several threads call this first. The
// returned reference stays valid until resetStandard().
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
    // Destroying the store runs its destructor: it makes a final attempt at kept writes and closes
    // the database.
    s_standard.reset();
}

bool UserDefaults::open()
{
    // The folder and an empty file are created first, so owner-only permissions are set before
    // SQLite writes anything into the file.
    const QFileInfo info(m_path);
    AppPaths::makePrivateDir(info.absolutePath());
    if (!info.exists()) {
        QFile f(m_path);
        if (f.open(QIODevice::WriteOnly))
            f.close();
    }
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    const QByteArray path = QFile::encodeName(m_path);
    // Full-mutex mode makes SQLite serialize use of the connection as well, on top of m_mutex.
    if (sqlite3_open_v2(
            path.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr)
        != SQLITE_OK) {
        return false;
    }
    // Lock waits give up after BusyTimeoutMs, so a blocked write fails quickly and is kept rather
    // than stalling the caller.
    sqlite3_busy_timeout(m_db, BusyTimeoutMs);
    // A store that another process holds locked is not damaged: it is used
    // as it is, and its set-up is finished before the first write.
    if (checkHealthy() == Health::Damaged)
        return false;
    // A failed schema set-up does not fail the open; writeLocked tries it again before the next
    // write.
    m_schemaReady = prepareSchema();
    return true;
}

bool UserDefaults::prepareSchema()
{
    // WAL lets readers go on while another connection writes, FULL syncs at every commit, and
    // secure_delete overwrites freed content. The && chain stops at the first statement that
    // fails.
    return exec("PRAGMA journal_mode=WAL") && exec("PRAGMA synchronous=FULL") && exec("PRAGMA secure_delete=ON")
        && exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL)");
}

UserDefaults::Health UserDefaults::checkHealthy()
{
    const auto busy = [this] {
        // The low byte of an extended error code is its primary code, so extended busy and locked
        // codes count here too.
        const int code = sqlite3_errcode(m_db) & 0xff;
        return code == SQLITE_BUSY || code == SQLITE_LOCKED;
    };
    Statement st(m_db, "PRAGMA quick_check");
    if (!st)
        return busy() ? Health::Busy : Health::Damaged;
    if (sqlite3_step(st.stmt) != SQLITE_ROW)
        return busy() ? Health::Busy : Health::Damaged;
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st.stmt, 0));
    // quick_check returns the single row "ok" when it finds no damage; any other text counts as
    // damage.
    return text && qstrcmp(text, "ok") == 0 ? Health::Healthy : Health::Damaged;
}

void UserDefaults::close()
{
    if (m_db) {
        // close_v2 defers the real close until any unfinalized statements and blobs are done.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

void UserDefaults::moveAside()
{
    // The UTC stamp includes milliseconds, so two damaged copies from the same second get
    // different names.
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-hhmmss-zzz"));
    const QString aside = m_path + QStringLiteral(".damaged-") + stamp;
    QFile::rename(m_path, aside);
    // The WAL and shared-memory files belong to the moved file, so they are removed instead of
    // being replayed into the new, empty database.
    QFile::remove(m_path + QStringLiteral("-wal"));
    QFile::remove(m_path + QStringLiteral("-shm"));
    PlatformLog::write(lcStore(),
        QStringLiteral("Preference store %1 was damaged; moved aside to %2, starting empty").arg(m_path, aside));
}

bool UserDefaults::exec(const char *sql)
{
    return m_db && sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

QCborValue UserDefaults::Entry::toValue() const
{
    // Decoded from its CBOR form, as a read of the database does, so that
    // the bytes stay as they are (QString would drop a byte order mark).
    return isText ? QCborValue::fromCbor(textHead(quint64(utf8.size())) + utf8) : value;
}

const UserDefaults::Entry *UserDefaults::pendingLocked(const QString &key) const
{
    // The search runs from the back, although keepPendingLocked leaves at most one entry per key.
    for (auto it = m_pending.crbegin(); it != m_pending.crend(); ++it) {
        if (it->key == key)
            return &*it;
    }
    return nullptr;
}

qint64 UserDefaults::rowIdLocked(const QString &key) const
{
    // Inserts here never set a rowid, so SQLite assigns rowids from 1 and 0 can mean no row.
    if (!m_db)
        return 0;
    Statement st(m_db, "SELECT rowid FROM prefs WHERE key = ?1");
    if (!st)
        return 0;
    const QByteArray k = key.toUtf8();
    sqlite3_bind_text(st.stmt, 1, k.constData(), int(k.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st.stmt) != SQLITE_ROW)
        return 0;
    return sqlite3_column_int64(st.stmt, 0);
}

QCborValue UserDefaults::value(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return valueLocked(key);
}

QCborValue UserDefaults::valueLocked(const QString &key) const
{
    // A kept entry hides the database row. A kept removal returns its undefined value, so the key
    // reads as absent.
    if (const Entry *kept = pendingLocked(key))
        return kept->toValue();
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
    // A row that does not parse as CBOR reads as absent.
    if (error.error != QCborError::NoError)
        return {};
    return v;
}

QByteArray UserDefaults::textBytes(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    // A kept entry answers before the database is read. A kept non-text value gives bytes only
    // when it is a string.
    if (const Entry *kept = pendingLocked(key)) {
        if (kept->isText)
            return textOf(kept->utf8);
        return kept->value.isString() ? textOf(kept->value.toString().toUtf8()) : QByteArray();
    }
    // Rows in the shortest-head text form written here are read straight from the blob, without a
    // CBOR decode. Other rows fall back to a full decode.
    const qint64 row = rowIdLocked(key);
    if (!row)
        return {};
    {
        const Blob blob(m_db, row, false);
        if (!blob)
            return {};
        char head[9];
        // Nine bytes is the largest head: one byte plus eight length bytes. A shorter blob is read
        // whole.
        const int headRead = int(std::min<qint64>(sizeof head, blob.size()));
        quint64 length = 0;
        int headSize = 0;
        if (sqlite3_blob_read(blob.blob, head, headRead, 0) == SQLITE_OK
            && readTextHead(QByteArrayView(head, headRead), &length, &headSize)
            && qint64(length) == blob.size() - headSize) {
            QByteArray text(qsizetype(length), Qt::Uninitialized);
            for (qint64 done = 0; done < qint64(length);) {
                const int piece = int(std::min(PieceBytes, qint64(length) - done));
                // sqlite3_blob_read takes int sizes and offsets; writeTextLocked only makes rows
                // smaller than INT_MAX bytes.
                if (sqlite3_blob_read(blob.blob, text.data() + done, piece, int(headSize + done)) != SQLITE_OK)
                    return {};
                done += piece;
            }
            return text;
        }
    }
    // Not a text in the form written here: the value decoded.
    const QCborValue v = valueLocked(key);
    return v.isString() ? textOf(v.toString().toUtf8()) : QByteArray();
}

// Compares without loading the stored value: a size difference answers at once, then the head and
// the text are compared in pieces of at most PieceBytes.
bool UserDefaults::holdsText(const QString &key, QByteArrayView utf8) const
{
    QMutexLocker lock(&m_mutex);
    if (const Entry *kept = pendingLocked(key)) {
        if (kept->isText)
            return QByteArrayView(kept->utf8) == utf8;
        // A kept non-text value has no stored bytes yet, so it is compared as a decoded QString.
        return kept->value.isString() && kept->value.toString() == QString::fromUtf8(utf8);
    }
    const qint64 row = rowIdLocked(key);
    if (!row)
        return false;
    const Blob blob(m_db, row, false);
    const QByteArray head = textHead(quint64(utf8.size()));
    // The expected size assumes the shortest head; a blob of any other size is reported as not
    // holding utf8.
    if (!blob || blob.size() != head.size() + utf8.size())
        return false;
    // One buffer serves the head and every piece. It is at least as large as the head, because the
    // blob's size includes the head.
    QByteArray piece(qsizetype(std::min(PieceBytes, blob.size())), Qt::Uninitialized);
    if (sqlite3_blob_read(blob.blob, piece.data(), int(head.size()), 0) != SQLITE_OK
        || QByteArrayView(piece.constData(), head.size()) != QByteArrayView(head))
        return false;
    for (qint64 done = 0; done < utf8.size();) {
        const int n = int(std::min(PieceBytes, utf8.size() - done));
        if (sqlite3_blob_read(blob.blob, piece.data(), n, int(head.size() + done)) != SQLITE_OK
            || QByteArrayView(piece.constData(), n) != utf8.sliced(done, n))
            return false;
        done += n;
    }
    return true;
}

bool UserDefaults::writeTextLocked(const Entry &entry)
{
    // The row is made with a value of zeros of the text's size, which SQLite
    // does not hold in memory, and the bytes are written into it in place.
    const QByteArray k = entry.key.toUtf8();
    const QByteArray head = textHead(quint64(entry.utf8.size()));
    const qint64 size = head.size() + entry.utf8.size();
    // Blob offsets are int, so a row of 2^31 bytes or more is refused and writeLocked rolls back
    // the whole transaction.
    if (size > std::numeric_limits<int>::max())
        return false;
    Statement st(m_db, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, zeroblob(?2))");
    if (!st || sqlite3_bind_text(st.stmt, 1, k.constData(), int(k.size()), SQLITE_TRANSIENT) != SQLITE_OK
        || sqlite3_bind_int64(st.stmt, 2, size) != SQLITE_OK || sqlite3_step(st.stmt) != SQLITE_DONE)
        return false;
    // The row just inserted is the last insert on this connection, and its blob is opened for
    // writing in the same transaction.
    const Blob blob(m_db, sqlite3_last_insert_rowid(m_db), true);
    if (!blob || sqlite3_blob_write(blob.blob, head.constData(), int(head.size()), 0) != SQLITE_OK)
        return false;
    for (qint64 done = 0; done < entry.utf8.size();) {
        const int n = int(std::min(PieceBytes, entry.utf8.size() - done));
        if (sqlite3_blob_write(blob.blob, entry.utf8.constData() + done, n, int(head.size() + done)) != SQLITE_OK)
            return false;
        done += n;
    }
    return true;
}

// BEGIN IMMEDIATE takes the write lock at the start, so a busy database fails here after the busy
// timeout rather than midway. Because any failing entry rolls everything back, the list is written
// whole or not at all.
bool UserDefaults::writeLocked(const QList<Entry> &entries)
{
    if (!m_db)
        return false;
    if (!m_schemaReady)
        m_schemaReady = prepareSchema();
    if (!m_schemaReady || !exec("BEGIN IMMEDIATE"))
        return false;
    bool ok = true;
    for (const Entry &entry : entries) {
        const QByteArray k = entry.key.toUtf8();
        if (entry.isText) {
            ok = writeTextLocked(entry);
        } else if (entry.value.isUndefined()) {
            Statement st(m_db, "DELETE FROM prefs WHERE key = ?1");
            ok = st && sqlite3_bind_text(st.stmt, 1, k.constData(), int(k.size()), SQLITE_TRANSIENT) == SQLITE_OK
                && sqlite3_step(st.stmt) == SQLITE_DONE;
        } else {
            const QByteArray v = entry.value.toCbor();
            Statement st(m_db, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)");
            ok = st && sqlite3_bind_text(st.stmt, 1, k.constData(), int(k.size()), SQLITE_TRANSIENT) == SQLITE_OK
                && sqlite3_bind_blob(st.stmt, 2, v.constData(), int(v.size()), SQLITE_TRANSIENT) == SQLITE_OK
                && sqlite3_step(st.stmt) == SQLITE_DONE;
        }
        if (!ok)
            break;
    }
    // A failed COMMIT, for example on a full disk, also rolls back; writeLocked never changes
    // m_pending.
    if (!ok || !exec("COMMIT")) {
        exec("ROLLBACK");
        return false;
    }
    return true;
}

void UserDefaults::keepPendingLocked(const QList<Entry> &entries)
{
    for (const Entry &entry : entries) {
        // An older entry of the same key is dropped and the new one is added at the end, so the
        // list keeps one entry per key in the order last written. For example, pending [a, b] plus
        // a new write of a gives [b, a].
        m_pending.removeIf([&](const Entry &kept) { return kept.key == entry.key; });
        m_pending.append(entry);
    }
}

bool UserDefaults::writePendingLocked()
{
    if (m_pending.isEmpty())
        return true;
    if (!writeLocked(m_pending))
        return false;
    // The list is cleared only after a successful commit.
    m_pending.clear();
    return true;
}

bool UserDefaults::setValue(const QString &key, const QCborValue &value)
{
    return setValues({ qMakePair(key, value) });
}

bool UserDefaults::setText(const QString &key, const QByteArray &utf8)
{
    Entry entry;
    entry.key = key;
    entry.utf8 = utf8;
    entry.isText = true;
    return setEntries({ entry });
}

bool UserDefaults::setValues(const QList<QPair<QString, QCborValue>> &values)
{
    QList<Entry> entries;
    entries.reserve(values.size());
    for (const auto &pair : values) {
        Entry entry;
        entry.key = pair.first;
        entry.value = pair.second;
        entries.append(entry);
    }
    return setEntries(entries);
}

bool UserDefaults::setEntries(const QList<Entry> &entries)
{
    QMutexLocker lock(&m_mutex);
    // Values kept earlier go first, in the same transaction, so that the
    // order of writes holds.
    const bool hadPending = !m_pending.isEmpty();
    // The new entries join the list before the attempt, so they are kept whether or not the
    // attempt succeeds.
    keepPendingLocked(entries);
    for (const Entry &entry : entries)
        m_generations.insert(entry.key, ++s_generationCounter);
    if (writePendingLocked()) {
        if (hadPending)
            PlatformLog::write(lcStore(), QStringLiteral("Preference store: kept values written"));
        return true;
    }
    QStringList keys;
    for (const Entry &entry : entries)
        keys << entry.key;
    PlatformLog::write(lcStore(),
        QStringLiteral("Preference store write failed (%1): %2 kept in memory, to be written again")
            .arg(m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("not open"),
                keys.join(QStringLiteral(", "))));
    // Unlocked first; scheduleRetry reads only m_retryTimer and posts to another thread.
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
    // Posted to the timer's thread, since a QTimer is started from the thread it lives in. A timer
    // that is already running is left alone, so repeated failures do not push the retry further
    // back.
    QMetaObject::invokeMethod(timer, [timer] {
        if (!timer->isActive())
            timer->start();
    });
}

quint64 UserDefaults::generation(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    // Keys never written through this store report the store's creation number.
    return m_generations.value(key, m_createdGeneration);
}

bool UserDefaults::removeValue(const QString &key)
{
    // An undefined value makes writeLocked delete the row.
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
    // Kept entries are applied on top of the database's keys: a kept removal hides its key, and
    // any other kept entry adds its key once.
    for (const Entry &entry : m_pending) {
        if (!entry.isText && entry.value.isUndefined())
            out.removeAll(entry.key);
        else if (!out.contains(entry.key))
            out.append(entry.key);
    }
    out.sort();
    return out;
}

bool UserDefaults::synchronize()
{
    QMutexLocker lock(&m_mutex);
    // While values are still kept, the checkpoint is skipped and false is returned.
    if (!writePendingLocked())
        return false;
    // A PASSIVE checkpoint copies what it can from the WAL into the main file without waiting for
    // readers.
    return m_db && exec("PRAGMA wal_checkpoint(PASSIVE)");
}
