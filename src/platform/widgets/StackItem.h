#pragma once

#include <QPointer>
#include <QWidget>

// Padding around a stacked view, in points, in the order top, left, bottom,
// right.
struct StackPadding {
    qreal top = 0;
    qreal left = 0;
    qreal bottom = 0;
    qreal right = 0;
    friend bool operator==(const StackPadding &, const StackPadding &) = default;
};

// One entry of a StackScrollView: a view with the padding around it, its
// horizontal alignment in the column and its fill mode.
class StackItem
{
public:
    enum class HorizontalAlignment { Left = 0, Right = 1, Center = 2 };
    // KeepSize: the view keeps the size it gave itself. Stretch: the view's
    // width becomes the column's width less the left and right padding.
    enum class FillMode { KeepSize = 0, Stretch = 1 };

    using Padding = StackPadding;

    explicit StackItem(QWidget *view, Padding padding = {}, HorizontalAlignment alignment = HorizontalAlignment::Center,
        FillMode fillMode = FillMode::KeepSize);

    QWidget *view() const { return m_view; }

    Padding padding() const { return m_padding; }
    void setPadding(Padding padding) { m_padding = padding; }

    HorizontalAlignment horizontalAlignment() const { return m_alignment; }
    void setHorizontalAlignment(HorizontalAlignment alignment) { m_alignment = alignment; }

    FillMode fillMode() const { return m_fillMode; }
    void setFillMode(FillMode fillMode) { m_fillMode = fillMode; }

private:
    QPointer<QWidget> m_view;
    Padding m_padding;
    HorizontalAlignment m_alignment;
    FillMode m_fillMode;
};
