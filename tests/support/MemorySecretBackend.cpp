/*
 * Fakes an asynchronous secret store in memory. Every operation is wrapped by answer(), which runs
 * it on a later event loop turn or, while held, queues it until release(). Availability is checked
 * only when the operation finally runs, and the counters record each call as it is made.
 */
#include "support/MemorySecretBackend.h"

#include <QTimer>

#include <utility>

void MemorySecretBackend::answer(std::function<Result()> operation, Callback done)
{
    // The operation takes effect when it is answered, as a queued job does.
    auto run = [this, operation = std::move(operation), done = std::move(done)]() {
        Result r;
        // Availability is checked when the answer is given, so setAvailable(false) after asking
        // still fails a queued operation.
        if (!m_available) {
            r.status = Status::Failed;
            r.error = UnavailableError;
        } else {
            r = operation();
        }
        if (done)
            done(r);
    };
    if (m_held)
        m_pending.append(std::move(run));
    else
        QTimer::singleShot(0, &m_context, std::move(run));
}

void MemorySecretBackend::release()
{
    // The list is taken out first: operations asked from inside a callback while still held go
    // into a fresh list and wait for the next release().
    const QList<std::function<void()>> pending = std::exchange(m_pending, {});
    for (const auto &run : pending)
        run();
}

void MemorySecretBackend::read(const QString &key, Callback done)
{
    // Counted when asked, whether or not the operation later fails.
    ++m_reads;
    answer(
        [this, key]() {
            Result r;
            const auto it = m_entries.constFind(key);
            if (it == m_entries.constEnd()) {
                r.status = Status::NotFound;
            } else {
                r.status = Status::Ok;
                r.value = it.value();
            }
            return r;
        },
        std::move(done));
}

void MemorySecretBackend::write(const QString &key, const QString &value, Callback done)
{
    ++m_writes;
    answer(
        [this, key, value]() {
            // Writing an existing key replaces its value.
            m_entries.insert(key, value);
            return Result { Status::Ok, {}, {} };
        },
        std::move(done));
}

void MemorySecretBackend::remove(const QString &key, Callback done)
{
    ++m_removals;
    answer(
        [this, key]() {
            // Removing an absent key reports NotFound.
            const bool had = m_entries.remove(key) > 0;
            return Result { had ? Status::Ok : Status::NotFound, {}, {} };
        },
        std::move(done));
}
