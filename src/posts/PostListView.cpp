/*
 * Sets up a RowListView for posts: Cell1 rows of Cell1's height under 8-high gaps, filled through
 * the owner's filler.
 */
#include "posts/PostListView.h"

#include "posts/Cell1.h"
#include "posts/PostListModel.h"

PostListView::PostListView(QWidget *parent)
    : RowListView(parent)
{
    setGapHeight(DefaultHeaderHeight);
    setRowHeight(Cell1::RowHeight);
    setRowMaker([]() { return new Cell1; });
}

void PostListView::setPostModel(PostListModel *model)
{
    setModel(model);
}

void PostListView::setCellFiller(CellFiller filler)
{
    setRowFiller([filler = std::move(filler)](QWidget *row, const QModelIndex &index) {
        // Rows of another type, or an empty filler, are left unfilled.
        if (auto *cell = qobject_cast<Cell1 *>(row); cell && filler)
            filler(cell, index.row());
    });
}

Cell1 *PostListView::visibleCell(int section) const
{
    return qobject_cast<Cell1 *>(visibleRow(section));
}
