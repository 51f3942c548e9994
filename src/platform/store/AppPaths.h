#pragma once

#include <QString>

// Where the application keeps its data (the preference store) and its caches
// (downloads, pictures). By default the platform's standard locations; the
// command line (--data-dir) or SITE_READER_DATA_DIR moves both under one folder.
class AppPaths
{
public:
    static QString dataDir();
    static QString cacheDir();

    // Puts the store under dir and the caches under dir/cache.
    static void setDataDir(const QString &dir);
    // Creates a folder (and its parents) readable by the owner only.
    static bool makePrivateDir(const QString &dir);
};
