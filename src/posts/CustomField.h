#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// One custom field as the site sends it, an element of a post's
// "Custom_fields": {"meta_key", "meta_type", "label", "value"}. Reads the
// element as it is; an element that is not an object reads as a field whose
// texts are all nothing (isObject() tells it apart). A text key read from a
// number gives its decimal text; any other kind (or a missing key) gives
// nothing, a null QString.
class CustomField
{
public:
    CustomField() = default;
    explicit CustomField(const QJsonValue &element);

    bool isObject() const { return m_isObject; }

    QString metaKey() const; // "meta_key"
    QString metaType() const; // "meta_type"
    QString label() const; // "label"
    QString value() const; // "value"

    QJsonObject object() const { return m_object; }

private:
    QString textOf(const QString &key) const;

    QJsonObject m_object;
    bool m_isObject = false;
};
