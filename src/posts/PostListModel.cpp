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
    const QJsonValue list = Values::get(ParseData().toDic(text), QStringLiteral("post"));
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
    return int(elements.size());
}
