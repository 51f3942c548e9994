/*
 * Shows a model's rows as pooled child widgets of the viewport, scrolled by the vertical scroll
 * bar, whose range is the RowHeights total less the viewport height. Model signals lead to
 * reloadData(), rowsInserted() or rowsChanged(), which update m_heights and the range and then
 * call layoutRows(). layoutRows() runs fillView() to build and measure rows until the scroll value
 * holds still, sets aside rows outside, releases idle pinned widgets, places the rest, and only
 * then calls fetchMore. Widgets move between m_visible, m_detached (keyed, across one model
 * change), m_pinned (busy) and m_pool.
 */
#include "platform/lists/RowListView.h"

#include "platform/lists/ObjectListModel.h"
#include "platform/lists/PressableWidget.h"
#include "platform/lists/ScrollIndicator.h"
#include "platform/lists/WidgetUpdates.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QScroller>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace
{

// The most the scroll bar can hold.
constexpr qint64 ContentLimit = INT_MAX / 2;

// Places are 64-bit; held to 0..ContentLimit, so that adding a gap or a row height (at most 1 <<
// 20) still fits an int for the scroll bar and geometry.
int clampedToInt(qint64 value)
{
    return int(std::clamp<qint64>(value, 0, ContentLimit));
}

} // namespace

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
    // Touch drags move the scroll bar's value, which reaches scrollContentsBy() and so a new
    // layout.
    QScroller::grabGesture(viewport(), QScroller::TouchGesture);
    // The gaps are the viewport's background showing through, so their colour starts as the window
    // colour.
    setGapColor(palette().color(QPalette::Window));
}

RowListView::~RowListView()
{
    // The rows go with the viewport; the model is told nothing more.
    for (const QMetaObject::Connection &connection : std::as_const(m_modelConnections))
        disconnect(connection);
}

void RowListView::setModel(QAbstractItemModel *model)
{
    // The old model's signals stop reaching this list first. With a null model no connection is
    // made, and reloadData() empties the list.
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
    // Removals, moves and layout changes reload from the row count; only inserts and data changes
    // take narrower paths.
    m_modelConnections << connect(model, &QAbstractItemModel::modelReset, this, reload)
                       << connect(model, &QAbstractItemModel::layoutChanged, this, reload)
                       << connect(model, &QAbstractItemModel::rowsRemoved, this, reload)
                       << connect(model, &QAbstractItemModel::rowsMoved, this, reload)
                       << connect(model, &QAbstractItemModel::dataChanged, this,
                              [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                                  // An invalid index gives no row range, so the whole list is read
                                  // again.
                                  if (topLeft.isValid() && bottomRight.isValid())
                                      rowsChanged(topLeft.row(), bottomRight.row());
                                  else
                                      reloadData();
                              })
                       << connect(model, &QAbstractItemModel::rowsInserted, this,
                              [this](const QModelIndex &parent, int first, int last) {
                                  // Inserts under a child parent are ignored, since only top-level
                                  // rows are shown.
                                  if (!parent.isValid())
                                      rowsInserted(first, last);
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

void RowListView::setRowIdentity(RowKey key, RowBusy busy)
{
    m_key = std::move(key);
    m_busy = std::move(busy);
}

void RowListView::setGapHeight(int height)
{
    m_heights.setGap(height);
    updateScrollRange();
    layoutRows();
}

void RowListView::setRowHeight(int height)
{
    m_heights.setFixed(height);
    // The saved anchor top belongs to the old heights; with -1 holdsStill does not try to keep
    // that row in place.
    m_anchorRow = -1;
    updateScrollRange();
    layoutRows();
}

void RowListView::setRowHeightForWidth(RowHeightForWidth height)
{
    m_heights.setFollowingWidth(std::move(height));
    m_anchorRow = -1;
    updateScrollRange();
    layoutRows();
}

void RowListView::setMeasuredRowHeights(int estimate)
{
    m_heights.setMeasured(estimate);
    m_anchorRow = -1;
    updateScrollRange();
    layoutRows();
}

void RowListView::setGapColor(const QColor &color)
{
    m_gapColor = color;
    // The viewport fills its background from this palette, which paints the gaps and the room
    // below the last row.
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, color);
    pal.setColor(QPalette::Base, color);
    viewport()->setPalette(pal);
    viewport()->update();
}

const RowHeights &RowListView::heights() const
{
    // A FollowsWidth height depends on the width at the moment, so every read through heights()
    // sets it first; m_heights is mutable for this.
    m_heights.setWidth(viewport()->width());
    return m_heights;
}

int RowListView::rowHeight() const
{
    return heights().commonHeight();
}

int RowListView::heightOfRow(int row) const
{
    return heights().height(row);
}

bool RowListView::isRowMeasured(int row) const
{
    // Read without heights(): whether a row is measured does not depend on the width.
    return m_heights.isRowMeasured(row);
}

void RowListView::resetHeights(int rows)
{
    m_anchorRow = -1;
    m_heights.reset(rows);
}

int RowListView::measure(QWidget *widget, int width) const
{
    // heightForWidth is used when the widget offers it, so wrapped content counts at the list's
    // width.
    const int height = widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
    return std::clamp(height, 1, MaximumRowHeight);
}

// --- Places ------------------------------------------------------------------

int RowListView::rowTop(int row) const
{
    return clampedToInt(heights().top(row));
}

int RowListView::rowAt(int offset) const
{
    return heights().rowAt(offset);
}

int RowListView::contentHeight() const
{
    return clampedToInt(heights().total());
}

QRect RowListView::rectForRow(int row) const
{
    // rowTop is the top of the gap; the row's body starts gapHeight() below it.
    return QRect(0, rowTop(row) + gapHeight(), viewport()->width(), heightOfRow(row));
}

// --- Model changes -----------------------------------------------------------

void RowListView::reloadData()
{
    // Rows in view are detached before the count is read, so keyed widgets can return to their
    // keys during this layout. Whatever stays unclaimed is pooled or pinned afterwards.
    detachVisibleRows();
    resetHeights(m_model ? std::max(0, m_model->rowCount()) : 0);
    updateScrollRange();
    layoutRows();
    releaseDetached();
}

void RowListView::rowsInserted(int first, int last)
{
    // Rows added below the rows in view leave those rows as they are.
    const QList<int> shown = visibleRows();
    const int count = m_model ? std::max(0, m_model->rowCount()) : 0;
    // insert() shifts the stored heights. If the model's new count is not the old count plus the
    // inserted rows, the heights would no longer line up, so the list reloads.
    if (m_heights.isMeasured() && count - rowCount() != last - first + 1) {
        reloadData();
        return;
    }
    if (m_heights.isMeasured())
        m_heights.insert(first, last - first + 1);
    else
        m_heights.reset(count);
    // An insert at or above the last row in view makes rows in view stand for other records, so
    // they are detached, refilled and the anchor dropped. Inserts below only extend the range.
    if (!shown.isEmpty() && first <= shown.last()) {
        detachVisibleRows();
        m_anchorRow = -1;
        updateScrollRange();
        layoutRows();
        releaseDetached();
        return;
    }
    updateScrollRange();
    layoutRows();
}

void RowListView::rowsChanged(int first, int last)
{
    // A different count means rows came or went unseen, so the list reloads.
    if (!m_model || m_model->rowCount() != rowCount()) {
        reloadData();
        return;
    }
    m_heights.forget(first, last);
    // All rows in view are detached, not only first..last, so every keyed widget finds its key
    // again and each row is refilled.
    detachVisibleRows();
    updateScrollRange();
    layoutRows();
    releaseDetached();
}

void RowListView::detachVisibleRows()
{
    // Every row in view may now stand for another record: a keyed widget
    // waits for its key during the next layout, any other goes back.
    for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it) {
        QWidget *row = it.value();
        if (!row)
            continue;
        // Unkeyed widgets, and a second widget with an already detached key, go to the pool, so
        // each key holds one widget.
        if (m_key && m_keyOf.contains(row) && !m_detached.contains(m_keyOf.value(row)))
            m_detached.insert(m_keyOf.value(row), row);
        else
            recycle(row);
    }
    m_visible.clear();
}

void RowListView::releaseDetached()
{
    // m_detached is empty before setAside runs on what was left unclaimed.
    const QHash<QString, QPointer<QWidget>> left = std::exchange(m_detached, {});
    for (const QPointer<QWidget> &row : left)
        setAside(row);
}

// --- Lookups -------------------------------------------------------------------

QWidget *RowListView::visibleRow(int row) const
{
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

int RowListView::builtRowCount() const
{
    int count = 0;
    // Null entries are widgets destroyed elsewhere and are not counted.
    for (const QPointer<QWidget> &row : std::as_const(m_visible))
        count += row ? 1 : 0;
    for (const QPointer<QWidget> &row : std::as_const(m_pool))
        count += row ? 1 : 0;
    for (const QPointer<QWidget> &row : std::as_const(m_detached))
        count += row ? 1 : 0;
    return count + pinnedRowCount();
}

int RowListView::pinnedRowCount() const
{
    int count = 0;
    for (const QPointer<QWidget> &row : std::as_const(m_pinned))
        count += row ? 1 : 0;
    return count;
}

void RowListView::scrollToRow(int row)
{
    // The row is held to the model's range, and the scroll bar holds the value to its own range.
    verticalScrollBar()->setValue(rowTop(std::clamp(row, 0, std::max(0, rowCount() - 1))));
}

void RowListView::selectRow(int row)
{
    if (row >= 0 && row < rowCount())
        emit rowTapped(row);
}

// --- Layout --------------------------------------------------------------------

void RowListView::scrollContentsBy(int, int)
{
    // The scroll area does not move content itself; every change of value lays the rows out again
    // at the new offset.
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
    // The first show sets m_hasShown inside layoutRows, after which rows are built.
    updateScrollRange();
    layoutRows();
}

void RowListView::wheelEvent(QWheelEvent *event)
{
    QAbstractScrollArea::wheelEvent(event);
    // After the base class has scrolled, a trigger row already in view asks again.
    askForMoreInView();
}

void RowListView::keyPressEvent(QKeyEvent *event)
{
    QAbstractScrollArea::keyPressEvent(event);
    askForMoreInView();
}

bool RowListView::viewportEvent(QEvent *event)
{
    // Presses on the viewport itself; presses on rows come through eventFilter.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::TouchBegin)
        askForMoreInView();
    return QAbstractScrollArea::viewportEvent(event);
}

bool RowListView::eventFilter(QObject *watched, QEvent *event)
{
    // A press on a row (or on what a row holds, which passes it up).
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::TouchBegin)
        askForMoreInView();
    return QAbstractScrollArea::eventFilter(watched, event);
}

void RowListView::askForMoreInView()
{
    // During a layout, layoutRows asks itself once its rows are placed.
    if (!m_model || m_layingOut)
        return;
    for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it) {
        // The first trigger row found ends the search, so each event calls fetchMore at most once.
        if (it.value() && m_model->index(it.key(), 0).data(ObjectListModel::FetchTriggerRole).toBool()) {
            if (m_model->canFetchMore(QModelIndex()))
                m_model->fetchMore(QModelIndex());
            return;
        }
    }
}

void RowListView::updateScrollRange()
{
    const int height = viewport()->height();
    QScrollBar *bar = verticalScrollBar();
    // A page is the viewport's height, at least 1.
    bar->setPageStep(std::max(1, height));
    // Changing the range may move the value, which lays the rows out again.
    bar->setRange(0, std::max(0, contentHeight() - height));
    m_indicator->place();
}

void RowListView::layoutRows()
{
    // Before the first show nothing is built. After it, a hidden list still comes here, and
    // canShow in fillView keeps it from building.
    if (!m_hasShown) {
        if (!isVisible())
            return;
        m_hasShown = true;
    }
    // Setting the scroll value inside holdsStill calls scrollContentsBy and so comes back here;
    // the rollback clears the flag when the block ends.
    if (m_layingOut)
        return;
    bool wantsMore = false;
    {
        const QScopedValueRollback<bool> layingOut(m_layingOut, true);
        const auto [first, last] = fillView(&wantsMore);
        // Also covers the final pass's scroll move. When nothing can show, first..last is 0..-1
        // and every row in view is set aside.
        setAsideOutside(first, last);
        releaseIdlePinned();
        placeRows(first, last);
        // Rows made while an ancestor's updates were off for a moment get
        // them back from the event loop, once the moment has passed.
        const bool anyOff = std::any_of(m_visible.cbegin(), m_visible.cend(),
            [](const QPointer<QWidget> &row) { return row && !row->updatesEnabled(); });
        if (anyOff) {
            // The QPointer covers the list being destroyed before the timer fires.
            QTimer::singleShot(0, this, [self = QPointer<RowListView>(this)] {
                if (self)
                    self->enableRowUpdates();
            });
        }
    }
    // Asked once the rows are placed: the model may grow at once.
    if (wantsMore && m_model && m_model->canFetchMore(QModelIndex()))
        m_model->fetchMore(QModelIndex());
}

std::pair<int, int> RowListView::fillView(bool *wantsMore)
{
    QScrollBar *bar = verticalScrollBar();
    const int height = viewport()->height();
    const int width = viewport()->width();
    const int rows = rowCount();
    const bool measured = m_heights.isMeasured();
    const bool canShow = m_model && m_maker && !isHidden() && height > 0 && width > 0 && rows > 0;

    if (measured && canShow && width != m_measuredWidth) {
        // Heights measured at another width are only estimates now.
        m_heights.forget(0, rows - 1);
        m_measuredWidth = width;
    }

    int first = 0;
    int last = -1;
    // Measuring rows changes the places of those under them: the rows in
    // view are found again until the view holds still (a few passes at most).
    for (int pass = 0; canShow && pass < 8; ++pass) {
        const int offset = bar->value();
        // offset > 0 is required, since a list that fits has maximum 0 and resting at its top is
        // not being at its end.
        const bool atEnd = offset > 0 && offset >= bar->maximum();
        first = rowAt(offset);
        // Rows that left the view are set aside before building, so their widgets can serve the
        // rows coming in.
        setAsideOutside(first, rowAt(offset + height - 1));
        // viewBottom is one past the last visible content point. The loop stops after 8 passes
        // even if measuring still moves rows.
        last = buildRowsInView(first, qint64(offset) + height, wantsMore);
        // Uniform heights never change when rows are built, so one pass is enough.
        if (!measured || holdsStill(offset, atEnd, first, last))
            break;
    }
    if (canShow) {
        // Saves the first row and its gap top, so the next layout can keep that row where it stood
        // after rows above it are measured.
        m_anchorRow = first;
        m_anchorTop = measured ? m_heights.top(first) : 0;
    }
    return { first, last };
}

int RowListView::buildRowsInView(int first, qint64 viewBottom, bool *wantsMore)
{
    const int rows = rowCount();
    const int gap = gapHeight();
    const int width = viewport()->width();
    const bool measured = m_heights.isMeasured();
    // A row is in view when its top (under its gap) stands above the view's
    // bottom.
    int last = first - 1;
    // Each row's height is read after it is measured, so rows below a newly measured row start at
    // its real bottom.
    qint64 top = rowTop(first);
    // A row whose gap alone reaches into view is not built.
    for (int row = first; row < rows && top + gap < viewBottom; ++row) {
        QWidget *widget = m_visible.value(row);
        if (!widget) {
            widget = buildRow(row);
            // A maker returning nullptr stops the build; later rows stay unbuilt.
            if (!widget)
                break;
            // wantsMore is set only by rows built just now, so a trigger row that stays in view
            // does not ask at each scroll; askForMoreInView covers that case.
            m_visible.insert(row, widget);
            *wantsMore = *wantsMore || m_model->index(row, 0).data(ObjectListModel::FetchTriggerRole).toBool();
        }
        // Measured once, until forget() or a width change marks it again.
        if (measured && !m_heights.isRowMeasured(row))
            m_heights.setMeasuredHeight(row, measure(widget, width));
        top += gap + heightOfRow(row);
        last = row;
    }
    return last;
}

bool RowListView::holdsStill(int offset, bool atEnd, int first, int last)
{
    // What stood in view stays in place: a list at its end stays at its end,
    // and rows measured above the row that was first keep that row where it
    // stood.
    QScrollBar *bar = verticalScrollBar();
    // The range must follow the new total first, or setValue would clamp to the old maximum.
    updateScrollRange();
    int target = bar->value();
    // Otherwise the value moves by as much as the anchor's gap top moved. For example, saved top
    // 400, now 460, turns offset 380 into 440.
    if (atEnd)
        target = bar->maximum();
    else if (m_anchorRow >= first && m_anchorRow <= last)
        target = clampedToInt(offset + m_heights.top(m_anchorRow) - m_anchorTop);
    m_anchorRow = first;
    m_anchorTop = m_heights.top(first);
    // It holds still only when no move is wanted and setRange did not move the value either.
    if (target == bar->value() && bar->value() == offset)
        return true;
    bar->setValue(target);
    // The anchor follows the scroll bar's clamped value, not the target.
    m_anchorRow = rowAt(bar->value());
    m_anchorTop = m_heights.top(m_anchorRow);
    return false;
}

void RowListView::setAsideOutside(int first, int last)
{
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        // Null entries, meaning widgets destroyed elsewhere, are dropped too.
        if (!it.value() || it.key() < first || it.key() > last) {
            setAside(it.value());
            it = m_visible.erase(it);
        } else {
            ++it;
        }
    }
}

void RowListView::placeRows(int first, int last)
{
    const int offset = verticalScrollBar()->value();
    const int width = viewport()->width();
    const int gap = gapHeight();
    int top = rowTop(first);
    for (int row = first; row <= last; ++row) {
        QWidget *widget = m_visible.value(row);
        const int rowHeight = heightOfRow(row);
        if (widget) {
            // Subtracting the scroll offset turns content coordinates into viewport coordinates;
            // the body sits under its gap.
            widget->setGeometry(0, top + gap - offset, width, rowHeight);
            widget->show();
        }
        top += gap + rowHeight;
    }
    if (m_indicator->isVisible())
        m_indicator->raise();
}

void RowListView::enableRowUpdates()
{
    for (const QPointer<QWidget> &row : std::as_const(m_visible))
        restoreWidgetUpdates(row);
}

QWidget *RowListView::buildRow(int row)
{
    const QModelIndex index = m_model->index(row, 0);
    QPointer<QWidget> widget;
    QString key;
    if (m_key) {
        key = m_key(index);
        // The widget that showed this key before a model change comes first, then one pinned under
        // it, so its state follows the record.
        widget = m_detached.take(key);
        if (!widget)
            widget = m_pinned.take(key);
    }
    // Spare entries destroyed elsewhere are null and are skipped.
    while (!widget && !m_pool.isEmpty())
        widget = m_pool.takeLast();
    if (!widget) {
        QWidget *made = m_maker();
        if (!made)
            return nullptr;
        made->setParent(viewport());
        // The filter lets presses on rows reach askForMoreInView.
        made->installEventFilter(this);
        if (auto *pressable = qobject_cast<PressableWidget *>(made))
            connect(pressable, &PressableWidget::clicked, this, [this, made]() { rowClicked(made); });
        widget = made;
    }
    // A reused widget's earlier key is overwritten by the row it now shows.
    if (m_key)
        m_keyOf.insert(widget, key);
    // Filled on every build, including a widget taken back by its key, so it shows the record's
    // current data.
    if (m_filler)
        m_filler(widget, index);
    return widget;
}

void RowListView::setAside(QWidget *row)
{
    if (!row)
        return;
    // A busy keyed widget is hidden and kept under its key. Another widget pinned under the same
    // key goes to the pool, so one widget stays pinned per key.
    if (m_busy && m_keyOf.contains(row) && m_busy(row)) {
        row->hide();
        const QString key = m_keyOf.value(row);
        const QPointer<QWidget> other = m_pinned.value(key);
        if (other && other != row)
            recycle(other);
        m_pinned.insert(key, row);
        return;
    }
    recycle(row);
}

void RowListView::recycle(QWidget *row)
{
    if (!row)
        return;
    row->hide();
    // A widget set aside twice enters the pool once.
    if (!m_pool.contains(QPointer<QWidget>(row)))
        m_pool.append(row);
}

void RowListView::releaseIdlePinned()
{
    for (auto it = m_pinned.begin(); it != m_pinned.end();) {
        if (!it.value()) {
            it = m_pinned.erase(it);
        } else if (!m_busy || !m_busy(it.value())) {
            recycle(it.value());
            it = m_pinned.erase(it);
        } else {
            ++it;
        }
    }
}

void RowListView::rowClicked(QWidget *row)
{
    // The row is found at tap time, since a pooled widget shows different rows over its life.
    for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it) {
        if (it.value() == row) {
            emit rowTapped(it.key());
            return;
        }
    }
}
