/*
 * Keeps row heights and offsets for three kinds. Fixed and FollowsWidth compute a place as row
 * times stride (gap plus height). Measured keeps a height per row, a measured flag and a Fenwick
 * tree of strides. Each change of kind or row count goes through reset(), which refills estimates
 * and rebuilds the tree. setMeasuredHeight adds only the height's change along the tree, and top()
 * and rowAt() read prefix sums from it.
 */
#include "platform/lists/RowHeights.h"

#include <algorithm>

void RowHeights::setFixed(int height)
{
    m_kind = Kind::Fixed;
    // Heights below 1 become 1, so the uniform stride is at least 1 and rowAt never divides by
    // zero.
    m_fixed = std::max(1, height);
    m_heightForWidth = {};
    reset(m_rows);
}

void RowHeights::setFollowingWidth(HeightForWidth height)
{
    m_kind = Kind::FollowsWidth;
    m_heightForWidth = std::move(height);
    reset(m_rows);
}

void RowHeights::setMeasured(int estimate)
{
    m_kind = Kind::Measured;
    m_estimate = std::clamp(estimate, 1, MaximumRowHeight);
    m_heightForWidth = {};
    reset(m_rows);
}

void RowHeights::setGap(int gap)
{
    m_gap = std::max(0, gap);
    if (isMeasured())
        rebuildTree();
}

void RowHeights::reset(int rows)
{
    m_rows = std::max(0, rows);
    if (!isMeasured()) {
        m_heights.clear();
        m_isMeasured.clear();
        m_tree.clear();
        return;
    }
    m_heights.assign(size_t(m_rows), m_estimate);
    m_isMeasured.assign(size_t(m_rows), false);
    rebuildTree();
}

void RowHeights::insert(int first, int count)
{
    if (count <= 0)
        return;
    m_rows += count;
    if (!isMeasured())
        return;
    first = std::clamp(first, 0, int(m_heights.size()));
    m_heights.insert(m_heights.begin() + first, size_t(count), m_estimate);
    m_isMeasured.insert(m_isMeasured.begin() + first, size_t(count), false);
    rebuildTree();
}

void RowHeights::forget(int first, int last)
{
    if (!isMeasured())
        return;
    first = std::max(0, first);
    // Only rows that exist are forgotten, even if the range runs past the end.
    last = std::min(last, int(m_isMeasured.size()) - 1);
    for (int row = first; row <= last; ++row)
        m_isMeasured[size_t(row)] = false;
}

void RowHeights::setMeasuredHeight(int row, int height)
{
    if (!isMeasured() || row < 0 || size_t(row) >= m_heights.size())
        return;
    const size_t at = size_t(row);
    m_isMeasured[at] = true;
    // Worked out in qint64, and only this difference travels up the tree. For example, a row
    // estimated at 44 and measured at 60 adds 16.
    const qint64 delta = qint64(std::clamp(height, 1, MaximumRowHeight)) - m_heights[at];
    if (delta == 0)
        return;
    m_heights[at] += int(delta);
    // Steps up by lowbit(i) to every node whose range holds the row. For row 2 these are nodes 3,
    // 4, 8 and 16, up to the tree's size.
    for (size_t i = at + 1; i < m_tree.size(); i += i & (~i + 1))
        m_tree[i] += delta;
}

void RowHeights::rebuildTree()
{
    // m_tree[i] holds the sum of the strides of rows (i - lowbit(i), i],
    // counted from 1.
    const size_t n = m_heights.size();
    m_tree.assign(n + 1, 0);
    for (size_t i = 1; i <= n; ++i) {
        // Linear build: each node takes its own stride, then hands its total to its parent i +
        // lowbit(i). For example, node 6 feeds node 8.
        m_tree[i] += m_gap + m_heights[i - 1];
        const size_t parent = i + (i & (~i + 1));
        if (parent <= n)
            m_tree[parent] += m_tree[i];
    }
}

int RowHeights::uniformHeight() const
{
    if (m_kind == Kind::FollowsWidth && m_heightForWidth)
        return std::clamp(m_heightForWidth(m_width), 1, MaximumRowHeight);
    return m_fixed;
}

int RowHeights::commonHeight() const
{
    return isMeasured() ? m_estimate : uniformHeight();
}

int RowHeights::height(int row) const
{
    if (!isMeasured())
        return uniformHeight();
    return row >= 0 && size_t(row) < m_heights.size() ? m_heights[size_t(row)] : m_estimate;
}

bool RowHeights::isRowMeasured(int row) const
{
    if (!isMeasured())
        return row >= 0 && row < m_rows;
    return row >= 0 && size_t(row) < m_isMeasured.size() && m_isMeasured[size_t(row)];
}

qint64 RowHeights::top(int row) const
{
    if (!isMeasured())
        return qint64(row) * uniformStride();
    qint64 sum = 0;
    // Sums the strides of rows 0..row-1 by stepping down by lowbit. For example, top(6) adds
    // m_tree[6] (rows 4 and 5) and m_tree[4] (rows 0 to 3).
    for (size_t i = size_t(std::clamp(row, 0, int(m_heights.size()))); i > 0; i -= i & (~i + 1))
        sum += m_tree[i];
    return sum;
}

int RowHeights::rowAt(qint64 offset) const
{
    if (m_rows <= 0)
        return 0;
    if (!isMeasured())
        return int(std::clamp<qint64>(offset / uniformStride(), 0, m_rows - 1));
    // The number of rows that end at or above offset: a descent through the
    // tree.
    size_t position = 0;
    qint64 rest = std::max<qint64>(0, offset);
    size_t step = 1;
    // Starts at the largest power of two not above the row count. For example, with two rows of
    // stride 50 and offset 50, node 2 (100) is skipped and node 1 (50) taken, so row 1 is
    // returned.
    while (step * 2 <= m_heights.size())
        step *= 2;
    for (; step > 0; step /= 2) {
        if (position + step <= m_heights.size() && m_tree[position + step] <= rest) {
            position += step;
            rest -= m_tree[position];
        }
    }
    // At or past total() the position equals the row count, so it is held to the last row.
    return std::min(int(position), m_rows - 1);
}
