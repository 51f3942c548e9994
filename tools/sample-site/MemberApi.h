#pragma once

#include "ContentStore.h"
#include "Router.h"

#include <QJsonArray>
#include <QJsonObject>

#include <string>

// The site's member directory and the member-profile pages.
//
//   filter_user  POST /?zolvex_filter_user  in {"user_meta": "" or {name: value},
//                                            "page" (from 0), "count"}: {"users": [...]}
//   cprofile     GET  /cprofile/<login>     the member's profile page (HTML); 404 for
//                                            an unknown login
// A member is {"info_user": {"first_name", "last_name"}, "meta": {"user_login",
// "user_pic_avatar", ...}}, read from data/members.json. A filter keeps the
// members whose "meta" holds every name with exactly that value (as text); a
// page past the end is an empty list.
class MemberApi
{
public:
    // Reads the members of the store's folder and adds the routes; the
    // routes keep the members alive.
    static void addRoutes(Router &router, ContentStore &store);
    explicit MemberApi(const std::string &dataDir);

private:
    SiteReply filterUsers(const SiteRequest &request) const;
    SiteReply profile(const SiteRequest &request) const;
    static bool matches(const QJsonObject &member, const QJsonValue &filter);

    QJsonArray m_members;
};
