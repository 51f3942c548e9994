#pragma once

#include "core/GetDataDelegate.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

// The application's copy of what the logged-in reader has bought: the
// site's paid-content information ("meta_sale_uinfo"), kept as received in
// the preference store under "user_file_shop_info", and three readers over
// the stored copy (days of subscription left, the orders, whether one field
// of one post was bought singly).
//
// A refresh (updateUserInfo) posts the request for the stored user name and,
// on a reply that is a JSON object, stores it and calls `done`; a failed
// request or a reply that is not an object stores nothing and calls
// `failed`. Either failure shows a message bar: the request's own for a
// failed connection or status, "پاسخ نامعتبر از سرور" for a reply that
// cannot be read. Each
// refresh keeps itself alive until its outcome; the call-backs are dropped
// when the target they belong to has been destroyed meanwhile. The readers
// make no request. Log-out clears the stored copy (UserSetting::logout).
//
// A refresh belongs to the reader it was asked for: when its outcome comes
// after a log-out (a clear), or while another reader (or nobody) is logged
// in, it is dropped whole: nothing stored, no call-back.
//
// Main thread only.
class FileShopSetting : public GetDataDelegate
{
public:
    static const QString StoreKey; // "user_file_shop_info"
    // The message bar of a reply that is not a JSON object.
    static const QString UnreadableReplyText;
    static const QString UnreadableReplyAction;

    // Starts a refresh; target guards the call-backs (nullptr: none).
    static void updateUserInfo(QObject *target, std::function<void()> done, std::function<void()> failed = {});

    // The integer value of "data" "vip_time" of the stored copy; 0 without
    // a copy or the value.
    int vipDayRemain() const;
    // "data" "orders" of the stored copy; none when it is not a list.
    QJsonArray orders() const;
    // Whether an order of the stored copy is for that post (its "post_id" a
    // text equal to postId, or the number it stands for) and that field
    // ("meta_key" equal to metaKey).
    bool isSignlePayed(const QString &postId, const QString &metaKey) const;

    // Stores a reply when it is a JSON object; false (storing nothing)
    // otherwise.
    static bool handleUpdateUserInfo(const FetchedReply &reply);
    // Forgets the stored copy; refreshes still in flight are dropped.
    static void clear();

    // ---- GetDataDelegate ----
    void onCompleteData(const FetchedReply &reply) override;
    void onError(int code) override;

private:
    QJsonObject data() const;
    // Whether the reader and session the refresh was asked for are still
    // the current ones.
    bool isForCurrentReader() const;

    QString m_urlUpdate;
    QString m_user;
    bool m_loggedIn = false;
    quint64 m_session = 0;
    QPointer<QObject> m_target;
    bool m_hasTarget = false;
    std::function<void()> m_done;
    std::function<void()> m_failed;
    std::weak_ptr<class GetData> m_gd;
};
