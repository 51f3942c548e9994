/*
 * A button that paints nothing until it is held down, then lays a faint dark wash over the block
 * beneath it.
 */
#include "home/BlockTapControl.h"

#include <QPainter>

BlockTapControl::BlockTapControl(QWidget *parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void BlockTapControl::paintEvent(QPaintEvent *)
{
    if (!isDown())
        return;
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 40));
}
