#pragma once

#include <QtGlobal>

#include <functional>
#include <vector>

// The heights and places of a list's rows, each row under a gap: a value
// with no widgets, which RowListView keeps for its rows.
//
// Three kinds:
// - Fixed: one height for every row;
// - FollowsWidth: one height for every row, given by a function of the
//   list's width (setWidth);
// - Measured: a height per row, an estimate until the row is measured
//   (setMeasuredHeight). Places are summed in a Fenwick tree, so the place
//   of a row and the row at a place cost a logarithm of the row count.
// With one height for every row a place is plain arithmetic.
//
// Places are counted from the top of the first row's gap; top(row) is the
// top of that row's gap, and top(rowCount()) the height of them all.
class RowHeights
{
public:
    enum class Kind { Fixed, FollowsWidth, Measured };
    using HeightForWidth = std::function<int(int width)>;

    // The tallest row there is room for.
    static constexpr int MaximumRowHeight = 1 << 20;

    Kind kind() const { return m_kind; }
    bool isMeasured() const { return m_kind == Kind::Measured; }

    // Each of these drops the measured heights (rows count with the
    // estimate again).
    void setFixed(int height);
    void setFollowingWidth(HeightForWidth height);
    void setMeasured(int estimate);

    void setGap(int gap);
    int gap() const { return m_gap; }
    // The width that a FollowsWidth height is asked for.
    void setWidth(int width) { m_width = width; }

    // The row count, every measured row forgotten.
    void reset(int rows);
    // count rows (not measured) before first.
    void insert(int first, int count);
    // Rows first..last count as not measured; their heights stay until they
    // are measured again, so that nothing moves in the meantime.
    void forget(int first, int last);
    // A measured row's height (clamped to 1..MaximumRowHeight).
    void setMeasuredHeight(int row, int height);

    int rowCount() const { return m_rows; }
    // The height of every row (the estimate when rows are measured).
    int commonHeight() const;
    // A row's height: measured, estimated or the common one.
    int height(int row) const;
    // Always true for rows in range unless the heights are measured.
    bool isRowMeasured(int row) const;
    // The top of the row's gap (with measured heights row is clamped to
    // 0..rowCount(); otherwise rows past the end go on at the common stride).
    qint64 top(int row) const;
    qint64 total() const { return top(m_rows); }
    // The row whose gap or body holds offset (0 without rows).
    int rowAt(qint64 offset) const;

private:
    int uniformHeight() const;
    qint64 uniformStride() const { return qint64(m_gap) + uniformHeight(); }
    void rebuildTree();

    Kind m_kind = Kind::Fixed;
    int m_rows = 0;
    int m_gap = 0;
    int m_fixed = 44;
    HeightForWidth m_heightForWidth;
    int m_width = 0;
    int m_estimate = 44;
    // Measured kind only: one height per row, whether it was measured, and
    // the Fenwick tree of the strides (gap and height).
    std::vector<int> m_heights;
    std::vector<bool> m_isMeasured;
    std::vector<qint64> m_tree;
};
