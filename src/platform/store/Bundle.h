#pragma once

#include <QString>
#include <QVariant>

// The application's information keys ("TEST_MODE", "CFBundleName",
// "CFBundleVersion") and bundle identifier, set by the build. Tests and the
// command line may replace a value for the rest of the process.
class Bundle
{
public:
    static QVariant infoValue(const QString &key);
    static void setInfoValue(const QString &key, const QVariant &value);
    static void resetInfoValues();

    static bool isTestMode(); // "TEST_MODE" as a boolean
    static QString bundleIdentifier();
    static void setBundleIdentifier(const QString &identifier);
};
