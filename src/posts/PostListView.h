#pragma once

#include "platform/lists/RowListView.h"

#include <functional>

class Cell1;
class PostListModel;

// The list of post rows of the post lists: one row (Cell1) per post of its
// model, each under a gap of headerHeight() points in headerColor(),
// scrolling vertically; rows are built only for the posts in view (see
// RowListView) and filled by the list's owner. Showing the row that wants
// the next page asks the model for it.
class PostListView : public RowListView
{
    Q_OBJECT
public:
    static constexpr int DefaultHeaderHeight = 8;
    using CellFiller = std::function<void(Cell1 *cell, int section)>;

    explicit PostListView(QWidget *parent = nullptr);

    // Not owned.
    void setPostModel(PostListModel *model);
    // Fills a row, new or reused, with the post of that section.
    void setCellFiller(CellFiller filler);

    void setHeaderHeight(int height) { setGapHeight(height); }
    int headerHeight() const { return gapHeight(); }
    void setHeaderColor(const QColor &color) { setGapColor(color); }
    QColor headerColor() const { return gapColor(); }

    int numberOfSections() const { return rowCount(); }
    // The row shown for that section, or nullptr when it is out of view.
    Cell1 *visibleCell(int section) const;
    QList<int> visibleSections() const { return visibleRows(); }
    QRect rectForSection(int section) const { return rectForRow(section); }
    void scrollToSection(int section) { scrollToRow(section); }
    void selectSection(int section) { selectRow(section); }
};
