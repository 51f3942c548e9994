// A member's row in the directory, against the sample site: the tap opens
// the member's page of the profile site in the in-app web page, and the web
// engine fetches that page from the site.

#include "directory/DirectoryScreens.h"
#include "directory/UserListModel.h"
#include "directory/VCUserList.h"
#include "platform/lists/RowListView.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/Storyboard.h"
#include "platform/network/ImageLoader.h"
#include "platform/network/NetworkAccess.h"
#include "platform/web/WebView.h"
#include "shell/WebScreens.h"
#include "support/SampleSite.h"
#include "support/TestEnvironment.h"
#include "support/WebEngineTestMain.h"

#include <QApplication>
#include <QtTest>

#include <memory>

class TestMemberProfile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_env.reset());
        QVERIFY(TestEnvironment::storeSettings());
        ImageLoader::useMemorySource(); // the rows' pictures play no part here
        QVERIFY(m_site.start());
        m_env.setServiceRoots(m_site.baseUrl() + QStringLiteral("/"), m_site.baseUrl());
        Storyboard *main = Storyboard::named(QStringLiteral("Main"));
        // Clearing the shared "Main" storyboard first leaves only the directory and web screens
        // registered for this test.
        main->clear();
        DirectoryScreens::registerScreens(main);
        WebScreens::registerScreens(main);
    }

    void cleanupTestCase()
    {
        // The navigation and its pages are destroyed before the network manager is reset and the
        // site stops.
        m_nav.reset();
        NetworkAccess::resetManager();
        m_site.stop();
        ImageLoader::useNetwork();
    }

    void tapLoadsTheProfilePage()
    {
        auto *list = qobject_cast<VCUserList *>(
            Storyboard::named(QStringLiteral("Main"))->instantiateViewController(QStringLiteral("VCUserList")));
        QVERIFY(list);
        m_nav = std::make_unique<NavigationController>(list);
        m_nav->resize(360, 520);
        m_nav->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_nav.get()));
        // Row 2 is tapped below, so the list must hold at least three rows; the model fills from
        // the site asynchronously.
        QTRY_VERIFY(list->model()->rowCount() >= 3);
        // Clearing the log here means any "cprofile" request seen later came after the tap, not
        // from the list's own loading.
        m_site.clearLog();
        // Selecting row 2 stands for the tap; it is expected to present the page of the member
        // whose path ends in "zahra".
        list->tableV()->selectRow(2);
        ViewController *page = m_nav->presentedViewController();
        QVERIFY(page);
        QCOMPARE(page->property("value").toString(), m_site.baseUrl() + QStringLiteral("/cprofile/zahra"));
        QCOMPARE(page->property("type").toInt(), 1);
        // The web engine fetches the page asynchronously, and its first start can be slow, hence
        // the long wait.
        QTRY_VERIFY_WITH_TIMEOUT(!m_site.requestLog(QStringLiteral("cprofile")).isEmpty(), 20000);
        QCOMPARE(m_site.requestLog(QStringLiteral("cprofile")).first().value(QStringLiteral("path")).toString(),
            QStringLiteral("/cprofile/zahra"));
    }

private:
    TestEnvironment m_env;
    SampleSite m_site;
    // Kept as a member so the window outlives the test slot until cleanupTestCase.
    std::unique_ptr<NavigationController> m_nav;
};

WEB_ENGINE_TEST_MAIN(TestMemberProfile)

#include "tst_memberprofile.moc"
