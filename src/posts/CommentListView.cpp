/*
 * Lays out a scrolling list of comment rows that builds widgets only for the rows in view.
 * measureRows fills one hidden CellComment with each row in turn and records its height, then
 * keeps running sums in m_tops. updateScrollRange and layoutRows both read those sums. layoutRows
 * finds the visible range by binary search on m_tops, returns rows that left the view to m_pool
 * and fills pooled or new cells for rows that entered it. On each model or width change the order
 * is always measure, then scroll range, then layout.
 */
#include "posts/CommentListView.h"

#include "posts/CellComment.h"
#include "posts/CommentListModel.h"

#include <QAbstractItemModel>
#include <QScrollBar>

#include <algorithm>

CommentListView::CommentListView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLayoutDirection(Qt::RightToLeft);
    verticalScrollBar()->setSingleStep(24);
    // The measuring row is a hidden child of the view, not of the viewport. It is never counted
    // among the built rows.
    m_measure = new CellComment(this);
    m_measure->setObjectName(QStringLiteral("measure"));
    m_measure->hide();
    // A single 0 entry lets contentHeight() read m_tops.back() before any model is set.
    m_tops.assign(1, 0);
}

CommentListView::~CommentListView()
{
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
}

void CommentListView::setModel(QAbstractItemModel *model)
{
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_model = model;
    if (model) {
        const auto changed = [this]() { modelChanged(); };
        // Every structural or data change goes to modelChanged, which rebuilds the heights and the
        // shown rows.
        m_connections << connect(model, &QAbstractItemModel::modelReset, this, changed)
                      << connect(model, &QAbstractItemModel::rowsInserted, this, changed)
                      << connect(model, &QAbstractItemModel::rowsRemoved, this, changed)
                      << connect(model, &QAbstractItemModel::rowsMoved, this, changed)
                      << connect(model, &QAbstractItemModel::dataChanged, this, changed)
                      << connect(model, &QAbstractItemModel::layoutChanged, this, changed);
    }
    // Runs for a null model too, so the rows of the previous model are cleared.
    modelChanged();
}

void CommentListView::modelChanged()
{
    // Every shown row may now stand for another comment: give them all back.
    for (CellComment *cell : std::as_const(m_shown)) {
        cell->hide();
        m_pool.append(cell);
    }
    m_shown.clear();
    m_measuredWidth = -1;
    measureRows();
    updateScrollRange();
    layoutRows();
}

void CommentListView::fill(CellComment *cell, int row) const
{
    const QModelIndex index = m_model->index(row, 0);
    cell->setComment(index.data(CommentListModel::AuthorRole).toString(),
        index.data(CommentListModel::TimeRole).toString(), index.data(CommentListModel::ContentRole).toString());
}

void CommentListView::measureRows()
{
    const int width = viewport()->width();
    const int count = m_model ? m_model->rowCount() : 0;
    // rowCount() is m_heights.size(), so the list's row count changes only here.
    m_heights.assign(size_t(std::max(0, count)), 0);
    m_measure->resize(width, m_measure->height());
    for (int row = 0; row < count; ++row) {
        fill(m_measure, row);
        m_heights[size_t(row)] = m_measure->heightForWidth(width);
    }
    // Running sums: heights {40, 60, 30} give tops {0, 40, 100, 130}. Row i spans tops[i] to
    // tops[i+1], and contentHeight() is 130.
    m_tops.assign(m_heights.size() + 1, 0);
    for (size_t i = 0; i < m_heights.size(); ++i)
        m_tops[i + 1] = m_tops[i] + m_heights[i];
    m_measuredWidth = width;
}

void CommentListView::updateScrollRange()
{
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    // The top limit is the content height minus the view height, and 0 when the content fits. With
    // 130 of content and a 100-high view it is 30.
    bar->setRange(0, std::max(0, contentHeight() - viewport()->height()));
}

CellComment *CommentListView::takeCell()
{
    if (!m_pool.isEmpty())
        return m_pool.takeLast();
    // New cells are children of the viewport, so they are clipped to it and move with its
    // coordinates.
    auto *cell = new CellComment(viewport());
    return cell;
}

void CommentListView::layoutRows()
{
    // While hidden nothing is built. showEvent lays the rows out once the list appears.
    if (!isVisible() || !m_model)
        return;
    const int top = verticalScrollBar()->value();
    const int bottom = top + viewport()->height();
    const int count = rowCount();
    // The first row whose bottom lies below the top of the view.
    const auto first = std::upper_bound(m_tops.begin() + 1, m_tops.end(), top);
    int begin = int(first - m_tops.begin()) - 1;
    int end = begin;
    // end is exclusive: a row whose top has reached the view's bottom is not shown.
    while (end < count && m_tops[size_t(end)] < bottom)
        ++end;

    for (auto it = m_shown.begin(); it != m_shown.end();) {
        if (it.key() < begin || it.key() >= end) {
            it.value()->hide();
            m_pool.append(it.value());
            it = m_shown.erase(it);
        } else {
            ++it;
        }
    }
    const int width = viewport()->width();
    for (int row = begin; row < end; ++row) {
        CellComment *cell = m_shown.value(row);
        // Only newly shown rows are filled. A row kept from the last layout still holds its
        // comment, because modelChanged empties m_shown on every change.
        if (!cell) {
            cell = takeCell();
            fill(cell, row);
            m_shown.insert(row, cell);
        }
        // The content offset minus the scroll value places the row in viewport coordinates.
        cell->setGeometry(0, m_tops[size_t(row)] - top, width, m_heights[size_t(row)]);
        cell->show();
    }
}

CellComment *CommentListView::visibleCell(int row) const
{
    return m_shown.value(row);
}

QList<int> CommentListView::visibleRows() const
{
    QList<int> rows = m_shown.keys();
    // QHash keys come in no particular order.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int CommentListView::builtRowCount() const
{
    // Excludes the hidden measuring row.
    return int(m_shown.size() + m_pool.size());
}

QRect CommentListView::rowRect(int row) const
{
    if (row < 0 || row >= rowCount())
        return QRect();
    // In content coordinates, before scrolling. Subtract the scroll value to get viewport
    // coordinates.
    return QRect(0, m_tops[size_t(row)], viewport()->width(), m_heights[size_t(row)]);
}

int CommentListView::contentHeight() const
{
    return m_tops.back();
}

void CommentListView::scrollToRow(int row)
{
    const QRect r = rowRect(row);
    // An out-of-range row gives a null rect, and nothing scrolls. setValue clamps to the scroll
    // range, so the last rows may not reach the top.
    if (r.isValid())
        verticalScrollBar()->setValue(r.top());
}

void CommentListView::scrollContentsBy(int, int)
{
    // The offsets are ignored: layoutRows places every row from the scroll bar's value.
    layoutRows();
}

void CommentListView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Only a width change re-measures, because heights depend on the wrapping width. A height
    // change only needs a new range and a new layout.
    if (viewport()->width() != m_measuredWidth) {
        measureRows();
        // Rows already shown keep their comment; only their heights change.
    }
    updateScrollRange();
    layoutRows();
}

void CommentListView::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    // Needed because layoutRows does nothing while the list is hidden.
    layoutRows();
}
