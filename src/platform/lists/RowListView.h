#pragma once

#include "platform/lists/RowHeights.h"

#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QColor>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>

#include <functional>
#include <utility>

class ScrollIndicator;

// A vertical list of rows that reads its rows from a model (one row per
// model row, column 0): each row stands under a gap of gapHeight() points in
// gapColor() and is as wide as the list. Every list of the application is
// one of these.
//
// Row heights come in three kinds:
// - one height for every row (setRowHeight), the default;
// - one height for every row that follows the list's width
//   (setRowHeightForWidth);
// - a height per row (setMeasuredRowHeights): a row is measured by its own
//   widget (heightForWidth at the list's width, else its size hint) when it
//   first comes into view, and the height is kept until the list's width or
//   the row's data change. Rows not yet measured count with an estimate, so
//   opening a list of any length measures only the rows in view.
// The heights and places are a RowHeights value: finding the rows in view
// and the place of a row never walks over the model.
//
// Row widgets exist only for the rows in view: the row maker makes one when
// no spare row is at hand, the row filler fills it from the model's index
// when the row comes into view (or is in view when the model changes), and a
// row that leaves the view goes back to a pool of spare rows. So a list of
// any length holds only the rows in view plus a few spare ones. While the
// list is hidden, and until it first shows on screen, no row is built (the
// rows in view are built when it shows); a list covered by another screen
// keeps its rows. Rows are never destroyed while the list lives: a model
// change hides and pools them, so a row may change the model from its own
// tap.
//
// Rows with an identity (setRowIdentity): after a model change a row in view
// is shown again by the widget that showed the same key, so what a widget
// holds for its record (a download it runs) follows the record. A widget
// that answers busy is pinned: out of view (or after its record has left
// the model) it is kept hidden, never filled for another row, until it is no
// longer busy.
//
// Showing a row whose FetchTriggerRole (ObjectListModel) is true asks the
// model for more (canFetchMore/fetchMore), once the rows in view are placed.
// A trigger row already in view asks again at the reader's next wheel turn,
// key press or press on the list (whether or not the list can scroll), so a
// model that wants a failed page again gets it without a scroll.
// A tap on a row that is a PressableWidget emits rowTapped() with its model
// row.
//
// The scroll indicator floats over the rows (ScrollIndicator). The filler
// must not change the model. The model is not owned. Main thread only.
class RowListView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    using RowMaker = std::function<QWidget *()>;
    using RowFiller = std::function<void(QWidget *row, const QModelIndex &index)>;
    using RowHeightForWidth = std::function<int(int width)>;
    using RowKey = std::function<QString(const QModelIndex &index)>;
    using RowBusy = std::function<bool(QWidget *row)>;

    // The tallest row the list gives room to.
    static constexpr int MaximumRowHeight = RowHeights::MaximumRowHeight;

    explicit RowListView(QWidget *parent = nullptr);
    ~RowListView() override;

    void setModel(QAbstractItemModel *model);
    QAbstractItemModel *model() const { return m_model; }
    void setRowMaker(RowMaker maker);
    void setRowFiller(RowFiller filler);
    // Gives rows an identity (a key read from the model) and tells which
    // widgets are busy (see above). Without a busy test no row is pinned.
    void setRowIdentity(RowKey key, RowBusy busy = {});

    void setGapHeight(int height);
    int gapHeight() const { return m_heights.gap(); }
    // Every row height points high.
    void setRowHeight(int height);
    // Every row as high as height gives for the list's width.
    void setRowHeightForWidth(RowHeightForWidth height);
    // A height per row, measured as rows come into view; estimate stands for
    // rows not yet measured.
    void setMeasuredRowHeights(int estimate);
    bool hasMeasuredRowHeights() const { return m_heights.isMeasured(); }
    // The height of every row (the estimate when rows are measured).
    int rowHeight() const;
    // A row's height: measured, estimated or the common one.
    int heightOfRow(int row) const;
    bool isRowMeasured(int row) const;
    // The colour of the gaps (and of the room below the last row).
    void setGapColor(const QColor &color);
    QColor gapColor() const { return m_gapColor; }

    // Reads the model's row count again and fills the rows in view anew.
    void reloadData();

    // The model's rows as of the last change the list has seen.
    int rowCount() const { return m_heights.rowCount(); }
    // The widget showing that row, or nullptr when the row is out of view.
    QWidget *visibleRow(int row) const;
    // The rows whose widgets are built, in order.
    QList<int> visibleRows() const;
    // The row widgets that the list holds (shown, spare and pinned).
    int builtRowCount() const;
    // The widgets kept out of view because they are busy.
    int pinnedRowCount() const;
    // A row's area in the scrolled content (without its gap).
    QRect rectForRow(int row) const;
    int contentHeight() const;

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
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Asks the model for more when a trigger row is in view.
    void askForMoreInView();
    // Row places: the top of a row's gap in the content, and the row whose
    // gap or body holds a content offset.
    int rowTop(int row) const;
    int rowAt(int offset) const;
    // The heights, asked at the viewport's width.
    const RowHeights &heights() const;
    // The row count, every measured height forgotten.
    void resetHeights(int rows);
    int measure(QWidget *widget, int width) const;

    void connectModel();
    void rowsInserted(int first, int last);
    void rowsChanged(int first, int last);
    void updateScrollRange();
    // Builds, measures and places the rows in view, sets the others aside,
    // then asks the model for more when a trigger row came into view.
    void layoutRows();
    // The rows in view, first to last, each built and measured, the scroll
    // value kept where what stood in view stays; (0, -1) when nothing can
    // show. Sets wantsMore when a trigger row was built.
    std::pair<int, int> fillView(bool *wantsMore);
    // Builds (and, in a measured list, measures) the rows from first whose
    // tops stand above viewBottom (in content coordinates); the last of
    // them, first - 1 when none.
    int buildRowsInView(int first, qint64 viewBottom, bool *wantsMore);
    // After the rows from offset were built: sets the scroll value where
    // what stood in view stays (at the end when the list was); true when it
    // did not have to move.
    bool holdsStill(int offset, bool atEnd, int first, int last);
    // Sets aside the widgets of rows outside first..last.
    void setAsideOutside(int first, int last);
    // Gives the widgets of first..last their places in the viewport.
    void placeRows(int first, int last);
    // The widget for a row coming into view: the one that showed its key,
    // a spare one, or a new one; filled.
    QWidget *buildRow(int row);
    void detachVisibleRows();
    void releaseDetached();
    void enableRowUpdates();
    void setAside(QWidget *row);
    void recycle(QWidget *row);
    void rowClicked(QWidget *row);
    void releaseIdlePinned();

    QPointer<QAbstractItemModel> m_model;
    QList<QMetaObject::Connection> m_modelConnections;
    RowMaker m_maker;
    RowFiller m_filler;
    RowKey m_key;
    RowBusy m_busy;
    // Whether the list has been on screen (rows are built only from then on).
    bool m_hasShown = false;
    // The row count as of the last model change the list has seen, and the
    // rows' heights (a common one's width set only where it is read).
    mutable RowHeights m_heights;
    int m_measuredWidth = -1;
    QColor m_gapColor;
    ScrollIndicator *m_indicator = nullptr;
    QMap<int, QPointer<QWidget>> m_visible;
    QList<QPointer<QWidget>> m_pool;
    // Keys of the widgets that show or showed a keyed row.
    QHash<QWidget *, QString> m_keyOf;
    // Widgets of rows in view before a model change, by key.
    QHash<QString, QPointer<QWidget>> m_detached;
    QHash<QString, QPointer<QWidget>> m_pinned;
    bool m_layingOut = false;
    // The first row in view at the last layout and the top of its gap.
    int m_anchorRow = -1;
    qint64 m_anchorTop = 0;
};
