#pragma once

#include <initializer_list>
#include <utility>

#include <QJsonObject>
#include <QString>

// The URLs and request bodies of the site's account API: the registration
// form, the SMS code, registration and profile edit, log-in (a request and a
// web page), log-out (a web page), password recovery and change, and the
// member list. It sends nothing and holds no state: make one wherever it is
// needed and hand the results to GetData or a web view.
//
// Every URL is LInkMaker::getBaseUrl() (which ends in "/") followed by the
// route, so the routes' own leading "/" gives a doubled slash (a tripled one
// for the log-in request). Parameters follow LInkMaker's conventions: one
// JSON object as the value of "in", encoded as a form/query component in GET
// URLs and POST bodies alike. The fixed JSON formats that are filled in by
// hand escape every value by the JSON string rules, so that a double quote
// or a backslash typed by a reader stays inside its value.
class LinkMakerProfRegister
{
public:
    // GET: the registration form document.
    QString getRegisterFrom() const;

    // POST: the SMS code, body getSMSParm(): {"mobile":"<mobile>"}.
    QString getSMSURL() const;
    QString getSMSParm(const QString &mobile) const;

    // POST: registration and profile edit, body getRegisterAndEditParms()
    // of the field values (the edit adds "ID" and "user_pass").
    QString getRegisterURL() const;
    QString getEditURL() const;
    QString getRegisterAndEditParms(const QJsonObject &fields) const;

    // GET: password recovery by SMS ({"username":"<name>"}) and by e-mail
    // ({"user_name":"<name>"}).
    QString getForgetURLSMS(const QString &userName) const;
    QString getForgetURLEmail(const QString &userName) const;

    // POST: the log-in request, body getLoginParms():
    // {"user_name":"<name>","password":"<password>"}.
    QString getLoginURL() const;
    QString getLoginParms(const QString &userName, const QString &pass) const;

    // GET: the password change, {"user_name", "old_pass", "new_pass"}.
    QString getChangePass(const QString &userName, const QString &passold, const QString &passnew) const;

    // Web pages: the site's log-in page, whose "api_key" is the Base64 text
    // of {"username":"<name>","password":"<password>"} (percent-escaped in
    // the query), and its log-out page.
    QString getLoginWebView(const QString &userName, const QString &pass) const;
    QString getLogoutWebView() const;

    // POST: the member list, body getUsersParm(): {"user_meta": the filter,
    // or the text "" when it has no entry, "page": number, "count": number}.
    QString getUsersURL() const;
    QString getUsersParm(const QJsonObject &filter, int page, int count) const;

    // Standard Base64 (with "+", "/" and "=" padding, no line breaks) of the
    // text's UTF-8 bytes.
    static QString encodeStringTo64(const QString &text);

    // A text as the inside of a JSON string: quote, backslash and control
    // characters escaped, everything else as it is.
    static QString jsonStringContent(const QString &text);
    // A fixed compact JSON object of text members, in the order given, each
    // value escaped by the JSON string rules.
    static QString textObject(std::initializer_list<std::pair<const char *, QString>> members);
};
