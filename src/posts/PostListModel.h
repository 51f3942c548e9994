#pragma once

#include "platform/lists/PagedListModel.h"
#include "posts/PostDictionary.h"

#include <QJsonValue>
#include <QString>

// The posts of a post list (the all-posts block, the filtered list), paged
// by 15 as PagedListModel says. A row's title is the post's title; posts are
// told apart by their "id".
class PostListModel : public PagedListModel
{
    Q_OBJECT
public:
    explicit PostListModel(QObject *parent = nullptr);

    // Takes a reply text: appends the objects of its "post" list in order.
    // Elements that are not objects are left out; a reply that does not
    // parse, has no "post" or a "post" that is not a list adds nothing. A
    // reply that adds no post the list did not hold yet adds nothing and
    // ends the list. Answers the number of elements of "post" (0 when it is
    // not a list).
    int takeReply(const QString &text);
    // The same for a reply already parsed (FetchedReply::json).
    int takeDocument(const QJsonValue &document);

    PostDictionary post(int row) const { return item(row); }
};
