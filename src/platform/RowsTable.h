#pragma once

#include <QList>
#include <QScrollArea>

class QVBoxLayout;

// A plain list of row widgets in a scroll area: the rows stacked from the
// top without gaps, the room under the last one left empty, no frame and no
// horizontal scrolling. The widget that holds the rows is named "rows"; the
// screen that owns the list colours it.
class RowsTable : public QScrollArea
{
    Q_OBJECT
public:
    explicit RowsTable(QWidget *parent = nullptr);

    // The widget that holds the rows (the parent of every row).
    QWidget *rows() const { return m_rows; }

    // Puts row at index (0 is the top), above the empty room.
    void insertRow(int index, QWidget *row);

    // Makes cells hold count cells, reusing those already made: cells past
    // count are deleted from the end, and missing ones are made by
    // make(rows()) and added at the bottom, in order.
    template<typename Cell, typename Make>
    void fitCells(QList<Cell *> &cells, int count, Make make)
    {
        while (cells.size() > count)
            delete cells.takeLast();
        while (cells.size() < count) {
            Cell *cell = make(m_rows);
            insertRow(int(cells.size()), cell);
            cells.append(cell);
        }
    }

private:
    QWidget *m_rows = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
};
