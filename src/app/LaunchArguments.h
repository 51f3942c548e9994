#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

// The application's command line: --data-dir DIR, --push JSON, --site URL,
// --services URL, --map-tiles TEMPLATE (map tiles, "{z}/{x}/{y}" in an http
// or https address).
class LaunchArguments
{
public:
    // Returns false with a message for an unknown option, a missing value or
    // an address that is not http or https.
    bool parse(const QStringList &arguments, QString *error);

    QString dataDir;
    QString push;
    bool hasPush = false;
    bool demo = false; // start in demo mode ("TEST_MODE")
    QString site;
    QString services;
    QString mapTiles;

    // The launch options handed to the application delegate.
    QVariantMap launchOptions() const;
    static QString usage();
};
