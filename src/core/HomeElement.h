#pragma once

#include "core/BannerItem.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// One block of the home column. "type" selects the block: 1 one banner (the
// banner's keys on the element itself), 4 four banners, 5 a horizontal post
// strip, 6 a vertical post grid; any other type is skipped. For 4, 5 and 6
// "value" is a text that itself holds JSON.
class HomeElement
{
public:
    // The blocks by "type"; any other value is skipped.
    enum class Kind { OneBanner = 1, FourBanners = 4, PostStrip = 5, PostGrid = 6 };

    HomeElement() = default;
    // Anything that is not an object gives an empty element (type 0).
    explicit HomeElement(const QJsonValue &value);

    bool isValid() const { return m_valid; }
    QJsonObject object() const { return m_object; }

    // The integer value of "type" (0 when missing or null).
    int type() const;
    // The same as a kind (other values name no kind).
    Kind kind() const { return static_cast<Kind>(type()); }
    // "" when missing or not a text.
    QString title() const;
    // As stored.
    QJsonValue value() const;
    // The element read as a banner (type 1).
    BannerItem banner() const { return BannerItem(QJsonValue(m_object)); }
    // The JSON held in the text of "value" (types 4, 5, 6); nothing when
    // "value" is not a text of a JSON object or array.
    QJsonValue valueDocument() const;

private:
    QJsonObject m_object;
    bool m_valid = false;
};
