#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// The one rule for the addresses that the application fetches, loads in a
// web view, downloads or follows a redirect to, against a hostile site: a web
// address is an absolute http or https URL with a host. Every place that
// takes an address from outside asks here.
class WebAddress
{
public:
    // Whether the URL is a web address.
    static bool isWebUrl(const QUrl &url);
    // The same for a text, parsed strictly: a text that is not a URL as it
    // stands (blanks, unescaped letters) is none.
    static bool isWebUrl(const QString &text);

    // Redirects followed in one transfer at most.
    static constexpr int MaxRedirects = 10;

    enum class Verdict {
        Follow, // target is the next hop
        NotWeb, // no Location, or one that is not a web address
        Downgrade, // from https down to http
        TooMany, // past MaxRedirects
    };
    struct Hop {
        Verdict verdict = Verdict::NotWeb;
        QUrl target; // set when the verdict is Follow
    };
    // The next hop of a redirect answer to from, whose Location header is
    // location (blanks around it dropped, parsed strictly, resolved against
    // from), after followed hops already taken.
    static Hop nextHop(const QUrl &from, const QByteArray &location, int followed);
};
