/*
 * Stacks the items' views top to bottom inside m_content and lets them scroll under a floating
 * indicator. addItem() adopts a view, hides it as waiting and watches its resizes. requestLayout()
 * either lays out now or marks a layout pending during a batch. layoutItems() sets frames and the
 * content height, then revealNearViewport() shows waiting views near the visible part; scrolling
 * reveals more. m_items and m_waiting stay index-aligned, one flag per item.
 */
#include "platform/widgets/StackScrollView.h"

#include "platform/lists/WidgetUpdates.h"

#include "platform/lists/ScrollIndicator.h"

#include <QEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>

#include <cmath>

namespace
{

// std::lround rounds halves away from zero: 2.5 gives 3, and -2.5 gives -3.
int roundToPoint(qreal value)
{
    return int(std::lround(value));
}

} // namespace

StackScrollView::StackScrollView(QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // The content is sized by layoutItems() alone, never by the scroll area.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("stackContent"));
    setWidget(m_content);
    // Let the background of whatever holds the column show through.
    m_content->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);

    m_indicator = new ScrollIndicator(this, QStringLiteral("stackIndicator"));
    updateIndicator();
    // Scrolling brings waiting views into the band where they are shown.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &StackScrollView::revealNearViewport);
}

StackScrollView::~StackScrollView()
{
    // The views outlive this destructor, since the base class destroys the content later, so their
    // filters are removed here first.
    for (const auto &item : m_items) {
        if (QWidget *view = item->view())
            view->removeEventFilter(this);
    }
}

void StackScrollView::addItem(StackItem *item)
{
    if (!item)
        return;
    m_items.emplace_back(item);
    m_waiting.push_back(false);
    if (QWidget *view = item->view()) {
        // A view the caller hid itself never waits, and the column never shows it.
        const bool explicitlyHidden
            = view->testAttribute(Qt::WA_WState_ExplicitShowHide) && view->testAttribute(Qt::WA_WState_Hidden);
        if (view->parentWidget() != m_content)
            view->setParent(m_content);
        // Hidden until a layout finds it near the visible part (a view that
        // is merely not shown yet would show with the column).
        m_waiting.back() = !explicitlyHidden;
        if (!explicitlyHidden)
            view->hide();
        view->installEventFilter(this);
        // A view destroyed elsewhere gives up its room.
        connect(view, &QObject::destroyed, this, &StackScrollView::requestLayout, Qt::QueuedConnection);
    }
    requestLayout();
}

void StackScrollView::removeAllItems()
{
    std::vector<std::unique_ptr<StackItem>> items;
    // The list is emptied before any view is touched, so a reentrant layout sees no items.
    items.swap(m_items);
    m_waiting.clear();
    for (const auto &item : items) {
        if (QWidget *view = item->view()) {
            view->removeEventFilter(this);
            // Without the disconnect, each deferred deletion would queue one more layout.
            disconnect(view, nullptr, this, nullptr);
            view->hide();
            view->deleteLater();
        }
    }
    requestLayout();
}

StackItem *StackScrollView::itemAt(int index) const
{
    if (index < 0 || index >= itemCount())
        return nullptr;
    return m_items[size_t(index)].get();
}

bool StackScrollView::isItemWaiting(int index) const
{
    return index >= 0 && index < itemCount() && m_waiting[size_t(index)];
}

void StackScrollView::setShowsVerticalScrollIndicator(bool shows)
{
    m_showsIndicator = shows;
    updateIndicator();
}

void StackScrollView::beginUpdates()
{
    ++m_updateDepth;
}

void StackScrollView::endUpdates()
{
    // An unmatched endUpdates() is ignored, so the depth never goes below zero.
    if (m_updateDepth <= 0)
        return;
    // Only the outermost end lays out, and only if a change asked for it during the batch.
    if (--m_updateDepth == 0 && m_layoutPending)
        layoutItems();
}

StackScrollView::UpdateBatch::UpdateBatch(StackScrollView *view)
    : m_view(view)
{
    if (m_view)
        m_view->beginUpdates();
}

StackScrollView::UpdateBatch::~UpdateBatch()
{
    if (m_view)
        m_view->endUpdates();
}

void StackScrollView::requestLayout()
{
    if (m_updateDepth > 0) {
        m_layoutPending = true;
        return;
    }
    layoutItems();
}

void StackScrollView::layoutItems()
{
    // Setting a view's geometry sends it a resize event, which must not start a nested layout.
    if (m_layingOut)
        return;
    m_layingOut = true;
    // Cleared here, so a direct call during a batch also settles the pending layout.
    m_layoutPending = false;

    // The scroll bars never take room, so the column is as wide as the view
    // itself; this also holds before the view has been shown.
    const qreal columnWidth = contentsRect().width();
    bool first = true;
    int previousTop = 0;
    int previousHeight = 0;
    qreal previousBottomPadding = 0;
    int contentHeight = 0;
    for (const auto &item : m_items) {
        QWidget *view = item->view();
        if (!view)
            continue; // destroyed elsewhere: it takes no room
        const StackItem::Padding pad = item->padding();

        // With a first item at top padding 8, height 40 and bottom padding 4, a second item with
        // top padding 6 starts at 8 + 40 + 4 + 6 = 58.
        const qreal top = first ? pad.top : previousTop + previousHeight + previousBottomPadding + pad.top;
        int width = view->width();
        const int height = view->height();
        if (item->fillMode() == StackItem::FillMode::Stretch)
            width = std::max(0, roundToPoint(columnWidth - pad.left - pad.right));

        qreal left = 0;
        switch (item->horizontalAlignment()) {
        case StackItem::HorizontalAlignment::Left:
            left = pad.left;
            break;
        case StackItem::HorizontalAlignment::Right:
            left = columnWidth - width - pad.right;
            break;
        case StackItem::HorizontalAlignment::Center:
            // For W 320, w 100, left 10 and right 30: (320 - 100) / 2 - (30 - 10) / 2 = 100.
            left = (columnWidth - width) / 2 - (pad.right - pad.left) / 2;
            break;
        }

        const QRect frame(roundToPoint(left), roundToPoint(top), width, height);
        // Only a changed frame is set, which avoids needless resize events.
        if (view->geometry() != frame)
            view->setGeometry(frame);

        first = false;
        previousTop = frame.top();
        previousHeight = frame.height();
        previousBottomPadding = pad.bottom;
        // With no live views this stays 0.
        contentHeight = roundToPoint(previousTop + previousHeight + previousBottomPadding);
    }

    m_contentHeight = std::max(0, contentHeight);
    m_content->resize(int(columnWidth), m_contentHeight);
    m_layingOut = false;
    updateIndicator();
    // New frames may have moved waiting views into the band.
    revealNearViewport();
}

void StackScrollView::revealNearViewport()
{
    // During a batch the frames are stale; the outermost endUpdates() lays out and reveals
    // afterwards.
    if (m_updateDepth > 0 || m_layingOut)
        return;
    // The view's own height (its viewport is placed only once it shows);
    // half of it on either side of the visible part.
    const int height = contentsRect().height();
    const int top = verticalScrollBar()->value() - height / 2;
    // For a height of 600 at scroll value 1000, the band runs from 700 to 1900.
    const int bottom = verticalScrollBar()->value() + height + height / 2;
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (!m_waiting[i])
            continue;
        QWidget *view = m_items[i]->view();
        if (!view) {
            m_waiting[i] = false;
            continue;
        }
        if (view->y() + view->height() < top)
            continue;
        // Tops only grow down the column, so no later item can be in the band.
        if (view->y() > bottom)
            break; // the items below stand lower still
        m_waiting[i] = false;
        view->show();
        // Views a block makes on its first show may be made while an
        // ancestor's updates are off for a moment: give them back later.
        QTimer::singleShot(0, view, [view] { restoreWidgetUpdates(view); });
    }
}

void StackScrollView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    requestLayout();
}

bool StackScrollView::eventFilter(QObject *watched, QEvent *event)
{
    // Only views still in the column count, and a resize made by the layout itself is ignored.
    if (event->type() == QEvent::Resize && !m_layingOut && watched->parent() == m_content)
        requestLayout();
    return QScrollArea::eventFilter(watched, event);
}

void StackScrollView::updateIndicator()
{
    if (m_indicator)
        m_indicator->place(m_showsIndicator);
}
