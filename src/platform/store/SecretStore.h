#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class SecretBackend;

// The application's secrets (the reader's password), kept in the system's
// secret store and never in the preference store or a log.
//
// The secrets are read once when the application starts (loadAtStartup) and
// then held in memory for the process: every question is answered from
// memory at once, and every change is made in memory at once and handed to
// the secret store in the background. Where no secret service answers, a
// secret lives for the process only.
//
// A value that an older build left in the preference store under one of the
// secret keys is moved here and removed from the preference store.
//
// Main thread only.
class SecretStore : public QObject
{
    Q_OBJECT
public:
    static SecretStore &instance();

    // The keys whose values are secrets ("pass": the reader's password).
    static const QStringList &secretKeys();

    // Reads the secrets into memory; loaded() tells when the read has
    // finished. Calls after the first do nothing (until reset()).
    static void loadAtStartup();
    bool isLoaded() const;
    // Whether the secret store answered the latest operation: false before
    // the first answer and while no secret service is reachable.
    bool isPersistent() const;

    // The secret held for the key; nothing when there is none.
    std::optional<QString> secret(const QString &key);
    void setSecret(const QString &key, const QString &value);
    void removeSecret(const QString &key);

    // Uses another store (tests); forgets every secret held in memory and
    // the load state.
    void setBackend(std::unique_ptr<SecretBackend> backend);
    // Back to the system's secret store, nothing held, not loaded (tests).
    static void reset();

signals:
    // The startup read has finished; persistent as isPersistent().
    void loaded(bool persistent);

private:
    enum class LoadState { NotStarted, Loading, Loaded };

    SecretStore();
    ~SecretStore() override;

    SecretBackend &backend();
    void load();
    void adoptFromPreferences(const QString &key);
    void noteAnswer(bool reached, const QString &error);
    void forgetAll();

    std::unique_ptr<SecretBackend> m_backend;
    QHash<QString, QString> m_secrets;
    QSet<QString> m_changedWhileLoading;
    LoadState m_loadState = LoadState::NotStarted;
    int m_pendingReads = 0;
    bool m_persistent = false;
    bool m_warned = false;
    quint64 m_generation = 0;
};
