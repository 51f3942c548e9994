#pragma once

#include "FakeNetworkAccessManager.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// The member directory of a site, answered by the fake network from a
// fixture of members (by default directory/data/members.json):
//
//     FakeNetworkAccessManager net;
//     MemberDirectory::route(net);           // the list action and the pictures
//     ...
//     QCOMPARE(MemberDirectory::pagesAsked(net), (QList<int> { 0, 1 }));
//
// A list request ("/?zolvex_filter_user", "in" = {"user_meta", "page",
// "count"}) gets {"users": [...]}: page "page" of "count" members among
// those whose meta holds every key of "user_meta" with the same text (any
// member when "user_meta" is no object); a page past the end is empty. A
// member's picture ("/avatar/<login>.png") is a small PNG.
class MemberDirectory
{
public:
    static void route(FakeNetworkAccessManager &net, const QString &fixture = QString());

    // The members of a fixture, in its order.
    static QJsonArray members(const QString &fixture = QString());
    // The answer to a list request, from the given members.
    static FakeReply::Answer answer(const QJsonArray &members, const FakeNetworkAccessManager::Request &request);

    static bool isListRequest(const FakeNetworkAccessManager::Request &request);
    // The decoded "in" object of a request's form body.
    static QJsonObject inOf(const FakeNetworkAccessManager::Request &request);
    // The "in" objects of the list requests made, oldest first, and their pages.
    static QList<QJsonObject> listRequests(const FakeNetworkAccessManager &net);
    static QList<int> pagesAsked(const FakeNetworkAccessManager &net);
};
