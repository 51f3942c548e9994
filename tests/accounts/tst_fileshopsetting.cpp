// The reader's paid-content state (the stored copy, its readers, the
// refresh against the site) and the shop's URLs.
#include "accounts/FileShopSetting.h"
#include "accounts/LinkMakerFileShop.h"
#include "accounts/UserSetting.h"
#include "core/ParseData.h"
#include "core/PrefSetting.h"
#include "platform/store/SecretStore.h"
#include "platform/store/UserDefaults.h"
#include "platform/widgets/MessageBar.h"
#include "support/FakeNetworkAccessManager.h"
#include "support/MemorySecretBackend.h"
#include "support/MessageBarRecorder.h"
#include "support/TestEnvironment.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

#include <memory>

namespace
{

const QString Base = QStringLiteral("https://s.example:8443/site/");

// The JSON of "in" in a query or a form body, decoded as the site does.
QJsonObject inObject(const QString &form)
{
    const QString in = form.mid(form.indexOf(QStringLiteral("in=")) + 3);
    QByteArray bytes = in.toUtf8();
    bytes.replace('+', ' ');
    return ParseData().toDic(QString::fromUtf8(QByteArray::fromPercentEncoding(bytes))).toObject();
}

void storeCopy(const QString &text)
{
    if (text.isNull())
        UserDefaults::standard().removeValue(FileShopSetting::StoreKey);
    else
        PrefSetting().WriteKey(FileShopSetting::StoreKey, text);
}

void logInAs(const QString &user)
{
    UserSetting().setLogin(true);
    PrefSetting().WriteKey(QStringLiteral("uname"), user);
}

// The "in" of a request's form body.
QJsonObject sentIn(const FakeNetworkAccessManager::Request &request)
{
    return QJsonDocument::fromJson(FakeNetworkAccessManager::formValue(request.body, "in").toUtf8()).object();
}

// The site's answer to a reader-info request: "ali"'s days and order, a
// refusal (an object too) for anybody else.
FakeReply::Answer readerInfo(const FakeNetworkAccessManager::Request &request)
{
    if (sentIn(request).value(QStringLiteral("username")).toString() == QLatin1String("ali"))
        return FakeNetworkAccessManager::file(QStringLiteral("accounts/data/shop_uinfo_ali.json"));
    return FakeNetworkAccessManager::file(QStringLiteral("accounts/data/shop_uinfo_unknown.json"));
}

} // namespace

class TestFileShopSetting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { SecretStore::instance().setBackend(std::make_unique<MemorySecretBackend>()); }

    void init()
    {
        QVERIFY(m_env.reset());
        m_env.setSiteRoot(QStringLiteral("https://s.example:8443/site"));
        m_env.resetNetwork();
        m_env.startRecording();
    }

    void cleanup()
    {
        m_env.stopRecording();
        UserDefaults::resetStandard();
    }

    // The URLs byte for byte: the base stays as it is, the route and "in="
    // stand bare, the JSON is encoded as a query value; a user name's double
    // quote is escaped inside its JSON text, so the site reads the name whole.
    void urls_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("encodedUser");
        QTest::newRow("plain") << "ali"
                               << "ali";
        QTest::newRow("space") << "a b"
                               << "a%20b";
        QTest::newRow("Persian") << QStringLiteral("علی") << "%D8%B9%D9%84%DB%8C";
        QTest::newRow("double quote") << "x\"y"
                                      << "x%5C%22y";
        QTest::newRow("marker-like text") << "#SID#"
                                          << "%23SID%23";
    }

    void urls()
    {
        QFETCH(QString, user);
        QFETCH(QString, encodedUser);
        const LinkMakerFileShop links;
        QCOMPARE(links.getSetting(), Base + QStringLiteral("/zolvex/meta_sale_setting"));
        QCOMPARE(links.getUserInfoURL(), Base + QStringLiteral("/zolvex/meta_sale_uinfo"));
        QCOMPARE(links.getUserInfoParms(user),
            QStringLiteral("in=%7B%22username%22%3A%22") + encodedUser + QStringLiteral("%22%7D"));
        QCOMPARE(links.getVipPaymentURL(user, QStringLiteral("plan-30")),
            Base + QStringLiteral("/zolvex/meta_sale_pay?in=%7B%22gateway%22%3A%22zarinpal%22%2C%22username%22%3A%22")
                + encodedUser
                + QStringLiteral("%22%2C%22type%22%3A%22subscript%22%2C%22subscript_id%22%3A%22plan-30%22%7D"));
        QCOMPARE(links.getSinglePaymentURL(user, QStringLiteral("24"), QStringLiteral("audio_24")),
            Base + QStringLiteral("/zolvex/meta_sale_pay?in=%7B%22gateway%22%3A%22zarinpal%22%2C%22username%22%3A%22")
                + encodedUser
                + QStringLiteral(
                    "%22%2C%22type%22%3A%22single%22%2C%22post%22%3A%2224%22%2C%22meta_key%22%3A%22audio_24%22%7D"));

        // The site reads every value back as it was given.
        const QJsonObject vip = inObject(links.getVipPaymentURL(user, QStringLiteral("plan-30")));
        QCOMPARE(vip.value(QStringLiteral("username")).toString(), user);
        QCOMPARE(vip.value(QStringLiteral("subscript_id")).toString(), QStringLiteral("plan-30"));
        QCOMPARE(inObject(links.getUserInfoParms(user)).value(QStringLiteral("username")).toString(), user);
    }

    // The readers over the stored copy.
    void readers_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("orders");
        QTest::addColumn<bool>("video15");
        QTest::addColumn<bool>("audio15");
        QTest::newRow("never refreshed") << QString() << 0 << 0 << false << false;
        QTest::newRow("days as text") << R"({"data":{"vip_time":"12"}})" << 12 << 0 << false << false;
        QTest::newRow("negative days") << R"({"data":{"vip_time":-3}})" << -3 << 0 << false << false;
        QTest::newRow("no data") << R"({"vip_time":9})" << 0 << 0 << false << false;
        QTest::newRow("days not numeric") << R"({"data":{"vip_time":"many"}})" << 0 << 0 << false << false;
        QTest::newRow("orders not a list")
            << R"({"data":{"vip_time":5,"orders":{"post_id":"15"}}})" << 5 << 0 << false << false;
        QTest::newRow("bought, id as text")
            << R"({"data":{"orders":[{"post_id":"15","meta_key":"video"}]}})" << 0 << 1 << true << false;
        QTest::newRow("bought, id as number")
            << R"({"data":{"orders":[{"post_id":15,"meta_key":"video"}]}})" << 0 << 1 << true << false;
        QTest::newRow("other id") << R"({"data":{"orders":[{"post_id":"150","meta_key":"video"}]}})" << 0 << 1 << false
                                  << false;
        QTest::newRow("fractional id") << R"({"data":{"orders":[{"post_id":15.5,"meta_key":"video"}]}})" << 0 << 1
                                       << false << false;
        QTest::newRow("null id and a stray element")
            << R"({"data":{"orders":[7,{"post_id":null,"meta_key":"video"},{"post_id":"15","meta_key":"audio"}]}})" << 0
            << 3 << false << true;
    }

    void readers()
    {
        QFETCH(QString, stored);
        QFETCH(int, days);
        QFETCH(int, orders);
        QFETCH(bool, video15);
        QFETCH(bool, audio15);
        storeCopy(stored);
        const FileShopSetting shop;
        QCOMPARE(shop.vipDayRemain(), days);
        QCOMPARE(shop.orders().size(), orders);
        QCOMPARE(shop.isSignlePayed(QStringLiteral("15"), QStringLiteral("video")), video15);
        QCOMPARE(shop.isSignlePayed(QStringLiteral("15"), QStringLiteral("audio")), audio15);
    }

    // Only a reply that is a JSON object replaces the stored copy.
    void onlyObjectsAreStored_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("stored");
        QTest::newRow("object") << R"({"data":{"vip_time":3}})" << true;
        QTest::newRow("error object") << R"({"success":false})" << true;
        QTest::newRow("list") << R"([{"data":{"vip_time":3}}])" << false;
        QTest::newRow("HTML page") << "<html><body>500</body></html>" << false;
        QTest::newRow("broken JSON") << R"({"data":{"vip_time":3})" << false;
        QTest::newRow("empty") << "" << false;
    }

    void onlyObjectsAreStored()
    {
        QFETCH(QString, reply);
        QFETCH(bool, stored);
        storeCopy(QStringLiteral(R"({"data":{"vip_time":40}})"));
        QCOMPARE(FileShopSetting::handleUpdateUserInfo(FetchedReply::fromText(reply)), stored);
        QCOMPARE(PrefSetting().ReadKey(FileShopSetting::StoreKey).toString(),
            stored ? reply : QStringLiteral(R"({"data":{"vip_time":40}})"));
    }

    // Log-out forgets the copy, so the next reader starts from nothing.
    void logoutClears()
    {
        logInAs(QStringLiteral("ali"));
        storeCopy(QStringLiteral(R"({"data":{"vip_time":12,"orders":[{"post_id":"15","meta_key":"video"}]}})"));
        UserSetting().logout();
        const FileShopSetting shop;
        QCOMPARE(shop.vipDayRemain(), 0);
        QVERIFY(!shop.isSignlePayed(QStringLiteral("15"), QStringLiteral("video")));
        QVERIFY(!UserDefaults::standard().keys().contains(FileShopSetting::StoreKey));
    }

    // A refresh in flight belongs to the reader and session it was asked
    // for: when the reader logs out (or another one is logged in) before
    // its answer, the answer stores nothing and calls nothing, so that no
    // previous reader's days or orders come back after the clear.
    void answerForAnotherSessionIsDropped_data()
    {
        QTest::addColumn<QString>("between");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QString>("mode"); // the answer: "ok" or "drop"
        QTest::newRow("nothing changed") << "" << true << "ok";
        QTest::newRow("logged out") << "logout" << false << "ok";
        QTest::newRow("logged out, failed answer") << "logout" << false << "drop";
        QTest::newRow("logged out and in again") << "logout,login" << false << "ok";
        QTest::newRow("another reader") << "other" << false << "ok";
    }

    void answerForAnotherSessionIsDropped()
    {
        QFETCH(QString, between);
        QFETCH(bool, kept);
        QFETCH(QString, mode);
        FakeReply::Answer answer = FakeNetworkAccessManager::bytes(
            R"({"data":{"vip_time":12,"orders":[{"post_id":"15","meta_key":"video"}]}})");
        if (mode == QLatin1String("drop"))
            answer.mode = FakeReply::Mode::Drop;
        m_net.route("POST", QStringLiteral("*/zolvex/meta_sale_uinfo"), answer);
        logInAs(QStringLiteral("ali"));

        int calls = 0;
        QObject target;
        FileShopSetting::updateUserInfo(
            &target, [&] { ++calls; }, [&] { ++calls; });
        // The answer comes once the event loop turns: change the reader first.
        for (const QString &step : between.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            if (step == QLatin1String("logout"))
                UserSetting().logout();
            else if (step == QLatin1String("login"))
                logInAs(QStringLiteral("ali"));
            else
                logInAs(QStringLiteral("maryam"));
        }
        QVERIFY(m_net.settle());
        QCOMPARE(m_net.requests().size(), 1);

        const FileShopSetting shop;
        QCOMPARE(shop.vipDayRemain(), kept ? 12 : 0);
        QCOMPARE(shop.isSignlePayed(QStringLiteral("15"), QStringLiteral("video")), kept);
        QCOMPARE(UserDefaults::standard().keys().contains(FileShopSetting::StoreKey), kept);
        QCOMPARE(calls, kept ? 1 : 0);
    }

    // The refresh against the site: the request for the stored user name,
    // the copy stored and "done" on success; on every failure nothing
    // stored, "failed" called, and one message bar (the request's own for a
    // failed connection or status, the unreadable reply's for the rest).
    void refresh_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("done");
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("bar");
        QTest::newRow("answer") << "" << true << 12 << "";
        QTest::newRow("error status") << "error" << false << 40 << QStringLiteral("کد:500");
        QTest::newRow("dropped") << "drop" << false << 40 << QStringLiteral("کد:0");
        QTest::newRow("broken JSON") << "badjson" << false << 40 << FileShopSetting::UnreadableReplyText;
        QTest::newRow("empty body") << "empty" << false << 40 << FileShopSetting::UnreadableReplyText;
    }

    void refresh()
    {
        QFETCH(QString, mode);
        QFETCH(bool, done);
        QFETCH(int, days);
        QFETCH(QString, bar);
        useFakeSite();
        logInAs(QStringLiteral("ali"));
        storeCopy(QStringLiteral(R"({"data":{"vip_time":40}})"));
        if (mode == QLatin1String("error")) {
            m_net.route("POST", UserInfoRoute,
                FakeNetworkAccessManager::bytes("<!DOCTYPE html><html><body><h1>500</h1></body></html>", 500));
        } else if (mode == QLatin1String("drop")) {
            m_net.route("POST", UserInfoRoute, FakeReply::Answer { FakeReply::Mode::Drop, 200, {}, {} });
        } else if (mode == QLatin1String("badjson")) {
            m_net.route("POST", UserInfoRoute, FakeNetworkAccessManager::bytes("{\"success\":true,\"data\":{\"vip_t"));
        } else if (mode == QLatin1String("empty")) {
            m_net.route("POST", UserInfoRoute, FakeNetworkAccessManager::bytes(QByteArray()));
        }

        int doneCalls = 0;
        int failedCalls = 0;
        QObject target;
        FileShopSetting::updateUserInfo(
            &target, [&] { ++doneCalls; }, [&] { ++failedCalls; });
        QTRY_COMPARE(doneCalls + failedCalls, 1);
        QCOMPARE(doneCalls, done ? 1 : 0);
        QCOMPARE(FileShopSetting().vipDayRemain(), days);
        QStringList bars;
        for (const auto &shown : MessageBarRecorder::recorded())
            bars.append(shown.text);
        QCOMPARE(bars, bar.isEmpty() ? QStringList() : QStringList { bar });

        QVERIFY(m_net.settle());
        QCOMPARE(m_net.requests().size(), 1); // sent once, also when the connection drops
        const FakeNetworkAccessManager::Request &sent = m_net.requests().first();
        QCOMPARE(sent.method, QByteArray("POST"));
        QVERIFY2(sent.url.path().endsWith(QLatin1String("/zolvex/meta_sale_uinfo")), qPrintable(sent.url.toString()));
        QCOMPARE(sentIn(sent).value(QStringLiteral("username")).toString(), QStringLiteral("ali"));
    }

    // A reader who is not logged in asks with the empty name; the site's
    // refusal is an object and reads as no subscription.
    void loggedOutAsksWithEmptyName()
    {
        useFakeSite();
        storeCopy(QStringLiteral(R"({"data":{"vip_time":40}})"));
        bool done = false;
        FileShopSetting::updateUserInfo(nullptr, [&] { done = true; });
        QTRY_VERIFY(done);
        QCOMPARE(m_net.requests().size(), 1);
        QVERIFY(sentIn(m_net.requests().first()).contains(QStringLiteral("username")));
        QCOMPARE(sentIn(m_net.requests().first()).value(QStringLiteral("username")).toString(), QString());
        QCOMPARE(FileShopSetting().vipDayRemain(), 0);
    }

    // A target destroyed before the reply gets no call; the copy is still
    // stored.
    void goneTargetGetsNoCall()
    {
        useFakeSite();
        logInAs(QStringLiteral("ali"));
        m_net.route("POST", UserInfoRoute, [](const FakeNetworkAccessManager::Request &request) {
            FakeReply::Answer answer = readerInfo(request);
            answer.mode = FakeReply::Mode::Held;
            return answer;
        });
        int calls = 0;
        auto target = std::make_unique<QObject>();
        FileShopSetting::updateUserInfo(
            target.get(), [&] { ++calls; }, [&] { ++calls; });
        QTRY_COMPARE(m_net.requests().size(), 1);
        target.reset();
        QCOMPARE(m_net.releaseHeld(), 1);
        QTRY_COMPARE(FileShopSetting().vipDayRemain(), 12);
        QCOMPARE(calls, 0);
    }

private:
    static inline const QString UserInfoRoute = QStringLiteral("*/zolvex/meta_sale_uinfo");

    // The site answers reader-info requests from the fixtures.
    void useFakeSite()
    {
        m_net.route("POST", UserInfoRoute, &readerInfo);
        m_env.setSiteRoot(QStringLiteral("http://site.test/"));
    }

    TestEnvironment m_env { TestEnvironment::MessageBars };
    FakeNetworkAccessManager &m_net = *m_env.network();
};

QTEST_MAIN(TestFileShopSetting)
#include "tst_fileshopsetting.moc"
