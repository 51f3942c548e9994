#pragma once

#include "posts/PostDictionary.h"

#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>

// The paging state of a post list: the posts received so far in arrival
// order, the newest page asked for and the page size (15).
//
// The next page is asked for when the row of section count × page is built,
// that is the first row of the newest page while every page is full, so the
// list stays one page ahead of the reader and asks for each page once. The
// list ends when the posts received do not reach that section, and also
// when a reply adds no post that the list does not already hold (a site
// that ignores paging and sends the same posts again).
class PostListPaging
{
public:
    static constexpr int PageSize = 15;

    // An empty list; page() becomes firstPage (0, or -1 before a first
    // advance()).
    void reset(int firstPage);
    // The page after the newest one asked for; count() becomes 15.
    int advance();

    int page() const { return m_page; }
    int count() const { return m_count; }
    const QList<PostDictionary> &posts() const { return m_posts; }
    bool hasEnded() const { return m_ended; }

    // Takes a reply text: appends the objects of its "post" list in order.
    // Elements that are not objects are left out; a reply that does not
    // parse, has no "post" or a "post" that is not a list adds nothing. A
    // reply that adds no post the list did not hold yet adds nothing and
    // ends the list. Answers the number of elements of "post" (0 when it is
    // not a list).
    int takeReply(const QString &text);

    // Whether building the row of this section asks for the next page.
    bool isNextPageTrigger(int section) const;

private:
    bool isNew(const PostDictionary &post) const;
    void remember(const PostDictionary &post);

    QList<PostDictionary> m_posts;
    QSet<int> m_ids;
    int m_page = 0;
    int m_count = PageSize;
    bool m_ended = false;
};
