#pragma once

// Lets the event loop handle everything already queued, for checks that
// something did NOT happen: queued calls, zero-delay timers and deferred
// deletions posted before the call run (and what they queue in turn, for a
// few rounds). Timers with a delay are not waited for. Main thread only.
class EventQueue
{
public:
    static void drain(int rounds = 3);
};
