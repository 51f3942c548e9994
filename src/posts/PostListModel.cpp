/*
 * Feeds post-list replies into the paged list model: each reply's "post" array becomes one page of
 * post objects, titled through ObjPost and keyed by their integer id.
 */
#include "posts/PostListModel.h"

#include "core/ParseData.h"
#include "core/Values.h"
#include "posts/ObjPost.h"

#include <QJsonArray>

PostListModel::PostListModel(QObject *parent)
    : PagedListModel(parent)
{
    setTitleFunction([](const QJsonObject &post) { return ObjPost(post).getTitle(); });
    setIdFunction([](const QJsonObject &post) { return Values::intValue(post.value(QStringLiteral("id"))); });
}

int PostListModel::takeReply(const QString &text)
{
    return takeDocument(ParseData().toDic(text));
}

int PostListModel::takeDocument(const QJsonValue &document)
{
    const QJsonValue list = Values::get(document, QStringLiteral("post"));
    // A reply without a "post" list adds no page and reports 0.
    if (!list.isArray())
        return 0;
    const QJsonArray elements = list.toArray();
    QList<QJsonObject> received;
    received.reserve(elements.size());
    for (const QJsonValue &element : elements) {
        if (element.isObject())
            received.append(element.toObject());
    }
    appendPage(received);
    // Every element is counted, objects or not: three elements, one of them a number, report 3 and
    // append two.
    return int(elements.size());
}
