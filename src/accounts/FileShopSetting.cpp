/*
 * Fetches the user's file-shop information by POST and stores the reply text under StoreKey, from
 * which the readers parse it back. Each refresh is a shared object that the request keeps as its
 * delegate. It holds the username, login state and session count taken at the start. A reply is
 * stored, and its callbacks run, only if clear() has not been called since and the same user is
 * still in the same login state. Callbacks are skipped once a target that was given has gone.
 */
#include "accounts/FileShopSetting.h"

#include "accounts/LinkMakerFileShop.h"
#include "accounts/UserSetting.h"
#include "core/GetData.h"
#include "core/ParseData.h"
#include "core/PrefSetting.h"
#include "core/Values.h"
#include "platform/store/UserDefaults.h"
#include "platform/system/PlatformLog.h"
#include "platform/widgets/MessageBar.h"

const QString FileShopSetting::StoreKey = QStringLiteral("user_file_shop_info");
const QString FileShopSetting::UnreadableReplyText = QStringLiteral("پاسخ نامعتبر از سرور");
const QString FileShopSetting::UnreadableReplyAction = QStringLiteral("خطا در اتصال به سرور");

namespace
{

// Counts the clears (log-outs): a refresh asked before the latest one
// belongs to a session that has ended.
quint64 s_session = 0;

} // namespace

void FileShopSetting::updateUserInfo(QObject *target, std::function<void()> done, std::function<void()> failed)
{
    auto refresh = std::make_shared<FileShopSetting>();
    refresh->m_target = target;
    // Recorded apart, so that a target that was never given is not taken for one that has since
    // gone.
    refresh->m_hasTarget = target != nullptr;
    refresh->m_done = std::move(done);
    refresh->m_failed = std::move(failed);
    const UserSetting user;
    refresh->m_user = user.getUsername();
    refresh->m_loggedIn = user.hasLogin();
    refresh->m_session = s_session;
    const LinkMakerFileShop links;
    refresh->m_urlUpdate = links.getUserInfoURL();
    const QString body = links.getUserInfoParms(refresh->m_user);

    std::shared_ptr<GetData> request = GetData::create();
    refresh->m_gd = request;
    // The request holds the refresh until its outcome has been delivered.
    request->setGdata_delegate(std::shared_ptr<GetDataDelegate>(refresh));
    request->getByPost(refresh->m_urlUpdate, body);
}

void FileShopSetting::onCompleteData(const FetchedReply &reply)
{
    const std::shared_ptr<GetData> request = m_gd.lock();
    // Only a reply from the user-information address is handled.
    if (request && request->URL() != m_urlUpdate)
        return;
    if (!isForCurrentReader()) {
        PlatformLog::write(lcStore(), QStringLiteral("User information reply dropped: asked for another session"));
        return;
    }
    const bool stored = handleUpdateUserInfo(reply);
    // A failed connection or status has its bar from the request; an answer
    // that cannot be read gets the same kind of bar here.
    if (!stored)
        MessageBar::show(UnreadableReplyText, UnreadableReplyAction, Qt::red);
    if (m_hasTarget && !m_target)
        return; // its screen is gone
    if (stored) {
        if (m_done)
            m_done();
    } else if (m_failed) {
        m_failed();
    }
}

void FileShopSetting::onError(int)
{
    // Errors get no bar here; they only reach the failed callback, under the same session and
    // target checks.
    if (!isForCurrentReader())
        return;
    if (m_hasTarget && !m_target)
        return;
    if (m_failed)
        m_failed();
}

bool FileShopSetting::handleUpdateUserInfo(const FetchedReply &reply)
{
    if (!reply.json.isObject()) {
        PlatformLog::write(lcStore(), QStringLiteral("User information reply refused: not a JSON object"));
        return false;
    }
    // Only a JSON object is kept, and its raw text is written, so data() parses it again on each
    // read.
    return PrefSetting().WriteKey(StoreKey, reply.text);
}

void FileShopSetting::clear()
{
    // Raising the count makes every refresh started earlier fail isForCurrentReader. For example,
    // a refresh taken at 3 is dropped once the count is 4.
    ++s_session;
    UserDefaults::standard().removeValue(StoreKey);
}

bool FileShopSetting::isForCurrentReader() const
{
    const UserSetting user;
    return m_session == s_session && m_loggedIn == user.hasLogin() && m_user == user.getUsername();
}

QJsonObject FileShopSetting::data() const
{
    const QJsonValue stored = PrefSetting().ReadKey(StoreKey);
    // A stored value, or a "data" member, that is not an object gives an empty object, so
    // vipDayRemain and orders fall back to their empty results.
    return Values::get(ParseData().toDic(stored), QStringLiteral("data")).toObject();
}

int FileShopSetting::vipDayRemain() const
{
    return Values::intValue(data().value(QStringLiteral("vip_time")));
}

QJsonArray FileShopSetting::orders() const
{
    const QJsonValue list = data().value(QStringLiteral("orders"));
    return list.isArray() ? list.toArray() : QJsonArray();
}

bool FileShopSetting::isSignlePayed(const QString &postId, const QString &metaKey) const
{
    for (const QJsonValue &order : orders()) {
        const QJsonValue id = Values::get(order, QStringLiteral("post_id"));
        const QJsonValue key = Values::get(order, QStringLiteral("meta_key"));
        QString idText;
        // An id may arrive as a text or a number. A number is written in decimal before the
        // compare, so 42 matches "42".
        if (id.isString())
            idText = id.toString();
        else if (id.isDouble())
            idText = Values::describe(id);
        if (idText == postId && key.isString() && key.toString() == metaKey)
            return true;
    }
    return false;
}
