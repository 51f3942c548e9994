/*
 * Answers a member directory on the fake network from a JSON fixture. route() loads the members
 * once and serves list requests through answer(), which decodes the "in" form field with inOf(),
 * filters on the members' meta and cuts out one page. The remaining functions read back the list
 * requests that the fake network recorded.
 */
#include "MemberDirectory.h"

#include "TestEnvironment.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QJsonDocument>

namespace
{

QString textOf(const QJsonValue &value)
{
    // Non-string values are compared by their variant text, so a meta number 3 matches a filter
    // "3".
    return value.isString() ? value.toString() : value.toVariant().toString();
}

bool matches(const QJsonObject &member, const QJsonValue &filter)
{
    // Anything other than an object filters nothing, and an empty object likewise passes every
    // member.
    if (!filter.isObject())
        return true;
    const QJsonObject meta = member.value(QStringLiteral("meta")).toObject();
    const QJsonObject wanted = filter.toObject();
    for (auto it = wanted.begin(); it != wanted.end(); ++it) {
        if (!meta.contains(it.key()) || textOf(meta.value(it.key())) != textOf(it.value()))
            return false;
    }
    return true;
}

QByteArray avatarPng()
{
    QImage picture(48, 48, QImage::Format_RGB32);
    picture.fill(QColor(90, 140, 200));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return png;
}

} // namespace

QJsonArray MemberDirectory::members(const QString &fixture)
{
    const QByteArray bytes
        = TestEnvironment::fixture(fixture.isEmpty() ? QStringLiteral("directory/data/members.json") : fixture);
    // Unreadable JSON or a missing "members" key gives an empty array, so every page is empty.
    return QJsonDocument::fromJson(bytes).object().value(QStringLiteral("members")).toArray();
}

void MemberDirectory::route(FakeNetworkAccessManager &net, const QString &fixture)
{
    // The members are read once, when the route is set; the lambda keeps its own copy.
    const QJsonArray all = members(fixture);
    net.route("POST", QStringLiteral("*/?zolvex_filter_user"),
        [all](const FakeNetworkAccessManager::Request &request) { return answer(all, request); });
    // Every avatar URL gets the same small plain-colour PNG.
    net.route("GET", QStringLiteral("*/avatar/*.png"), FakeNetworkAccessManager::bytes(avatarPng()));
}

FakeReply::Answer MemberDirectory::answer(const QJsonArray &members, const FakeNetworkAccessManager::Request &request)
{
    const QJsonObject in = inOf(request);
    const QJsonValue filter = in.value(QStringLiteral("user_meta"));
    // A missing page reads as -1 and a missing count as 0; either way the answer has no users.
    const int page = in.value(QStringLiteral("page")).toInt(-1);
    const int count = in.value(QStringLiteral("count")).toInt();
    QJsonArray users;
    if (page >= 0 && count > 0) {
        int index = 0;
        for (const QJsonValue &member : members) {
            if (!matches(member.toObject(), filter))
                continue;
            // Only matching members are counted, so page 1 with count 10 returns the 11th to 20th
            // matching members, and a page past the end returns none.
            if (index >= page * count && index < (page + 1) * count)
                users.append(member);
            ++index;
        }
    }
    return FakeNetworkAccessManager::bytes(QJsonDocument(QJsonObject { { QStringLiteral("users"), users } }).toJson());
}

bool MemberDirectory::isListRequest(const FakeNetworkAccessManager::Request &request)
{
    return request.method == "POST" && request.url.toString().endsWith(QStringLiteral("/?zolvex_filter_user"));
}

QJsonObject MemberDirectory::inOf(const FakeNetworkAccessManager::Request &request)
{
    // A missing or malformed "in" field gives an empty object.
    return QJsonDocument::fromJson(FakeNetworkAccessManager::formValue(request.body, "in").toUtf8()).object();
}

QList<QJsonObject> MemberDirectory::listRequests(const FakeNetworkAccessManager &net)
{
    QList<QJsonObject> in;
    for (const FakeNetworkAccessManager::Request &request : net.requests()) {
        if (isListRequest(request))
            in.append(inOf(request));
    }
    return in;
}

QList<int> MemberDirectory::pagesAsked(const FakeNetworkAccessManager &net)
{
    QList<int> pages;
    for (const QJsonObject &in : listRequests(net))
        pages.append(in.value(QStringLiteral("page")).toInt(-1));
    return pages;
}
