#pragma once

#include "platform/store/SecretBackend.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

// A secret store held in memory, for tests: it answers on the next turn of
// the event loop like the real one, or holds its answers until release();
// it can play a machine without a secret service (every operation fails).
class MemorySecretBackend : public SecretBackend
{
public:
    MemorySecretBackend() = default;
    ~MemorySecretBackend() override = default;

    void read(const QString &key, Callback done) override;
    void write(const QString &key, const QString &value, Callback done) override;
    void remove(const QString &key, Callback done) override;

    // The entries as stored; tests may also fill them before use.
    QHash<QString, QString> &entries() { return m_entries; }
    const QHash<QString, QString> &entries() const { return m_entries; }

    void setAvailable(bool available) { m_available = available; }
    // While held, operations are recorded and answered only by release().
    void setHeld(bool held) { m_held = held; }
    // Carries out the held operations in the order they were asked.
    void release();

    int reads() const { return m_reads; }
    int writes() const { return m_writes; }
    int removals() const { return m_removals; }

    static inline const QString UnavailableError = QStringLiteral("No keychain service available");

private:
    void answer(std::function<Result()> operation, Callback done);

    QHash<QString, QString> m_entries;
    QList<std::function<void()>> m_pending;
    bool m_available = true;
    bool m_held = false;
    int m_reads = 0;
    int m_writes = 0;
    int m_removals = 0;
    QObject m_context;
};
