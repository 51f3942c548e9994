/*
 * Constructor only: keeps the view, padding, alignment and fill mode as given.
 */
#include "platform/widgets/StackItem.h"

StackItem::StackItem(QWidget *view, Padding padding, HorizontalAlignment alignment, FillMode fillMode)
    : m_view(view)
    , m_padding(padding)
    , m_alignment(alignment)
    , m_fillMode(fillMode)
{
}
