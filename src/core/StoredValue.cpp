/*
 * A JSON value, or bytes flagged as data whose JSON side stays undefined.
 */
#include "core/StoredValue.h"

StoredValue::StoredValue(const QJsonValue &json)
    : QJsonValue(json)
{
}

StoredValue StoredValue::fromData(const QByteArray &data)
{
    StoredValue v;
    v.m_data = data;
    v.m_isData = true;
    return v;
}
