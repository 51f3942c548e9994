#pragma once

#include <QJsonValue>
#include <QString>

// The reader's session. Holds nothing of its own: make one wherever it is
// needed; every operation reads or writes the preference store at once, so
// that all instances agree.
//
// Stored keys: "has_login" (the text "YES" or "NO"), "login_mode" (an
// integer; 2 marks a session of the account sign-in client), "uname" (the
// user name as typed at log-in), "user_avatar" (a picture URL),
// "customer_data" and "usermeta" (archives of the site's "customer" and
// "meta" objects). The password ("pass") is a secret: it lives in the
// SecretStore, never in the preference store.
class UserSetting
{
public:
    // Logged in exactly when the stored "has_login" is the text "YES".
    bool hasLogin() const;
    void setLogin(bool login);

    void setLoginMode(int mode);
    int getLoginMode() const; // 0 when absent

    void setAvatar(const QString &url);
    // The stored picture URL unless it is "" or absent; otherwise the avatar
    // service's picture of the user's e-mail ("" when there is no e-mail
    // text to address it by).
    QString getAvatar() const;

    // Ends the session: not logged in, mode 0, no avatar, the password
    // forgotten, the paid-content state cleared, and the sign-in client
    // signed out. The user name and the
    // customer and meta objects stay until the next login replaces them.
    void logout();
    // Signs the shared sign-in client out.
    void logoutGoogle();

    // "first_name last_name" of the stored customer; the e-mail when both
    // are empty and the e-mail is a text. A missing or null part counts as
    // an empty text.
    QString getFullName() const;
    // "email" of the stored customer, as stored; nothing when absent.
    QJsonValue getEmail() const;
    // The integer value of "id" of the stored customer; 0 when absent.
    int getUserID() const;
    // While logged in the stored "uname" ("N/A" when never written);
    // otherwise "".
    QString getUsername() const;
    // While logged in the password ("N/A" when none is known in this
    // process); otherwise "". Answered from memory.
    QString getPassword() const;
    // Keeps the password as the session's secret (the login reply, a
    // password change).
    void setPassword(const QString &password);
    // True while logged in with the password known: false after a restart
    // on a machine whose secret store keeps nothing across runs.
    bool isPasswordKnown() const;

    // Stores a session of the account sign-in client: the reply's "customer"
    // and "meta", the account's e-mail as the user name and its id as the
    // password, mode 2, logged in. False, storing nothing, when the reply is
    // not an object.
    bool HandelGoogleLoginResult(const QJsonValue &result, const QString &gmail, const QString &g_id);

    // The avatar service's picture URL of an e-mail address.
    static QString avatarUrlForEmail(const QString &email);
};
