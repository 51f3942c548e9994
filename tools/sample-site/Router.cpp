/*
 * Keeps the routes in a vector in the order they were added. find returns the first route whose
 * method and match fit, so an earlier route hides a later one that matches the same request.
 */
#include "Router.h"

#include <algorithm>

void Router::addAction(const std::string &key, const std::string &method, const std::string &name, Handler handler)
{
    m_routes.push_back({ key, method, Match::Action, name, std::move(handler) });
}

void Router::addPath(const std::string &key, const std::string &method, const std::string &path, Handler handler)
{
    m_routes.push_back({ key, method, Match::Path, path, std::move(handler) });
}

void Router::addPrefix(const std::string &key, const std::string &method, const std::string &prefix, Handler handler)
{
    m_routes.push_back({ key, method, Match::Prefix, prefix, std::move(handler) });
}

const Router::Route *Router::find(const SiteRequest &request) const
{
    // HEAD is looked up as GET, so every GET route also answers HEAD.
    const std::string method = request.method == "HEAD" ? std::string("GET") : request.method;
    for (const Route &route : m_routes) {
        if (route.method != method)
            continue;
        switch (route.match) {
        case Match::Action:
            // An Action route matches only at the root, whatever other query fields come with it.
            if (request.sitePath == "/" && request.hasQueryField(route.pattern))
                return &route;
            break;
        case Match::Path:
            if (request.sitePath == route.pattern)
                return &route;
            break;
        case Match::Prefix:
            // The path must be longer than the prefix, so "/pics/" alone does not match "/pics/".
            if (request.sitePath.compare(0, route.pattern.size(), route.pattern) == 0
                && request.sitePath.size() > route.pattern.size())
                return &route;
            break;
        }
    }
    // The caller decides the reply when no route fits.
    return nullptr;
}

bool Router::hasKey(const std::string &key) const
{
    // Keys need not be unique; both redirect routes share one.
    return std::any_of(m_routes.begin(), m_routes.end(), [&](const Route &r) { return r.key == key; });
}

std::string Router::describe(const Route &route)
{
    switch (route.match) {
    case Match::Action:
        return route.method + " /?" + route.pattern;
    case Match::Path:
        return route.method + " " + route.pattern;
    case Match::Prefix:
        return route.method + " " + route.pattern + "*";
    }
    // Reached only by a value outside the three kinds.
    return {};
}
