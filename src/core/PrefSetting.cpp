/*
 * Keeps preference values in UserDefaults as CBOR. Plain, array and integer keys store the JSON
 * value converted to CBOR. Dictionary keys store archive() bytes, a CBOR encoding wrapped in a
 * private tag that unarchive() requires on reading. Batch collects converted pairs in call order
 * and stores them in one setValues() call only when write() runs. WriteKeys() does the same for a
 * ready list.
 */
#include "core/PrefSetting.h"

#include "core/Values.h"
#include "platform/store/UserDefaults.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>

namespace
{

QCborValue toStored(const QJsonValue &value)
{
    // An undefined JSON value stays an undefined CBOR value and is not turned into null.
    if (value.isUndefined())
        return QCborValue();
    return QCborValue::fromJsonValue(value);
}

// Archives are tagged so that a byte value stored by someone else never
// reads as one.
constexpr quint64 ArchiveTag = 55799 + 1000; // private tag number

bool onlyJsonKinds(const QCborValue &v, int depth = 0)
{
    if (depth > 512)
        return false;
    switch (v.type()) {
    case QCborValue::Integer:
    case QCborValue::Double:
    case QCborValue::String:
    case QCborValue::True:
    case QCborValue::False:
    case QCborValue::Null:
        return true;
    case QCborValue::Array:
        for (const QCborValue &e : v.toArray()) {
            if (!onlyJsonKinds(e, depth + 1))
                return false;
        }
        return true;
    case QCborValue::Map: {
        const QCborMap m = v.toMap();
        for (auto it = m.begin(); it != m.end(); ++it) {
            if (!it.key().isString() || !onlyJsonKinds(it.value(), depth + 1))
                return false;
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace

bool PrefSetting::WriteKey(const QString &key, const QJsonValue &data) const
{
    return UserDefaults::standard().setValue(key, toStored(data));
}

StoredValue PrefSetting::ReadKey(const QString &key) const
{
    const QCborValue v = UserDefaults::standard().value(key);
    // A key that was never written reads as the text "N/A"; getBaseUrl() in test mode relies on
    // this.
    if (v.isUndefined())
        return QJsonValue(QStringLiteral("N/A"));
    if (v.isByteArray())
        return StoredValue::fromData(v.toByteArray());
    return v.toJsonValue();
}

bool PrefSetting::WriteArrKey(const QString &key, const QJsonValue &dic) const
{
    return UserDefaults::standard().setValue(key, toStored(dic));
}

QJsonArray PrefSetting::ReadArrKey(const QString &key) const
{
    const QCborValue v = UserDefaults::standard().value(key);
    // Any other stored kind, including a missing key, reads as an empty array.
    if (!v.isArray())
        return {};
    return v.toJsonValue().toArray();
}

bool PrefSetting::WriteDicKey(const QString &key, const QJsonValue &dic) const
{
    return UserDefaults::standard().setValue(key, QCborValue(archive(dic)));
}

QJsonValue PrefSetting::ReadDicKey(const QString &key) const
{
    const QCborValue v = UserDefaults::standard().value(key);
    if (!v.isByteArray())
        return QJsonValue(QJsonValue::Undefined);
    return unarchive(v.toByteArray());
}

bool PrefSetting::WriteIntKey(const QString &key, int data) const
{
    return UserDefaults::standard().setValue(key, QCborValue(qint64(data)));
}

int PrefSetting::ReadIntKey(const QString &key) const
{
    const QCborValue v = UserDefaults::standard().value(key);
    // A whole number keeps every bit up to the narrowing, also beyond the
    // precision of a real.
    if (v.isInteger())
        return static_cast<int>(static_cast<quint32>(v.toInteger()));
    // Reals, texts and booleans are read by the same rules as other JSON integers. Any other kind,
    // such as bytes or a missing key, gives 0.
    if (v.isDouble() || v.isString() || v.isBool())
        return Values::intValue(v.toJsonValue());
    return 0;
}

bool PrefSetting::WriteKeys(const QList<QPair<QString, QJsonValue>> &pairs) const
{
    QList<QPair<QString, QCborValue>> stored;
    stored.reserve(pairs.size());
    for (const auto &p : pairs)
        stored.append(qMakePair(p.first, toStored(p.second)));
    return UserDefaults::standard().setValues(stored);
}

PrefSetting::Batch &PrefSetting::Batch::key(const QString &key, const QJsonValue &data)
{
    // Values are only collected here; nothing is stored until write().
    m_values.append(qMakePair(key, toStored(data)));
    return *this;
}

PrefSetting::Batch &PrefSetting::Batch::intKey(const QString &key, int data)
{
    m_values.append(qMakePair(key, QCborValue(qint64(data))));
    return *this;
}

PrefSetting::Batch &PrefSetting::Batch::dicKey(const QString &key, const QJsonValue &dic)
{
    m_values.append(qMakePair(key, QCborValue(archive(dic))));
    return *this;
}

bool PrefSetting::Batch::write() const
{
    // write() does not clear the collected pairs, so calling it again stores the same values
    // again.
    return UserDefaults::standard().setValues(m_values);
}

QByteArray PrefSetting::archive(const QJsonValue &value)
{
    // An undefined value is archived as null, so reading it back gives null and not nothing.
    QCborValue inner = value.isUndefined() ? QCborValue(QCborValue::Null) : QCborValue::fromJsonValue(value);
    return QCborValue(QCborTag(ArchiveTag), inner).toCbor();
}

QJsonValue PrefSetting::unarchive(const QByteArray &bytes)
{
    QCborParserError error;
    const QCborValue v = QCborValue::fromCbor(bytes, &error);
    // Refuses bytes that do not parse as CBOR, are not tagged, or carry another tag. Byte data
    // stored by other writers therefore never reads as a dictionary.
    if (error.error != QCborError::NoError || !v.isTag() || v.tag() != QCborTag(ArchiveTag))
        return QJsonValue(QJsonValue::Undefined);
    const QCborValue inner = v.taggedValue();
    // Byte strings, undefined values, non-text map keys and nesting deeper than 512 levels have no
    // JSON form, so such an archive reads as nothing.
    if (!onlyJsonKinds(inner))
        return QJsonValue(QJsonValue::Undefined);
    return inner.toJsonValue();
}
