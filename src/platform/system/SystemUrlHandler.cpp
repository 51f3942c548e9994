/*
 * Lets only web, mail, phone and message URLs reach the desktop opener. canOpen() is the filter:
 * absolute URLs, a scheme from a fixed list compared in lower case, and a host for http(s).
 * openUrl() runs that filter, then passes each accepted URL to the installed observer if there is
 * one, and otherwise to QDesktopServices after rewriting "telprompt:" to "tel:".
 */
#include "platform/system/SystemUrlHandler.h"

#include "platform/system/PlatformLog.h"

#include <QDebug>
#include <QDesktopServices>
#include <QStringList>

namespace
{
SystemUrlHandler::Observer &observer()
{
    static SystemUrlHandler::Observer instance;
    return instance;
}

const QStringList &openableSchemes()
{
    static const QStringList schemes { QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"),
        QStringLiteral("tel"), QStringLiteral("telprompt"), QStringLiteral("sms") };
    return schemes;
}
} // namespace

bool SystemUrlHandler::canOpen(const QUrl &url)
{
    if (!url.isValid() || url.isRelative())
        return false;
    const QString scheme = url.scheme().toLower();
    if (!openableSchemes().contains(scheme))
        return false;
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && url.host().isEmpty())
        return false;
    return true;
}

bool SystemUrlHandler::openUrl(const QUrl &url)
{
    if (!canOpen(url)) {
        // Only the scheme is logged, never the rest of the refused URL.
        qCWarning(lcNavigation).noquote()
            << "SystemUrlHandler: refused to hand over" << url.scheme() + QLatin1String(":") << "URL";
        return false;
    }
    // The observer gets the URL as it was given, "telprompt:" included, and the call counts as
    // handled.
    if (observer()) {
        observer()(url);
        return true;
    }
    QUrl target = url;
    // "telprompt:" (dial after a confirmation) is not known outside the phone;
    // the desktop's dialler, if any, takes "tel:".
    if (target.scheme().compare(QLatin1String("telprompt"), Qt::CaseInsensitive) == 0)
        target.setScheme(QStringLiteral("tel"));
    return QDesktopServices::openUrl(target);
}

void SystemUrlHandler::setObserver(Observer o)
{
    observer() = std::move(o);
}
