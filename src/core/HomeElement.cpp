/*
 * Wraps one home-column block read from JSON, keeping its object and whether the source was an
 * object at all; each accessor reads its key on demand, and valueDocument() hands the text under
 * "value" to ParseData for parsing.
 */
#include "core/HomeElement.h"

#include "core/ParseData.h"
#include "core/Values.h"

HomeElement::HomeElement(const QJsonValue &value)
    : m_object(value.toObject())
    , m_valid(value.isObject())
{
}

int HomeElement::type() const
{
    return Values::intValue(m_object.value(QStringLiteral("type")));
}

QString HomeElement::title() const
{
    return Values::text(m_object.value(QStringLiteral("title")));
}

QJsonValue HomeElement::value() const
{
    return m_object.value(QStringLiteral("value"));
}

QJsonValue HomeElement::valueDocument() const
{
    const QJsonValue v = value();
    if (!v.isString())
        return QJsonValue(QJsonValue::Undefined);
    return ParseData().toDic(v.toString());
}
