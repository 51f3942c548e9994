/*
 * Checks that each screen opener builds its screen from the "Main" storyboard, writes its
 * properties before the view loads, and then pushes it onto the navigation stack or, for the web
 * view, presents it over the navigation. Every identifier an opener asks for is registered to
 * OpenerTarget, which appends each property write and its viewDidLoad to one shared list. init
 * rebuilds the storyboard, counters and a shown navigation controller with a plain root screen
 * before each test, and cleanup deletes them, so each test starts from a stack of one.
 */
#include "core/AppSetting.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/Storyboard.h"
#include "platform/navigation/ViewController.h"
#include "support/TestEnvironment.h"

#include <QJsonArray>
#include <QtTest>

// Stand-ins for the screens the openers make: every property a screen
// takes is written down, in order, with whether the view had loaded yet.
class OpenerTarget : public ViewController
{
    Q_OBJECT
    Q_PROPERTY(QString value READ value WRITE setValue)
    Q_PROPERTY(int type READ type WRITE setType)
    Q_PROPERTY(int post_id READ postId WRITE setPost_id)
    Q_PROPERTY(QVariant file READ file WRITE setFile)
    Q_PROPERTY(QVariant addDownload READ addDownload WRITE setAddDownload)
    Q_PROPERTY(QJsonValue filter_tag READ filterTag WRITE setFilter_tag)
    Q_PROPERTY(QJsonValue filter_cat_id READ filterCatId WRITE setFilter_cat_id)
    Q_PROPERTY(QJsonValue filter_post_id READ filterPostId WRITE setFilter_post_id)
    Q_PROPERTY(QString filter_serach READ filterSerach WRITE setFilter_serach)
    Q_PROPERTY(QString sort READ sort WRITE setSort)
public:
    // Shared by every instance and cleared in init, so when two screens are made their entries
    // interleave in one list; opener() compares it before the second opening for that reason.
    static inline QStringList calls;
    // Counts constructions only; opener() expects 2 after two openings and
    // noControllerOrNoScreenShowsNothing expects 0, showing a screen is never reused or built
    // without a controller.
    static inline int made = 0;

    OpenerTarget() { ++made; }

    QString value() const { return m_value; }
    void setValue(const QString &v)
    {
        note("value");
        m_value = v;
    }
    int type() const { return m_type; }
    void setType(int t)
    {
        note("type");
        m_type = t;
    }
    int postId() const { return m_postId; }
    void setPost_id(int id)
    {
        note("post_id");
        m_postId = id;
    }
    QVariant file() const { return m_file; }
    void setFile(const QVariant &f)
    {
        note("file");
        m_file = f;
    }
    QVariant addDownload() const { return m_addDownload; }
    void setAddDownload(const QVariant &f)
    {
        note("addDownload");
        m_addDownload = f;
    }
    QJsonValue filterTag() const { return m_tag; }
    void setFilter_tag(const QJsonValue &v)
    {
        note("filter_tag");
        m_tag = v;
    }
    QJsonValue filterCatId() const { return m_catId; }
    void setFilter_cat_id(const QJsonValue &v)
    {
        note("filter_cat_id");
        m_catId = v;
    }
    QJsonValue filterPostId() const { return m_postIds; }
    void setFilter_post_id(const QJsonValue &v)
    {
        note("filter_post_id");
        m_postIds = v;
    }
    QString filterSerach() const { return m_search; }
    void setFilter_serach(const QString &v)
    {
        note("filter_serach");
        m_search = v;
    }
    QString sort() const { return m_sort; }
    void setSort(const QString &v)
    {
        note("sort");
        m_sort = v;
    }

protected:
    // Logged without a suffix, so its place in the list marks when loading happened relative to
    // the property writes.
    void viewDidLoad() override { calls << QStringLiteral("viewDidLoad"); }

private:
    // A write made after the view loaded gets " (after load)" appended, so expected lists holding
    // only bare names prove every property was set before viewDidLoad.
    void note(const char *name)
    {
        calls << QString::fromLatin1(name) + (isViewLoaded() ? QStringLiteral(" (after load)") : QString());
    }

    QString m_value;
    int m_type = 0;
    int m_postId = 0;
    QVariant m_file;
    QVariant m_addDownload;
    QJsonValue m_tag;
    QJsonValue m_catId;
    QJsonValue m_postIds;
    QString m_search;
    QString m_sort;
};

class TestScreenOpeners : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opener_data();
    void opener();
    void filterPostWithOnlyASearch();
    void webViewIsPresentedOverTheNavigation();
    void noControllerOrNoScreenShowsNothing();

private:
    TestEnvironment m_env;
    NavigationController *m_nav = nullptr;
    ViewController *m_root = nullptr;
};

void TestScreenOpeners::initTestCase()
{
    // Done once for the whole test case rather than per test.
    QVERIFY(m_env.reset());
}

void TestScreenOpeners::init()
{
    // Registration is repeated before every test because noControllerOrNoScreenShowsNothing clears
    // this storyboard; without it later tests would find no screens.
    Storyboard *main = Storyboard::named(QStringLiteral("Main"));
    main->clear();
    for (const char *id : { "VC_Webview", "VC_ShowPost", "VCPlayer", "VC_FilterPosts", "VCDownloadManager" })
        main->registerScreen<OpenerTarget>(QString::fromLatin1(id));
    OpenerTarget::calls.clear();
    OpenerTarget::made = 0;
    // The root is the first entry of viewControllers, so one push gives a size of 2.
    m_root = new ViewController;
    m_nav = new NavigationController(m_root);
    // The page presented in webViewIsPresentedOverTheNavigation is expected to take exactly this
    // rect.
    m_nav->resize(390, 844);
    m_nav->show();
}

void TestScreenOpeners::cleanup()
{
    delete m_nav;
    // Runs pending deleteLater deletions now, so objects from this test are destroyed before the
    // next one starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestScreenOpeners::opener_data()
{
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QStringList>("calls");

    // Each row pairs an opener with the identifier its screen must carry and the exact order of
    // property writes it must make, ending with viewDidLoad.
    QTest::newRow("post") << QStringLiteral("goPostView") << QStringLiteral("VC_ShowPost")
                          << QStringList { QStringLiteral("post_id"), QStringLiteral("viewDidLoad") };
    QTest::newRow("player") << QStringLiteral("goPlayer") << QStringLiteral("VCPlayer")
                            << QStringList { QStringLiteral("file"), QStringLiteral("viewDidLoad") };
    QTest::newRow("filtered list") << QStringLiteral("goFilterPost") << QStringLiteral("VC_FilterPosts")
                                   << QStringList { QStringLiteral("filter_tag"), QStringLiteral("filter_cat_id"),
                                          QStringLiteral("filter_post_id"), QStringLiteral("filter_serach"),
                                          QStringLiteral("sort"), QStringLiteral("viewDidLoad") };
    QTest::newRow("downloads") << "goDownloadManager"
                               << "VCDownloadManager"
                               << QStringList { QStringLiteral("addDownload"), QStringLiteral("viewDidLoad") };
}

void TestScreenOpeners::opener()
{
    QFETCH(QString, opener);
    QFETCH(QString, identifier);
    QFETCH(QStringList, calls);
    AppSetting apps;
    // The same map is handed to both goPlayer and goDownloadManager and later compared for
    // equality with what the screen holds.
    const QVariant file = QVariantMap { { QStringLiteral("url"), QStringLiteral("http://127.0.0.1:8080/a.mp3") },
        { QStringLiteral("title"), QStringLiteral("آهنگ") } };
    if (opener == QStringLiteral("goPostView"))
        apps.goPostView(52, m_nav);
    else if (opener == QStringLiteral("goPlayer"))
        apps.goPlayer(file, m_nav);
    else if (opener == QStringLiteral("goFilterPost"))
        apps.goFilterPost(QStringLiteral("date"), QJsonArray { 52, 53 }, QJsonArray { 7 },
            QJsonArray { QStringLiteral("x") }, QStringLiteral("سلام"), m_nav);
    else
        apps.goDownloadManager(file, m_nav);

    // Properties in their order, all before the view loads; then pushed.
    QCOMPARE(OpenerTarget::calls, calls);
    // Root plus the one pushed screen.
    QCOMPARE(m_nav->viewControllers().size(), 2);
    auto *screen = qobject_cast<OpenerTarget *>(m_nav->topViewController());
    QVERIFY(screen);
    QCOMPARE(screen->storyboardIdentifier(), identifier);
    // The pushed screen is the visible one, not merely added to the list.
    QVERIFY(screen->isAppeared());
    if (opener == QStringLiteral("goPostView"))
        QCOMPARE(screen->postId(), 52);
    if (opener == QStringLiteral("goPlayer"))
        QCOMPARE(screen->file(), file);
    if (opener == QStringLiteral("goDownloadManager"))
        QCOMPARE(screen->addDownload(), file);
    if (opener == QStringLiteral("goFilterPost")) {
        // The first argument is the sort, not a filter.
        QCOMPARE(screen->sort(), QStringLiteral("date"));
        QCOMPARE(screen->filterPostId(), QJsonValue(QJsonArray { 52, 53 }));
        QCOMPARE(screen->filterCatId(), QJsonValue(QJsonArray { 7 }));
        QCOMPARE(screen->filterTag(), QJsonValue(QJsonArray { QStringLiteral("x") }));
        QCOMPARE(screen->filterSerach(), QStringLiteral("سلام"));
    }

    // Every opening makes a new screen.
    if (opener == QStringLiteral("goPostView"))
        apps.goPostView(53, m_nav);
    else if (opener == QStringLiteral("goPlayer"))
        apps.goPlayer(file, m_nav);
    else if (opener == QStringLiteral("goFilterPost"))
        apps.goFilterPost(QStringLiteral(""), {}, {}, {}, QStringLiteral(""), m_nav);
    else
        apps.goDownloadManager(QVariant(), m_nav);
    // The second opening, even with empty or null arguments, still pushes, giving root plus two
    // screens, and made reaching 2 shows a fresh instance rather than the first screen reused.
    QCOMPARE(m_nav->viewControllers().size(), 3);
    QVERIFY(m_nav->topViewController() != screen);
    QCOMPARE(OpenerTarget::made, 2);
}

void TestScreenOpeners::filterPostWithOnlyASearch()
{
    // Only a search is given; undefined filters must reach the screen still undefined, and an
    // empty sort stays empty.
    AppSetting().goFilterPost(QString(QStringLiteral("")), QJsonValue(QJsonValue::Undefined),
        QJsonValue(QJsonValue::Undefined), QJsonValue(QJsonValue::Undefined), QStringLiteral("x"), m_nav);
    auto *screen = qobject_cast<OpenerTarget *>(m_nav->topViewController());
    QVERIFY(screen);
    QCOMPARE(screen->filterSerach(), QStringLiteral("x"));
    QCOMPARE(screen->sort(), QString(QStringLiteral("")));
    QVERIFY(screen->filterTag().isUndefined());
    QVERIFY(screen->filterCatId().isUndefined());
    QVERIFY(screen->filterPostId().isUndefined());
}

void TestScreenOpeners::webViewIsPresentedOverTheNavigation()
{
    // From a screen on the stack, as the main page does.
    AppSetting().goWebView(QStringLiteral("http://127.0.0.1:8080/page"), 1, m_root);
    // The URL is written as value and the number as type, both before the view loads.
    QCOMPARE(OpenerTarget::calls,
        (QStringList { QStringLiteral("value"), QStringLiteral("type"), QStringLiteral("viewDidLoad") }));
    auto *page = qobject_cast<OpenerTarget *>(m_nav->presentedViewController());
    QVERIFY(page);
    QCOMPARE(page->storyboardIdentifier(), QStringLiteral("VC_Webview"));
    QCOMPARE(page->value(), QStringLiteral("http://127.0.0.1:8080/page"));
    QCOMPARE(page->type(), 1);
    // The presented page covers the navigation controller's whole area.
    QCOMPARE(page->geometry(), m_nav->rect());
    QCOMPARE(m_nav->viewControllers().size(), 1); // not pushed
    QVERIFY(page->isAppeared());
    // While the page is presented, the screen beneath counts as no longer appeared.
    QVERIFY(!m_root->isAppeared());

    // Closing it brings the screen below back.
    page->dismissViewController();
    QVERIFY(m_root->isAppeared());
}

void TestScreenOpeners::noControllerOrNoScreenShowsNothing()
{
    AppSetting apps;
    // With a null controller every opener returns without instantiating any screen, so made stays
    // 0.
    apps.goWebView(QStringLiteral("http://x"), 1, nullptr);
    apps.goPostView(1, nullptr);
    apps.goPlayer(QVariant(), nullptr);
    apps.goFilterPost(QStringLiteral(""), {}, {}, {}, QStringLiteral("x"), nullptr);
    apps.goDownloadManager(QVariant(), nullptr);
    QCOMPARE(OpenerTarget::made, 0);

    // A screen nobody registered.
    Storyboard::named(QStringLiteral("Main"))->clear();
    // With nothing registered, neither a push nor a presentation happens; init registers the
    // screens again for the next test.
    apps.goPostView(1, m_nav);
    apps.goWebView(QStringLiteral("http://x"), 1, m_nav);
    QCOMPARE(m_nav->viewControllers().size(), 1);
    QVERIFY(m_nav->presentedViewController() == nullptr);
}

// The moc output is included because both Q_OBJECT classes are declared in this source file.
QTEST_MAIN(TestScreenOpeners)
#include "tst_screenopeners.moc"
