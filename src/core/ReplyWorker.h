#pragma once

#include <functional>
#include <memory>

// The one worker thread on which large replies are parsed and freed (and
// the large lists made of them). Keeping that work on one long-lived thread
// keeps its memory in one of the C library's allocation pools, where pool
// threads that come and go would each leave a pool of their own full of
// freed memory; after freeing a large value the worker hands the free memory
// of every pool back to the system. Jobs run one at a time, in order.
class ReplyWorker
{
public:
    // Runs job on the worker.
    static void run(std::function<void()> job);

    // Frees value on the worker (a reply's text and document, a list's
    // rows), then gives the freed memory back to the system.
    template<typename T> static void release(T &&value)
    {
        // The job holds the only reference, so the value goes on the worker
        // even when the job has run before this returns.
        auto held = std::make_shared<std::decay_t<T>>(std::forward<T>(value));
        run([held = std::move(held)]() mutable {
            held.reset();
            giveBackFreeMemory();
        });
    }

    // Hands the free memory of every allocation pool back to the system.
    static void giveBackFreeMemory();

    // Waits until the worker has run every job given so far (tests and
    // benchmarks); false when msecs passed first.
    static bool waitForDone(int msecs = -1);
};
