/*
 * Reads one side-menu entry from a JSON value; each accessor reads its key from the stored object
 * when called.
 */
#include "core/MenuItem.h"

#include "core/Values.h"

MenuItem::MenuItem(const QJsonValue &value)
    : m_object(value.toObject())
    , m_valid(value.isObject())
{
}

int MenuItem::menu() const
{
    return Values::intValue(m_object.value(QStringLiteral("Menu")));
}

int MenuItem::type() const
{
    return Values::intValue(m_object.value(QStringLiteral("Type")));
}

QString MenuItem::title() const
{
    return Values::text(m_object.value(QStringLiteral("Title")));
}

QString MenuItem::icon() const
{
    return Values::text(m_object.value(QStringLiteral("icon")));
}

QJsonValue MenuItem::metadata() const
{
    return m_object.value(QStringLiteral("Metadata"));
}

bool MenuItem::requiresLogin() const
{
    const QJsonValue v = m_object.value(QStringLiteral("required_login"));
    // Null and missing are checked before reading the number, so only a value that really reads as
    // 1 makes the item login-only.
    return !Values::isNothingOrNull(v) && Values::intValue(v) == 1;
}
