#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

// JSON text to a dictionary or array, and back.
class ParseData
{
public:
    // The top-level object or array of a JSON text; nothing (an undefined
    // value) on any failure: no text, a value that is not a text, bytes that
    // are not JSON, a top level that is not a container, nesting too deep.
    // Nothing is logged.
    QJsonValue toDic(const QJsonValue &text) const;
    QJsonValue toDic(const QString &text) const;
    QJsonValue toDic(const QByteArray &utf8) const;

    // The pretty-printed JSON text of an object or array, non-ASCII letters
    // written as themselves. Anything else, or a number JSON cannot hold,
    // logs "Got an error: %@" and gives a null QString (nothing).
    QString dic2Json(const QJsonValue &object) const;

    // The nesting depth above which a document is refused.
    static constexpr int MaxDepth = 512;
};
