/*
 * Keeps the sample site's accounts in memory. The constructor reads the form and the initial users
 * once from the data folder, and reset() rebuilds the users from that copy. Each handler takes
 * m_mutex before calling findUser, which needs the lock held, so requests from several threads and
 * loginOf see one consistent map. addRoutes ties the handlers and the content store's reset to one
 * shared object, so a site reset restores the initial accounts, empties the SMS outbox and
 * restarts new ids at 100. Replies are JSON, plain text or small HTML pages, each carrying the
 * request's origin.
 */
#include "AccountApi.h"

#include "JsonValues.h"

#include <QFile>
#include <QJsonDocument>

#include <cstdio>
#include <memory>

namespace
{

// A missing or unreadable file is logged and gives an empty object. A document that is not an
// object is logged, but doc.object() is still returned, and it is empty. Either way the callers
// get no fields rather than an error.
QJsonObject readObject(const std::string &dir, const char *name)
{
    QFile file(QString::fromStdString(dir) + QLatin1Char('/') + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "sample-site: cannot read %s\n", qPrintable(file.fileName()));
        return {};
    }
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    if (!doc.isObject())
        std::fprintf(stderr, "sample-site: %s is not a JSON object\n", qPrintable(file.fileName()));
    return doc.object();
}

// The {"result": ...} wrapper shared by the register, SMS and edit replies.
SiteReply result(const QJsonObject &result, const std::string &origin)
{
    return SiteReply::json(QJsonObject { { QStringLiteral("result"), result } }, origin);
}

// A refusal is {"result": {"status": false, "msg": msg}}, sent by register and user_edit.
SiteReply refusal(const QString &msg, const std::string &origin)
{
    return result(QJsonObject { { QStringLiteral("status"), false }, { QStringLiteral("msg"), msg } }, origin);
}

// XOR with the key on each UTF-16 unit, so applying it twice gives the code back. For example,
// with key 5 the code "5821" becomes "0=74", because '8' (0x38) turns into '=' (0x3D).
QString scrambled(const QString &code)
{
    QString out;
    for (QChar unit : code)
        out.append(QChar(ushort(unit.unicode() ^ AccountApi::SmsCodeKey)));
    return out;
}

// The fields of a registration or edit that the customer object also holds.
const char *const CustomerFields[] = { "first_name", "last_name" };

// The body of the forget and change-password answers, "1" or "0".
SiteReply text(const std::string &body)
{
    return SiteReply::bytes("text/plain; charset=UTF-8", body);
}

// The title is used both as the page title and as its only paragraph. The page is right-to-left.
std::string page(const std::string &title)
{
    return "<!DOCTYPE html><html dir=\"rtl\" lang=\"fa\"><head><meta charset=\"utf-8\"><title>" + title
        + "</title></head><body><p>" + title + "</p></body></html>";
}

} // namespace

// Every route lambda and the reset listener hold the same shared pointer, so the accounts live as
// long as the router or the store keeps any of them. The returned pointer lets other site code
// call loginOf.
std::shared_ptr<AccountApi> AccountApi::addRoutes(Router &router, ContentStore &store)
{
    auto api = std::make_shared<AccountApi>(store.dataDir());
    store.addResetListener([api] { api->reset(); });

    router.addPath("register_form", "GET", "/zolvex/get_register_form",
        [api](const SiteRequest &r) { return api->registerForm(r); });
    router.addPath(
        "login", "POST", "/zolvex/login_register_form", [api](const SiteRequest &r) { return api->login(r); });
    router.addAction(
        "login_web_view", "GET", "zolvex_login_web_view", [api](const SiteRequest &r) { return api->loginWebView(r); });
    router.addAction("logout_web_view", "GET", "zolvex_logout_web_view",
        [api](const SiteRequest &r) { return api->logoutWebView(r); });
    router.addPath("generate_password", "GET", "/zolvex/generate_password",
        [api](const SiteRequest &r) { return api->generatePassword(r); });
    router.addAction("zaff_forget", "GET", "zaff_forget", [api](const SiteRequest &r) { return api->forget(r); });
    router.addAction(
        "zaff_changepass", "GET", "zaff_changepass", [api](const SiteRequest &r) { return api->changePassword(r); });
    router.addPath(
        "register_sms", "POST", "/zolvex/register_sms", [api](const SiteRequest &r) { return api->registerSms(r); });
    router.addPath(
        "register", "POST", "/zolvex/register", [api](const SiteRequest &r) { return api->registerUser(r); });
    router.addPath("user_edit", "POST", "/zolvex/user_edit", [api](const SiteRequest &r) { return api->editUser(r); });
    router.addPath("sms_outbox", "GET", "/sms/outbox", [api](const SiteRequest &r) { return api->smsOutbox(r); });
    return api;
}

// The files are read only here. A later reset discards changes made in memory but does not read
// the files again.
AccountApi::AccountApi(const std::string &dataDir)
{
    m_form = readObject(dataDir, "register_form.json");
    // A file without a "users" array gives an empty array, so no account exists until someone
    // registers.
    m_initialUsers = readObject(dataDir, "users.json").value(QLatin1String("users")).toArray();
    reset();
}

// Runs from the constructor and from the store's reset listener, under the lock in both cases.
void AccountApi::reset()
{
    std::lock_guard lock(m_mutex);
    m_users.clear();
    m_smsSent = QJsonArray();
    m_nextId = 100;
    for (const QJsonValue &value : std::as_const(m_initialUsers)) {
        const QJsonObject entry = value.toObject();
        User user;
        user.customer = entry.value(QLatin1String("customer")).toObject();
        user.meta = entry.value(QLatin1String("meta")).toObject();
        user.password = entry.value(QLatin1String("password")).toString().toStdString();
        // Users are keyed by user_login. Two file entries with the same login leave only the later
        // one.
        m_users[user.customer.value(QLatin1String("user_login")).toString().toStdString()] = user;
    }
}

// An empty name returns null at once, so an absent field can never match an entry keyed "". The
// log-in name is matched exactly and case-sensitively. After that, the e-mail is matched
// case-insensitively over all users in login order, and the first match wins.
AccountApi::User *AccountApi::findUser(const QString &name)
{
    if (name.isEmpty())
        return nullptr;
    const auto byLogin = m_users.find(name.toStdString());
    if (byLogin != m_users.end())
        return &byLogin->second;
    for (auto &[login, user] : m_users) {
        if (user.customer.value(QLatin1String("email")).toString().compare(name, Qt::CaseInsensitive) == 0)
            return &user;
    }
    return nullptr;
}

// Returns the stored user_login, so a reader named by e-mail comes back under the login.
std::string AccountApi::loginOf(const QString &name)
{
    std::lock_guard lock(m_mutex);
    const User *user = findUser(name);
    return user ? user->customer.value(QLatin1String("user_login")).toString().toStdString() : std::string();
}

SiteReply AccountApi::registerForm(const SiteRequest &request) const
{
    return SiteReply::json(m_form, request.origin);
}

// An unknown name and a wrong password give the same reply, with "error" 0. Success is "error" 1.
SiteReply AccountApi::login(const SiteRequest &request)
{
    const QJsonObject in = request.inObject();
    std::lock_guard lock(m_mutex);
    const User *user = findUser(textValue(in.value(QLatin1String("user_name"))));
    if (!user || user->password != textValue(in.value(QLatin1String("password"))).toStdString()) {
        return SiteReply::json(QJsonObject { { QStringLiteral("error"), 0 },
                                   { QStringLiteral("msg"), QStringLiteral("نام کاربری یا رمز عبور اشتباه است") } },
            request.origin);
    }
    return SiteReply::json(
        QJsonObject { { QStringLiteral("error"), 1 }, { QStringLiteral("msg"), QStringLiteral("خوش آمدید") },
            { QStringLiteral("customer"), user->customer }, { QStringLiteral("meta"), user->meta } },
        request.origin);
}

SiteReply AccountApi::loginWebView(const SiteRequest &request)
{
    const QByteArray key = QByteArray::fromStdString(request.queryField("api_key"));
    // A key that is not Base64 of a JSON object decodes to an empty object, so no user is found
    // and the failure page is sent.
    const QJsonObject pair = QJsonDocument::fromJson(QByteArray::fromBase64(key)).object();
    std::lock_guard lock(m_mutex);
    const User *user = findUser(textValue(pair.value(QLatin1String("username"))));
    if (!user || user->password != textValue(pair.value(QLatin1String("password"))).toStdString())
        return SiteReply::html(200, page("ورود ناموفق"), request.origin);
    // Both outcomes answer with status 200. Only the success page carries the cookie, and its
    // value is the plain user_login.
    SiteReply reply = SiteReply::html(200, page("ورود انجام شد"), request.origin);
    const std::string login = user->customer.value(QLatin1String("user_login")).toString().toStdString();
    reply.headers.emplace_back("Set-Cookie", "site_web=" + login + "; Path=/; HttpOnly");
    return reply;
}

SiteReply AccountApi::logoutWebView(const SiteRequest &request) const
{
    SiteReply reply = SiteReply::html(200, page("خروج انجام شد"), request.origin);
    // Max-Age=0 tells the browser to drop the cookie. Nothing on the server changes.
    reply.headers.emplace_back("Set-Cookie", "site_web=; Max-Age=0; Path=/");
    return reply;
}

// Only reports whether the user exists. No password changes and nothing goes into the SMS outbox.
SiteReply AccountApi::generatePassword(const SiteRequest &request)
{
    const QJsonObject in = request.inObject();
    std::lock_guard lock(m_mutex);
    const bool known = findUser(textValue(in.value(QLatin1String("username")))) != nullptr;
    const QJsonObject result { { QStringLiteral("status"), known },
        { QStringLiteral("msg"),
            known ? QStringLiteral("رمز جدید پیامک شد") : QStringLiteral("کاربری با این نام پیدا نشد") } };
    return SiteReply::json(QJsonObject { { QStringLiteral("result"), result } }, request.origin);
}

SiteReply AccountApi::forget(const SiteRequest &request)
{
    const QJsonObject in = request.inObject();
    std::lock_guard lock(m_mutex);
    // Accepts a log-in name or an e-mail, like every findUser lookup.
    return text(findUser(textValue(in.value(QLatin1String("user_name")))) ? "1" : "0");
}

SiteReply AccountApi::changePassword(const SiteRequest &request)
{
    const QJsonObject in = request.inObject();
    std::lock_guard lock(m_mutex);
    User *user = findUser(textValue(in.value(QLatin1String("user_name"))));
    const std::string newPass = textValue(in.value(QLatin1String("new_pass"))).toStdString();
    // The password changes only for a known user with a non-empty new password and a matching old
    // one. The change lasts until the next reset.
    if (!user || newPass.empty() || user->password != textValue(in.value(QLatin1String("old_pass"))).toStdString())
        return text("0");
    user->password = newPass;
    return text("1");
}

SiteReply AccountApi::registerSms(const SiteRequest &request)
{
    const QString mobile = textValue(request.inObject().value(QLatin1String("mobile")));
    // An empty mobile returns {"result": {}} before locking, and nothing is recorded.
    if (mobile.isEmpty())
        return result(QJsonObject(), request.origin);
    std::lock_guard lock(m_mutex);
    // A four-digit code that differs from one message to the next.
    const QString code = QString::number(1000 + (4821 + 7919 * int(m_smsSent.size())) % 9000);
    // The outbox keeps the plain code, so tests can read it from /sms/outbox. The reply carries
    // only the scrambled form.
    m_smsSent.append(QJsonObject { { QStringLiteral("mobile"), mobile }, { QStringLiteral("code"), code } });
    return result(QJsonObject { { QStringLiteral("rand"), scrambled(code) } }, request.origin);
}

SiteReply AccountApi::registerUser(const SiteRequest &request)
{
    QJsonObject in = request.inObject();
    // take() removes the login, password and e-mail from the input, so they are not stored in the
    // meta below.
    const QString login = textValue(in.take(QLatin1String("user_login")));
    const QString pass = textValue(in.take(QLatin1String("user_pass")));
    const QString email = textValue(in.take(QLatin1String("user_email")));
    if (login.isEmpty() || pass.isEmpty())
        return refusal(QStringLiteral("نام کاربری و رمز عبور لازم است"), request.origin);
    std::lock_guard lock(m_mutex);
    // findUser also compares the login against stored e-mails, so a login equal to an existing
    // e-mail is refused too. The e-mail check is case-insensitive.
    if (findUser(login) || (!email.isEmpty() && findUser(email)))
        return refusal(QStringLiteral("نام کاربری تکراری است"), request.origin);
    User user;
    user.password = pass.toStdString();
    // The id is stored as a string, starting at "100" after a reset. display_name starts out as
    // the login.
    user.customer
        = QJsonObject { { QStringLiteral("id"), QString::number(m_nextId++) }, { QStringLiteral("user_login"), login },
              { QStringLiteral("email"), email }, { QStringLiteral("display_name"), login } };
    // Each customer field is copied as text even when it is absent from the form.
    for (const char *name : CustomerFields)
        user.customer.insert(QLatin1String(name), textValue(in.value(QLatin1String(name))));
    // The meta holds every field of the form, the e-mail too (the edit form
    // reads its values from there).
    user.meta = in;
    user.meta.insert(QStringLiteral("user_email"), email);
    m_users[login.toStdString()] = user;
    return result(QJsonObject { { QStringLiteral("status"), true }, { QStringLiteral("msg"), QStringLiteral("ok") } },
        request.origin);
}

// The user is found by a numeric "ID" compared with the customer's string id: the number 100
// matches "100". A string ID never matches. user_login is removed so an edit cannot put it into
// the meta.
SiteReply AccountApi::editUser(const SiteRequest &request)
{
    QJsonObject in = request.inObject();
    const QJsonValue id = in.take(QLatin1String("ID"));
    const std::string pass = textValue(in.take(QLatin1String("user_pass"))).toStdString();
    in.remove(QLatin1String("user_login"));
    std::lock_guard lock(m_mutex);
    User *user = nullptr;
    // The whole map is scanned. If several users share an id, the last one in login order wins.
    for (auto &[login, candidate] : m_users) {
        if (id.isDouble() && candidate.customer.value(QLatin1String("id")).toString() == QString::number(id.toInt()))
            user = &candidate;
    }
    // The password must match, but this route never changes it.
    if (!user || user->password != pass)
        return refusal(QStringLiteral("اطلاعات کاربر معتبر نیست"), request.origin);
    // The e-mail and name fields in the customer object change only when a string is sent.
    if (const QJsonValue email = in.value(QLatin1String("user_email")); email.isString())
        user->customer.insert(QStringLiteral("email"), email);
    for (const char *name : CustomerFields) {
        if (const QJsonValue value = in.value(QLatin1String(name)); value.isString())
            user->customer.insert(QLatin1String(name), value);
    }
    // Every remaining field is merged into the meta and overwrites existing keys, so user_email is
    // updated there as well.
    for (auto it = in.constBegin(); it != in.constEnd(); ++it)
        user->meta.insert(it.key(), it.value());
    return result(QJsonObject { { QStringLiteral("status"), 1 }, { QStringLiteral("msg"), QStringLiteral("ok") },
                      { QStringLiteral("customer"), user->customer }, { QStringLiteral("meta"), user->meta } },
        request.origin);
}

SiteReply AccountApi::smsOutbox(const SiteRequest &request)
{
    std::lock_guard lock(m_mutex);
    // Entries are appended as they are sent, so the list is oldest first.
    return SiteReply::json(QJsonObject { { QStringLiteral("sent"), m_smsSent } }, request.origin);
}
