#pragma once

#include <QString>

// The roots of the site and of the outside services. The build gives the
// defaults; the command line (--site, --services) may replace them at launch.
class ServiceRoots
{
public:
    // The site's root as given at launch, else the build's default.
    static QString site();
    static void setSite(const QString &root);

    // One root for every outside service (usage report, demo catalogue,
    // avatars, member profiles, the builder's pages).
    static QString services();
    static void setServices(const QString &root);

    static QString avatarRoot();
    static QString memberProfileRoot();
    static QString builderDemoSite();
    // The builder's web site and help page, opened from the demo screen.
    static QString builderSite();
    static QString builderHelpPage();

    static void reset(); // tests
};
