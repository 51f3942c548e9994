/*
 * Answers the test-control requests under "/__sample/" by matching method and path exactly. It
 * acts on the shared store, log and switchboard it was built with, and replies with JSON {"ok":
 * true} or {"ok": false, "error": ...}. Any other method or path under the prefix gets a 404
 * refusal.
 */
#include "ControlApi.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <set>

namespace
{

SiteReply ok()
{
    return SiteReply::json(QJsonObject { { QStringLiteral("ok"), true } }, std::string());
}

SiteReply refused(int status, const std::string &error)
{
    SiteReply reply = SiteReply::json(
        QJsonObject { { QStringLiteral("ok"), false }, { QStringLiteral("error"), QString::fromStdString(error) } },
        std::string());
    reply.status = status;
    return reply;
}

} // namespace

bool ControlApi::isControlPath(const std::string &path)
{
    // compare at position 0 does not throw for short paths; a path shorter than the ten-character
    // prefix simply fails to match.
    return path.compare(0, 10, "/__sample/") == 0;
}

SiteReply ControlApi::answer(const SiteRequest &request)
{
    const std::string &path = request.path;
    const bool get = request.method == "GET", post = request.method == "POST";
    if (get && path == "/__sample/log")
        return SiteReply::bytes("application/x-ndjson; charset=UTF-8", m_log.text());
    if (post && path == "/__sample/clear-log") {
        m_log.clear();
        return ok();
    }
    if (post && path == "/__sample/reset") {
        // The store's reset also runs its reset listeners, so other parts of the site go back to
        // their start as well.
        m_store.reset();
        m_switches.clear();
        m_log.clear();
        return ok();
    }
    if (post && path == "/__sample/switch") {
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(request.body));
        if (!doc.isObject())
            return refused(400, "the body must be a JSON object");
        // The keys of every registered site route are passed to Switchboard::set with the body. A
        // non-empty error string from it becomes a 400.
        std::set<std::string> keys;
        for (const Router::Route &route : m_siteRoutes.routes())
            keys.insert(route.key);
        const std::string error = m_switches.set(doc.object(), keys);
        return error.empty() ? ok() : refused(400, error);
    }
    if (get && path == "/__sample/routes") {
        QJsonArray routes;
        for (const Router::Route &route : m_siteRoutes.routes())
            routes.append(QJsonObject { { QStringLiteral("key"), QString::fromStdString(route.key) },
                { QStringLiteral("route"), QString::fromStdString(Router::describe(route)) } });
        return SiteReply::json(QJsonObject { { QStringLiteral("routes"), routes } }, std::string());
    }
    return refused(404, "no such control route");
}
