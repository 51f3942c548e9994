/*
 * Reads the application's own options from a command line into the public fields and leaves every
 * argument that does not begin with "--" to Qt. parse reads the list once and stops at the first
 * error. launchOptions passes a given --push value on, and usage gives the one-line summary.
 */
#include "app/LaunchArguments.h"

#include "platform/network/WebAddress.h"
#include "platform/system/PushClient.h"

namespace
{
bool isTileTemplate(const QString &text)
{
    const bool web = text.startsWith(QLatin1String("http://")) || text.startsWith(QLatin1String("https://"));
    return web && text.contains(QLatin1String("{z}")) && text.contains(QLatin1String("{x}"))
        && text.contains(QLatin1String("{y}"));
}
} // namespace

// error is written through on every failing path, so it must not be null.
bool LaunchArguments::parse(const QStringList &arguments, QString *error)
{
    // Starts at 1 to skip the program name; a repeated option overwrites the earlier value.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString arg = arguments.at(i);
        QString name = arg;
        QString value;
        bool hasValue = false;
        const int eq = arg.indexOf(u'=');
        if (arg.startsWith(QLatin1String("--")) && eq > 0) {
            name = arg.left(eq);
            value = arg.mid(eq + 1);
            hasValue = true;
        }
        // Compared with the whole argument, so "--demo=1" is not this switch and fails below as an
        // unknown option.
        if (arg == QLatin1String("--demo")) {
            demo = true;
            continue;
        }
        const bool known = name == QLatin1String("--data-dir") || name == QLatin1String("--push")
            || name == QLatin1String("--site") || name == QLatin1String("--services")
            || name == QLatin1String("--map-tiles");
        if (!known) {
            // Qt's own options (-platform, -style ...) are taken by QApplication.
            if (arg.startsWith(QLatin1String("--"))) {
                *error = QStringLiteral("unknown option %1").arg(arg);
                return false;
            }
            continue;
        }
        // The value is then the next argument, whatever it is: "--data-dir --demo" stores "--demo"
        // as the directory.
        if (!hasValue) {
            if (i + 1 >= arguments.size()) {
                *error = QStringLiteral("%1 needs a value").arg(name);
                return false;
            }
            value = arguments.at(++i);
        }
        if (name == QLatin1String("--data-dir")) {
            dataDir = value;
        } else if (name == QLatin1String("--push")) {
            push = value;
            hasPush = true;
        } else if (name == QLatin1String("--map-tiles")) {
            if (!isTileTemplate(value)) {
                *error = QStringLiteral("--map-tiles takes an http or https template with {z}, {x} and {y}, not \"%1\"")
                             .arg(value);
                return false;
            }
            mapTiles = value;
        } else {
            if (!WebAddress::isWebUrl(value)) {
                *error = QStringLiteral("%1 takes an http or https address, not \"%2\"").arg(name, value);
                return false;
            }
            (name == QLatin1String("--site") ? site : services) = value;
        }
    }
    return true;
}

QVariantMap LaunchArguments::launchOptions() const
{
    QVariantMap options;
    // Set by any --push, even an empty "--push=", so an empty value is still passed on.
    if (hasPush)
        options.insert(PushClient::LaunchOptionPush, push);
    return options;
}

QString LaunchArguments::usage()
{
    return QStringLiteral("usage: site-reader [--site URL] [--services URL] [--data-dir DIR] [--push JSON] "
                          "[--map-tiles TEMPLATE] [--demo]");
}
