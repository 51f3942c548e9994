/*
 * Keeps one widget for each row in sight over a list model, and finds each widget again through
 * the row-key function. Model signals, resizes and scrolls all lead to relayout. relayout sizes
 * the scroll bar, then makes or rebinds the widgets of the rows in sight. It then hides or deletes
 * every other widget, keeping out-of-sight widgets only while the keep function asks and their key
 * is still in the model. Nothing is drawn until setModel and setRowFunctions have both given what
 * relayout needs.
 */
#include "media/MediaRowsView.h"

#include <QAbstractItemModel>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSet>

MediaRowsView::MediaRowsView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void MediaRowsView::setModel(QAbstractItemModel *model)
{
    // Drops every connection from the old model to this view, including the destroyed handler, so
    // a replaced model can no longer trigger relayout or clear m_model.
    if (m_model)
        m_model->disconnect(this);
    m_model = model;
    if (model) {
        const auto later = [this] { relayout(); };
        connect(model, &QAbstractItemModel::modelReset, this, later);
        connect(model, &QAbstractItemModel::rowsInserted, this, later);
        connect(model, &QAbstractItemModel::rowsRemoved, this, later);
        connect(model, &QAbstractItemModel::rowsMoved, this, later);
        connect(model, &QAbstractItemModel::layoutChanged, this, later);
        connect(model, &QAbstractItemModel::dataChanged, this, later);
        // The view does not own the model, so the pointer is cleared when the model dies; relayout
        // and rowWidget then treat it as having no model.
        connect(model, &QObject::destroyed, this, [this] { m_model = nullptr; });
    }
    relayout();
}

void MediaRowsView::setRowFunctions(MakeRow make, BindRow bind, RowKey key, KeepRow keep)
{
    m_make = std::move(make);
    m_bind = std::move(bind);
    m_key = std::move(key);
    m_keep = std::move(keep);
    relayout();
}

int MediaRowsView::rowHeight() const
{
    // Without a height function every row is 60 pixels; qMax keeps the height at least 1, so the
    // divisions in relayout never divide by zero.
    const int height = m_rowHeight ? m_rowHeight(viewport()->width()) : 60;
    return qMax(1, height);
}

QWidget *MediaRowsView::rowWidget(int row) const
{
    // Rows outside the model's range, or no model or key function, give nullptr rather than
    // calling the key function.
    if (!m_model || !m_key || row < 0 || row >= m_model->rowCount())
        return nullptr;
    return m_widgets.value(m_key(row)).data();
}

void MediaRowsView::scrollToRow(int row)
{
    // QScrollBar clamps the value to its range, so a row near the end stops with the last row at
    // the bottom; the change reaches scrollContentsBy and so relayout.
    verticalScrollBar()->setValue(row * rowHeight());
}

QSize MediaRowsView::viewportSizeHint() const
{
    return QSize(320, 5 * 64);
}

void MediaRowsView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

// The deltas are ignored: row positions come from the scroll bar's value on every pass, not from
// moving children.
void MediaRowsView::scrollContentsBy(int, int)
{
    relayout();
}

void MediaRowsView::relayout()
{
    // Setting the bar's range can change its value and call scrollContentsBy during this pass; the
    // flag turns that nested call away.
    if (m_relayingOut)
        return;
    m_relayingOut = true;
    // With no model, maker or key, the count is 0, so the cleanup below deletes every widget.
    const int count = m_model && m_make && m_key ? m_model->rowCount() : 0;
    const int height = rowHeight();
    const int width = viewport()->width();
    const int visible = viewport()->height();

    QScrollBar *bar = verticalScrollBar();
    // Example: 10 rows of 60 in a 200-pixel viewport give a range of 0 to 400.
    bar->setRange(0, qMax(0, count * height - visible));
    bar->setPageStep(visible);
    bar->setSingleStep(height / 3 + 1);
    const int top = bar->value();
    // With top 130 and height 60: first = 2 and last = 330 / 60 = 5, so rows 2 to 5 are placed.
    // Row 2 sits at y = 120 - 130 = -10. An empty model gives last = -1, so no row counts as in
    // sight.
    const int first = count ? qBound(0, top / height, count - 1) : 0;
    const int last = count ? qBound(0, (top + visible) / height, count - 1) : -1;

    QSet<QString> inModel;
    QSet<QString> shown;
    for (int row = 0; row < count; ++row) {
        const QString key = m_key(row);
        inModel.insert(key);
        const bool inSight = row >= first && row <= last;
        QPointer<QWidget> widget = m_widgets.value(key);
        // Out-of-sight rows get no new widget; kept widgets still pass on, so they are rebound
        // with current data.
        if (!inSight && !widget)
            continue;
        if (!widget) {
            widget = m_make(row, viewport());
            m_widgets.insert(key, widget);
        }
        if (m_bind)
            m_bind(widget, row);
        if (inSight) {
            shown.insert(key);
            widget->setGeometry(0, row * height - top, width, height);
            widget->show();
        }
    }

    for (auto it = m_widgets.begin(); it != m_widgets.end();) {
        QWidget *widget = it.value();
        const bool gone = !inModel.contains(it.key());
        if (!widget) {
            it = m_widgets.erase(it);
        } else if (gone || (!shown.contains(it.key()) && !(m_keep && m_keep(widget)))) {
            widget->hide();
            widget->deleteLater();
            it = m_widgets.erase(it);
        } else {
            // A kept widget out of sight stays in the hash but hidden, so it is reused when its
            // row returns.
            if (!shown.contains(it.key()))
                widget->hide();
            ++it;
        }
    }
    m_relayingOut = false;
}
