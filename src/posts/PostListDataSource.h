#pragma once

class Cell1;
class PostListView;

// What a PostListView asks of its owner: how many posts (one section each,
// one row per section), the row of a section, and what a tap on a row does.
class PostListDataSource
{
public:
    virtual ~PostListDataSource() = default;

    virtual int numberOfSections(PostListView *list) const = 0;
    // The row of that section, filled. Called only when the row comes into
    // view (or is in view when the list reloads): take a row with
    // PostListView::dequeueReusableCell(), or make a new one when it gives
    // none. The list adopts the row.
    virtual Cell1 *cellForSection(PostListView *list, int section) = 0;
    virtual void didSelectSection(PostListView *list, int section) = 0;
};
