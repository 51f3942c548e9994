/*
 * Keeps the info values and the bundle identifier as process-wide statics behind one mutex, built
 * from build-time macros on first use. The setters change them, and resetInfoValues restores the
 * build defaults for both.
 */
#include "platform/store/Bundle.h"

#include "BuildConfig.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace
{
QMutex s_mutex;

QHash<QString, QVariant> defaults()
{
    // TEST_MODE is on for ON, 1, TRUE or YES in any letter case; any other text, such as OFF or an
    // empty one, is off.
    const QString testMode = QStringLiteral(SITE_READER_TEST_MODE_DEFAULT).toUpper();
    const bool on = testMode == QLatin1String("ON") || testMode == QLatin1String("1")
        || testMode == QLatin1String("TRUE") || testMode == QLatin1String("YES");
    return {
        { QStringLiteral("TEST_MODE"), on },
        { QStringLiteral("CFBundleName"), QStringLiteral(SITE_READER_BUNDLE_NAME) },
        { QStringLiteral("CFBundleVersion"), QStringLiteral(SITE_READER_BUNDLE_VERSION) },
    };
}

QHash<QString, QVariant> &values()
{
    // Function-local static, built on the first call; every caller reaches it while holding
    // s_mutex.
    static QHash<QString, QVariant> v = defaults();
    return v;
}

QString &identifier()
{
    static QString id = QStringLiteral(SITE_READER_BUNDLE_ID);
    return id;
}
} // namespace

QVariant Bundle::infoValue(const QString &key)
{
    QMutexLocker lock(&s_mutex);
    return values().value(key);
}

void Bundle::setInfoValue(const QString &key, const QVariant &value)
{
    QMutexLocker lock(&s_mutex);
    values().insert(key, value);
}

void Bundle::resetInfoValues()
{
    QMutexLocker lock(&s_mutex);
    values() = defaults();
    identifier() = QStringLiteral(SITE_READER_BUNDLE_ID);
}

bool Bundle::isTestMode()
{
    // Takes the lock through infoValue; a missing key gives an invalid QVariant, which converts to
    // false.
    return infoValue(QStringLiteral("TEST_MODE")).toBool();
}

QString Bundle::bundleIdentifier()
{
    QMutexLocker lock(&s_mutex);
    return identifier();
}

void Bundle::setBundleIdentifier(const QString &id)
{
    QMutexLocker lock(&s_mutex);
    identifier() = id;
}
