#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QCborValue>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QStringList>

#include <QPointer>

#include <memory>

class QTimer;
struct sqlite3;

// The application's key-value store: one SQLite database, values kept with
// their kinds as CBOR (text, integer, real, boolean, null, array, map, bytes).
// Every write is committed at once and durably. Safe from any thread.
// A damaged database file is moved aside and a new, empty store is started.
//
// Writes never wait long: when the database cannot take a write within
// BusyTimeoutMs (another process holds its write lock, the disk is full), the
// write reports false and is logged, and its values are kept in memory:
// readers of this store see them at once, and they are written again, still
// together, every RetryIntervalMs on the application's main thread, at the
// next write and when the store closes. A later write of a kept key takes its
// place. Nothing written through this store is dropped while it is open.
class UserDefaults
{
public:
    explicit UserDefaults(const QString &filePath);
    ~UserDefaults();
    UserDefaults(const UserDefaults &) = delete;
    UserDefaults &operator=(const UserDefaults &) = delete;

    // The store of the application, in AppPaths::dataDir().
    static UserDefaults &standard();
    // Closes the standard store; the next standard() opens it again from
    // AppPaths::dataDir() (tests that move the data folder use this).
    static void resetStandard();
    static QString standardFileName();

    // The stored value, or an undefined value when the key has none.
    QCborValue value(const QString &key) const;
    static constexpr int BusyTimeoutMs = 100;
    static constexpr int RetryIntervalMs = 1000;

    // Stores the value; an undefined value removes the key. True when it is
    // durably stored; false when it is kept to be written later (see above).
    bool setValue(const QString &key, const QCborValue &value);

    // Large texts (the site's documents, tens of MB) as their UTF-8 bytes,
    // neither decoded nor copied on the way: the bytes go to the database in
    // place and come back from it in one piece. They are texts like any
    // other: value() gives them as a text, and a text stored through
    // setValue() is read by textBytes() and compared by holdsText().
    //
    // Stores the text whose UTF-8 bytes are utf8 (valid UTF-8, which the
    // caller has checked), as setValue() does.
    bool setText(const QString &key, const QByteArray &utf8);
    // The UTF-8 bytes of the text stored under key; a null QByteArray when
    // the key holds no text (nothing, or a value of another kind).
    QByteArray textBytes(const QString &key) const;
    // Whether the key holds the text whose UTF-8 bytes are utf8, compared
    // piece by piece in the database.
    bool holdsText(const QString &key, QByteArrayView utf8) const;
    // Stores several values in one transaction: a reader sees all or none.
    // True when they are durably stored, with every value kept earlier.
    bool setValues(const QList<QPair<QString, QCborValue>> &values);
    bool removeValue(const QString &key);
    QStringList keys() const;
    // Writes the kept values now, if any, and makes the store durable on
    // disk. False while values are still kept.
    bool synchronize();

    // Whether written values wait in memory for the database.
    bool hasPendingWrites() const;
    // Tries to write the kept values now; true when none are left.
    bool writePending();

    // A number that changes whenever the key is written through this store
    // (and differs between two stores of the process): readers cache what
    // they derive from a value and keep it while the number stays the same.
    quint64 generation(const QString &key) const;

    QString filePath() const { return m_path; }
    bool isOpen() const { return m_db != nullptr; }

private:
    enum class Health { Healthy, Busy, Damaged };

    // A value on its way to the database: a CBOR value, or a text given as
    // its UTF-8 bytes (isText), which is written as it is.
    struct Entry {
        QString key;
        QCborValue value;
        QByteArray utf8;
        bool isText = false;

        // The value as the database gives it back.
        QCborValue toValue() const;
    };

    bool open();
    void close();
    bool exec(const char *sql);
    Health checkHealthy();
    bool prepareSchema();
    void moveAside();
    bool setEntries(const QList<Entry> &entries);
    bool writeLocked(const QList<Entry> &entries);
    bool writeTextLocked(const Entry &entry);
    // With m_mutex held: the kept entry of key, or nullptr.
    const Entry *pendingLocked(const QString &key) const;
    QCborValue valueLocked(const QString &key) const;
    // With m_mutex held: the row id of key's value in the database, or 0.
    qint64 rowIdLocked(const QString &key) const;
    // With m_mutex held: one attempt to write every kept value.
    bool writePendingLocked();
    void keepPendingLocked(const QList<Entry> &entries);
    void scheduleRetry();

    QString m_path;
    sqlite3 *m_db = nullptr;
    bool m_schemaReady = false;
    quint64 m_createdGeneration = 0;
    QHash<QString, quint64> m_generations;
    // Written values not yet in the database, in the order written, one per
    // key (an undefined value removes its key).
    QList<Entry> m_pending;
    QPointer<QTimer> m_retryTimer; // lives in the application's main thread
    mutable QMutex m_mutex;
};
