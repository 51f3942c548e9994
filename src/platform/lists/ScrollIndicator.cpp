/*
 * Mirrors the area's vertical scroll bar in a narrow overlay bar. The area's bar feeds its range
 * and value to the indicator, and dragging the indicator writes its value back. place takes
 * geometry, steps and visibility from the area, and it runs again with the last shown flag
 * whenever the range changes.
 */
#include "platform/lists/ScrollIndicator.h"

#include <QAbstractScrollArea>

ScrollIndicator::ScrollIndicator(QAbstractScrollArea *area, const QString &objectName)
    : QScrollBar(Qt::Vertical, area)
    , m_area(area)
{
    setObjectName(objectName);
    setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { background: transparent; width: %1px; margin: 0; }"
        "QScrollBar::handle:vertical { background: rgba(0, 0, 0, 90); border-radius: 2px; min-height: 24px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }")
                      .arg(Width));
    QScrollBar *bar = area->verticalScrollBar();
    // A change of range can make the indicator needed or not, so placement is redone with the
    // shown state last asked for.
    connect(bar, &QScrollBar::rangeChanged, this, [this](int min, int max) {
        setRange(min, max);
        place(m_shown);
    });
    // The bar's value as it is now, not as it was signalled: the area may
    // move the bar again while the change is being delivered.
    connect(bar, &QScrollBar::valueChanged, this, [this, bar]() { setValue(bar->value()); });
    // This does not loop: a QScrollBar emits valueChanged only when its value really changes, so
    // the echo stops after one round.
    connect(this, &QScrollBar::valueChanged, bar, &QScrollBar::setValue);
}

void ScrollIndicator::place(bool shown)
{
    m_shown = shown;
    const QRect area = m_area->contentsRect();
    const int x = m_area->layoutDirection() == Qt::RightToLeft ? area.left() : area.right() + 1 - Width;
    setGeometry(x, area.top(), Width, area.height());
    setPageStep(m_area->verticalScrollBar()->pageStep());
    setSingleStep(m_area->verticalScrollBar()->singleStep());
    // A maximum of 0 means the content fits, so the indicator stays hidden even when shown is
    // asked for.
    const bool needed = shown && m_area->verticalScrollBar()->maximum() > 0;
    setVisible(needed);
    if (needed)
        raise();
}
