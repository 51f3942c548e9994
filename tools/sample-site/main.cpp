// sample-site: the local sample site, the site's API with Persian sample
// content. Usage: sample-site [--port N] [--data DIR]
// It binds 127.0.0.1 only (port 0 picks a free port), prints one line
// "listening on http://127.0.0.1:PORT" and serves until SIGTERM or SIGINT.

#include "ContentStore.h"
#include "SiteServer.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace
{

void usage(FILE *out)
{
    std::fprintf(out,
        "usage: sample-site [--port N] [--data DIR]\n"
        "  --port N    port on 127.0.0.1 (0, the default, picks a free one)\n"
        "  --data DIR  folder of the sample content (default: %s)\n",
        SAMPLE_SITE_DEFAULT_DATA);
}

} // namespace

int main(int argc, char **argv)
{
    int port = 0;
    std::string data = SAMPLE_SITE_DEFAULT_DATA;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--port" || arg == "--data") && i + 1 < argc) {
            const std::string value = argv[++i];
            if (arg == "--data") {
                data = value;
                continue;
            }
            char *end = nullptr;
            const long number = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || number < 0 || number > 65535) {
                std::fprintf(stderr, "sample-site: bad port \"%s\"\n", value.c_str());
                return 2;
            }
            port = int(number);
        } else if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        } else {
            usage(stderr);
            return 2;
        }
    }

    ContentStore store;
    std::string error;
    if (!store.load(data, error)) {
        std::fprintf(stderr, "sample-site: %s\n", error.c_str());
        return 1;
    }

    // Signals are taken by one thread of their own; every other thread
    // (the server's) inherits the blocked mask. A write to a closed
    // connection must not end the process.
    signal(SIGPIPE, SIG_IGN);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    SiteServer server(store);
    const int bound = server.bind(port);
    if (bound < 0) {
        std::fprintf(stderr, "sample-site: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }

    std::thread([&server, stopSignals] {
        int received = 0;
        sigwait(&stopSignals, &received);
        server.stop();
        // Connections kept alive by clients hold their threads for a few
        // seconds; do not wait for them.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        std::fflush(stdout);
        _exit(0);
    }).detach();

    std::printf("listening on http://127.0.0.1:%d\n", bound);
    std::fflush(stdout);
    server.run();
    return 0;
}
