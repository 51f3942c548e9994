#pragma once

#include <QJsonArray>
#include <QJsonValue>
#include <QString>

// Where the site is and how its content API is addressed: the site's root,
// the URL of every content request and the parameter texts of those
// requests. It sends nothing (hand the results to GetData) and holds no
// state: make one wherever it is needed.
//
// Request conventions shared with the account and paid-content builders:
// - Every site URL is the root of getBaseUrl() (which ends in "/") followed by
//   the route's own "/", so site URLs carry a doubled slash after the root.
// - Parameters travel as one JSON object written by ParseData::dic2Json
//   (pretty-printed) under the name "in". A value that is absent leaves its
//   key out.
// - The value of "in" is always percent-encoded as a form/query component
//   (inValue()), in GET URLs and POST bodies alike and in fixed formats too,
//   so that "&", "+", "=", "%" and any letter typed by a reader reach the
//   site intact.
// - The rest of a GET URL (root, route, query names) is escaped as a whole
//   with escapeUrl(), exactly once.
// - POST bodies are "in=" followed by the encoded value (inBody()), sent as a
//   form body.
class LInkMaker
{
public:
    // The site's root, ending in "/" for the build's site: in builds whose
    // "TEST_MODE" is true the text stored under "base_url" (so "N/A" when no
    // demo site was ever chosen), otherwise the build's site root (or the one
    // given at launch). Read anew at every call: never store it.
    QString getBaseUrl() const;

    // URLs without parameters.
    QString getSetting() const; // GET
    QString getAppost() const; // GET
    QString getCats() const; // GET
    QString getPostLink() const; // POST, body getPostParms()
    QString getLikeURL() const; // POST, body getLikeParms()
    QString getVisitURL() const; // POST, body getAddvisitParms()
    QString getUploadImageURL() const; // POST, body getUploadImageParm()
    // The demo catalogue (not under the site root).
    QString getDemoApps() const; // GET
    QString getTestUrl() const; // POST

    // POST bodies.
    // The post-list request. Empty texts and empty arrays count as absent and
    // leave their keys out; "filter" is always there (maybe empty); array
    // elements keep their own kinds; "page" and "count" are numbers.
    QString getPostParms(int page, int count, const QString &serach, const QJsonArray &post_id,
        const QJsonArray &cat_id, const QJsonArray &tag, const QString &sort) const;
    // {"post_id": number, "like": number (1 like, 0 unlike)}
    QString getLikeParms(int like, int postID) const;
    // {"post_id": number}
    QString getAddvisitParms(int postId) const;
    // The fixed format {"base":"<text>"} with the Base64 text put in as it is.
    QString getUploadImageParm(const QString &base64) const;

    // GET URLs with parameters.
    // {"Post_id", "Count", "LastCount"}, all decimal texts.
    QString getComments(int postId, int count, int last_count) const;
    // {"comment_author_email", "comment_author", "comment_content",
    //  "comment_post_id", "comment_parent"}, all texts as given.
    QString sendComments(const QString &email, const QString &name, const QString &comment, const QString &pid,
        const QString &parent) const;
    // {"Count": number, "LastCount": number}
    QString getPost(int count, int last_count) const;
    // {"post_id": decimal text}
    QString getPostByID(int postId) const;
    // {"Cat", "Count", "LastCount"}, all decimal texts.
    QString getPostByCat(int catId, int count, int last_count) const;
    // {"search": phrase}
    QString getPostByPhrase(const QString &phrase) const;

    // The same text as ParseData::dic2Json, failing the same way (the line
    // "Got an error: %@" is logged and a null text returned).
    QString dicToJsonString(const QJsonValue &object) const;

    // ---- Shared by every URL builder -----------------------------------

    // The whole-URL escaping: every UTF-8 byte that is neither an unreserved
    // nor a reserved character of RFC 2396 becomes "%" and two upper-case hex
    // digits. Letters, digits and - _ . ! ~ * ' ( ) ; / ? : @ & = + $ , stay.
    static QString escapeUrl(const QString &url);
    // Whether a byte stands in a URL as it is under escapeUrl(): a letter,
    // a digit or one of - _ . ! ~ * ' ( ) ; / ? : @ & = + $ ,
    static bool standsInUrl(unsigned char c);
    // A form/query component: every UTF-8 byte but A-Z a-z 0-9 - _ . ~
    // becomes "%" and two upper-case hex digits.
    static QString inValue(const QString &text);
    // The UTF-8 bytes of text, each byte that keep refuses written as
    // "%XX" (upper-case hex); the rule under escapeUrl() and inValue().
    static QString percentEncode(const QString &text, bool (*keep)(unsigned char));
    // A JSON text as the value of "in"; a null text (a JSON writing failure)
    // stands as "(null)".
    static QString inValueOfJson(const QString &json);
    // "in=" followed by the encoded JSON text: a POST body.
    static QString inBody(const QString &json);
    // A GET URL: the prefix (which ends in "in=") escaped as a whole, followed
    // by the encoded JSON text.
    static QString getUrlWithIn(const QString &prefix, const QString &json);
};
