/*
 * Serves the sample site's paid-content routes from data/shop.json: the sale settings, a reader's
 * days and orders, a payment page that records a purchase, and the return page. addRoutes makes
 * one shared ShopApi that every handler and the store's reset listener capture, so the accounts
 * live on between requests. The constructor reads the file once, and reset rebuilds m_accounts
 * from its "users". userInfo and pay read and change those accounts under m_mutex. pay first lets
 * makeOrder check the request against the settings or the store's post, then adds the order and
 * its days to the reader's account.
 */
#include "ShopApi.h"

#include "JsonValues.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>
#include <memory>

namespace
{

// Gives an empty object when the file cannot be opened, after a line on stderr; a file that is not
// a JSON object also gives an empty object, with no message.
QJsonObject readObject(const std::string &dir, const char *name)
{
    QFile file(QString::fromStdString(dir) + QLatin1Char('/') + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "sample-site: cannot read %s\n", qPrintable(file.fileName()));
        return {};
    }
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Qt's escaping of "<", ">", "&" and the double quote, returned as UTF-8.
std::string escapeHtml(const QString &text)
{
    return text.toHtmlEscaped().toStdString();
}

// The gateway's page: what was paid, then on to the return page, whose
// address carries the close marker.
std::string gatewayPage(const std::string &title, const std::string &details, const std::string &next)
{
    // title and next are pasted in as they are and details is taken as HTML, so callers pass fixed
    // or escaped text; next sits inside an attribute, which is why callers write "&amp;" in it.
    // The refresh waits two seconds before loading next.
    return "<!DOCTYPE html><html dir=\"rtl\" lang=\"fa\"><head><meta charset=\"utf-8\">"
           "<meta http-equiv=\"refresh\" content=\"2;url="
        + next + "\"><title>" + title
        + "</title><style>body{font-family:sans-serif;background:#f4f6f8;margin:0;padding:24px;text-align:center}"
          ".box{background:#fff;border-radius:8px;padding:20px;max-width:420px;margin:auto}"
          "h1{font-size:20px;color:#1b7f3b}p{font-size:15px;color:#333}</style></head><body><div class=\"box\">"
          "<h1>"
        + title + "</h1>" + details + "<p>در حال بازگشت به برنامه…</p></div></body></html>";
}

} // namespace

// The lambdas hold the shared pointer, so the ShopApi lives as long as the router and the store
// keep them. The first argument of each addPath is the route key that the server logs and looks
// switches up by.
void ShopApi::addRoutes(Router &router, ContentStore &store, LoginFinder logins)
{
    auto api = std::make_shared<ShopApi>(store, std::move(logins));
    store.addResetListener([api] { api->reset(); });
    router.addPath("meta_sale_setting", "GET", "/zolvex/meta_sale_setting",
        [api](const SiteRequest &r) { return api->setting(r); });
    router.addPath(
        "meta_sale_uinfo", "POST", "/zolvex/meta_sale_uinfo", [api](const SiteRequest &r) { return api->userInfo(r); });
    router.addPath(
        "meta_sale_pay", "GET", "/zolvex/meta_sale_pay", [api](const SiteRequest &r) { return api->pay(r); });
    router.addPath(
        "meta_sale_back", "GET", "/zolvex/meta_sale_back", [api](const SiteRequest &r) { return api->back(r); });
}

ShopApi::ShopApi(ContentStore &store, LoginFinder logins)
    : m_store(store)
    , m_logins(std::move(logins))
{
    // A missing or unreadable file leaves the settings empty and no accounts.
    const QJsonObject shop = readObject(store.dataDir(), "shop.json");
    m_setting = shop.value(QLatin1String("setting")).toObject();
    m_initialAccounts = shop.value(QLatin1String("users")).toObject();
    // Fills m_accounts from the file's "users", the same step the store's reset repeats later.
    reset();
}

// Writing the number with the same JSON writer keeps its digits exactly as the settings reply
// shows them: 3 gives "[3]", and mid(1, 1) leaves "3". Booleans, null, arrays and objects give "".
QString ShopApi::planIdText(const QJsonValue &uniqid)
{
    if (uniqid.isString())
        return uniqid.toString();
    if (!uniqid.isDouble())
        return QString();
    // The digits the setting reply carries: the same writer, without the
    // brackets of the array around it.
    const QByteArray array = QJsonDocument(QJsonArray { uniqid }).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

void ShopApi::reset()
{
    // Held so that a reset cannot interleave with a purchase or a lookup on another server thread.
    std::lock_guard lock(m_mutex);
    // Accounts of readers who have bought since the file was read are dropped too, and each reader
    // listed in the file gets back its starting state.
    m_accounts.clear();
    for (auto it = m_initialAccounts.begin(); it != m_initialAccounts.end(); ++it) {
        const QJsonObject entry = it.value().toObject();
        Account account;
        account.vipTime = entry.value(QLatin1String("vip_time"));
        // vipTime keeps the file's value untouched for replies, while vipDays holds it as intValue
        // reads it.
        account.vipDays = intValue(account.vipTime);
        account.orders = entry.value(QLatin1String("orders")).toArray();
        m_accounts[it.key().toStdString()] = account;
    }
}

SiteReply ShopApi::setting(const SiteRequest &request) const
{
    // The settings go out as read from the file; only "{{BASE}}" is replaced by the origin.
    return SiteReply::json(m_setting, request.origin);
}

SiteReply ShopApi::userInfo(const SiteRequest &request)
{
    const std::string login = m_logins(textValue(request.inObject().value(QLatin1String("username"))));
    // An unknown name is still answered as JSON, with success false and an error text.
    if (login.empty()) {
        return SiteReply::json(QJsonObject { { QStringLiteral("success"), false },
                                   { QStringLiteral("msg"), QStringLiteral("کاربر یافت نشد") } },
            request.origin);
    }
    std::lock_guard lock(m_mutex);
    // operator[] creates an empty account for a known login that has no entry in the file, so such
    // a reader answers with 0 days and no orders.
    const Account &account = m_accounts[login];
    // Until a purchase the file's own vip_time value is echoed; a created account, whose vipTime
    // is undefined, answers with vipDays instead.
    const QJsonObject data { { QStringLiteral("vip_time"),
                                 account.vipTime.isUndefined() ? QJsonValue(account.vipDays) : account.vipTime },
        { QStringLiteral("orders"), account.orders } };
    return SiteReply::json(
        QJsonObject { { QStringLiteral("success"), true }, { QStringLiteral("data"), data } }, request.origin);
}

bool ShopApi::makeOrder(const QJsonObject &in, QJsonObject &order, int &days, QString &error) const
{
    // Only the one gateway name is accepted; any other value, or a missing field, is refused
    // before the type is even looked at.
    if (in.value(QLatin1String("gateway")).toString() != QLatin1String("zarinpal")) {
        error = QStringLiteral("درگاه پرداخت نامعتبر است");
        return false;
    }
    const QString type = in.value(QLatin1String("type")).toString();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    if (type == QLatin1String("subscript")) {
        const QString id = textValue(in.value(QLatin1String("subscript_id")));
        const QJsonArray plans
            = m_setting.value(QLatin1String("data")).toObject().value(QLatin1String("vip_plans")).toArray();
        for (const QJsonValue &plan : plans) {
            // An empty subscript_id never matches, even against a plan whose uniqid text is empty.
            if (id.isEmpty() || planIdText(plan.toObject().value(QLatin1String("uniqid"))) != id)
                continue;
            // The plan's "time" is the number of days the purchase adds.
            days = intValue(plan.toObject().value(QLatin1String("time")));
            order = QJsonObject { { QStringLiteral("post_id"), QString() }, { QStringLiteral("meta_key"), QString() },
                { QStringLiteral("title"), QStringLiteral("اشتراک %1 روزه").arg(days) },
                { QStringLiteral("description"), QStringLiteral("اشتراک ویژه") },
                { QStringLiteral("price"), intValue(plan.toObject().value(QLatin1String("price"))) },
                { QStringLiteral("payment_time"), now } };
            return true;
        }
        error = QStringLiteral("اشتراک انتخاب‌شده یافت نشد");
        return false;
    }
    if (type == QLatin1String("single")) {
        const QString postId = textValue(in.value(QLatin1String("post")));
        const QString key = textValue(in.value(QLatin1String("meta_key")));
        const std::optional<QJsonObject> post = m_store.post(intValue(QJsonValue(postId)));
        const QJsonObject terms = post ? post->value(QLatin1String("zolvex_post_option"))
                                             .toObject()
                                             .value(QLatin1String("meta_sale"))
                                             .toObject()
                                             .value(key)
                                             .toObject()
                                       : QJsonObject();
        // A post is sold alone only when its meta_sale entry for this key has "single" equal to 1;
        // a missing post, key or flag all give the same error.
        if (!post || intValue(terms.value(QLatin1String("single"))) != 1) {
            error = QStringLiteral("این محتوا به‌تنهایی فروخته نمی‌شود");
            return false;
        }
        QString label;
        // There is no break, so when several custom fields share the key the last one's label is
        // used.
        for (const QJsonValue &field : post->value(QLatin1String("Custom_fields")).toArray()) {
            if (field.toObject().value(QLatin1String("meta_key")).toString() == key)
                label = field.toObject().value(QLatin1String("label")).toString();
        }
        // A single item adds no subscription days.
        days = 0;
        order = QJsonObject { { QStringLiteral("post_id"), postId }, { QStringLiteral("meta_key"), key },
            { QStringLiteral("title"), label },
            { QStringLiteral("description"), post->value(QLatin1String("Post_title")) },
            { QStringLiteral("price"), intValue(terms.value(QLatin1String("price"))) },
            { QStringLiteral("payment_time"), now } };
        return true;
    }
    error = QStringLiteral("نوع خرید نامعتبر است");
    return false;
}

SiteReply ShopApi::pay(const SiteRequest &request)
{
    const QJsonObject in = request.inObject();
    const std::string login = m_logins(textValue(in.value(QLatin1String("username"))));
    QJsonObject order;
    int days = 0;
    QString error;
    // The comma expression stores the error and yields false, so an unknown reader reaches the
    // same failure page as an invalid order.
    const bool ok
        = !login.empty() ? makeOrder(in, order, days, error) : (error = QStringLiteral("کاربر یافت نشد"), false);
    if (!ok) {
        return SiteReply::html(200,
            gatewayPage("پرداخت ناموفق", "<p>" + escapeHtml(error) + "</p>",
                "/zolvex/meta_sale_back?status=failed&amp;CLOSE_WEBVIEW"),
            request.origin);
    }
    {
        std::lock_guard lock(m_mutex);
        Account &account = m_accounts[login];
        // A negative stored value counts as 0 before the days are added: vip_time -5 and a 30-day
        // plan give 30, while vip_time 10 gives 40. A single item adds 0 and only clamps the
        // stored value.
        account.vipDays = std::max(0, intValue(account.vipTime)) + days;
        // From now on vipTime is a number, so userInfo reports the updated days.
        account.vipTime = account.vipDays;
        account.orders.append(order);
    }
    // The title is escaped because it comes from the settings or from the post's fields.
    const std::string details = "<p>" + escapeHtml(order.value(QLatin1String("title")).toString()) + "</p><p>مبلغ "
        + std::to_string(order.value(QLatin1String("price")).toInt()) + " تومان</p>";
    return SiteReply::html(200,
        gatewayPage("پرداخت با موفقیت انجام شد", details, "/zolvex/meta_sale_back?status=ok&amp;CLOSE_WEBVIEW"),
        request.origin);
}

SiteReply ShopApi::back(const SiteRequest &request) const
{
    // A missing status, or any value other than "ok", reads as a payment that did not go through.
    const bool ok = request.queryField("status") == "ok";
    return SiteReply::html(200,
        "<!DOCTYPE html><html dir=\"rtl\" lang=\"fa\"><head><meta charset=\"utf-8\"></head><body><p>"
            + std::string(ok ? "پرداخت انجام شد" : "پرداخت انجام نشد") + "</p></body></html>",
        request.origin);
}
