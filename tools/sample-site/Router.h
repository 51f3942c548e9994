#pragma once

#include "SiteReply.h"
#include "SiteRequest.h"

#include <functional>
#include <string>
#include <vector>

// The table of routes. A route is found by method and by one of three
// kinds of match on the request:
// - Action: the site root ("/" inside the site) with a query field of that
//   name, as a PHP site tests isset($_GET['setting']);
// - Path: the path inside the site, with runs of "/" made one;
// - Prefix: the path inside the site starts with the pattern.
// Routes are tried in the order they were added. Every route has a key,
// which names it in the request log and in the failure switches.
class Router
{
public:
    using Handler = std::function<SiteReply(const SiteRequest &)>;
    enum class Match { Action, Path, Prefix };

    struct Route {
        std::string key;
        std::string method;
        Match match;
        std::string pattern;
        Handler handler;
    };

    void addAction(const std::string &key, const std::string &method, const std::string &name, Handler handler);
    void addPath(const std::string &key, const std::string &method, const std::string &path, Handler handler);
    void addPrefix(const std::string &key, const std::string &method, const std::string &prefix, Handler handler);

    const Route *find(const SiteRequest &request) const;
    bool hasKey(const std::string &key) const;
    const std::vector<Route> &routes() const { return m_routes; }
    // "GET ?setting", "POST /wp-json/.../post/get", "GET /pics/*".
    static std::string describe(const Route &route);

private:
    std::vector<Route> m_routes;
};
