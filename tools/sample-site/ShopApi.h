#pragma once

#include "ContentStore.h"
#include "Router.h"

#include <QJsonArray>
#include <QJsonObject>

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
// A reader is named by "user_login" or e-mail (data/users.json); the state
// of data/shop.json "users" comes back at the site's reset.
class ShopApi
{
public:
    static void addRoutes(Router &router, ContentStore &store);

    ShopApi(ContentStore &store);

private:
    struct Account {
        int vipDays = 0;
        QJsonValue vipTime; // as the data file gives it, until a purchase
        QJsonArray orders;
    };

    void reset();
    // The user_login of a log-in name or e-mail; "" when unknown.
    std::string loginOf(const QString &name) const;

    SiteReply setting(const SiteRequest &request) const;
    SiteReply userInfo(const SiteRequest &request);
    SiteReply pay(const SiteRequest &request);
    SiteReply back(const SiteRequest &request) const;
    // The order of a payment request, or an error text.
    bool makeOrder(const QJsonObject &in, QJsonObject &order, int &days, QString &error) const;

    ContentStore &m_store;
    QJsonObject m_setting;
    QJsonObject m_initialAccounts;
    std::map<std::string, std::string> m_logins; // login and lower-case e-mail -> login
    std::mutex m_mutex;
    std::map<std::string, Account> m_accounts;
};
