/*
 * Lays out a flow of equal cells inside a scroll area and moves a horizontal flow with the mouse.
 * Each setter and each resize or direction change calls layoutCells(), which sizes the content
 * widget from contentSize() and then places every cell at cellRect(). The scroll bars stay hidden,
 * but their values still drive scrolling: the wheel handler and the drag in the event filter set
 * them directly. The filter watches the content widget and every cell, so a drag can begin over a
 * cell or over the gaps between cells.
 */
#include "home/CellCollectionView.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QScroller>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

CellCollectionView::CellCollectionView(QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // The content's size is set by layoutCells() from contentSize(), not stretched to the
    // viewport.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("collectionContent"));
    setWidget(m_content);
    // A clear collection: what stands behind it shows between the cells
    // (setWidget() makes the content paint its background; undo that).
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);
    m_content->installEventFilter(this);
    // Touch scrolling comes from the scroller; the mouse drag below is separate.
    QScroller::grabGesture(viewport(), QScroller::TouchGesture);
}

void CellCollectionView::setScrollDirection(ScrollDirection direction)
{
    m_direction = direction;
    layoutCells();
}

void CellCollectionView::setItemSize(const QSize &size)
{
    m_itemSize = size;
    layoutCells();
}

void CellCollectionView::setMinimumInteritemSpacing(int spacing)
{
    // Negative spacing is clamped to zero.
    m_interitemSpacing = std::max(0, spacing);
    layoutCells();
}

void CellCollectionView::setMinimumLineSpacing(int spacing)
{
    m_lineSpacing = std::max(0, spacing);
    layoutCells();
}

void CellCollectionView::setSectionInset(const QMargins &inset)
{
    m_inset = inset;
    layoutCells();
}

void CellCollectionView::setCells(const QList<QWidget *> &cells)
{
    // The cells shown before go once the current event is over: one of them
    // may be the cell whose tap asked for the new ones.
    for (const QPointer<QWidget> &cell : std::as_const(m_cells)) {
        if (cell) {
            cell->hide();
            cell->deleteLater();
        }
    }
    m_cells.clear();
    for (QWidget *cell : cells) {
        // Null cells are dropped, so indices count only the cells actually kept.
        if (!cell)
            continue;
        cell->setParent(m_content);
        // The filter on each cell lets a drag that starts over a cell scroll the strip.
        cell->installEventFilter(this);
        cell->setFixedSize(m_itemSize);
        cell->show();
        m_cells.append(cell);
    }
    layoutCells();
}

QWidget *CellCollectionView::cellAt(int index) const
{
    // An index out of range, or a cell since destroyed, gives nullptr.
    return index >= 0 && index < m_cells.size() ? m_cells.at(index).data() : nullptr;
}

int CellCollectionView::itemsPerLine() const
{
    if (m_direction == ScrollDirection::Horizontal)
        return 1;
    const int available = viewport()->width() - m_inset.left() - m_inset.right();
    // With a 375 viewport, no insets, 170-wide items and spacing 10: (375 + 10) / 180 = 2 per
    // line. The divisor is kept at least 1, and a line always holds at least one cell, even when
    // the cell is wider than the room.
    const int fit = (available + m_interitemSpacing) / std::max(1, m_itemSize.width() + m_interitemSpacing);
    return std::max(1, fit);
}

QRect CellCollectionView::cellRect(int index) const
{
    if (index < 0 || index >= m_cells.size())
        return QRect();
    QPoint origin;
    if (m_direction == ScrollDirection::Horizontal) {
        origin = QPoint(m_inset.left() + index * (m_itemSize.width() + m_lineSpacing), m_inset.top());
    } else {
        const int perLine = itemsPerLine();
        const int line = index / perLine;
        const int column = index % perLine;
        const int available = viewport()->width() - m_inset.left() - m_inset.right();
        // The spare width of a full line goes between its cells.
        const int spacing = perLine > 1
            ? std::max(m_interitemSpacing, (available - perLine * m_itemSize.width()) / (perLine - 1))
            : 0;
        origin = QPoint(m_inset.left() + column * (m_itemSize.width() + spacing),
            m_inset.top() + line * (m_itemSize.height() + m_lineSpacing));
    }
    QRect rect(origin, m_itemSize);
    if (layoutDirection() == Qt::RightToLeft) {
        const int width = contentSize().width();
        // Mirrors across the content width: a 170-wide cell at x 0 in 375 has right edge 169, so
        // it moves to x 205.
        rect.moveLeft(width - rect.right() - 1);
    }
    return rect;
}

QSize CellCollectionView::contentSize() const
{
    const int count = int(m_cells.size());
    if (m_direction == ScrollDirection::Horizontal) {
        // Ten 160-wide cells with spacing 10 need 1690 plus the insets; the content is never
        // narrower than the viewport.
        const int cells = count > 0 ? count * m_itemSize.width() + (count - 1) * m_lineSpacing : 0;
        return QSize(std::max(viewport()->width(), m_inset.left() + cells + m_inset.right()), viewport()->height());
    }
    const int perLine = itemsPerLine();
    // Rounds up: 10 cells at 2 per line make 5 lines; no cells make 0 lines and a height of just
    // the viewport.
    const int lines = (count + perLine - 1) / perLine;
    const int cells = lines > 0 ? lines * m_itemSize.height() + (lines - 1) * m_lineSpacing : 0;
    return QSize(viewport()->width(), std::max(viewport()->height(), m_inset.top() + cells + m_inset.bottom()));
}

void CellCollectionView::layoutCells()
{
    m_content->resize(contentSize());
    for (int i = 0; i < m_cells.size(); ++i) {
        if (QWidget *cell = m_cells.at(i)) {
            // The size is reapplied because the item size may have changed since setCells().
            cell->setFixedSize(m_itemSize);
            cell->setGeometry(cellRect(i));
        }
    }
}

void CellCollectionView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // A new viewport width changes how many cells fit in a line and the spacing between them.
    layoutCells();
}

void CellCollectionView::changeEvent(QEvent *event)
{
    QScrollArea::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        layoutCells();
}

void CellCollectionView::wheelEvent(QWheelEvent *event)
{
    if (m_direction != ScrollDirection::Horizontal) {
        QScrollArea::wheelEvent(event);
        return;
    }
    const QPoint delta = event->angleDelta();
    if (std::abs(delta.x()) <= std::abs(delta.y())) {
        // A vertical wheel belongs to whatever scrolls around the strip.
        event->ignore();
        return;
    }
    // A sideways wheel moves the strip; at its ends the wheel goes on.
    QScrollBar *bar = horizontalScrollBar();
    const int before = bar->value();
    // A wheel notch is 120 units, so one notch moves three single steps: with a single step of 20,
    // 120 gives 60.
    const int step = delta.x() * bar->singleStep() * 3 / 120;
    bar->setValue(before + (layoutDirection() == Qt::RightToLeft ? step : -step));
    // The event is accepted only if the strip moved, so at either end the wheel passes on to the
    // parent.
    event->setAccepted(bar->value() != before);
}

bool CellCollectionView::eventFilter(QObject *watched, QEvent *event)
{
    if (m_direction != ScrollDirection::Horizontal || !watched->isWidgetType())
        return QScrollArea::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() == Qt::LeftButton) {
            m_pressed = true;
            m_dragging = false;
            // Global positions keep the origin fixed while the content under the pointer moves.
            m_dragOriginX = int(press->globalPosition().x());
            m_dragStartValue = horizontalScrollBar()->value();
        }
        break;
    }
    case QEvent::MouseMove: {
        const auto *move = static_cast<QMouseEvent *>(event);
        if (!m_pressed || !(move->buttons() & Qt::LeftButton))
            break;
        const int dx = int(move->globalPosition().x()) - m_dragOriginX;
        // Until the pointer passes the drag distance, the press stays a possible tap and the move
        // passes on.
        if (!m_dragging && std::abs(dx) < QApplication::startDragDistance())
            break;
        m_dragging = true;
        // The content follows the pointer.
        horizontalScrollBar()->setValue(m_dragStartValue + (layoutDirection() == Qt::RightToLeft ? dx : -dx));
        // Swallowing the move keeps the cell under the pointer from reacting to the drag.
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            break;
        m_pressed = false;
        if (m_dragging) {
            // The end of a drag taps nothing.
            m_dragging = false;
            // Swallowing this release keeps the cell from taking it as a tap.
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QScrollArea::eventFilter(watched, event);
}
