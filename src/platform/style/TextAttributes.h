#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>

#include <optional>

// The look of a bar's text: font, colour and shadow. An unset member leaves
// the decision to the next level (the bar's appearance, then the default).
struct TextAttributes {
    std::optional<QFont> font;
    std::optional<QColor> color;
    std::optional<QColor> shadowColor;
    QPointF shadowOffset;

    bool operator==(const TextAttributes &other) const = default;
};
