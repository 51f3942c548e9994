#pragma once

// Ends the application on the reader's request (the side menu's quit item):
// the cookies are saved and the store made durable first, and the
// application passes through "will terminate" as at any other end.
class AppExit
{
public:
    // Leaves the event loop with the code once everything is saved; without
    // a running event loop only the saving happens.
    static void quit(int exitCode = 0);
};
