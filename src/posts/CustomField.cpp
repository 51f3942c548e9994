/*
 * Wraps one element of a post's "Custom_fields" and reads its keys as texts through
 * ObjPost::textValue.
 */
#include "posts/CustomField.h"

#include "posts/ObjPost.h"

// A non-object element gives an empty object here, and m_isObject keeps the difference.
CustomField::CustomField(const QJsonValue &element)
    : m_object(element.toObject())
    , m_isObject(element.isObject())
{
}

QString CustomField::textOf(const QString &key) const
{
    // Uses the same conversion as the post's own texts: string as is, number as decimal text,
    // anything else a null QString.
    return ObjPost::textValue(m_object.value(key));
}

QString CustomField::metaKey() const
{
    return textOf(QStringLiteral("meta_key"));
}

QString CustomField::metaType() const
{
    return textOf(QStringLiteral("meta_type"));
}

QString CustomField::label() const
{
    return textOf(QStringLiteral("label"));
}

QString CustomField::value() const
{
    return textOf(QStringLiteral("value"));
}
