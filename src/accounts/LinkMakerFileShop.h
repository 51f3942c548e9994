#pragma once

#include <QString>

// The URLs and request bodies of the site's paid-content API: the sale
// settings (plans and payment methods), the reader's paid-content
// information, and the two payment pages that the purchase screen opens in
// the in-app web page. It sends nothing and holds no state: make one
// wherever it is needed.
//
// Every URL is LInkMaker::getBaseUrl() (which ends in "/") followed by the
// route, so the route's own leading "/" gives a doubled slash. The user name
// and the other texts filled into the fixed JSON objects are escaped by the
// JSON string rules, so that a double quote or a backslash in a user name
// stays inside its value; the JSON text then goes into "in" encoded as a
// form/query component, as in every other request of the site.
class LinkMakerFileShop
{
public:
    // GET: the sale settings.
    QString getSetting() const;

    // POST: the reader's paid-content information, body
    // getUserInfoParms(): in={"username":"<name>"}.
    QString getUserInfoURL() const;
    QString getUserInfoParms(const QString &userName) const;

    // The payment page of a subscription plan: in={"gateway":"zarinpal",
    // "username", "type":"subscript", "subscript_id"}. The base URL stands
    // in front unescaped.
    QString getVipPaymentURL(const QString &userName, const QString &serviceID) const;
    // The payment page of one custom field of one post: in={"gateway":
    // "zarinpal", "username", "type":"single", "post", "meta_key"}.
    QString getSinglePaymentURL(const QString &userName, const QString &postID, const QString &metaKey) const;
};
