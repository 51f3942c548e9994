/*
 * Holds one process-wide service key behind a mutex; only the first provideApiKey call stores it,
 * and later calls return false and leave it unchanged.
 */
#include "platform/MapComponent.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex s_mutex;
bool s_provided = false;
QString s_key;
}

bool MapComponent::provideApiKey(const QString &key)
{
    QMutexLocker lock(&s_mutex);
    if (s_provided)
        return false;
    s_provided = true;
    s_key = key;
    return true;
}

bool MapComponent::hasApiKey()
{
    QMutexLocker lock(&s_mutex);
    return s_provided;
}

QString MapComponent::apiKey()
{
    QMutexLocker lock(&s_mutex);
    return s_key;
}
