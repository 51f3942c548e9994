/*
 * A scrolling list that builds widgets only for the rows in view and reuses them. layoutRows works
 * out the visible row range from the scroll value, returns widgets outside it to a pool, takes new
 * rows from the pool or the row maker, and fills them through the row filler. Model changes either
 * reload every visible row or, for rows added below the view, only extend the scroll range. Rows
 * sit at a fixed stride with the gap above each row, and a freshly built row that the model flags
 * as a fetch trigger makes the view ask the model for more.
 */
#include "platform/RowListView.h"

#include "platform/ObjectListModel.h"
#include "platform/PressableWidget.h"
#include "platform/ScrollIndicator.h"
#include "platform/WidgetUpdates.h"

#include <QAbstractItemModel>
#include <QPointer>
#include <QScrollBar>
#include <QScroller>
#include <QTimer>

#include <algorithm>

RowListView::RowListView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll indicator floats over the rows, as on a phone, so that it
    // never narrows them.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(24);
    m_indicator = new ScrollIndicator(this, QStringLiteral("rowListIndicator"));
    viewport()->setAutoFillBackground(true);
    // Touch drags scroll the viewport through QScroller.
    QScroller::grabGesture(viewport(), QScroller::TouchGesture);
    setGapColor(palette().color(QPalette::Window));
}

RowListView::~RowListView()
{
    // The rows go with the viewport; the model is told nothing more.
    for (const QMetaObject::Connection &connection : std::as_const(m_modelConnections))
        disconnect(connection);
}

// The old model's connections are cut before the new model is attached, then the view is rebuilt;
// a null model empties it.
void RowListView::setModel(QAbstractItemModel *model)
{
    for (const QMetaObject::Connection &connection : std::as_const(m_modelConnections))
        disconnect(connection);
    m_modelConnections.clear();
    m_model = model;
    connectModel();
    reloadData();
}

void RowListView::connectModel()
{
    if (!m_model)
        return;
    QAbstractItemModel *model = m_model;
    auto reload = [this]() { reloadData(); };
    // Every change except an insertion reloads the visible rows; insertions of top-level rows go
    // to rowsInserted, which may avoid the reload.
    m_modelConnections << connect(model, &QAbstractItemModel::modelReset, this, reload)
                       << connect(model, &QAbstractItemModel::layoutChanged, this, reload)
                       << connect(model, &QAbstractItemModel::rowsRemoved, this, reload)
                       << connect(model, &QAbstractItemModel::rowsMoved, this, reload)
                       << connect(model, &QAbstractItemModel::dataChanged, this, reload)
                       << connect(model, &QAbstractItemModel::rowsInserted, this,
                              [this](const QModelIndex &parent, int first, int) {
                                  if (!parent.isValid())
                                      rowsInserted(first);
                              });
}

void RowListView::setRowMaker(RowMaker maker)
{
    m_maker = std::move(maker);
}

void RowListView::setRowFiller(RowFiller filler)
{
    m_filler = std::move(filler);
}

void RowListView::setGapHeight(int height)
{
    // Negative gaps become 0.
    m_gapHeight = std::max(0, height);
    updateScrollRange();
    layoutRows();
}

void RowListView::setRowHeight(int height)
{
    // At least 1 pixel, so a row always has a height.
    m_rowHeight = std::max(1, height);
    updateScrollRange();
    layoutRows();
}

void RowListView::setGapColor(const QColor &color)
{
    m_gapColor = color;
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, color);
    pal.setColor(QPalette::Base, color);
    viewport()->setPalette(pal);
    viewport()->update();
}

// Visible widgets go back to the pool and layoutRows refills them from the model, reusing them
// rather than making new ones.
void RowListView::reloadData()
{
    for (const QPointer<QWidget> &row : std::as_const(m_visible))
        recycle(row);
    m_visible.clear();
    m_rows = m_model ? std::max(0, m_model->rowCount()) : 0;
    updateScrollRange();
    layoutRows();
}

void RowListView::rowsInserted(int first)
{
    // Rows added below the rows in view leave those rows as they are.
    const QList<int> shown = visibleRows();
    // Example: with rows 5 to 12 in view, an insert at row 20 only extends the range, while an
    // insert at row 8 shifts shown rows and reloads.
    if (!shown.isEmpty() && first <= shown.last()) {
        reloadData();
        return;
    }
    m_rows = m_model ? std::max(0, m_model->rowCount()) : 0;
    updateScrollRange();
    layoutRows();
}

QWidget *RowListView::visibleRow(int row) const
{
    // Null for a row out of view or one whose widget was destroyed.
    return m_visible.value(row);
}

QList<int> RowListView::visibleRows() const
{
    QList<int> rows;
    for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it) {
        if (it.value())
            rows.append(it.key());
    }
    return rows;
}

// Counts the live widgets both in view and in the pool.
int RowListView::builtRowCount() const
{
    int count = 0;
    for (const QPointer<QWidget> &row : std::as_const(m_visible))
        count += row ? 1 : 0;
    for (const QPointer<QWidget> &row : std::as_const(m_pool))
        count += row ? 1 : 0;
    return count;
}

QRect RowListView::rectForRow(int row) const
{
    return QRect(0, row * stride() + m_gapHeight, viewport()->width(), m_rowHeight);
}

void RowListView::scrollToRow(int row)
{
    // Negative rows scroll to the top; the scroll bar clamps values past the end of its range.
    verticalScrollBar()->setValue(std::max(0, row) * stride());
}

void RowListView::selectRow(int row)
{
    // Rows out of range are ignored; a valid row is reported as if it were tapped.
    if (row >= 0 && row < m_rows)
        emit rowTapped(row);
}

void RowListView::scrollContentsBy(int, int)
{
    layoutRows();
}

void RowListView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
    layoutRows();
}

void RowListView::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    updateScrollRange();
    layoutRows();
}

void RowListView::updateScrollRange()
{
    // The range is the content height minus the viewport height, and 0 when all rows fit.
    const int height = viewport()->height();
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(std::max(1, height));
    // Changing the range may move the value, which lays the rows out again.
    bar->setRange(0, std::max(0, contentHeight() - height));
    m_indicator->place();
}

void RowListView::layoutRows()
{
    // Nothing is laid out until the view has been visible once, so no rows are built for a view
    // that never shows.
    if (!m_hasShown) {
        if (!isVisible())
            return;
        m_hasShown = true;
    }
    const int offset = verticalScrollBar()->value();
    const int height = viewport()->height();
    const int width = viewport()->width();

    // The rows that reach into the visible area.
    int first = 0;
    int last = -1;
    if (m_model && m_maker && !isHidden() && height > 0 && width > 0 && m_rows > 0) {
        // A row is in view when its top stands above the view's bottom.
        const int bottom = offset + height - m_gapHeight;
        // first is clamped to m_rows, so a scroll value past the end gives an empty range.
        first = std::min(offset / stride(), m_rows);
        last = bottom > 0 ? std::min(m_rows - 1, (bottom - 1) / stride()) : -1;
    }

    for (auto it = m_visible.begin(); it != m_visible.end();) {
        // Rows outside the new range, and entries whose widget was destroyed, go back to the pool.
        if (!it.value() || it.key() < first || it.key() > last) {
            recycle(it.value());
            it = m_visible.erase(it);
        } else {
            ++it;
        }
    }

    bool wantsMore = false;
    for (int row = first; row <= last; ++row) {
        QWidget *widget = m_visible.value(row);
        if (!widget) {
            widget = buildRow(row);
            if (!widget)
                continue;
            m_visible.insert(row, widget);
            // Only rows built in this pass are checked, so a trigger row asks for more once each
            // time it comes into view.
            wantsMore = wantsMore || m_model->index(row, 0).data(ObjectListModel::FetchTriggerRole).toBool();
        }
        // Placed against the scroll offset, since rows are children of the viewport itself.
        widget->setGeometry(0, row * stride() + m_gapHeight - offset, width, m_rowHeight);
        widget->show();
    }
    if (m_indicator->isVisible())
        m_indicator->raise();
    // Rows made while an ancestor's updates were off for a moment get them
    // back from the event loop, once the moment has passed.
    const bool anyOff = std::any_of(m_visible.cbegin(), m_visible.cend(),
        [](const QPointer<QWidget> &row) { return row && !row->updatesEnabled(); });
    if (anyOff) {
        // The QPointer keeps the deferred call from touching a destroyed view.
        QTimer::singleShot(0, this, [self = QPointer<RowListView>(this)] {
            if (self)
                self->enableRowUpdates();
        });
    }

    // Asked once the rows are placed: the model may grow at once.
    if (wantsMore && m_model && m_model->canFetchMore(QModelIndex()))
        m_model->fetchMore(QModelIndex());
}

void RowListView::enableRowUpdates()
{
    for (const QPointer<QWidget> &row : std::as_const(m_visible))
        restoreWidgetUpdates(row);
}

QWidget *RowListView::buildRow(int row)
{
    QPointer<QWidget> widget;
    // Pool entries whose widget was destroyed are dropped during the search.
    while (!widget && !m_pool.isEmpty())
        widget = m_pool.takeLast();
    if (!widget) {
        PressableWidget *made = m_maker();
        // A null from the maker leaves the row unbuilt; layoutRows skips it and tries again on the
        // next layout.
        if (!made)
            return nullptr;
        made->setParent(viewport());
        // The click connection is made once per widget and survives reuse; rowClicked looks up the
        // row the widget currently shows.
        connect(made, &PressableWidget::clicked, this, [this, made]() { rowClicked(made); });
        widget = made;
    }
    if (m_filler)
        m_filler(widget, m_model->index(row, 0));
    return widget;
}

void RowListView::recycle(QWidget *row)
{
    if (!row)
        return;
    row->hide();
    // A widget enters the pool only once, even when it is recycled twice.
    if (!m_pool.contains(QPointer<QWidget>(row)))
        m_pool.append(row);
}

void RowListView::rowClicked(QWidget *row)
{
    // Pooled widgets are absent from m_visible, so a click reaching one reports nothing.
    for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it) {
        if (it.value() == row) {
            emit rowTapped(it.key());
            return;
        }
    }
}
