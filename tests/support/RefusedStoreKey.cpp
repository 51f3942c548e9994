/*
 * Makes the preference store's file refuse writes of one key by adding two SQLite triggers on its
 * prefs table through a connection of its own, and drops them again in the destructor. committed
 * reads a key's stored CBOR bytes over a second, short-lived connection.
 */
#include "support/RefusedStoreKey.h"

#include "platform/store/UserDefaults.h"

#include <QFile>

#include <sqlite3.h>

namespace
{

sqlite3 *openStoreFile()
{
    const QByteArray file = QFile::encodeName(UserDefaults::standard().filePath());
    sqlite3 *db = nullptr;
    // Read-write without create, so a missing file fails instead of becoming an empty database;
    // the handle is closed even on failure, since opening may have allocated one.
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    // Waits up to 5 s for a lock held by the store's own connection instead of failing at once as
    // busy.
    sqlite3_busy_timeout(db, 5000);
    return db;
}

const char *const DropTriggers = "DROP TRIGGER IF EXISTS refuse_insert; DROP TRIGGER IF EXISTS refuse_update;";

} // namespace

RefusedStoreKey::RefusedStoreKey(const QString &key)
    : m_db(openStoreFile())
{
    if (!m_db)
        return;
    const QByteArray k = key.toUtf8();
    sqlite3_stmt *st = nullptr;
    // The key as a quoted literal, escaped by SQLite itself.
    if (sqlite3_prepare_v2(m_db, "SELECT quote(?1)", -1, &st, nullptr) != SQLITE_OK)
        return;
    sqlite3_bind_text(st, 1, k.constData(), int(k.size()), SQLITE_TRANSIENT);
    QByteArray literal;
    if (sqlite3_step(st) == SQLITE_ROW)
        literal = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    // The quoted literal goes into the text as it is, so a key it's becomes 'it''s' in both WHEN
    // clauses.
    const QByteArray sql = "CREATE TRIGGER refuse_insert BEFORE INSERT ON prefs WHEN NEW.key = " + literal
        + " BEGIN SELECT RAISE(ABORT, 'refused'); END;"
          "CREATE TRIGGER refuse_update BEFORE UPDATE ON prefs WHEN NEW.key = "
        + literal + " BEGIN SELECT RAISE(ABORT, 'refused'); END;";
    // False when quoting gave nothing or either CREATE failed, for instance when there is no prefs
    // table yet.
    m_active = !literal.isEmpty() && sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

RefusedStoreKey::~RefusedStoreKey()
{
    if (m_db) {
        // Runs whether or not the triggers were made; IF EXISTS makes dropping absent ones
        // harmless.
        sqlite3_exec(m_db, DropTriggers, nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
    }
}

QCborValue RefusedStoreKey::committed(const QString &key)
{
    sqlite3 *db = openStoreFile();
    if (!db)
        return {};
    QCborValue value;
    sqlite3_stmt *st = nullptr;
    const QByteArray k = key.toUtf8();
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, k.constData(), int(k.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW) {
            const auto *data = static_cast<const char *>(sqlite3_column_blob(st, 0));
            value = QCborValue::fromCbor(QByteArray(data, sqlite3_column_bytes(st, 0)));
        }
    }
    // Also reached when prepare failed; finalizing a null statement does nothing.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return value;
}
