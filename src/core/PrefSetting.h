#pragma once

#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

// The one door to the application's small persistent state. Holds nothing of
// its own: make one wherever it is needed. Every write is durable at once.
class PrefSetting
{
public:
    // Stores any value; nothing (an undefined value) removes the key.
    void WriteKey(const QString &key, const QJsonValue &data) const;
    // The stored value of whatever kind, or the text "N/A" when there is none.
    // Bytes (an archive) come back as their base64url text.
    QJsonValue ReadKey(const QString &key) const;

    // Stores an array; nothing removes the key.
    void WriteArrKey(const QString &key, const QJsonValue &dic) const;
    // A copy of the stored array; empty when absent or not an array.
    QJsonArray ReadArrKey(const QString &key) const;

    // Stores the archive (bytes) of the value.
    void WriteDicKey(const QString &key, const QJsonValue &dic) const;
    // The value unarchived; nothing when absent or not an archive.
    QJsonValue ReadDicKey(const QString &key) const;

    void WriteIntKey(const QString &key, int data) const;
    // A stored number, or a text of digits, as a 32-bit integer; else 0.
    int ReadIntKey(const QString &key) const;

    // Several keys in one transaction: a reader never sees some of them new
    // and others old. Nothing removes a key.
    void WriteKeys(const QList<QPair<QString, QJsonValue>> &pairs) const;

    static QByteArray archive(const QJsonValue &value);
    // Nothing when the bytes are not an archive of a JSON value.
    static QJsonValue unarchive(const QByteArray &bytes);
};
