#pragma once

#include <QCborValue>
#include <QString>

struct sqlite3;

// Makes the standard preference store's database refuse every write of one
// key while it lives (a trigger in the database file), as if the
// application ended just before that write: the transaction holding it is
// rolled back. committed() reads what the file holds, past the values the
// store keeps in memory. Main thread only; the store must hold a
// value already (its table is made at the first write).
class RefusedStoreKey
{
public:
    explicit RefusedStoreKey(const QString &key);
    ~RefusedStoreKey();
    RefusedStoreKey(const RefusedStoreKey &) = delete;
    RefusedStoreKey &operator=(const RefusedStoreKey &) = delete;

    // Whether the trigger is in place.
    bool isActive() const { return m_active; }

    // The value of key committed to the standard store's file; an undefined
    // value when it has none.
    static QCborValue committed(const QString &key);

private:
    sqlite3 *m_db = nullptr;
    bool m_active = false;
};
