/*
 * Checks addresses against the web-address rule and decides each redirect step. nextHop parses the
 * Location strictly and resolves it against the current URL, then checks in this order: whether
 * the target is a web address, whether the move goes from https down to http, and whether the hop
 * limit is reached.
 */
#include "platform/network/WebAddress.h"

namespace
{

bool isWebScheme(const QString &scheme)
{
    return scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0
        || scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

} // namespace

bool WebAddress::isWebUrl(const QUrl &url)
{
    return url.isValid() && !url.isRelative() && isWebScheme(url.scheme()) && !url.host().isEmpty();
}

bool WebAddress::isWebUrl(const QString &text)
{
    return isWebUrl(QUrl(text, QUrl::StrictMode));
}

WebAddress::Hop WebAddress::nextHop(const QUrl &from, const QByteArray &location, int followed)
{
    const QByteArray trimmed = location.trimmed();
    const QUrl relative = QUrl::fromEncoded(trimmed, QUrl::StrictMode);
    if (trimmed.isEmpty() || !relative.isValid())
        return {};
    const QUrl target = from.resolved(relative);
    if (!isWebUrl(target))
        return {};
    // The downgrade check comes before the count, so an https-to-http hop reports Downgrade even
    // when the limit is also reached.
    if (from.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
        && target.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0)
        return { Verdict::Downgrade, {} };
    // With MaxRedirects at 10, followed values 0 to 9 give Follow and 10 gives TooMany, so ten
    // hops are followed at most.
    if (followed >= MaxRedirects)
        return { Verdict::TooMany, {} };
    return { Verdict::Follow, target };
}
