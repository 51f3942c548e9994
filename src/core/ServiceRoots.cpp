/*
 * Keeps launch-time overrides for the site root and for the services root in two strings guarded
 * by one mutex; an empty string means no override, so the build's default is used. Every
 * outside-service root gives the services override first when one is set. Otherwise it uses its
 * own build value, or services() when that value is empty.
 */
#include "core/ServiceRoots.h"

#include "BuildConfig.h"

#include <QMutex>
#include <QMutexLocker>
#include <QUrl>

namespace
{
QMutex s_mutex;
QString s_site;
QString s_services;

// Strips every trailing slash, so "a/b//" becomes "a/b"; a text of slashes alone becomes empty and
// so reads as no override.
QString withoutTrailingSlash(QString s)
{
    while (s.endsWith(u'/'))
        s.chop(1);
    return s;
}

// An empty build value falls back to services(), which takes the mutex itself.
QString orServices(const char *configured)
{
    const QString c = QString::fromUtf8(configured);
    return c.isEmpty() ? ServiceRoots::services() : withoutTrailingSlash(c);
}
} // namespace

QString ServiceRoots::site()
{
    QMutexLocker lock(&s_mutex);
    return s_site.isEmpty() ? withoutTrailingSlash(QStringLiteral(SITE_READER_DEFAULT_SITE)) : s_site;
}

void ServiceRoots::setSite(const QString &root)
{
    QMutexLocker lock(&s_mutex);
    s_site = withoutTrailingSlash(root);
}

QString ServiceRoots::services()
{
    QMutexLocker lock(&s_mutex);
    return s_services.isEmpty() ? withoutTrailingSlash(QStringLiteral(SITE_READER_SERVICES_ROOT)) : s_services;
}

void ServiceRoots::setServices(const QString &root)
{
    QMutexLocker lock(&s_mutex);
    s_services = withoutTrailingSlash(root);
}

QString ServiceRoots::avatarRoot()
{
    {
        // The lock is scoped and released before orServices runs, because orServices may call
        // services() and QMutex is not recursive; holding the lock there would deadlock.
        QMutexLocker lock(&s_mutex);
        if (!s_services.isEmpty())
            return s_services;
    }
    return orServices(SITE_READER_AVATAR_ROOT);
}

QString ServiceRoots::memberProfileRoot()
{
    {
        QMutexLocker lock(&s_mutex);
        if (!s_services.isEmpty())
            return s_services;
    }
    return orServices(SITE_READER_MEMBER_PROFILE_ROOT);
}

QString ServiceRoots::builderDemoSite()
{
    {
        QMutexLocker lock(&s_mutex);
        if (!s_services.isEmpty())
            return s_services;
    }
    return orServices(SITE_READER_BUILDER_DEMO_SITE);
}

// With an override, a slash is appended to it; the build's own value is returned as given, with no
// slash stripped or added.
QString ServiceRoots::builderSite()
{
    {
        QMutexLocker lock(&s_mutex);
        if (!s_services.isEmpty())
            return s_services + u'/';
    }
    const QString configured = QString::fromUtf8(SITE_READER_BUILDER_SITE);
    return configured.isEmpty() ? services() + u'/' : configured;
}

// Follows the same order as builderSite: the override, then the build value as given, then
// services() with "/page/help".
QString ServiceRoots::builderHelpPage()
{
    {
        QMutexLocker lock(&s_mutex);
        if (!s_services.isEmpty())
            return s_services + QStringLiteral("/page/help");
    }
    const QString configured = QString::fromUtf8(SITE_READER_BUILDER_HELP_PAGE);
    return configured.isEmpty() ? services() + QStringLiteral("/page/help") : configured;
}

// Clears both overrides so every root falls back to the build's defaults.
void ServiceRoots::reset()
{
    QMutexLocker lock(&s_mutex);
    s_site.clear();
    s_services.clear();
}
