#include "posts/PostListView.h"

#include "platform/ScrollIndicator.h"

#include "home/Cell1.h"
#include "posts/PostListDataSource.h"

#include <QScrollBar>
#include <QScroller>

#include <algorithm>

namespace
{

const char AdoptedProperty[] = "postListAdopted";

} // namespace

PostListView::PostListView(QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_rowHeight(Cell1::RowHeight)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll indicator floats over the rows, as on a phone, so that it
    // never narrows them.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QScrollBar *bar = verticalScrollBar();
    bar->setSingleStep(24);
    m_indicator = new ScrollIndicator(this, QStringLiteral("postListIndicator"));
    viewport()->setAutoFillBackground(true);
    QScroller::grabGesture(viewport(), QScroller::TouchGesture);
    setHeaderColor(palette().color(QPalette::Window));
}

PostListView::~PostListView() = default;

void PostListView::setDataSource(PostListDataSource *source)
{
    m_source = source;
}

void PostListView::setHeaderHeight(int height)
{
    m_headerHeight = std::max(0, height);
    updateScrollRange();
    layoutRows();
}

void PostListView::setRowHeight(int height)
{
    m_rowHeight = std::max(1, height);
    updateScrollRange();
    layoutRows();
}

void PostListView::setHeaderColor(const QColor &color)
{
    m_headerColor = color;
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, color);
    pal.setColor(QPalette::Base, color);
    viewport()->setPalette(pal);
    viewport()->update();
}

void PostListView::reloadData()
{
    for (const QPointer<Cell1> &cell : std::as_const(m_visible))
        recycle(cell);
    m_visible.clear();
    m_sections = m_source ? std::max(0, m_source->numberOfSections(this)) : 0;
    if (m_layingOut)
        m_layoutAgain = true;
    updateScrollRange();
    layoutRows();
}

Cell1 *PostListView::dequeueReusableCell()
{
    while (!m_pool.isEmpty()) {
        QPointer<Cell1> cell = m_pool.takeLast();
        if (cell)
            return cell;
    }
    return nullptr;
}

Cell1 *PostListView::visibleCell(int section) const
{
    return m_visible.value(section);
}

QList<int> PostListView::visibleSections() const
{
    QList<int> sections;
    for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it) {
        if (it.value())
            sections.append(it.key());
    }
    return sections;
}

int PostListView::builtRowCount() const
{
    return int(viewport()->findChildren<Cell1 *>(Qt::FindDirectChildrenOnly).size());
}

QRect PostListView::rectForSection(int section) const
{
    return QRect(0, section * stride() + m_headerHeight, viewport()->width(), m_rowHeight);
}

int PostListView::contentHeight() const
{
    return m_sections * stride();
}

void PostListView::scrollToSection(int section)
{
    verticalScrollBar()->setValue(std::max(0, section) * stride());
}

void PostListView::selectSection(int section)
{
    if (m_source && section >= 0 && section < m_sections)
        m_source->didSelectSection(this, section);
}

void PostListView::scrollContentsBy(int, int)
{
    layoutRows();
}

void PostListView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
    layoutRows();
}

void PostListView::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    updateScrollRange();
    layoutRows();
}

void PostListView::updateIndicator()
{
    m_indicator->place();
}

void PostListView::updateScrollRange()
{
    const int height = viewport()->height();
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(std::max(1, height));
    // Changing the range may move the value, which lays the rows out again.
    bar->setRange(0, std::max(0, contentHeight() - height));
    updateIndicator();
}

void PostListView::layoutRows()
{
    if (m_layingOut) {
        m_layoutAgain = true;
        return;
    }
    m_layingOut = true;
    do {
        m_layoutAgain = false;
        const int offset = verticalScrollBar()->value();
        const int height = viewport()->height();
        const int width = viewport()->width();

        // The sections whose rows reach into the visible area.
        int first = 0;
        int last = -1;
        if (m_source && isVisible() && height > 0 && width > 0 && m_sections > 0) {
            first = std::min(offset / stride(), m_sections);
            for (int s = first; s < m_sections && s * stride() + m_headerHeight < offset + height; ++s)
                last = s;
        }

        for (auto it = m_visible.begin(); it != m_visible.end();) {
            if (!it.value() || it.key() < first || it.key() > last) {
                recycle(it.value());
                it = m_visible.erase(it);
            } else {
                ++it;
            }
        }

        for (int s = first; s <= last && !m_layoutAgain; ++s) {
            Cell1 *cell = m_visible.value(s);
            if (!cell) {
                cell = m_source->cellForSection(this, s);
                if (m_layoutAgain) {
                    // The list was reloaded while the row was being made:
                    // start over with the new sections.
                    if (cell)
                        recycle(cell);
                    break;
                }
                if (!cell)
                    continue;
                adopt(cell);
                m_visible.insert(s, cell);
            }
            cell->setGeometry(0, s * stride() + m_headerHeight - offset, width, m_rowHeight);
            cell->show();
        }
    } while (m_layoutAgain);
    if (m_indicator->isVisible())
        m_indicator->raise();
    m_layingOut = false;
}

void PostListView::recycle(Cell1 *cell)
{
    if (!cell)
        return;
    cell->hide();
    for (const QPointer<Cell1> &pooled : std::as_const(m_pool)) {
        if (pooled == cell)
            return;
    }
    m_pool.append(cell);
}

void PostListView::adopt(Cell1 *cell)
{
    if (cell->parentWidget() != viewport())
        cell->setParent(viewport());
    m_pool.removeAll(QPointer<Cell1>(cell));
    if (cell->property(AdoptedProperty).toBool())
        return;
    cell->setProperty(AdoptedProperty, true);
    QPointer<Cell1> guarded(cell);
    connect(cell, &Cell1::clicked, this, [this, guarded]() {
        if (guarded)
            rowClicked(guarded);
    });
}

void PostListView::rowClicked(Cell1 *cell)
{
    for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it) {
        if (it.value() == cell) {
            selectSection(it.key());
            return;
        }
    }
}
