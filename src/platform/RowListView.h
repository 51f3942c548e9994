#pragma once

#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QColor>
#include <QList>
#include <QMap>
#include <QPointer>

#include <functional>

class PressableWidget;
class ScrollIndicator;

// A vertical list of equal rows that reads its rows from a model (one row
// per model row, column 0): each row stands under a gap of gapHeight()
// points in gapColor(), is rowHeight() points high and as wide as the list.
//
// Row widgets exist only for the rows in view: the row maker makes one when
// no spare row is at hand, the row filler fills it from the model's index
// when the row comes into view (or is in view when the model changes), and a
// row that leaves the view goes back to a pool of spare rows. So a list of
// any length holds only the rows in view plus a few spare ones. While the
// list is hidden, and until it first shows on screen, no row is built (the
// rows in view are built when it shows); a list covered by another screen keeps
// its rows. Rows are never destroyed while the list
// lives: a model change hides and pools them, so a row may change the model
// from its own tap.
//
// Showing a row whose FetchTriggerRole (ObjectListModel) is true asks the
// model for more (canFetchMore/fetchMore), once the rows in view are placed.
// A tap on a row emits rowTapped() with its model row.
//
// The filler must not change the model. The model is not owned.
class RowListView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    using RowMaker = std::function<PressableWidget *()>;
    using RowFiller = std::function<void(QWidget *row, const QModelIndex &index)>;

    explicit RowListView(QWidget *parent = nullptr);
    ~RowListView() override;

    void setModel(QAbstractItemModel *model);
    QAbstractItemModel *model() const { return m_model; }
    void setRowMaker(RowMaker maker);
    void setRowFiller(RowFiller filler);

    void setGapHeight(int height);
    int gapHeight() const { return m_gapHeight; }
    void setRowHeight(int height);
    int rowHeight() const { return m_rowHeight; }
    // The colour of the gaps (and of the room below the last row).
    void setGapColor(const QColor &color);
    QColor gapColor() const { return m_gapColor; }

    // Reads the model's row count again and fills the rows in view anew.
    void reloadData();

    // The model's rows as of the last change the list has seen.
    int rowCount() const { return m_rows; }
    // The widget showing that row, or nullptr when the row is out of view.
    QWidget *visibleRow(int row) const;
    // The rows whose widgets are built, in order.
    QList<int> visibleRows() const;
    // The row widgets that the list holds (shown and spare).
    int builtRowCount() const;
    // A row's area in the scrolled content.
    QRect rectForRow(int row) const;
    int contentHeight() const { return m_rows * stride(); }

    // Scrolls so that the row's gap stands at the top (as far as the list
    // can scroll).
    void scrollToRow(int row);
    // As a tap on the row.
    void selectRow(int row);

signals:
    void rowTapped(int row);

protected:
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    int stride() const { return m_gapHeight + m_rowHeight; }
    void connectModel();
    void rowsInserted(int first);
    void updateScrollRange();
    void layoutRows();
    // Builds (or takes from the pool) and fills the widget of a row.
    QWidget *buildRow(int row);
    void enableRowUpdates();
    void recycle(QWidget *row);
    void rowClicked(QWidget *row);

    QPointer<QAbstractItemModel> m_model;
    QList<QMetaObject::Connection> m_modelConnections;
    RowMaker m_maker;
    RowFiller m_filler;
    int m_rows = 0;
    // Whether the list has been on screen (rows are built only from then on).
    bool m_hasShown = false;
    int m_gapHeight = 0;
    int m_rowHeight = 44;
    QColor m_gapColor;
    ScrollIndicator *m_indicator = nullptr;
    QMap<int, QPointer<QWidget>> m_visible;
    QList<QPointer<QWidget>> m_pool;
};
