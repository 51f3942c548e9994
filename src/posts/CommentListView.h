#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QPointer>
#include <vector>

class CellComment;
class QAbstractItemModel;

// The comment list: one CellComment row per row of a CommentListModel,
// stacked from the top, each as tall as its wrapped text needs at the list's
// width, scrolling vertically.
//
// Rows are built only for the comments in view: a row that leaves the
// visible area goes back to a pool and is filled again for the next comment
// that comes into view, so a list of any length holds only the rows in view
// (plus a few spare ones). The heights of all rows are measured with one
// spare row whenever the model or the width changes.
//
// The model is not owned; the list follows its resets, inserts, removals
// and changes. Main thread only.
class CommentListView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit CommentListView(QWidget *parent = nullptr);
    ~CommentListView() override;

    void setModel(QAbstractItemModel *model);
    QAbstractItemModel *model() const { return m_model; }

    int rowCount() const { return int(m_heights.size()); }
    // The row shown for a comment, or nullptr when it is out of view.
    CellComment *visibleCell(int row) const;
    // The rows whose widgets are built, in order.
    QList<int> visibleRows() const;
    // The row widgets the list holds (shown and spare).
    int builtRowCount() const;
    // A row's area in the scrolled content.
    QRect rowRect(int row) const;
    int contentHeight() const;
    void scrollToRow(int row);

protected:
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void modelChanged();
    void measureRows();
    void updateScrollRange();
    void layoutRows();
    void fill(CellComment *cell, int row) const;
    CellComment *takeCell();

    QPointer<QAbstractItemModel> m_model;
    QList<QMetaObject::Connection> m_connections;
    std::vector<int> m_heights;
    std::vector<int> m_tops; // m_heights.size() + 1 entries
    int m_measuredWidth = -1;
    QHash<int, CellComment *> m_shown;
    QList<CellComment *> m_pool;
    CellComment *m_measure = nullptr;
};
