#pragma once

#include "platform/widgets/StackItem.h"

#include <QScrollArea>

#include <memory>
#include <vector>

class ScrollIndicator;

// A vertical column of views that scrolls. Items are placed top to bottom in
// the order they were added:
//  - an item's top edge is the previous item's top edge plus the previous
//    item's height and bottom padding, plus the item's own top padding (the
//    first item starts at its top padding);
//  - horizontally, in a column of width W, an item of width w stands at
//    (W - w) / 2 - (right - left) / 2 when centred, at its left padding when
//    aligned left, and at W - w - right when aligned right;
//  - frames are rounded to whole points (halves away from zero);
//  - the scrollable height is the last item's bottom edge plus its bottom
//    padding.
// The column's width W is the scroll view's own width. The scroll
// indicator floats over the content, as on a phone, so it never narrows the
// column. The column lays itself out again whenever an item's view changes
// its size, an item is added or removed, or the scroll view is resized.
//
// A long column costs no more to open than a short one: a view waits hidden
// (placed, taking its room, but neither polished nor painted) until it comes
// within half a viewport's height of the visible part; it is shown then, and
// stays shown. Views shown this way get their first show event at that
// moment, which is where a view may build what it only needs on screen.
class StackScrollView : public QScrollArea
{
    Q_OBJECT
public:
    explicit StackScrollView(QWidget *parent = nullptr);
    ~StackScrollView() override;

    // Takes ownership of the item; its view becomes a child of the column.
    // A view that was not explicitly hidden is shown once it comes near the
    // visible part of the column (at once when it is already there).
    void addItem(StackItem *item);
    // Removes every item; the items' views belong to the column and are
    // destroyed with them (deferred, so a view may ask for this itself).
    void removeAllItems();

    int itemCount() const { return int(m_items.size()); }
    StackItem *itemAt(int index) const;
    // Whether the view of the item at index still waits to be shown until it
    // comes near the visible part of the column.
    bool isItemWaiting(int index) const;

    // Height of the scrollable content, in points.
    int contentHeight() const { return m_contentHeight; }
    // The widget that holds the items' views.
    QWidget *contentView() const { return m_content; }

    bool showsVerticalScrollIndicator() const { return m_showsIndicator; }
    void setShowsVerticalScrollIndicator(bool shows);

    // Places every item now. Called by the column itself whenever needed;
    // public for callers that change something the column cannot see.
    void layoutItems();

    // Between beginUpdates() and the matching endUpdates() the column does
    // not lay itself out after each change (items added or removed, views
    // resized); endUpdates() places every item once. Pairs may nest; only
    // the outermost endUpdates() lays out. layoutItems() called directly
    // still places the items at once.
    void beginUpdates();
    void endUpdates();
    bool isUpdating() const { return m_updateDepth > 0; }

    // Holds the column's layout for a scope (beginUpdates/endUpdates).
    class UpdateBatch
    {
    public:
        explicit UpdateBatch(StackScrollView *view);
        ~UpdateBatch();
        UpdateBatch(const UpdateBatch &) = delete;
        UpdateBatch &operator=(const UpdateBatch &) = delete;

    private:
        StackScrollView *m_view;
    };

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateIndicator();
    // Shows the waiting views that are within half a viewport's height of
    // the visible part.
    void revealNearViewport();
    // Lays out now, or once the current batch ends.
    void requestLayout();

    QWidget *m_content = nullptr;
    ScrollIndicator *m_indicator = nullptr;
    std::vector<std::unique_ptr<StackItem>> m_items;
    // Per item: its view waits hidden until it comes near the viewport.
    std::vector<bool> m_waiting;
    int m_contentHeight = 0;
    bool m_showsIndicator = true;
    bool m_layingOut = false;
    int m_updateDepth = 0;
    bool m_layoutPending = false;
};
