#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// One picture of the home slider or of a banner block: {"pic", "title",
// "action", "value"}. A value of the wrong kind reads as missing.
class BannerItem
{
public:
    BannerItem() = default;
    // Anything that is not an object gives an empty item.
    explicit BannerItem(const QJsonValue &value);

    bool isValid() const { return m_valid; }
    QJsonObject object() const { return m_object; }

    // URL of the picture ("" when missing or not a text).
    QString pic() const;
    // Caption; "" shows none.
    QString title() const;
    // What a tap opens: 1 a post, 2 a category's post list, 3 a link; the
    // integer value of "action" (0 when missing).
    int action() const;
    // The post id, category id or URL, as stored (text or number).
    QJsonValue value() const;

private:
    QJsonObject m_object;
    bool m_valid = false;
};
