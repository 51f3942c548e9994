#pragma once

#include "ContentStore.h"
#include "RequestLog.h"
#include "Router.h"
#include "Switchboard.h"

// The routes that tests use to watch and steer the site, under "/__sample/"
// (never logged, never switched):
//   GET  /__sample/log        the request log, one JSON object per line
//   POST /__sample/clear-log  empties the log
//   POST /__sample/reset      content state, switches and log back to the start
//   POST /__sample/switch     {"route", "mode", "status", "delay_ms", "times", "match"}
//   GET  /__sample/routes     the route keys with their methods and paths
class ControlApi
{
public:
    ControlApi(ContentStore &store, RequestLog &log, Switchboard &switches, const Router &siteRoutes)
        : m_store(store)
        , m_log(log)
        , m_switches(switches)
        , m_siteRoutes(siteRoutes)
    {
    }

    static bool isControlPath(const std::string &path);
    SiteReply answer(const SiteRequest &request);

private:
    ContentStore &m_store;
    RequestLog &m_log;
    Switchboard &m_switches;
    const Router &m_siteRoutes;
};
