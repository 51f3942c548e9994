#pragma once

#include "platform/lists/PagedListModel.h"

#include <QJsonObject>
#include <QString>
#include <QUrl>

// The site's members as the member list sends them, paged by 15 as
// PagedListModel says. A member is {"info_user": {"first_name",
// "last_name"}, "meta": {"user_pic_avatar", "user_login", ...}}; a row's
// title is its name. Members have no numeric id: a page that brings only
// members the list already holds ends the list.
class UserListModel : public PagedListModel
{
    Q_OBJECT
public:
    explicit UserListModel(QObject *parent = nullptr);

    // Takes a reply text: appends the objects of its "users" list in order.
    // Elements that are not objects are left out; a reply that does not
    // parse or has no "users" list adds nothing. Answers the number of
    // elements of "users", -1 when the reply is not a page (it does not
    // parse, or "users" is not a list).
    int takeReply(const QString &text);
    // The same for a reply already parsed (FetchedReply::json).
    int takeDocument(const QJsonValue &document);

    QJsonObject member(int row) const { return item(row); }

    // "<first name> <last name>"; a missing or null part is "".
    static QString nameOf(const QJsonObject &member);
    // The picture's address, whole-URL escaped; an empty URL unless it is
    // an http or https address.
    static QUrl pictureOf(const QJsonObject &member);
    // "meta" "user_login" as text ("" when missing or not a text).
    static QString loginOf(const QJsonObject &member);
    // The member's profile page: the member-profile root, "/cprofile/" and
    // the login escaped as one path segment (a plain ASCII login stays as
    // it is); "" without a login.
    static QString profileUrlOf(const QJsonObject &member);
};
