/*
 * Runs each secret operation as a QtKeychain job for one service, keyed by entryName. startJob
 * sets each job to delete itself and never use the insecure fallback. It then connects the job's
 * finished signal, in the context of m_context, to a lambda. The lambda maps the job's error to a
 * Result, lets read add the text on success, and calls the callback.
 */
#include "platform/store/KeychainSecretBackend.h"

#include "platform/store/AppPaths.h"

#include <QDir>

#include <qt6keychain/keychain.h>

namespace
{

QString errorName(QKeychain::Error error)
{
    // Gives each error kind a fixed wording; OtherError and any unlisted value end at "other
    // error".
    switch (error) {
    case QKeychain::NoError:
        return QStringLiteral("no error");
    case QKeychain::EntryNotFound:
        return QStringLiteral("entry not found");
    case QKeychain::CouldNotDeleteEntry:
        return QStringLiteral("could not delete the entry");
    case QKeychain::AccessDeniedByUser:
        return QStringLiteral("access denied by the user");
    case QKeychain::AccessDenied:
        return QStringLiteral("access denied");
    case QKeychain::NoBackendAvailable:
        return QStringLiteral("no secret service available");
    case QKeychain::NotImplemented:
        return QStringLiteral("not implemented on this platform");
    case QKeychain::OtherError:
        break;
    }
    return QStringLiteral("other error");
}

SecretBackend::Result resultOf(const QKeychain::Job *job)
{
    SecretBackend::Result r;
    // EntryNotFound becomes NotFound rather than Failed, so SecretStore still counts a missing
    // entry as the store answering.
    switch (job->error()) {
    case QKeychain::NoError:
        r.status = SecretBackend::Status::Ok;
        break;
    case QKeychain::EntryNotFound:
        r.status = SecretBackend::Status::NotFound;
        break;
    default:
        r.status = SecretBackend::Status::Failed;
        // QtKeychain's own text is often just "Unknown error": name the kind too.
        r.error = errorName(job->error());
        if (!job->errorString().isEmpty())
            r.error += QStringLiteral(": ") + job->errorString();
        break;
    }
    return r;
}

void startJob(QKeychain::Job *job, QObject *context, SecretBackend::Callback done,
    std::function<void(SecretBackend::Result &, QKeychain::Job *)> fill = {})
{
    // Auto-delete frees the job after finished is emitted, so nothing here keeps or deletes it.
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    // With m_context as the receiver, destroying the backend disconnects the lambda, so no
    // callback runs afterwards.
    QObject::connect(job, &QKeychain::Job::finished, context,
        [done = std::move(done), fill = std::move(fill)](QKeychain::Job *finished) {
            SecretBackend::Result r = resultOf(finished);
            // fill runs only on Ok, so a failed or missing read leaves value empty.
            if (fill && r.status == SecretBackend::Status::Ok)
                fill(r, finished);
            if (done)
                done(r);
        });
    job->start();
}

} // namespace

KeychainSecretBackend::KeychainSecretBackend(const QString &service)
    : m_service(service)
{
}

KeychainSecretBackend::~KeychainSecretBackend() = default;

QString KeychainSecretBackend::entryName(const QString &key)
{
    // Example: key pass with the data folder /home/u/data/ gives "pass @ /home/u/data"; cleanPath
    // drops the trailing slash, so both spellings of the folder share one entry.
    return key + QStringLiteral(" @ ") + QDir::cleanPath(AppPaths::dataDir());
}

void KeychainSecretBackend::read(const QString &key, Callback done)
{
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(entryName(key));
    startJob(job, &m_context, std::move(done), [](SecretBackend::Result &r, QKeychain::Job *finished) {
        r.value = static_cast<QKeychain::ReadPasswordJob *>(finished)->textData();
    });
}

void KeychainSecretBackend::write(const QString &key, const QString &value, Callback done)
{
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(entryName(key));
    job->setTextData(value);
    startJob(job, &m_context, std::move(done));
}

void KeychainSecretBackend::remove(const QString &key, Callback done)
{
    auto *job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(entryName(key));
    startJob(job, &m_context, std::move(done));
}
