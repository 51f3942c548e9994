/*
 * Answers GET and POST on /redirect with a 3xx reply whose Location comes from the "to" query
 * field.
 */
#include "RedirectApi.h"

#include <cstdlib>

namespace
{

SiteReply redirect(const SiteRequest &request)
{
    // "self" sends the client back to this very address: a loop.
    const std::string to = request.queryField("to") == "self" ? request.target : request.queryField("to");
    const std::string status = request.queryField("status");
    // Non-numeric text parses as 0, and 0 and "200" both fall back to 302; "307" is kept.
    int code = status.empty() ? 302 : std::atoi(status.c_str());
    if (code < 300 || code > 399)
        code = 302;
    SiteReply reply = SiteReply::html(code, "<html><body>moved</body></html>", request.origin);
    // Without "to", the reply has no Location header.
    if (!to.empty())
        reply.headers.emplace_back("Location", to);
    return reply;
}

} // namespace

void RedirectApi::addRoutes(Router &router)
{
    router.addPath("redirect", "GET", "/redirect", redirect);
    router.addPath("redirect", "POST", "/redirect", redirect);
}
