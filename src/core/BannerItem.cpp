/*
 * Reads one banner entry from a JSON object copied at construction. Each getter looks up a single
 * key, and a non-object value gives an invalid item whose keys all read as missing.
 */
#include "core/BannerItem.h"

#include "core/Values.h"

BannerItem::BannerItem(const QJsonValue &value)
    : m_object(value.toObject())
    , m_valid(value.isObject())
{
}

QString BannerItem::pic() const
{
    return Values::text(m_object.value(QStringLiteral("pic")));
}

QString BannerItem::title() const
{
    return Values::text(m_object.value(QStringLiteral("title")));
}

int BannerItem::action() const
{
    return Values::intValue(m_object.value(QStringLiteral("action")));
}

QJsonValue BannerItem::value() const
{
    return m_object.value(QStringLiteral("value"));
}
