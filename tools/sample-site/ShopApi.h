#pragma once

#include "ContentStore.h"
#include "Router.h"

#include <QJsonArray>
#include <QJsonObject>

#include <functional>
#include <map>
#include <mutex>
#include <string>

// The site's paid content: the sale settings, the readers' paid-content
// information and the payment page that stands in for the gateway.
//
//   meta_sale_setting GET  /zolvex/meta_sale_setting   data/shop.json "setting": plans and three
//                                                       payment methods
//   meta_sale_uinfo   POST /zolvex/meta_sale_uinfo     in {"username"}: {"success", "data": {"vip_time",
//                                                       "orders"}}; an unknown reader {"success": false}
//   meta_sale_pay     GET  /zolvex/meta_sale_pay?in={"gateway", "username", "type": "subscript" with
//                          "subscript_id" | "single" with "post" and "meta_key"}
//                                                       records the order against the reader, then a page
//                                                       that sends the browser on to meta_sale_back with
//                                                       the close marker "CLOSE_WEBVIEW"
//   meta_sale_back    GET  /zolvex/meta_sale_back       the gateway's return page
// A reader is named by "user_login" or e-mail, as the site's accounts know
// them (data/users.json and the readers registered since); the state of
// data/shop.json "users" comes back at the site's reset. A plan is named by
// the JSON text of its "uniqid" as the settings reply writes it (a text as
// it is, a number in the reply's own digits).
class ShopApi
{
public:
    // The user_login of a log-in name or e-mail; "" when unknown. Called on
    // the server's threads.
    using LoginFinder = std::function<std::string(const QString &name)>;

    static void addRoutes(Router &router, ContentStore &store, LoginFinder logins);

    ShopApi(ContentStore &store, LoginFinder logins);

    // The text that names a plan: a text itself, a number as the site's
    // JSON replies write it; "" for anything else.
    static QString planIdText(const QJsonValue &uniqid);

private:
    struct Account {
        int vipDays = 0;
        QJsonValue vipTime; // as the data file gives it, until a purchase
        QJsonArray orders;
    };

    void reset();

    SiteReply setting(const SiteRequest &request) const;
    SiteReply userInfo(const SiteRequest &request);
    SiteReply pay(const SiteRequest &request);
    SiteReply back(const SiteRequest &request) const;
    // The order of a payment request, or an error text.
    bool makeOrder(const QJsonObject &in, QJsonObject &order, int &days, QString &error) const;

    ContentStore &m_store;
    QJsonObject m_setting;
    QJsonObject m_initialAccounts;
    LoginFinder m_logins;
    std::mutex m_mutex;
    std::map<std::string, Account> m_accounts;
};
