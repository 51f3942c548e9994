/*
 * Keeps the paging state of a post list. reset() empties it, advance() moves to the next page
 * before each request, takeReply() appends a reply's posts or ends the list, and
 * isNextPageTrigger() tells the view when to ask again. Positive post ids taken so far are kept in
 * a set beside the list.
 */
#include "posts/PostListPaging.h"

#include "core/ParseData.h"
#include "core/Values.h"

#include <QJsonArray>

void PostListPaging::reset(int firstPage)
{
    m_posts.clear();
    m_ids.clear();
    m_page = firstPage;
    m_count = PageSize;
    m_ended = false;
}

int PostListPaging::advance()
{
    ++m_page;
    m_count = PageSize;
    return m_page;
}

int PostListPaging::takeReply(const QString &text)
{
    const QJsonValue list = Values::get(ParseData().toDic(text), QStringLiteral("post"));
    if (!list.isArray())
        return 0;
    const QJsonArray elements = list.toArray();

    QList<PostDictionary> received;
    bool bringsNew = false;
    for (const QJsonValue &element : elements) {
        if (!element.isObject())
            continue;
        const PostDictionary post = element.toObject();
        // One new post is enough: then every object of the reply is appended, including ones
        // already held.
        if (!bringsNew && isNew(post))
            bringsNew = true;
        received.append(post);
    }
    // An empty "post" list lands here as well and ends the list.
    if (!bringsNew) {
        m_ended = true;
        return int(elements.size());
    }
    for (const PostDictionary &post : std::as_const(received)) {
        remember(post);
        m_posts.append(post);
    }
    return int(elements.size());
}

bool PostListPaging::isNextPageTrigger(int section) const
{
    // With page 2 and count 15, the trigger is section 30.
    return !m_ended && !m_posts.isEmpty() && section == m_count * m_page;
}

bool PostListPaging::isNew(const PostDictionary &post) const
{
    const int id = Values::intValue(post.value(QStringLiteral("id")));
    if (id > 0)
        return !m_ids.contains(id);
    // A post without a usable id is new unless the very same dictionary is
    // already listed.
    return !m_posts.contains(post);
}

void PostListPaging::remember(const PostDictionary &post)
{
    const int id = Values::intValue(post.value(QStringLiteral("id")));
    if (id > 0)
        m_ids.insert(id);
}
