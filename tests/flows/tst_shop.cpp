// Paid content on the sample site: what a tap on a custom field does for
// each kind of reader, the two sheets and where their actions lead, and
// whole purchases through the simulated gateway (a single field from the
// post screen, a subscription from the main page's check), with the
// subscription screen showing the result. With SITE_READER_SHOTS_DIR set,
// the screens are also saved there as pictures.
#include "accounts/FileShopSetting.h"
#include "accounts/UserSetting.h"
#include "app/MainStoryboard.h"
#include "core/AppSetting.h"
#include "core/GetData.h"
#include "core/LInkMaker.h"
#include "core/PrefSetting.h"
#include "media/ObjFile.h"
#include "platform/lists/RowListView.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/Storyboard.h"
#include "platform/store/SecretStore.h"
#include "platform/web/WebView.h"
#include "platform/widgets/AlertSheet.h"
#include "platform/widgets/MessageBar.h"
#include "platform/widgets/ProgressIndicator.h"
#include "platform/widgets/RippleButton.h"
#include "platform/widgets/StackScrollView.h"
#include "platform/widgets/ToastView.h"
#include "posts/DSCustomeField.h"
#include "posts/VC_ShowPost.h"
#include "shell/HomeBlockFactory.h"
#include "shell/VC_MainPage.h"
#include "shell/VC_Webview.h"
#include "shop/VCManageShop.h"
#include "shop/VCSubmitOrder.h"
#include "support/DelegateRecorder.h"
#include "support/HomePageFixture.h"
#include "support/MemorySecretBackend.h"
#include "support/SampleSite.h"
#include "support/TestEnvironment.h"
#include "support/ToastRecorder.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include <memory>

namespace
{

constexpr int SiteMs = 15000;
constexpr int EngineMs = 60000;

// A stand-in for the download list and the player: notes the file it gets.
class FileScreen : public ViewController
{
    Q_OBJECT
    Q_PROPERTY(QVariant addDownload MEMBER file)
    Q_PROPERTY(QVariant file MEMBER file)
public:
    explicit FileScreen(const QString &identifier)
        : id(identifier)
    {
    }
    QString id;
    QVariant file;
};

QStringList toasts()
{
    QStringList texts;
    for (const ToastView::Record &r : ToastRecorder::recorded())
        texts.append(r.text);
    return texts;
}

AlertSheet *onlySheet()
{
    const QList<AlertSheet *> sheets = AlertSheet::openSheets();
    return sheets.size() == 1 ? sheets.first() : nullptr;
}

void pressButton(AlertSheet *sheet, const QString &title)
{
    for (QPushButton *button : sheet->buttons()) {
        if (button->text() == title) {
            button->click();
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no button ") + title));
}

void closeSheets()
{
    for (AlertSheet *sheet : AlertSheet::openSheets())
        sheet->closeButton()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestShop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fieldTaps_data();
    void fieldTaps();
    void staleAnswerIsDropped();
    void answerAfterTheScreenClosed();
    void sheetActions();
    void singlePurchase();
    void paymentFailures_data();
    void paymentFailures();
    void subscriptionFromTheMainPage();

private:
    VC_ShowPost *openPost(int id);
    void logInAs(const QString &user);
    void save(QWidget *widget, const QString &name);
    VC_Webview *presentedPage() const;

    SampleSite m_site;
    TestEnvironment m_env { TestEnvironment::Toasts | TestEnvironment::MessageBars };
    std::unique_ptr<NavigationController> m_nav;
    QPointer<ViewController> m_root;
    QString m_settings;
};

void TestShop::initTestCase()
{
    QVERIFY(m_site.start());
    MainStoryboard::registerAll();
    Storyboard *main = Storyboard::named(QStringLiteral("Main"));
    for (const QString &id : { QStringLiteral("VCDownloadManager"), QStringLiteral("VCPlayer") })
        main->registerScreen(id, [id]() -> ViewController * { return new FileScreen(id); });
    HomePageFixture::useEmptyColumn();
    SecretStore::instance().setBackend(std::make_unique<MemorySecretBackend>());

    // The site's settings document, for the site's colours and font.
    m_env.setSiteRoot(m_site.baseUrl());
    DelegateRecorder recorder;
    GetData fetcher;
    fetcher.setGdata_delegate(&recorder);
    fetcher.get(LInkMaker().getSetting());
    QTRY_COMPARE_WITH_TIMEOUT(recorder.calls.size(), 1, SiteMs);
    m_settings = recorder.calls.first().text;
}

void TestShop::init()
{
    QVERIFY(m_env.reset());
    m_env.setSiteRoot(m_site.baseUrl());
    m_site.reset();
    AppSetting().UpdateSetting(m_settings);
    m_env.startRecording();
    m_root = new ViewController;
    m_nav = std::make_unique<NavigationController>(m_root);
    m_nav->resize(400, 720);
    m_nav->show();
}

void TestShop::cleanup()
{
    closeSheets();
    m_env.stopRecording();
    VC_MainPage::overrideRequirements(std::nullopt, std::nullopt);
    m_nav.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_env.clear();
}

VC_ShowPost *TestShop::openPost(int id)
{
    AppSetting().goPostView(id, m_nav.get());
    return qobject_cast<VC_ShowPost *>(m_nav->topViewController());
}

void TestShop::logInAs(const QString &user)
{
    if (user.isEmpty())
        return;
    UserSetting().setLogin(true);
    PrefSetting().WriteKey(QStringLiteral("uname"), user);
}

VC_Webview *TestShop::presentedPage() const
{
    return qobject_cast<VC_Webview *>(m_nav->presentedViewController());
}

void TestShop::save(QWidget *widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("SITE_READER_SHOTS_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QVERIFY(widget->grab().save(QDir(folder).filePath(name + QStringLiteral(".png"))));
}

// What a tap opens, for each kind of field and reader. The sample site's
// readers: "ali" with 12 days and post 24's audio bought (its id a text),
// "maryam" with nothing, "سارا" with 0 days and post 28's audio bought (its
// id a number). Outcomes: "page1" / "page2" the in-app page with a URL / an
// HTML text, "media" the media sheet, "buy:..." the purchase sheet's actions,
// "toast" the log-in toast.
void TestShop::fieldTaps_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<int>("post");
    QTest::addColumn<bool>("play");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<int>("requests");
    const QString renew = QStringLiteral("تمدید اکانت");
    const QString single = QStringLiteral("خرید تکی محصول");
    QTest::newRow("free picture") << "" << 1 << false << "page1" << 0;
    QTest::newRow("free text") << "" << 2 << false << "page2" << 0;
    QTest::newRow("free video") << "" << 31 << false << "media" << 0;
    QTest::newRow("free audio, play button") << "" << 27 << true << "media" << 0;
    QTest::newRow("subscribers' video, logged out") << "" << 6 << false << "toast" << 0;
    QTest::newRow("subscribers' video, 12 days") << "ali" << 6 << false << "media" << 1;
    QTest::newRow("subscribers' video, no subscription")
        << QStringLiteral("maryam") << 6 << false << QStringLiteral("buy:") + renew << 1;
    QTest::newRow("subscribers' video, 0 days")
        << QStringLiteral("سارا") << 6 << false << QStringLiteral("buy:") + renew << 1;
    QTest::newRow("single audio, bought (id a text)") << "ali" << 24 << false << "media" << 1;
    QTest::newRow("single audio, bought (id a number)") << QStringLiteral("سارا") << 28 << false << "media" << 1;
    QTest::newRow("single audio, not bought")
        << QStringLiteral("maryam") << 24 << false << QStringLiteral("buy:") + single << 1;
    QTest::newRow("single audio, subscriber who did not buy it")
        << QStringLiteral("ali") << 26 << false << QStringLiteral("buy:") + single << 1;
    QTest::newRow("sold both ways, nothing bought")
        << QStringLiteral("maryam") << 40 << false << QStringLiteral("buy:") + renew + QStringLiteral("|") + single
        << 1;
    QTest::newRow("sold both ways, subscriber") << "ali" << 40 << false << "page1" << 1;
    QTest::newRow("play button, paid video, no subscription")
        << QStringLiteral("maryam") << 32 << true << QStringLiteral("buy:") + renew << 1;
    QTest::newRow("play button, paid video, subscriber") << "ali" << 32 << true << "media" << 1;
}

void TestShop::fieldTaps()
{
    QFETCH(QString, user);
    QFETCH(int, post);
    QFETCH(bool, play);
    QFETCH(QString, outcome);
    QFETCH(int, requests);
    logInAs(user);
    VC_ShowPost *screen = openPost(post);
    QVERIFY(screen);
    QTRY_VERIFY_WITH_TIMEOUT(screen->isFilled(), SiteMs);
    QVERIFY(screen->btnPlay()->isHidden() == !screen->index_media().has_value());
    QCOMPARE(screen->tblCF()->rowCount(), screen->arrMeta().size());
    QAbstractItemModelTester modelTester(screen->dsCF(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(screen->dsCF()->data(screen->dsCF()->index(0)).toString(), screen->arrMeta().first().meta_title());
    if (play) {
        QVERIFY(!screen->btnPlay()->isHidden());
        screen->btnPlay()->click();
    } else {
        screen->tblCF()->selectRow(0);
    }

    const ObjPostMeta field = play ? *screen->index_media() : screen->arrMeta().first();
    if (outcome.startsWith(QStringLiteral("page"))) {
        QTRY_VERIFY_WITH_TIMEOUT(presentedPage(), SiteMs);
        QCOMPARE(presentedPage()->property("type").toInt(), outcome == QStringLiteral("page1") ? 1 : 2);
        QCOMPARE(presentedPage()->property("value").toString(), field.meta_value());
    } else if (outcome == QStringLiteral("media")) {
        QTRY_VERIFY_WITH_TIMEOUT(onlySheet(), SiteMs);
        AlertSheet *sheet = onlySheet();
        QCOMPARE(sheet->title(), QStringLiteral("انتخاب کنید"));
        QCOMPARE(sheet->subtitle(), screen->post()->getTitle());
        QCOMPARE(sheet->buttonTitles(), (QStringList { QStringLiteral("دانلود"), QStringLiteral("پخش") }));
        QCOMPARE(sheet->closeButton()->text(), QStringLiteral("بستن"));
        QCOMPARE(screen->selectedFile()->url(), field.meta_value());
    } else if (outcome.startsWith(QStringLiteral("buy:"))) {
        QTRY_VERIFY_WITH_TIMEOUT(onlySheet(), SiteMs);
        AlertSheet *sheet = onlySheet();
        QCOMPARE(sheet->title(), QStringLiteral("خرید محتوا"));
        QCOMPARE(sheet->subtitle(), screen->post()->getTitle() + QLatin1Char('\n') + field.meta_title());
        QCOMPARE(sheet->buttonTitles(), outcome.mid(4).split(QLatin1Char('|')));
        QCOMPARE(sheet->closeButton()->text(), QStringLiteral("بستن"));
    } else {
        QCOMPARE(toasts(), QStringList { QStringLiteral("جهت استفاده از این محتوا باید وارد حساب کاربری شوید") });
        QCOMPARE(ToastRecorder::recorded().first().duration, ToastView::LongDuration);
    }
    QCOMPARE(m_site.requestLog(QStringLiteral("meta_sale_uinfo")).size(), requests);
    if (outcome != QStringLiteral("toast"))
        QVERIFY(toasts().isEmpty());
    QCOMPARE(screen->selected_meta()->meta_key(), field.meta_key());
}

// A later tap makes the answer of an earlier one stale: only the field
// tapped last decides.
void TestShop::staleAnswerIsDropped()
{
    logInAs(QStringLiteral("ali"));
    VC_ShowPost *screen = openPost(32); // a subscribers' video, then a single audio not bought
    QVERIFY(screen);
    QTRY_VERIFY_WITH_TIMEOUT(screen->isFilled(), SiteMs);
    QVERIFY(m_site.setSwitch(QJsonObject { { QStringLiteral("route"), QStringLiteral("meta_sale_uinfo") },
        { QStringLiteral("mode"), QStringLiteral("delay") }, { QStringLiteral("delay_ms"), 400 } }));
    screen->tblCF()->selectRow(0);
    screen->tblCF()->selectRow(1);
    QTRY_COMPARE_WITH_TIMEOUT(m_site.requestLog(QStringLiteral("meta_sale_uinfo")).size(), 2, SiteMs);
    QTRY_VERIFY_WITH_TIMEOUT(onlySheet(), SiteMs);
    QCOMPARE(onlySheet()->title(), QStringLiteral("خرید محتوا"));
    QCOMPARE(onlySheet()->buttonTitles(), QStringList { QStringLiteral("خرید تکی محصول") });
    QVERIFY(!screen->selectedFile()); // the video's answer never opened it
}

// An answer that reaches a closed screen is dropped.
void TestShop::answerAfterTheScreenClosed()
{
    logInAs(QStringLiteral("ali"));
    QPointer<VC_ShowPost> screen = openPost(6);
    QVERIFY(screen);
    QTRY_VERIFY_WITH_TIMEOUT(screen->isFilled(), SiteMs);
    QVERIFY(m_site.setSwitch(QJsonObject { { QStringLiteral("route"), QStringLiteral("meta_sale_uinfo") },
        { QStringLiteral("mode"), QStringLiteral("delay") }, { QStringLiteral("delay_ms"), 300 } }));
    screen->tblCF()->selectRow(0);
    m_nav->popViewController(false);
    QTRY_VERIFY(!screen);
    QTRY_COMPARE_WITH_TIMEOUT(FileShopSetting().vipDayRemain(), 12, SiteMs); // the answer came and was stored
    QCOMPARE(AlertSheet::openSheets().size(), 0);
}

// The sheets' actions: the file goes to the download list and to the
// player; the purchase screen opens in either mode.
void TestShop::sheetActions()
{
    logInAs(QStringLiteral("maryam"));
    VC_ShowPost *screen = openPost(40); // a file sold both ways
    QVERIFY(screen);
    QTRY_VERIFY_WITH_TIMEOUT(screen->isFilled(), SiteMs);
    screen->tblCF()->selectRow(0);
    QTRY_VERIFY_WITH_TIMEOUT(onlySheet(), SiteMs);
    if (!qEnvironmentVariableIsEmpty("SITE_READER_SHOTS_DIR")) {
        QTRY_VERIFY_WITH_TIMEOUT(screen->loading()->isHidden(), EngineMs); // the body has loaded
        // The list stands below the body: scroll it into sight.
        screen->linerL()->verticalScrollBar()->setValue(screen->tblCF()->y() - 360);
        save(screen->window(), QStringLiteral("post-custom-fields"));
    }
    save(onlySheet(), QStringLiteral("sheet-purchase"));
    pressButton(onlySheet(), QStringLiteral("خرید تکی محصول"));
    auto *order = qobject_cast<VCSubmitOrder *>(m_nav->topViewController());
    QVERIFY(order);
    QVERIFY(!order->vip_mode());
    QCOMPARE(order->post().getID(), 40);
    QCOMPARE(order->meta().meta_key(), QStringLiteral("file_40"));
    QCOMPARE(order->meta().single(), 12000);
    m_nav->popViewController(false);

    screen->tblCF()->selectRow(0);
    QTRY_VERIFY_WITH_TIMEOUT(onlySheet(), SiteMs);
    pressButton(onlySheet(), QStringLiteral("تمدید اکانت"));
    order = qobject_cast<VCSubmitOrder *>(m_nav->topViewController());
    QVERIFY(order && order->vip_mode());
    m_nav->popViewController(false);

    // A free video: its file, named after the post, to both screens.
    screen = openPost(31);
    QVERIFY(screen);
    QTRY_VERIFY_WITH_TIMEOUT(screen->isFilled(), SiteMs);
    screen->tblCF()->selectRow(0);
    QVERIFY(onlySheet());
    save(onlySheet(), QStringLiteral("sheet-media"));
    pressButton(onlySheet(), QStringLiteral("دانلود"));
    auto *downloads = qobject_cast<FileScreen *>(m_nav->topViewController());
    QVERIFY(downloads);
    QCOMPARE(downloads->id, QStringLiteral("VCDownloadManager"));
    const ObjFile file = ObjFile::fromVariant(downloads->file);
    QCOMPARE(file.url(), m_site.baseUrl() + QStringLiteral("/media/31.avi"));
    QCOMPARE(file.title(), screen->post()->getTitle());
    QCOMPARE(file.image(), screen->post()->getIndexImage());
    m_nav->popViewController(false);
    screen->btnPlay()->click();
    pressButton(onlySheet(), QStringLiteral("پخش"));
    auto *player = qobject_cast<FileScreen *>(m_nav->topViewController());
    QVERIFY(player);
    QCOMPARE(player->id, QStringLiteral("VCPlayer"));
    QCOMPARE(ObjFile::fromVariant(player->file), file);
}

// A single field bought on the post screen: the purchase screen, the
// gateway's page, its close marker, back to the post; the next tap opens the
// field and the subscription screen lists the order.
void TestShop::singlePurchase()
{
    logInAs(QStringLiteral("maryam"));
    VC_ShowPost *screen = openPost(24);
    QVERIFY(screen);
    QTRY_VERIFY_WITH_TIMEOUT(screen->isFilled(), SiteMs);
    screen->tblCF()->selectRow(0);
    QTRY_VERIFY_WITH_TIMEOUT(onlySheet(), SiteMs);
    pressButton(onlySheet(), QStringLiteral("خرید تکی محصول"));
    auto *order = qobject_cast<VCSubmitOrder *>(m_nav->topViewController());
    QVERIFY(order);
    QTRY_COMPARE_WITH_TIMEOUT(order->methodCount(), 1, SiteMs);
    save(m_nav.get(), QStringLiteral("purchase-single"));
    order->tableMethod()->selectRow(0);
    order->btnSubmit()->click();

    QTRY_VERIFY_WITH_TIMEOUT(presentedPage(), SiteMs);
    VC_Webview *page = presentedPage();
    QTRY_COMPARE_WITH_TIMEOUT(m_site.requestLog(QStringLiteral("meta_sale_pay")).size(), 1, EngineMs);
    const QJsonObject in
        = m_site.requestLog(QStringLiteral("meta_sale_pay")).first().value(QStringLiteral("in")).toObject();
    QCOMPARE(in,
        (QJsonObject { { QStringLiteral("gateway"), QStringLiteral("zarinpal") },
            { QStringLiteral("username"), QStringLiteral("maryam") },
            { QStringLiteral("type"), QStringLiteral("single") }, { QStringLiteral("post"), QStringLiteral("24") },
            { QStringLiteral("meta_key"), QStringLiteral("audio_24") } }));
    QTRY_VERIFY_WITH_TIMEOUT(page->loading()->isHidden(), EngineMs);
    save(m_nav->window(), QStringLiteral("payment-page"));

    // The page closes on the marker once the site has its return request,
    // and the purchase screen goes back.
    QTRY_COMPARE_WITH_TIMEOUT(m_nav->topViewController(), screen, SiteMs);
    QVERIFY(!m_nav->presentedViewController());
    const QList<QJsonObject> backs = m_site.requestLog(QStringLiteral("meta_sale_back"));
    QVERIFY2(!backs.isEmpty(), "the payment return request had not reached the site when the page closed");
    QVERIFY(backs.first().value(QStringLiteral("target")).toString().contains(QStringLiteral("CLOSE_WEBVIEW")));

    screen->tblCF()->selectRow(0);
    QTRY_VERIFY_WITH_TIMEOUT(onlySheet(), SiteMs);
    QCOMPARE(onlySheet()->title(), QStringLiteral("انتخاب کنید"));
    closeSheets();

    auto *shop = qobject_cast<VCManageShop *>(
        Storyboard::named(QStringLiteral("Main"))->instantiateViewController(QStringLiteral("VCManageShop")));
    m_nav->pushViewController(shop, false);
    QTRY_COMPARE_WITH_TIMEOUT(shop->rowCount(), 1, SiteMs);
    QVERIFY(shop->rowText(0).startsWith(
        QStringLiteral("نام محصول : نسخهٔ صوتی\nتوضیحات : یادگیری زبان انگلیسی در خانه\nمبلغ : ۵٬۰۰۰\nزمان : ")));
}

// The gateway refuses (the site does not know the reader) or its page
// fails: nothing is recorded; the refused page closes itself with the
// marker, the failed one stays until the reader closes it; either way the
// purchase screen then goes back to its opener.
void TestShop::paymentFailures_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("mode");
    QTest::newRow("unknown reader") << "nobody"
                                    << "";
    QTest::newRow("error page") << "maryam"
                                << "error";
    QTest::newRow("dropped") << "maryam"
                             << "drop";
}

void TestShop::paymentFailures()
{
    QFETCH(QString, user);
    QFETCH(QString, mode);
    logInAs(user);
    if (!mode.isEmpty())
        QVERIFY(m_site.setSwitch(QStringLiteral("meta_sale_pay"), mode, 500));
    auto *order = qobject_cast<VCSubmitOrder *>(
        Storyboard::named(QStringLiteral("Main"))->instantiateViewController(QStringLiteral("VCSubmitOrder")));
    order->setProperty("vip_mode", true);
    m_nav->pushViewController(order, false);
    QTRY_COMPARE_WITH_TIMEOUT(order->planCount(), 3, SiteMs);
    order->tableService()->selectRow(1);
    order->tableMethod()->selectRow(0);
    order->btnSubmit()->click();
    QTRY_VERIFY_WITH_TIMEOUT(presentedPage(), SiteMs);
    // (The web engine may ask once more after a dropped connection.)
    QTRY_VERIFY_WITH_TIMEOUT(!m_site.requestLog(QStringLiteral("meta_sale_pay")).isEmpty(), EngineMs);
    if (mode.isEmpty()) {
        QTRY_VERIFY_WITH_TIMEOUT(!m_nav->presentedViewController(), SiteMs); // the marker closed it
    } else {
        QVERIFY(presentedPage());
        presentedPage()->clickBack();
    }
    const QList<ViewController *> openerAlone { m_root.data() };
    QTRY_COMPARE_WITH_TIMEOUT(m_nav->viewControllers(), openerAlone, SiteMs);

    // Nothing was bought.
    logInAs(QStringLiteral("maryam"));
    bool done = false;
    FileShopSetting::updateUserInfo(nullptr, [&] { done = true; });
    QTRY_VERIFY_WITH_TIMEOUT(done, SiteMs);
    QCOMPARE(FileShopSetting().vipDayRemain(), 0);
    QCOMPARE(FileShopSetting().orders().size(), 0);
}

// A reader without a subscription and a site that requires one: the main
// page's check leaves the purchase screen alone on the stack; after the
// payment the main page is the only screen and the days show.
void TestShop::subscriptionFromTheMainPage()
{
    logInAs(QStringLiteral("maryam"));
    VC_MainPage::overrideRequirements(std::nullopt, true);
    auto *mainPage = qobject_cast<VC_MainPage *>(
        Storyboard::named(QStringLiteral("Main"))->instantiateViewController(QStringLiteral("VC_MainPage")));
    m_nav->setViewControllers({ mainPage }, false);
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<VCSubmitOrder *>(m_nav->topViewController()), SiteMs);
    auto *order = qobject_cast<VCSubmitOrder *>(m_nav->topViewController());
    QCOMPARE(m_nav->viewControllers().size(), 1);
    QCOMPARE(toasts(), QStringList { QStringLiteral("لطفا حساب خود را تمدید کنید") });
    QVERIFY(order->vip_mode());
    QCOMPARE(order->vcMain(), mainPage);
    QTRY_COMPARE_WITH_TIMEOUT(order->planCount(), 3, SiteMs);
    order->tableService()->selectRow(0);
    order->tableMethod()->selectRow(0);
    save(m_nav.get(), QStringLiteral("purchase-subscription"));
    // A slow return page: the page stays until the site has answered it.
    QVERIFY(m_site.setSwitch(QStringLiteral("meta_sale_back"), QStringLiteral("delay"), 200, 1000));
    order->btnSubmit()->click();
    QTRY_VERIFY_WITH_TIMEOUT(presentedPage(), SiteMs);

    const QList<ViewController *> mainAlone { mainPage };
    QTRY_COMPARE_WITH_TIMEOUT(m_nav->viewControllers(), mainAlone, EngineMs);
    QVERIFY(!m_nav->presentedViewController());
    const QList<QJsonObject> backs = m_site.requestLog(QStringLiteral("meta_sale_back"));
    QVERIFY2(!backs.isEmpty(), "the payment return request had not reached the site when the page closed");
    // The page's next appearance checks again, after the return, and finds
    // the new days.
    QTRY_COMPARE_WITH_TIMEOUT(m_site.requestLog(QStringLiteral("meta_sale_uinfo")).size(), 2, SiteMs);
    QVERIFY(backs.first().value(QStringLiteral("seq")).toInteger()
        < m_site.requestLog(QStringLiteral("meta_sale_uinfo")).at(1).value(QStringLiteral("seq")).toInteger());
    QTRY_COMPARE_WITH_TIMEOUT(FileShopSetting().vipDayRemain(), 30, SiteMs);
    QCOMPARE(m_nav->viewControllers(), mainAlone);

    mainPage->goManageShop(QStringLiteral("اشتراک من"));
    auto *shop = qobject_cast<VCManageShop *>(m_nav->topViewController());
    QVERIFY(shop);
    QCOMPARE(shop->title(), QStringLiteral("اشتراک من"));
    QTRY_COMPARE_WITH_TIMEOUT(shop->lblDay()->text(), QStringLiteral("30 روز از اشتراک شما باقی مانده است"), SiteMs);
    QCOMPARE(shop->rowCount(), 1);
    QVERIFY(shop->rowText(0).startsWith(QStringLiteral("نام محصول : اشتراک 30 روزه\n")));
    save(m_nav.get(), QStringLiteral("subscription-screen"));
}

QTEST_MAIN(TestShop)
#include "tst_shop.moc"
