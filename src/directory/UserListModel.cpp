/*
 * Turns member-list replies into rows of a paged list model and reads display fields out of a
 * stored member. Replies pass through takeDocument, which keeps the object elements of "users" as
 * one appended page. The static helpers read the name, picture, login and profile address from a
 * member. Each helper reads through textAt, so a missing group or a non-text value becomes an
 * empty string.
 */
#include "directory/UserListModel.h"

#include "core/LInkMaker.h"
#include "core/ParseData.h"
#include "core/ServiceRoots.h"
#include "core/Values.h"
#include "platform/network/WebAddress.h"

#include <QJsonArray>

namespace
{

// A missing group reads as an empty object, so a missing key, a null or a number all give "".
QString textAt(const QJsonObject &member, const QString &group, const QString &key)
{
    const QJsonValue value = member.value(group).toObject().value(key);
    return value.isString() ? value.toString() : QString();
}

} // namespace

UserListModel::UserListModel(QObject *parent)
    : PagedListModel(parent)
{
    // Row titles come from nameOf, so a member with neither name part shows as a single space.
    setTitleFunction([](const QJsonObject &member) { return nameOf(member); });
}

int UserListModel::takeReply(const QString &text)
{
    return takeDocument(ParseData().toDic(text));
}

int UserListModel::takeDocument(const QJsonValue &document)
{
    const QJsonValue list = Values::get(document, QStringLiteral("users"));
    if (!list.isArray())
        return -1;
    const QJsonArray elements = list.toArray();
    QList<QJsonObject> received;
    received.reserve(elements.size());
    for (const QJsonValue &element : elements) {
        if (element.isObject())
            received.append(element.toObject());
    }
    appendPage(received); // an empty page ends the list
    // Answers the count of raw elements, not of kept objects: a page of 15 elements holding 2
    // non-objects answers 15 but appends 13.
    return int(elements.size());
}

QString UserListModel::nameOf(const QJsonObject &member)
{
    const QString info = QStringLiteral("info_user");
    return textAt(member, info, QStringLiteral("first_name")) + QLatin1Char(' ')
        + textAt(member, info, QStringLiteral("last_name"));
}

QUrl UserListModel::pictureOf(const QJsonObject &member)
{
    const QString escaped
        = LInkMaker::escapeUrl(textAt(member, QStringLiteral("meta"), QStringLiteral("user_pic_avatar")));
    // A value that is not a web address gives an empty URL, and the cell then shows the
    // placeholder.
    if (!WebAddress::isWebUrl(escaped))
        return {};
    return QUrl::fromEncoded(escaped.toUtf8(), QUrl::StrictMode);
}

QString UserListModel::loginOf(const QJsonObject &member)
{
    return textAt(member, QStringLiteral("meta"), QStringLiteral("user_login"));
}

QString UserListModel::profileUrlOf(const QJsonObject &member)
{
    const QString login = loginOf(member);
    if (login.isEmpty())
        return {};
    QString root = ServiceRoots::memberProfileRoot();
    // Trailing slashes are cut so that the join leaves exactly one slash before "cprofile".
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    // Percent-encoding escapes "/" and non-ASCII characters, so the login stays a single path
    // segment.
    return root + QStringLiteral("/cprofile/") + QString::fromLatin1(QUrl::toPercentEncoding(login));
}
