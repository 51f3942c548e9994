/*
 * Keeps the reader's session in the preference store and the SecretStore, with no state of its
 * own, so every call sees the latest write. Each customer getter rereads the stored
 * "customer_data" archive through customer(). HandelGoogleLoginResult stores the secret and then
 * writes a complete session in one batch.
 */
#include "accounts/UserSetting.h"

#include "accounts/FileShopSetting.h"
#include "core/Helper.h"
#include "core/PrefSetting.h"
#include "core/ServiceRoots.h"
#include "core/Values.h"
#include "platform/store/SecretStore.h"
#include "platform/system/AccountSignInClient.h"

namespace
{

// Preference keys, except "pass", which names an entry of the SecretStore.
const QString KeyHasLogin = QStringLiteral("has_login");
const QString KeyLoginMode = QStringLiteral("login_mode");
const QString KeyUname = QStringLiteral("uname");
const QString KeyPass = QStringLiteral("pass");
const QString KeyAvatar = QStringLiteral("user_avatar");
const QString KeyCustomer = QStringLiteral("customer_data");
const QString KeyMeta = QStringLiteral("usermeta");

const QString Missing = QStringLiteral("N/A"); // what the store gives for a missing key

// Rereads the archive on every call, so a login that replaces it is seen at once.
QJsonValue customer()
{
    return PrefSetting().ReadDicKey(KeyCustomer);
}

// A name part as it is written into the full name.
QString namePart(const QJsonValue &v)
{
    if (Values::isNothingOrNull(v))
        return {};
    return Values::describe(v);
}

} // namespace

bool UserSetting::hasLogin() const
{
    const QJsonValue v = PrefSetting().ReadKey(KeyHasLogin);
    // Any other value, including "NO", a non-text or nothing, counts as logged out.
    return v.isString() && v.toString() == QLatin1String("YES");
}

void UserSetting::setLogin(bool login)
{
    PrefSetting().WriteKey(KeyHasLogin, login ? QStringLiteral("YES") : QStringLiteral("NO"));
}

void UserSetting::setLoginMode(int mode)
{
    PrefSetting().WriteIntKey(KeyLoginMode, mode);
}

int UserSetting::getLoginMode() const
{
    return PrefSetting().ReadIntKey(KeyLoginMode);
}

void UserSetting::setAvatar(const QString &url)
{
    PrefSetting().WriteKey(KeyAvatar, url);
}

QString UserSetting::getAvatar() const
{
    const QJsonValue stored = PrefSetting().ReadKey(KeyAvatar);
    // The "N/A" text counts as absent, like an empty one, and falls through to the e-mail.
    if (stored.isString() && !stored.toString().isEmpty() && stored.toString() != Missing)
        return stored.toString();
    const QJsonValue email = getEmail();
    if (!email.isString())
        return {}; // nothing to address the avatar service by
    return avatarUrlForEmail(email.toString());
}

QString UserSetting::avatarUrlForEmail(const QString &email)
{
    QString root = ServiceRoots::avatarRoot();
    if (!root.contains(QLatin1String("://")))
        root.prepend(QStringLiteral("https://"));
    return root + QStringLiteral("/avatar/") + Helper::md5(email) + QStringLiteral("?d=NO");
}

void UserSetting::logout()
{
    setLogin(false);
    setLoginMode(0);
    setAvatar(QString());
    SecretStore::instance().removeSecret(KeyPass);
    // The paid-content state belongs to this reader only.
    FileShopSetting::clear();
    // The sign-in client is signed out whatever the login mode was, so a password session passes
    // through it too.
    logoutGoogle();
}

void UserSetting::logoutGoogle()
{
    AccountSignInClient::sharedInstance()->signOut();
}

QString UserSetting::getFullName() const
{
    const QJsonValue c = customer();
    const QString name = namePart(Values::get(c, QStringLiteral("first_name"))) + QLatin1Char(' ')
        + namePart(Values::get(c, QStringLiteral("last_name")));
    const QJsonValue email = Values::get(c, QStringLiteral("email"));
    // When both parts are empty only the joining space is left. A first name "Sara" with a null
    // last name gives "Sara " and is returned as it is.
    if (name == QLatin1String(" ") && email.isString())
        return email.toString();
    return name;
}

QJsonValue UserSetting::getEmail() const
{
    return Values::get(customer(), QStringLiteral("email"));
}

int UserSetting::getUserID() const
{
    return Values::intValue(Values::get(customer(), QStringLiteral("id")));
}

QString UserSetting::getUsername() const
{
    if (!hasLogin())
        return {};
    return Values::describe(PrefSetting().ReadKey(KeyUname));
}

QString UserSetting::getPassword() const
{
    if (!hasLogin())
        return {};
    // A password that happens to be "N/A" looks the same as none, so isPasswordKnown is the test
    // for a known one.
    return SecretStore::instance().secret(KeyPass).value_or(Missing);
}

bool UserSetting::isPasswordKnown() const
{
    return hasLogin() && SecretStore::instance().secret(KeyPass).has_value();
}

void UserSetting::setPassword(const QString &password)
{
    SecretStore::instance().setSecret(KeyPass, password);
}

bool UserSetting::HandelGoogleLoginResult(const QJsonValue &result, const QString &gmail, const QString &g_id)
{
    if (!result.isObject())
        return false;
    // The secret first, then the stored user all at once (see ProfLogin).
    setPassword(g_id);
    // One batch, so no reader sees "has_login" YES with the previous customer or meta. The secret
    // is already set, so the password is known by the time the session shows as logged in.
    PrefSetting::Batch()
        .dicKey(KeyCustomer, Values::get(result, QStringLiteral("customer")))
        .dicKey(KeyMeta, Values::get(result, QStringLiteral("meta")))
        .key(KeyUname, gmail)
        .intKey(KeyLoginMode, 2)
        .key(KeyHasLogin, QStringLiteral("YES"))
        .write();
    return true;
}
