/*
 * Wraps a parsed menu document, keeping the root only when it is an object, and turns its "appost"
 * array into MenuItem values.
 */
#include "core/AppostDocument.h"

#include "core/ParseData.h"
#include "core/Values.h"

#include <QJsonArray>

AppostDocument::AppostDocument(const QJsonValue &root)
    : m_root(root.isObject() ? root : QJsonValue(QJsonValue::Undefined))
{
}

AppostDocument AppostDocument::fromText(const QJsonValue &text)
{
    return AppostDocument(ParseData().toDic(text));
}

QJsonValue AppostDocument::appost() const
{
    return Values::get(m_root, QStringLiteral("appost"));
}

QList<MenuItem> AppostDocument::items() const
{
    QList<MenuItem> out;
    // A missing or non-array "appost" reads as an empty array, so it gives no items.
    for (const QJsonValue &v : appost().toArray()) {
        if (v.isObject())
            out.append(MenuItem(v));
    }
    return out;
}
