#pragma once

#include <functional>

// Waits until condition holds, at most ms, in an event loop of its own: the
// application runs as in its own loop meanwhile, not in the turns with
// sleeps between them of QTest's waits. True when the condition held in
// time. Main thread only.
bool waitUntil(const std::function<bool()> &condition, int ms);
