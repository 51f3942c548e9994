#pragma once

#include "platform/store/SecretBackend.h"

#include <QObject>
#include <QString>

// The system's secret store (the Secret Service or KWallet over D-Bus)
// through QtKeychain. Never falls back to a plain file: where no secret
// service answers, every operation fails.
//
// An entry belongs to the preference store beside it: its name in the
// secret store is the key followed by the data folder, so that a run with
// another data folder (the run script, the flow tests) never reads or
// overwrites the secrets of the reader's own installation.
class KeychainSecretBackend : public SecretBackend
{
public:
    explicit KeychainSecretBackend(const QString &service);
    ~KeychainSecretBackend() override;

    void read(const QString &key, Callback done) override;
    void write(const QString &key, const QString &value, Callback done) override;
    void remove(const QString &key, Callback done) override;

    QString service() const { return m_service; }
    // The entry's name in the secret store for a key, with the current data folder.
    static QString entryName(const QString &key);

private:
    QString m_service;
    // Receives the jobs' answers; deleting it drops the answers still due.
    QObject m_context;
};
