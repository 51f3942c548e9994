#pragma once

#include <QCborValue>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

struct sqlite3;

// The application's key-value store: one SQLite database, values kept with
// their kinds as CBOR (text, integer, real, boolean, null, array, map, bytes).
// Every write is committed at once and durably. Safe from any thread.
// A damaged database file is moved aside and a new, empty store is started.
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
    // Stores the value; an undefined value removes the key.
    void setValue(const QString &key, const QCborValue &value);
    // Stores several values in one transaction: a reader sees all or none.
    void setValues(const QList<QPair<QString, QCborValue>> &values);
    void removeValue(const QString &key);
    QStringList keys() const;
    // Every write is already durable; kept for the callers that ask.
    bool synchronize();

    // A number that changes whenever the key is written through this store
    // (and differs between two stores of the process): readers cache what
    // they derive from a value and keep it while the number stays the same.
    quint64 generation(const QString &key) const;

    QString filePath() const { return m_path; }
    bool isOpen() const { return m_db != nullptr; }

private:
    bool open();
    void close();
    bool exec(const char *sql);
    bool checkHealthy();
    void moveAside();
    bool writeLocked(const QList<QPair<QString, QCborValue>> &values);

    QString m_path;
    sqlite3 *m_db = nullptr;
    quint64 m_createdGeneration = 0;
    QHash<QString, quint64> m_generations;
    mutable QMutex m_mutex;
};
