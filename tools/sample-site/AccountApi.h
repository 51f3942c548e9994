#pragma once

#include "ContentStore.h"
#include "Router.h"

#include <QJsonArray>
#include <QJsonObject>

#include <map>
#include <memory>
#include <mutex>
#include <string>

// The site's accounts: the registration form document, the log-in request,
// the web log-in and log-out pages, password recovery and change.
//
//   register_form   GET  /zolvex/get_register_form      data/register_form.json
//   login           POST /zolvex/login_register_form    in {"user_name", "password"}: {"error": 1, "msg",
//                                                        "customer", "meta"} or {"error": 0, "msg"}
//   login_web_view  GET  /?zolvex_login_web_view&api_key=<Base64 of {"username", "password"}>
//                                                        an HTML page; a known pair sets the cookie "site_web"
//   logout_web_view GET  /?zolvex_logout_web_view        an HTML page that clears "site_web"
//   generate_password GET /zolvex/generate_password?in={"username"}   {"result": {"status", "msg"}}
//   zaff_forget     GET  /?zaff_forget&in={"user_name"}  "1" for a known user, else "0"
//   zaff_changepass GET  /?zaff_changepass&in={"user_name", "old_pass", "new_pass"}
//                                                        "1" and the password changed, else "0"
//   register_sms    POST /zolvex/register_sms            in {"mobile"}: {"result": {"rand": the code, each
//                                                        UTF-16 unit XOR SmsCodeKey}}; no mobile: {"result": {}}
//   register        POST /zolvex/register                in {"user_login", "user_pass", "user_email", ...}:
//                                                        a new user, {"result": {"status", "msg"}}
//   user_edit       POST /zolvex/user_edit               in {"ID" (number), "user_pass", fields...}: the
//                                                        user's meta changed, {"result": {"status", "msg",
//                                                        "customer", "meta"}}
//   sms_outbox      GET  /sms/outbox                     {"sent": [{"mobile", "code"}, ...]}, oldest first
// A user is named by its "user_login" or its e-mail. The accounts are read
// from data/users.json; changed passwords are kept in memory until the
// site's reset.
class AccountApi
{
public:
    // The scramble of the SMS code, shared with the application.
    static constexpr ushort SmsCodeKey = 5;

    // Reads the account data of the store's folder and adds the routes; the
    // routes keep the accounts alive, and so does the answer, for the other
    // parts of the site that know readers.
    static std::shared_ptr<AccountApi> addRoutes(Router &router, ContentStore &store);

    explicit AccountApi(const std::string &dataDir);

    // The user_login of the reader named by a log-in name or an e-mail, as
    // the accounts stand now (readers registered since the reset included);
    // "" when unknown. Any thread.
    std::string loginOf(const QString &name);

private:
    struct User {
        QJsonObject customer;
        QJsonObject meta;
        std::string password;
    };

    void reset();
    // The user named by a log-in name or an e-mail (caller holds m_mutex).
    User *findUser(const QString &name);

    SiteReply registerForm(const SiteRequest &request) const;
    SiteReply login(const SiteRequest &request);
    SiteReply loginWebView(const SiteRequest &request);
    SiteReply logoutWebView(const SiteRequest &request) const;
    SiteReply generatePassword(const SiteRequest &request);
    SiteReply forget(const SiteRequest &request);
    SiteReply changePassword(const SiteRequest &request);
    SiteReply registerSms(const SiteRequest &request);
    SiteReply registerUser(const SiteRequest &request);
    SiteReply editUser(const SiteRequest &request);
    SiteReply smsOutbox(const SiteRequest &request);

    QJsonObject m_form;
    QJsonArray m_initialUsers;
    std::mutex m_mutex;
    std::map<std::string, User> m_users; // by user_login
    QJsonArray m_smsSent; // {"mobile", "code"}
    int m_nextId = 100;
};
