#pragma once

#include <functional>

// Shared by the benchmarks that build screens in process.

// A line of /proc/self/status in KiB ("VmHWM", "VmRSS"); 0 when absent.
long statusKiB(const char *name);

// Lets the event loop turn once, so that queued work (deleted widgets,
// posted layouts) is done before the next measurement.
void settle();

// Runs the benchmarks named on the command line in an application with the
// process's start settings, offscreen unless QT_QPA_PLATFORM says
// otherwise, and a temporary data folder; prepare, when given, runs once
// the application exists.
int runScreenBenchmarks(int argc, char **argv, const std::function<void()> &prepare = {});
