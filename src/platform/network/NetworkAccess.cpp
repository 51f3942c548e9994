/*
 * Keeps the process-wide QNetworkAccessManager and the tunable time-out, deadline and reply cap,
 * each falling back to its constant when given zero or less. manager() builds and owns a manager
 * on first call; setManager installs a caller's one after resetting the old. Both pass through
 * applySettings, so cookie jar, redirect policy and transfer time-out match either way, and
 * s_ownsManager tells resetManager whether it may delete.
 */
#include "platform/network/NetworkAccess.h"

#include "platform/network/CookieStore.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QThread>

namespace
{
// A QPointer: an installed manager destroyed by its owner reads null, and manager() then makes a
// new one.
QPointer<QNetworkAccessManager> s_manager;
int s_transferTimeoutMs = NetworkAccess::TransferTimeoutMs;
int s_requestDeadlineMs = NetworkAccess::RequestDeadlineMs;
qint64 s_maxReplyBytes = NetworkAccess::MaxReplyBytes;
bool s_ownsManager = false;

void applySettings(QNetworkAccessManager *manager)
{
    CookieStore *jar = CookieStore::shared();
    manager->setCookieJar(jar);
    // setCookieJar adopts the jar; the shared store must outlive the manager.
    jar->setParent(nullptr);
    manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    manager->setTransferTimeout(s_transferTimeoutMs);
}
} // namespace

QNetworkAccessManager *NetworkAccess::manager()
{
    if (!s_manager) {
        Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
        auto *manager = new QNetworkAccessManager;
        applySettings(manager);
        s_manager = manager;
        s_ownsManager = true;
    }
    return s_manager;
}

void NetworkAccess::setManager(QNetworkAccessManager *manager)
{
    resetManager();
    if (!manager)
        return;
    applySettings(manager);
    s_manager = manager;
    s_ownsManager = false;
}

void NetworkAccess::resetManager()
{
    if (!s_manager)
        return;
    // Aborted replies still finish, so their requests end the ordinary way.
    const auto replies = s_manager->findChildren<QNetworkReply *>();
    // Replies are found as children of their manager.
    for (QNetworkReply *reply : replies)
        reply->abort();
    if (s_ownsManager)
        delete s_manager.data();
    s_manager = nullptr;
    s_ownsManager = false;
}

int NetworkAccess::transferTimeoutMs()
{
    return s_transferTimeoutMs;
}

int NetworkAccess::requestDeadlineMs()
{
    return s_requestDeadlineMs;
}

void NetworkAccess::setTransferTimeoutMs(int ms)
{
    s_transferTimeoutMs = ms > 0 ? ms : TransferTimeoutMs;
    // The live manager takes the new time-out at once; the deadline and cap are read by
    // HttpTransfer at each start.
    if (s_manager)
        s_manager->setTransferTimeout(s_transferTimeoutMs);
}

void NetworkAccess::setRequestDeadlineMs(int ms)
{
    s_requestDeadlineMs = ms > 0 ? ms : RequestDeadlineMs;
}

qint64 NetworkAccess::maxReplyBytes()
{
    return s_maxReplyBytes;
}

void NetworkAccess::setMaxReplyBytes(qint64 bytes)
{
    s_maxReplyBytes = bytes > 0 ? bytes : MaxReplyBytes;
}
