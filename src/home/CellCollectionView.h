#pragma once

#include <QList>
#include <QMargins>
#include <QPointer>
#include <QScrollArea>
#include <QSize>

// A collection of equal cells in a flow that scrolls one way.
//
// Vertical: the cells fill lines across the width (as many as fit with the
// minimum spacing between them; the spare width is shared out between the
// cells of a line, so the first and last cells of a line touch the insets),
// lines one below the other with the line spacing. Horizontal: the cells
// stand in one row, the line spacing between them. In a right-to-left
// layout the first cell stands at the right.
//
// A horizontal collection also moves with the mouse: a drag with the left
// button (farther than the platform's drag distance) scrolls it, and the
// release that ends a drag is no tap on the cell under it. A vertical wheel
// over it goes on to whatever holds it; a sideways wheel moves it.
//
// The view owns its cells; setCells() replaces them all.
class CellCollectionView : public QScrollArea
{
    Q_OBJECT
public:
    enum class ScrollDirection { Vertical, Horizontal };

    explicit CellCollectionView(QWidget *parent = nullptr);

    ScrollDirection scrollDirection() const { return m_direction; }
    void setScrollDirection(ScrollDirection direction);
    QSize itemSize() const { return m_itemSize; }
    void setItemSize(const QSize &size);
    int minimumInteritemSpacing() const { return m_interitemSpacing; }
    void setMinimumInteritemSpacing(int spacing);
    int minimumLineSpacing() const { return m_lineSpacing; }
    void setMinimumLineSpacing(int spacing);
    QMargins sectionInset() const { return m_inset; }
    void setSectionInset(const QMargins &inset);

    // Takes the cells (their previous owner lets go); the cells shown
    // before are hidden and destroyed once the current event is over.
    void setCells(const QList<QWidget *> &cells);
    int cellCount() const { return int(m_cells.size()); }
    QWidget *cellAt(int index) const;
    // A cell's area in the scrolled content.
    QRect cellRect(int index) const;
    QSize contentSize() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int itemsPerLine() const;
    int lineStride() const;
    void layoutCells();

    ScrollDirection m_direction = ScrollDirection::Vertical;
    QSize m_itemSize = QSize(50, 50);
    int m_interitemSpacing = 10;
    int m_lineSpacing = 10;
    QMargins m_inset;
    QWidget *m_content = nullptr;
    QList<QPointer<QWidget>> m_cells;
    // A drag of a horizontal collection.
    bool m_pressed = false;
    bool m_dragging = false;
    int m_dragOriginX = 0;
    int m_dragStartValue = 0;
};
