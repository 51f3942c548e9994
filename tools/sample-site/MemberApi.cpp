/*
 * Serves the member directory from data/members.json, which the constructor loads once into an
 * array that both handlers only read. addRoutes makes one shared instance, and each route lambda
 * holds a shared_ptr to it, so it lives as long as those handlers. filterUsers pages through the
 * members that pass matches. profile looks one member up by login and renders a small HTML page.
 */
#include "MemberApi.h"

#include "FormCodec.h"
#include "JsonValues.h"

#include <QFile>
#include <QJsonDocument>

#include <cstdio>
#include <memory>

namespace
{

QString escapeHtml(const QString &text)
{
    return text.toHtmlEscaped();
}

} // namespace

void MemberApi::addRoutes(Router &router, ContentStore &store)
{
    auto api = std::make_shared<MemberApi>(store.dataDir());
    router.addAction(
        "filter_user", "POST", "zolvex_filter_user", [api](const SiteRequest &r) { return api->filterUsers(r); });
    router.addPrefix("cprofile", "GET", "/cprofile/", [api](const SiteRequest &r) { return api->profile(r); });
}

MemberApi::MemberApi(const std::string &dataDir)
{
    QFile file(QString::fromStdString(dataDir) + QLatin1String("/members.json"));
    // A missing or unreadable file is only logged. The list stays empty, so every filter returns
    // no users and every profile is 404. Unparsable JSON also ends as an empty array.
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "sample-site: cannot read %s\n", qPrintable(file.fileName()));
        return;
    }
    m_members = QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("members")).toArray();
}

// Each name in the filter must exist in the member's meta with the same textValue. An empty filter
// object keeps every member.
bool MemberApi::matches(const QJsonObject &member, const QJsonValue &filter)
{
    if (!filter.isObject())
        return true; // "" (or anything but an object): every member
    const QJsonObject meta = member.value(QLatin1String("meta")).toObject();
    const QJsonObject wanted = filter.toObject();
    for (auto it = wanted.begin(); it != wanted.end(); ++it) {
        if (!meta.contains(it.key()) || textValue(meta.value(it.key())) != textValue(it.value()))
            return false;
    }
    return true;
}

SiteReply MemberApi::filterUsers(const SiteRequest &request) const
{
    const QJsonObject in = request.inObject();
    const QJsonValue filter = in.value(QLatin1String("user_meta"));
    const int page = intValue(in.value(QLatin1String("page")));
    const int count = intValue(in.value(QLatin1String("count")));
    QJsonArray users;
    // A negative page or a count that is not positive gives an empty list rather than an error.
    if (page >= 0 && count > 0) {
        int index = 0;
        for (const QJsonValue &member : m_members) {
            if (!matches(member.toObject(), filter))
                continue;
            // index counts only matching members, so page 2 with count 10 keeps the 21st to 30th
            // match. The loop still scans every member.
            if (index >= page * count && index < (page + 1) * count)
                users.append(member);
            ++index;
        }
    }
    return SiteReply::json(QJsonObject { { QStringLiteral("users"), users } }, request.origin);
}

SiteReply MemberApi::profile(const SiteRequest &request) const
{
    const std::string prefix = "/cprofile/";
    // The path after "/cprofile/" is percent-decoded before it is compared. The Prefix route only
    // fires when that rest is non-empty.
    const QString login = QString::fromStdString(FormCodec::decode(request.sitePath.substr(prefix.size())));
    for (const QJsonValue &value : m_members) {
        const QJsonObject member = value.toObject();
        if (textValue(member.value(QLatin1String("meta")).toObject().value(QLatin1String("user_login"))) != login)
            continue;
        const QJsonObject info = member.value(QLatin1String("info_user")).toObject();
        const QString name = textValue(info.value(QLatin1String("first_name"))) + QLatin1Char(' ')
            + textValue(info.value(QLatin1String("last_name")));
        // Both name and login are HTML-escaped before they go into the page.
        const QString page
            = QStringLiteral("<!DOCTYPE html><html dir=\"rtl\" lang=\"fa\"><head><meta charset=\"utf-8\">"
                             "<title>%1</title></head><body><h1>%1</h1><p>%2</p></body></html>")
                  .arg(escapeHtml(name), escapeHtml(login));
        // The first member with that login answers; any later member with the same login is never
        // shown.
        return SiteReply::html(200, page.toStdString(), request.origin);
    }
    return SiteReply::notFound(request.origin);
}
