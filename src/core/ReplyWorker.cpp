#include "core/ReplyWorker.h"

#include <QThreadPool>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace
{

QThreadPool *makePool()
{
    auto *pool = new QThreadPool;
    pool->setObjectName(QStringLiteral("ReplyWorker"));
    pool->setMaxThreadCount(1);
    // The thread stays: a new one could take another allocation pool.
    pool->setExpiryTimeout(-1);
    return pool;
}

QThreadPool &pool()
{
    // Made on first use and kept for the process: its thread outlives every
    // fetcher, and jobs still queued at exit are run before it ends.
    static QThreadPool *instance = makePool();
    return *instance;
}

} // namespace

void ReplyWorker::run(std::function<void()> job)
{
    pool().start(std::move(job));
}

void ReplyWorker::giveBackFreeMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

bool ReplyWorker::waitForDone(int msecs)
{
    return pool().waitForDone(msecs);
}
