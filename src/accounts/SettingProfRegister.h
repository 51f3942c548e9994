#pragma once

#include "core/GetDataDelegate.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QString>

#include <memory>

class AccountHost;
class GetData;

// The site's registration form document and the account screens the side
// menu opens. Holds nothing of its own: make one wherever it is needed.
//
// The document ({"register_form": [field, ...], "zolvex_sms": {"enable",
// "field"}}) is fetched at every start and kept as received under the
// preference key "register_form"; every question reads it anew.
class SettingProfRegister : public GetDataDelegate
{
public:
    // GETs the document; the reply is stored by a delegate that the request
    // owns, so the caller may forget this object at once.
    void updateFrom();

    // Stores the reply text when it is a JSON object holding a
    // "register_form" list that came with a 2xx status (when the request is
    // known); anything else (an error status, an error page, broken JSON)
    // leaves the stored copy as it was.
    void onCompleteData(const FetchedReply &reply) override;
    void onError(int code) override;

    // The fields of the stored form, in order; empty when nothing usable is
    // stored. In edit mode each field's "default" is the user's own value
    // (setEditFormUserData).
    QJsonArray getFrom(bool editMode) const;
    // For each field: the user's value v (getUserMeta of its "name"). An
    // empty v keeps the field as it is; a text replaces "default"; a number
    // gives its decimal text; nothing removes "default"; any other kind
    // keeps the field as it is.
    QJsonArray setEditFormUserData(const QJsonArray &fields) const;
    // The stored "usermeta" value of that name: "" for null, nothing when
    // the name (or the whole "usermeta") is absent, else the value.
    QJsonValue getUserMeta(const QString &name) const;

    // SMS verification of the mobile number: the integer value of
    // "zolvex_sms" "enable" is 1.
    bool smsEnabled() const;
    // "zolvex_sms" "field", nothing when absent.
    QJsonValue smsFieldName() const;
    // The "title" of the first registration field of that "name"; "" when
    // there is none.
    QString getLablelFor(const QString &name) const;

    // The login screen ("VCLogin" of the storyboard "Main"), given the page
    // and pushed on the page's navigation controller.
    void goLogin(AccountHost *page) const;
    // The registration screen ("VCProfRegister"), when one is registered.
    void goRegister(AccountHost *page) const;
    // The profile sheet while a user is logged in (edit details, change
    // password unless the session came from the sign-in client, log out,
    // back); the toast "لطفا وارد شوید" otherwise.
    void showProfileMenu(AccountHost *page) const;

    // The sheet's actions.
    static void profileMenuEditAction(AccountHost *page);
    static void profileMenuChangePasswordAction(AccountHost *page);
    // Ends the session, rebuilds the page's right side and loads the site's
    // log-out page into the page's hidden web view. From that moment the
    // site's cookies are left out of the cookie archive (saved again at
    // once), so that no quit keeps them; once the page has finished or
    // failed they are removed from the shared store as well.
    static void profileMenuLogoutAction(AccountHost *page);

    // True when the document text would be kept.
    static bool isRegisterFormDocument(const QString &text);

private:
    QJsonValue document() const;

    std::weak_ptr<GetData> m_request; // the fetch this object reads, when it made one
};
