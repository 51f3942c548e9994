/*
 * Converts between JSON text and QJsonValue containers. The three toDic() overloads narrow a
 * value, then a text, down to UTF-8 bytes. Those bytes pass a quick depth scan before Qt's parser
 * sees them. dic2Json() checks the top-level kind and every number before writing, and it logs
 * through the network category on failure.
 */
#include "core/ParseData.h"

#include "platform/system/PlatformLog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace
{

// Depth of brackets outside strings, stopping early once over the limit.
bool nestingWithin(const QByteArray &bytes, int limit)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : bytes) {
        // Tracking backslashes keeps an escaped quote such as \" from ending the string, so
        // brackets inside strings are never counted.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With the limit of 512, the 513th unclosed opener makes the scan fail before any
            // parsing. A surplus closer only lowers the depth and is left for the parser to
            // reject.
            if (++depth > limit)
                return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

// Returns a description of the first value that JSON cannot hold.
QString unrepresentable(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Double:
        // A QJsonValue double can hold NaN or infinity, but JSON text cannot, so such a number
        // anywhere in the tree makes the whole write fail.
        if (!std::isfinite(value.toDouble()))
            return QStringLiteral("Invalid number value (%1) in JSON write").arg(value.toDouble());
        return {};
    case QJsonValue::Array:
        for (const QJsonValue &v : value.toArray()) {
            const QString e = unrepresentable(v);
            if (!e.isEmpty())
                return e;
        }
        return {};
    case QJsonValue::Object: {
        const QJsonObject o = value.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            const QString e = unrepresentable(it.value());
            if (!e.isEmpty())
                return e;
        }
        return {};
    }
    default:
        return {};
    }
}

} // namespace

QJsonValue ParseData::toDic(const QJsonValue &text) const
{
    if (!text.isString())
        return QJsonValue(QJsonValue::Undefined);
    return toDic(text.toString());
}

QJsonValue ParseData::toDic(const QString &text) const
{
    // A null text is refused here. An empty non-null text reaches the byte overload and is refused
    // there as empty bytes.
    if (text.isNull())
        return QJsonValue(QJsonValue::Undefined);
    return toDic(text.toUtf8());
}

QJsonValue ParseData::toDic(const QByteArray &utf8) const
{
    if (utf8.isEmpty() || !nestingWithin(utf8, MaxDepth))
        return QJsonValue(QJsonValue::Undefined);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(utf8, &error);
    if (error.error != QJsonParseError::NoError)
        return QJsonValue(QJsonValue::Undefined);
    if (doc.isObject())
        return doc.object();
    if (doc.isArray())
        return doc.array();
    // A document that parsed but holds neither an object nor an array gives nothing too.
    return QJsonValue(QJsonValue::Undefined);
}

QString ParseData::dic2Json(const QJsonValue &object) const
{
    QString error;
    if (!object.isObject() && !object.isArray())
        error = QStringLiteral("Invalid top-level type in JSON write");
    else
        error = unrepresentable(object);
    if (!error.isEmpty()) {
        PlatformLog::write(lcNetwork(), QStringLiteral("Got an error: %1").arg(error));
        return QString();
    }
    const QJsonDocument doc = object.isObject() ? QJsonDocument(object.toObject()) : QJsonDocument(object.toArray());
    // The document is written as indented, multi-line text, which is the form the URL builders
    // then encode.
    return QString::fromUtf8(doc.toJson(QJsonDocument::Indented));
}
