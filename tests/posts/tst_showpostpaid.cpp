// A paid custom field on the post screen, answered by a fake site: the
// answer of the paid-content request acts only while the post is the top
// screen (a covered post drops it; a tap once it shows again asks anew),
// and an answer that cannot be read shows the message bar.
#include "accounts/FileShopSetting.h"
#include "accounts/UserSetting.h"
#include "core/PrefSetting.h"
#include "core/ServiceRoots.h"
#include "platform/lists/RowListView.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/Storyboard.h"
#include "platform/network/NetworkAccess.h"
#include "platform/store/SecretStore.h"
#include "platform/store/UserDefaults.h"
#include "platform/widgets/AlertSheet.h"
#include "platform/widgets/MessageBar.h"
#include "posts/PostScreens.h"
#include "posts/VCComment.h"
#include "posts/VC_ShowPost.h"
#include "support/FakeNetworkAccessManager.h"
#include "support/MemorySecretBackend.h"
#include "support/MessageBarRecorder.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace
{

// Title the purchase sheet carries; a row passes only when the open sheets' titles equal a list
// holding just this text.
const QString PurchaseTitle = QStringLiteral("خرید محتوا");

// Parses the paid-post fixture; if the file is not a JSON object, object() yields an empty object
// and the post screen gets no post.
QJsonObject paidPost()
{
    return QJsonDocument::fromJson(TestEnvironment::fixture(QStringLiteral("posts/data/paid_post.json"))).object();
}

// Titles of all open sheets in openSheets order; tests compare the whole list, so an extra sheet
// fails a check as surely as a missing one.
QStringList sheetTitles()
{
    QStringList titles;
    for (AlertSheet *sheet : AlertSheet::openSheets())
        titles.append(sheet->title());
    return titles;
}

// Clicks each open sheet's close button, then delivers pending deferred deletes so anything those
// clicks scheduled for deletion is gone before the caller checks again.
void closeSheets()
{
    for (AlertSheet *sheet : AlertSheet::openSheets())
        sheet->closeButton()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestShowPostPaid : public QObject
{
    Q_OBJECT

private slots:
    // Runs once: the navigation controller made here is shared by every row, and cleanup pops it
    // back to its root between rows. The user is marked logged in with a user name before any post
    // screen opens.
    void initTestCase()
    {
        QVERIFY(m_env.reset());
        SecretStore::instance().setBackend(std::make_unique<MemorySecretBackend>());
        m_env.setSiteRoot(QStringLiteral("http://site.test"));
        Storyboard::named(QStringLiteral("Main"))->clear();
        PostScreens::registerScreens(Storyboard::named(QStringLiteral("Main")));
        UserSetting().setLogin(true);
        PrefSetting().WriteKey(QStringLiteral("uname"), QStringLiteral("maryam"));

        // A plain root screen, so each post screen is pushed above it and can be popped back off.
        m_nav = std::make_unique<NavigationController>(new ViewController);
        m_nav->resize(400, 720);
        m_nav->show();
        // The window must be exposed before rows run, because the post screen is awaited until it
        // has appeared.
        QVERIFY(QTest::qWaitForWindowExposed(m_nav.get()));
    }

    void init()
    {
        // Routes and the request log are rebuilt for each row. A catch-all answers success true,
        // and the sale user-info POST gets the no-subscription fixture, which makes the purchase
        // sheet the expected outcome.
        m_net.clearRoutes();
        m_net.route("", QStringLiteral("*"), FakeNetworkAccessManager::bytes(R"({"success": true})"));
        m_net.route("POST", QStringLiteral("*/zolvex/meta_sale_uinfo"),
            FakeNetworkAccessManager::file(QStringLiteral("posts/data/uinfo_no_subscription.json")));
        m_net.clearRequests();
        // Starts the recording that unreadableAnswerShowsTheBar reads through MessageBarRecorder.
        m_env.startRecording();
    }

    void cleanup()
    {
        // Undoes whatever a row left open: sheets first, then a presented screen, then every
        // pushed screen, so the next row starts with only the root.
        closeSheets();
        if (m_nav->presentedViewController())
            m_nav->dismissViewController(false);
        m_nav->popToRootViewController(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_env.stopRecording();
    }

    void cleanupTestCase()
    {
        // Destroying the controller deletes the screens it holds; flushing deferred deletes
        // finishes that before the test object goes away.
        m_nav.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The answer comes while another screen covers the post: no sheet
    // appears over it, and none when the post shows again; a new tap there
    // asks again and offers the purchase. Without a cover the answer acts.
    void answerActsOnlyOnTheTopScreen_data()
    {
        // An empty string stands for the row in which nothing covers the post.
        QTest::addColumn<QString>("cover");
        QTest::newRow("not covered") << "";
        QTest::newRow("the comments pushed") << "comments";
        QTest::newRow("a screen pushed") << "push";
        QTest::newRow("a screen presented") << "present";
        // Windows of their own over the post: the share sheet, an action sheet.
        QTest::newRow("the share sheet open") << "share";
        QTest::newRow("an action sheet open") << "alert";
    }

    void answerActsOnlyOnTheTopScreen()
    {
        QFETCH(QString, cover);
        // Selecting the first row of the custom-field table sends the paid-content request, which
        // is the single POST counted after settle.
        VC_ShowPost *screen = openPost();
        screen->tblCF()->selectRow(0);
        // The answer comes once the event loop turns: cover the post first.
        if (cover == QLatin1String("comments")) {
            screen->clickComment();
            QVERIFY(qobject_cast<VCComment *>(m_nav->topViewController()));
        } else if (cover == QLatin1String("push")) {
            m_nav->pushViewController(new ViewController, false);
        } else if (cover == QLatin1String("present")) {
            m_nav->presentViewController(new ViewController, false);
        } else if (cover == QLatin1String("share")) {
            screen->clickShare();
            QVERIFY(QApplication::activeModalWidget());
        } else if (cover == QLatin1String("alert")) {
            auto *sheet = new AlertSheet(m_nav.get());
            sheet->showAlert(
                QPixmap(), Qt::darkBlue, QStringLiteral("گزینه‌ها"), QString(), QStringLiteral("بستن"), 0);
        }
        // settle lets the reply arrive and be handled, by which time the cover is already on top.
        QVERIFY(m_net.settle());
        QCOMPARE(m_net.requests("POST").size(), 1);
        QVERIFY(UserDefaults::standard().keys().contains(FileShopSetting::StoreKey)); // the answer came
        // Uncovered: the reply acts at once, the purchase sheet opens, and nothing more is
        // checked.
        if (cover.isEmpty()) {
            QCOMPARE(sheetTitles(), QStringList { PurchaseTitle });
            return;
        }
        // The action-sheet row still shows its own options sheet; every other covered row shows no
        // sheet at all.
        QCOMPARE(sheetTitles(),
            cover == QLatin1String("alert") ? QStringList { QStringLiteral("گزینه‌ها") } : QStringList());

        // Each cover is removed the way it was made: dismissed, deleted as the modal widget,
        // closed as a sheet, or popped for the two pushed rows.
        if (cover == QLatin1String("present")) {
            m_nav->dismissViewController(false);
        } else if (cover == QLatin1String("share")) {
            delete QApplication::activeModalWidget();
        } else if (cover == QLatin1String("alert")) {
            closeSheets();
        } else {
            m_nav->popViewController(false);
        }
        // Removal can take turns of the event loop, so both checks wait until no modal widget
        // remains and the post is on top again.
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QTRY_COMPARE(m_nav->topViewController(), screen);
        // A second settle gives any stored reply a chance to show, so an empty title list here
        // proves the reply was dropped rather than delayed.
        QVERIFY(m_net.settle());
        QCOMPARE(sheetTitles(), QStringList()); // dropped, not kept for later

        // The second tap must send a new request (two POSTs in all), and this time the reply,
        // arriving while the post is on top, opens the purchase sheet.
        screen->tblCF()->selectRow(0);
        QVERIFY(m_net.settle());
        QCOMPARE(m_net.requests("POST").size(), 2);
        QCOMPARE(sheetTitles(), QStringList { PurchaseTitle });
    }

    // A 200 answer that is not JSON: the message bar, no sheet, and nothing
    // stored.
    void unreadableAnswerShowsTheBar_data()
    {
        // Each row is a successful reply whose body is not a JSON object: markup, nothing, a
        // truncated object, and a top-level array.
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("an HTML page") << QByteArray("<html><body>Warning: db</body></html>");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("JSON cut off") << QByteArray(R"({"data": {"vip_time": 3)");
        QTest::newRow("a JSON list") << QByteArray("[1, 2]");
    }

    void unreadableAnswerShowsTheBar()
    {
        QFETCH(QByteArray, body);
        // Clearing the stored key first means the final check shows that this reply stored
        // nothing, not merely that an earlier row left nothing behind.
        UserDefaults::standard().removeValue(FileShopSetting::StoreKey);
        // Gives the sale user-info POST this row's body in place of the fixture routed in init.
        m_net.route("POST", QStringLiteral("*/zolvex/meta_sale_uinfo"), FakeNetworkAccessManager::bytes(body));
        VC_ShowPost *screen = openPost();
        screen->tblCF()->selectRow(0);
        QVERIFY(m_net.settle());
        QCOMPARE(m_net.requests("POST").size(), 1);
        // Texts of every bar recorded since init; exactly one, with the unreadable-reply text, is
        // expected.
        QStringList bars;
        for (const auto &shown : MessageBarRecorder::recorded())
            bars.append(shown.text);
        QCOMPARE(bars, QStringList { FileShopSetting::UnreadableReplyText });
        QCOMPARE(sheetTitles(), QStringList());
        QVERIFY(!UserDefaults::standard().keys().contains(FileShopSetting::StoreKey));
    }

private:
    // Builds the post screen from the storyboard and sets dic_post before pushing it, so the post
    // is present when the view loads. Without the registration nothing else can run, hence qFatal.
    // The screen is returned only once it has appeared and filled.
    VC_ShowPost *openPost()
    {
        auto *screen = qobject_cast<VC_ShowPost *>(
            Storyboard::named(QStringLiteral("Main"))->instantiateViewController(QStringLiteral("VC_ShowPost")));
        if (!screen)
            qFatal("VC_ShowPost is not registered");
        screen->setProperty("dic_post", QVariant::fromValue(QJsonValue(paidPost())));
        m_nav->pushViewController(screen, false);
        screen->loadViewIfNeeded();
        if (!QTest::qWaitFor([screen] { return screen->isAppeared() && screen->isFilled(); }))
            qFatal("the post screen did not show");
        // Requests of the filling (the visit count) are not the field's.
        m_net.settle();
        // Settling and then clearing the log leaves only the custom field's own request to be
        // counted by the rows.
        m_net.clearRequests();
        return screen;
    }

    // MessageBars makes the environment record the bars the screen shows.
    TestEnvironment m_env { TestEnvironment::MessageBars };
    // Bound to the environment's network at construction, which works only because m_env is
    // declared, and so built, first.
    FakeNetworkAccessManager &m_net = *m_env.network();
    std::unique_ptr<NavigationController> m_nav;
};

QTEST_MAIN(TestShowPostPaid)
#include "tst_showpostpaid.moc"
