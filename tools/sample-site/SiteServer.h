#pragma once

#include "ContentApi.h"
#include "ContentStore.h"
#include "ControlApi.h"
#include "MediaApi.h"
#include "RequestLog.h"
#include "Router.h"
#include "Switchboard.h"

#include <httplib.h>

#include <atomic>

// The HTTP side of the sample site: takes every GET and POST, turns it into
// a SiteRequest, answers control routes itself, logs every other request,
// applies the failure switches and hands the request to the route table.
class SiteServer
{
public:
    explicit SiteServer(ContentStore &store);

    // Binds 127.0.0.1:port (0 picks a free port); answers the port, or -1.
    int bind(int port);
    // Serves until stop() is called.
    bool run();
    void stop();

    const Router &router() const { return m_router; }

private:
    void handle(const httplib::Request &raw, httplib::Response &res, std::string body);
    SiteRequest makeRequest(const httplib::Request &raw, std::string body) const;
    std::string logLine(const SiteRequest &request, const std::string &routeKey, const std::string &switchMode);
    static void dropConnection(const SiteRequest &request);
    static void sendStreamed(httplib::Response &res, SiteReply reply);
    // A range request for a body of a known length: 206 (the server library
    // cuts the body and writes Content-Range), or 416 when no range starts
    // within the body. False when the whole body goes out as usual.
    static bool answerRange(const httplib::Request &raw, httplib::Response &res, const SiteReply &reply);
    void sendBroken(const SiteRequest &request, httplib::Response &res, SiteReply reply, bool cut);
    static void sendSlowly(httplib::Response &res, const SiteReply &reply, int intervalMs);

    ContentStore &m_store;
    Router m_router;
    ContentApi m_content;
    MediaApi m_media;
    RequestLog m_log;
    Switchboard m_switches;
    ControlApi m_control;
    httplib::Server m_server;
    int m_port = -1;
    std::atomic<long> m_sequence { 0 };
    std::atomic<bool> m_stopping { false };
};
