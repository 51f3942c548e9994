#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QList>
#include <QMap>
#include <QPointer>

class Cell1;
class PostListDataSource;
class ScrollIndicator;

// The list of post rows of the post lists: one section per post, each a
// header gap of headerHeight() points in headerColor() above one row of
// rowHeight() points, scrolling vertically.
//
// Rows are built only when they come into view: the data source is asked for
// the row of a section when that row enters the visible area, and again for
// every visible row when the list reloads, top to bottom, as a phone's table
// asks for its cells. A row that leaves the visible area goes back to a pool
// and is handed out again by dequeueReusableCell(), so a list of any length
// holds only the rows in view (plus a few spare ones). While the list is not
// shown, no row is built; showing it builds the rows in view.
class PostListView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    static constexpr int DefaultHeaderHeight = 8;

    explicit PostListView(QWidget *parent = nullptr);
    ~PostListView() override;

    // Not owned.
    void setDataSource(PostListDataSource *source);
    PostListDataSource *dataSource() const { return m_source; }

    void setHeaderHeight(int height);
    int headerHeight() const { return m_headerHeight; }
    void setRowHeight(int height);
    int rowHeight() const { return m_rowHeight; }
    // The colour of the gaps between rows (and of the area below the last one).
    void setHeaderColor(const QColor &color);
    QColor headerColor() const { return m_headerColor; }

    // Reads the number of sections again and builds the rows in view anew.
    void reloadData();
    // A row out of view, or nullptr when there is none spare.
    Cell1 *dequeueReusableCell();

    // The number of sections as of the last reload.
    int numberOfSections() const { return m_sections; }
    // The row shown for that section, or nullptr when the section is out of view.
    Cell1 *visibleCell(int section) const;
    // The sections whose rows are built, in order.
    QList<int> visibleSections() const;
    // The rows made so far that the list holds (shown and spare).
    int builtRowCount() const;
    // A row's area in the scrolled content.
    QRect rectForSection(int section) const;
    int contentHeight() const;

    // Scrolls so that the section's header stands at the top (as far as the
    // list can scroll).
    void scrollToSection(int section);
    // As a tap on the section's row.
    void selectSection(int section);

protected:
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    int stride() const { return m_headerHeight + m_rowHeight; }
    void updateScrollRange();
    void updateIndicator();
    void layoutRows();
    void recycle(Cell1 *cell);
    void adopt(Cell1 *cell);
    void rowClicked(Cell1 *cell);

    PostListDataSource *m_source = nullptr;
    int m_sections = 0;
    int m_headerHeight = DefaultHeaderHeight;
    int m_rowHeight;
    QColor m_headerColor;
    ScrollIndicator *m_indicator = nullptr;
    QMap<int, QPointer<Cell1>> m_visible;
    QList<QPointer<Cell1>> m_pool;
    bool m_layingOut = false;
    bool m_layoutAgain = false;
};
