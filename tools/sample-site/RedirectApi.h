#pragma once

#include "Router.h"

// Redirects, for the clients' redirect handling:
//   redirect  GET or POST /redirect?to=<URL>&status=<3xx>
//             answers the status (302 when absent) with "Location: <URL>";
//             the URL may name another host or another scheme; "self"
//             names this very address (a loop).
class RedirectApi
{
public:
    static void addRoutes(Router &router);
};
