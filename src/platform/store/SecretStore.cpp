/*
 * Holds secrets in a hash that answers at once, while backend reads and writes run in the
 * background with callbacks tagged by m_generation. forgetAll increments it, so answers from
 * before a reset or a backend swap are ignored. load adopts plain preference values, then reads
 * every key and counts the answers down to emit loaded. Keys set or removed during the load are
 * recorded, so a late read cannot override them. Each answer updates m_persistent through
 * noteAnswer, which logs once per run of failures.
 */
#include "platform/store/SecretStore.h"

#include "platform/store/Bundle.h"
#include "platform/store/KeychainSecretBackend.h"
#include "platform/store/SecretBackend.h"
#include "platform/store/UserDefaults.h"
#include "platform/system/PlatformLog.h"

#include <QCborValue>

SecretStore::SecretStore() = default;

SecretStore::~SecretStore() = default;

SecretStore &SecretStore::instance()
{
    static SecretStore store;
    return store;
}

const QStringList &SecretStore::secretKeys()
{
    static const QStringList keys { QStringLiteral("pass") };
    return keys;
}

SecretBackend &SecretStore::backend()
{
    // Created on first use, so calling setBackend before any other call avoids the system
    // keychain; the service name is the bundle identifier at that moment.
    if (!m_backend)
        m_backend = std::make_unique<KeychainSecretBackend>(Bundle::bundleIdentifier());
    return *m_backend;
}

void SecretStore::loadAtStartup()
{
    instance().load();
}

void SecretStore::load()
{
    // Both Loading and Loaded return here, so a second call while reads are in flight starts no
    // more reads.
    if (m_loadState != LoadState::NotStarted)
        return;
    m_loadState = LoadState::Loading;
    m_changedWhileLoading.clear();
    const QStringList keys = secretKeys();
    // Adopting after the state is set to Loading means any plain value found is written to the
    // backend and also marked as changed, so its read result is ignored.
    for (const QString &key : keys)
        adoptFromPreferences(key);
    m_pendingReads = int(keys.size());
    const quint64 generation = m_generation;
    for (const QString &key : keys) {
        backend().read(key, [this, generation, key](const SecretBackend::Result &r) {
            if (generation != m_generation)
                return;
            noteAnswer(r.status != SecretBackend::Status::Failed, r.error);
            // A secret set or removed since the read began is newer than
            // whatever the read found.
            if (r.status == SecretBackend::Status::Ok && !m_changedWhileLoading.contains(key))
                m_secrets.insert(key, r.value);
            if (--m_pendingReads == 0) {
                m_loadState = LoadState::Loaded;
                m_changedWhileLoading.clear();
                emit loaded(m_persistent);
            }
        });
    }
    // With no keys no callback ever comes, so loaded is emitted here instead.
    if (keys.isEmpty()) {
        m_loadState = LoadState::Loaded;
        emit loaded(m_persistent);
    }
}

bool SecretStore::isLoaded() const
{
    return m_loadState == LoadState::Loaded;
}

bool SecretStore::isPersistent() const
{
    return m_persistent;
}

std::optional<QString> SecretStore::secret(const QString &key)
{
    // Checking the preferences on each query also catches a plain value written there after load.
    adoptFromPreferences(key);
    const auto it = m_secrets.constFind(key);
    if (it == m_secrets.constEnd())
        return std::nullopt;
    return it.value();
}

void SecretStore::setSecret(const QString &key, const QString &value)
{
    m_secrets.insert(key, value);
    if (m_loadState == LoadState::Loading)
        m_changedWhileLoading.insert(key);
    const quint64 generation = m_generation;
    // The answer only updates persistence; the value in memory is kept even when the write fails.
    backend().write(key, value, [this, generation](const SecretBackend::Result &r) {
        if (generation == m_generation)
            noteAnswer(r.status == SecretBackend::Status::Ok, r.error);
    });
    // Never leave a plain copy behind.
    if (!UserDefaults::standard().value(key).isUndefined())
        UserDefaults::standard().removeValue(key);
}

void SecretStore::removeSecret(const QString &key)
{
    m_secrets.remove(key);
    if (m_loadState == LoadState::Loading)
        m_changedWhileLoading.insert(key);
    const quint64 generation = m_generation;
    backend().remove(key, [this, generation](const SecretBackend::Result &r) {
        if (generation == m_generation)
            noteAnswer(r.status != SecretBackend::Status::Failed, r.error);
    });
    if (!UserDefaults::standard().value(key).isUndefined())
        UserDefaults::standard().removeValue(key);
}

void SecretStore::adoptFromPreferences(const QString &key)
{
    const QCborValue plain = UserDefaults::standard().value(key);
    if (plain.isUndefined())
        return;
    if (plain.isString()) {
        setSecret(key, plain.toString()); // also removes the plain copy
    } else {
        // Not a text: no secret to keep, but nothing stays in the clear.
        UserDefaults::standard().removeValue(key);
    }
}

void SecretStore::noteAnswer(bool reached, const QString &error)
{
    // Each answer overwrites the flag, so it reflects only the latest operation.
    m_persistent = reached;
    if (reached) {
        m_warned = false;
        return;
    }
    // m_warned limits logging to one line per run of failures; a success re-arms it.
    if (!m_warned) {
        m_warned = true;
        PlatformLog::write(lcStore(),
            QStringLiteral("Secret store unavailable (%1): secrets are kept for this process only").arg(error));
    }
}

void SecretStore::forgetAll()
{
    // Incremented first, so callbacks already queued see a different generation and return.
    ++m_generation;
    m_secrets.clear();
    m_changedWhileLoading.clear();
    m_loadState = LoadState::NotStarted;
    m_pendingReads = 0;
    m_persistent = false;
    m_warned = false;
}

void SecretStore::setBackend(std::unique_ptr<SecretBackend> backend)
{
    forgetAll();
    m_backend = std::move(backend);
}

void SecretStore::reset()
{
    instance().forgetAll();
    // With the backend dropped, the next backend() call creates a fresh keychain backend.
    instance().m_backend.reset();
}
