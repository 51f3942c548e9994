#pragma once

#include "core/StoredValue.h"

#include <QCborValue>
#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

// The one door to the application's small persistent state. Holds nothing of
// its own: make one wherever it is needed. Every write is durable at once.
//
// A write answers whether it is durably stored. When the store is held by
// someone else, the write answers false at once (it is logged); the value is
// then kept in memory, read back from there, and written again when the store
// is free (see UserDefaults).
class PrefSetting
{
public:
    // Stores any value; nothing (an undefined value) removes the key.
    bool WriteKey(const QString &key, const QJsonValue &data) const;
    // The stored value of whatever kind, or the text "N/A" when there is none.
    // Data (an archive) comes back as data, never as a text.
    StoredValue ReadKey(const QString &key) const;

    // Stores an array; nothing removes the key.
    bool WriteArrKey(const QString &key, const QJsonValue &dic) const;
    // A copy of the stored array; empty when absent or not an array.
    QJsonArray ReadArrKey(const QString &key) const;

    // Stores the archive (bytes) of the value.
    bool WriteDicKey(const QString &key, const QJsonValue &dic) const;
    // The value unarchived; nothing when absent or not an archive.
    QJsonValue ReadDicKey(const QString &key) const;

    bool WriteIntKey(const QString &key, int data) const;
    // The integer value of what is stored, as the value rules give it: a
    // stored integer narrowed to 32 bits, a real truncated, a text by its
    // leading digits, true 1; anything else (false, null, containers, data,
    // nothing) 0.
    int ReadIntKey(const QString &key) const;

    // Several keys in one transaction: a reader never sees some of them new
    // and others old. Nothing removes a key.
    bool WriteKeys(const QList<QPair<QString, QJsonValue>> &pairs) const;

    // Keys of different kinds written together, in one transaction, as the
    // single writes above would store them (all new or all old):
    //
    //     PrefSetting::Batch().dicKey("customer_data", c).key("uname", u).write();
    class Batch
    {
    public:
        Batch &key(const QString &key, const QJsonValue &data); // as WriteKey
        Batch &intKey(const QString &key, int data); // as WriteIntKey
        Batch &dicKey(const QString &key, const QJsonValue &dic); // as WriteDicKey
        // Writes every key given so far; true when durably stored.
        bool write() const;

    private:
        QList<QPair<QString, QCborValue>> m_values;
    };

    static QByteArray archive(const QJsonValue &value);
    // Nothing when the bytes are not an archive of a JSON value.
    static QJsonValue unarchive(const QByteArray &bytes);
};
