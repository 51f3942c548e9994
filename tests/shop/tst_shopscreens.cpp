// The purchase screen and the subscription screen, answered by a fake site:
// rows, picks and their toasts, the payment page and the way back, the
// days and orders with their Persian dates, and the failures of both
// requests.
#include "accounts/FileShopSetting.h"
#include "accounts/UserSetting.h"
#include "app/MainStoryboard.h"
#include "core/Helper.h"
#include "core/PrefSetting.h"
#include "platform/lists/RowListView.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/Storyboard.h"
#include "platform/store/SecretStore.h"
#include "platform/widgets/MessageBar.h"
#include "platform/widgets/ProgressIndicator.h"
#include "platform/widgets/RippleButton.h"
#include "platform/widgets/ToastView.h"
#include "posts/ObjPost.h"
#include "shop/CellMethods.h"
#include "shop/CellPaymentsHistory.h"
#include "shop/PriceText.h"
#include "shop/VCManageShop.h"
#include "shop/VCSubmitOrder.h"
#include "support/FakeNetworkAccessManager.h"
#include "support/MemorySecretBackend.h"
#include "support/MessageBarRecorder.h"
#include "support/TestEnvironment.h"
#include "support/ToastRecorder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrlQuery>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{

// Upper bound in milliseconds for each QTRY_..._WITH_TIMEOUT wait on a fake site reply. The plain
// QTRY macros use Qt's shorter default, so only the waits for network replies get this longer
// bound.
constexpr int SiteMs = 10000;

// Patterns for the two site calls. init answers both with fixtures, and a test gives a different
// reply by routing the same pattern again after init. subscriptionMode shows the settings URL has
// a double slash after the host, and its three plans show this pattern is still answered.
const QString SettingRoute = QStringLiteral("*/zolvex/meta_sale_setting");
const QString UserInfoRoute = QStringLiteral("*/zolvex/meta_sale_uinfo");

// Returns the text of a file under shop/data/. saleSettings hands that text straight to
// handleSetting, with no request involved.
QString fixture(const QString &name)
{
    return TestEnvironment::fixtureText(QStringLiteral("shop/data/") + name);
}

// Returns the raw bytes of the same fixtures. planIdAsGiven decodes them as UTF-8 itself so it can
// splice a plan id in before parsing.
QByteArray fixtureBytes(const QString &name)
{
    return TestEnvironment::fixture(QStringLiteral("shop/data/") + name);
}

// Keeps only the text of each recorded toast, in recorded order, so a test can compare the whole
// sequence with one QCOMPARE. subscriptionMode clears the recorder between its steps.
QStringList toasts()
{
    QStringList texts;
    for (const ToastView::Record &r : ToastRecorder::recorded())
        texts.append(r.text);
    return texts;
}

// Post with id 24. Single mode shows its title in lblSingle, and the payment URL carries the id as
// the text "24" in its "post" field.
ObjPost samplePost()
{
    return ObjPost(
        QJsonObject { { QStringLiteral("id"), 24 }, { QStringLiteral("Post_title"), QStringLiteral("یادگیری زبان") } });
}

// The first half of a fixture, as a reply cut off in transfer.
FakeReply::Answer cutInHalf(const QString &fixture)
{
    // Uses half the body, rounded down: a 301-byte fixture keeps 150 bytes. What is left no longer
    // parses as JSON, which is the point of these rows.
    const QByteArray body = TestEnvironment::fixture(fixture);
    return FakeNetworkAccessManager::bytes(body.left(body.size() / 2));
}

// The site's account of a reader's subscription, by the "username" sent.
FakeReply::Answer userInfo(const FakeNetworkAccessManager::Request &request)
{
    // Parses the form field "in" of the POST body as JSON and reads its "username". The uname
    // preference therefore decides which fixture a screen gets, so tests write uname before
    // pushing the shop screen.
    const QString user = QJsonDocument::fromJson(FakeNetworkAccessManager::formValue(request.body, "in").toUtf8())
                             .object()
                             .value(QStringLiteral("username"))
                             .toString();
    if (user == QLatin1String("ali"))
        return FakeNetworkAccessManager::file(QStringLiteral("shop/data/uinfo_ali.json"));
    if (user == QStringLiteral("سارا"))
        return FakeNetworkAccessManager::file(QStringLiteral("shop/data/uinfo_sara.json"));
    // Any other name gets a reply with success false. That includes an empty name: an "in" that is
    // missing or not JSON gives a null document, an empty object and an empty string.
    return FakeNetworkAccessManager::bytes(R"({"success": false, "msg": "no such reader"})");
}

ObjPostMeta sampleMeta()
{
    // Meta for single mode. Its key goes into the payment URL as meta_key, and the single price of
    // 5000 appears in lblSingle in Persian digits with a thousands mark.
    ObjPostMeta meta;
    meta.setMeta_key(QStringLiteral("audio_24"));
    meta.setMeta_title(QStringLiteral("نسخهٔ صوتی"));
    meta.setMeta_type(QStringLiteral("music"));
    meta.setSingle(5000);
    return meta;
}

} // namespace

// Stands in for the payment page: keeps what it was opened with and loads
// nothing.
class PaymentPage : public ViewController
{
    Q_OBJECT
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(int type MEMBER type)
public:
    // The URL the order screen opens the page with, set through the MEMBER property.
    // subscriptionMode checks that it equals order->paymentUrl().
    QString value;
    // Stays 0 until the screen sets it; a subscription-mode submit sets it to 1.
    int type = 0;
};

// QtTest fixture. Every private slot runs between init and cleanup, which rebuild the routes and a
// fresh navigation stack. A slot ending in _data supplies the rows for the slot of the same name.
class TestShopScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Set before any date is formatted, so each payment time becomes the same Persian date and
        // hour on every machine. Example: payment_time 0 must show as 00:00.
        qputenv("TZ", "UTC");
        MainStoryboard::registerAll();
        // Registered in the Main storyboard under the name the order screen presents for payment,
        // so a submit opens PaymentPage and no web page is loaded.
        Storyboard::named(QStringLiteral("Main"))->registerScreen<PaymentPage>(QStringLiteral("VC_Webview"));
        // Secrets are kept in memory only, so test runs store nothing on the machine.
        SecretStore::instance().setBackend(std::make_unique<MemorySecretBackend>());
        m_env.setSiteRoot(QStringLiteral("http://site.test"));
    }

    // Undoes setSiteRoot from initTestCase.
    void cleanupTestCase() { m_env.restoreServiceRoots(); }

    void init()
    {
        // A failed reset ends the test before any screen exists.
        QVERIFY(m_env.reset());
        m_env.resetNetwork();
        // These default routes hold for every test until the test routes the same pattern again.
        // saleSettingsFailures depends on its later route being the one answered.
        m_net.route("GET", SettingRoute, FakeNetworkAccessManager::file(QStringLiteral("shop/data/sale_setting.json")));
        m_net.route("POST", UserInfoRoute, userInfo);
        // Recording starts before any screen opens, so toasts and bars caused by a screen's first
        // request are kept.
        m_env.startRecording();
        // The root screen that returnRule expects to come back to. It is held in a QPointer, which
        // becomes null if the screen is deleted.
        m_opener = new ViewController;
        m_nav = std::make_unique<NavigationController>(m_opener);
        // Phone-sized window. everyPlanHasItsRoom resizes it to test a shorter one.
        m_nav->resize(360, 640);
        m_nav->show();
    }

    void cleanup()
    {
        m_env.stopRecording();
        m_nav.reset();
        // Runs pending deleteLater deletions now, so screens from this test are gone before the
        // next init resets the environment.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Subscription mode: the plans as the site gives them, the gateway as the
    // only method, the picks asked for in order.
    void subscriptionMode()
    {
        // Subscription mode: no post or meta is set, and the plan list is expected.
        VCSubmitOrder *order = pushOrder(true);
        QCOMPARE(order->title(), QStringLiteral("خرید اشتراک"));
        // Before the reply arrives, the plan list is shown, the single-item label is hidden and
        // the spinner runs.
        QVERIFY(!order->tableService()->isHidden());
        QVERIFY(order->lblSingle()->isHidden());
        QVERIFY(!order->loading()->isHidden());
        // Waits up to SiteMs for the three plans of sale_setting.json. Once they arrive, the
        // spinner must be hidden.
        QTRY_COMPARE_WITH_TIMEOUT(order->planCount(), 3, SiteMs);
        QVERIFY(order->loading()->isHidden());
        // Each plan row shows the plan's days, then its price grouped by thousands in Persian
        // digits. Example: the 90-day plan shows its price as ۱۲۰٬۰۰۰.
        QCOMPARE(order->planRowText(0), QStringLiteral("اشتراک ۳۰ روزه  | ۵۰٬۰۰۰ تومان"));
        QCOMPARE(order->planRowText(1), QStringLiteral("اشتراک ۹۰ روزه  | ۱۲۰٬۰۰۰ تومان"));
        QCOMPARE(order->planRowText(2), QStringLiteral("اشتراک ۳۶۵ روزه  | ۴۰۰٬۰۰۰ تومان"));
        QCOMPARE(order->methodCount(), 1);
        QCOMPARE(order->methodRowText(0), QStringLiteral("درگاه پرداخت اینترنتی"));
        // The settings URL keeps the double slash between the root and the path.
        QCOMPARE(order->url_setting(), QStringLiteral("http://site.test//zolvex/meta_sale_setting"));
        // Exactly one request, the settings GET. Subscription mode sends no user-info POST.
        QCOMPARE(m_net.requests().size(), 1);
        QCOMPARE(m_net.requests().first().method, QByteArray("GET"));
        QCOMPARE(m_net.requests().first().url.toString(), order->url_setting());

        // The first submit has nothing chosen; the second has only a method chosen. Both give the
        // plan toast, so the plan is checked before the method.
        order->clickSubmit();
        order->tableMethod()->selectRow(0);
        order->clickSubmit();
        QCOMPARE(toasts(),
            (QStringList {
                QStringLiteral("لطفا یک سرویس را انتخاب کنید"), QStringLiteral("لطفا یک سرویس را انتخاب کنید") }));
        // Cleared so the next check sees only what the valid submit produces.
        ToastRecorder::clearRecorded();
        // Row 2 is the 365-day plan, and its id shows up in the URL below.
        order->tableService()->selectRow(2);
        QCOMPARE(order->selected_service(), 2);
        order->clickSubmit();
        QVERIFY(toasts().isEmpty());
        // A plan id that is a number goes in as its decimal text.
        auto *page = m_nav->presentedViewController();
        QVERIFY(page);
        // The payment page receives the same URL the screen reports.
        QCOMPARE(page->property("value").toString(), order->paymentUrl());
        QCOMPARE(page->property("type").toInt(), 1);
        // The percent-encoded JSON fragment for "subscript_id":"365". %22 encodes a quote and %3A
        // a colon, so the numeric id is sent as a quoted text.
        QVERIFY(order->paymentUrl().contains(QStringLiteral("%22subscript_id%22%3A%22365%22")));
    }

    // Single mode: the field described, no plans, only a method asked for.
    void singleMode()
    {
        // Login and uname must be in place before the push. The payment URL's username comes from
        // the uname key, as the value "maryam" below shows.
        UserSetting().setLogin(true);
        PrefSetting().WriteKey(QStringLiteral("uname"), QStringLiteral("maryam"));
        VCSubmitOrder *order = pushOrder(false);
        QCOMPARE(order->title(), QStringLiteral("خرید اشتراک"));
        // Single mode hides the plan list. The label shows three lines: the post title after a
        // fixed word, the meta title, and 5000 grouped in Persian digits.
        QVERIFY(order->tableService()->isHidden());
        QCOMPARE(order->lblSingle()->text(), QStringLiteral("خرید یادگیری زبان\nنسخهٔ صوتی\n۵٬۰۰۰ تومان"));
        // Only the method list is awaited; no plan is needed in this mode.
        QTRY_COMPARE_WITH_TIMEOUT(order->methodCount(), 1, SiteMs);
        order->clickSubmit();
        // The toast here asks for a payment method, not a plan, because single mode has no plan to
        // pick.
        QCOMPARE(toasts(), QStringList { QStringLiteral("لطفا یک روش پرداخت را انتخاب کنید") });
        order->tableMethod()->selectRow(0);
        order->clickSubmit();
        // The "in" JSON holds gateway, username, type single, post as the text "24" and meta_key,
        // in that order, all percent-encoded.
        QCOMPARE(order->paymentUrl(),
            QStringLiteral(
                "http://site.test"

                "//zolvex/meta_sale_pay?in=%7B%22gateway%22%3A%22zarinpal%22%2C%22username%22%3A%22maryam%22%2C"
                "%22type%22%3A%22single%22%2C%22post%22%3A%2224%22%2C%22meta_key%22%3A%22audio_24%22%7D"));
        // goPayed reads true after a submit that built the URL.
        QVERIFY(order->goPayed());
    }

    // Sale settings replies: only a true "success" fills the lists; the
    // gateway's entry is the one method, and never an empty one.
    void saleSettings_data()
    {
        // Each row gives a fixture file, then the expected plan count, method count and first
        // method row text. The text is empty when there is no row.
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("plans");
        QTest::addColumn<int>("methods");
        QTest::addColumn<QString>("method");
        // The fixture is named for three methods but gives one method row, because only the
        // gateway entry becomes a method.
        QTest::newRow("three methods") << "setting_three_methods.json" << 2 << 1 << QStringLiteral("درگاه");
        QTest::newRow("no gateway entry") << "setting_no_gateway.json" << 1 << 0 << QString();
        // A reply whose success is not true fills neither list.
        QTest::newRow("success not true") << "setting_not_success.json" << 0 << 0 << QString();
        QTest::newRow("plans not a list, gateway not an object")
            << "setting_plans_not_list.json" << 0 << 0 << QString();
    }

    void saleSettings()
    {
        QFETCH(QString, file);
        QFETCH(int, plans);
        QFETCH(int, methods);
        QFETCH(QString, method);
        m_net.route("GET", SettingRoute,
            FakeNetworkAccessManager::bytes("<html>404</html>", 404)); // the fixture stands in for the site
        VCSubmitOrder *order = pushOrder(true);
        // Waits until the failed request has been handled before feeding the fixture. The
        // request's outcome then comes first, and the fixture decides the lists.
        QTRY_VERIFY_WITH_TIMEOUT(order->loading()->isHidden(), SiteMs);
        order->handleSetting(fixture(file));
        QCOMPARE(order->planCount(), plans);
        QCOMPARE(order->methodCount(), methods);
        // Also checked when there are no methods: for a missing row, methodRowText(0) gives the
        // empty string the other rows expect.
        QCOMPARE(order->methodRowText(0), method);
        // The second plan row is checked only in the two-plan case: 7 days, priced ۹۰٬۰۰۰.
        if (plans == 2)
            QCOMPARE(order->planRowText(1), QStringLiteral("اشتراک ۷ روزه  | ۹۰٬۰۰۰ تومان"));
    }

    // Failed sale settings requests: the spinner goes, the lists stay empty
    // and a submit asks for a plan.
    void saleSettingsFailures_data()
    {
        // The second column is the number of message bars the screen is expected to show for that
        // failure.
        QTest::addColumn<FakeReply::Answer>("answer");
        QTest::addColumn<int>("bars");
        // An error status and an unparsable body show no bar on this screen. Only the dropped
        // connection shows one.
        QTest::newRow("error page") << FakeNetworkAccessManager::bytes("<html>500</html>", 500) << 0;
        // An answer in Drop mode with its other fields empty.
        QTest::newRow("dropped") << FakeReply::Answer { FakeReply::Mode::Drop, 0, {}, {} } << 1;
        // The default settings fixture cut to half its bytes.
        QTest::newRow("broken JSON") << cutInHalf(QStringLiteral("shop/data/sale_setting.json")) << 0;
    }

    void saleSettingsFailures()
    {
        QFETCH(FakeReply::Answer, answer);
        QFETCH(int, bars);
        m_net.route("GET", SettingRoute, answer);
        VCSubmitOrder *order = pushOrder(true);
        QTRY_VERIFY_WITH_TIMEOUT(order->loading()->isHidden(), SiteMs);
        QCOMPARE(order->planCount(), 0);
        QCOMPARE(order->methodCount(), 0);
        // The bar count comes from the data row: one for a dropped connection, none otherwise.
        QCOMPARE(MessageBarRecorder::recorded().size(), bars);
        order->clickSubmit();
        // With both lists empty, a submit still asks for a plan first.
        QCOMPARE(toasts(), QStringList { QStringLiteral("لطفا یک سرویس را انتخاب کنید") });
    }

    // After the payment page closes: back to the opener, or the main page
    // alone when the screen was opened by the main page's check.
    void returnRule_data()
    {
        QTest::addColumn<bool>("withMain");
        QTest::newRow("back to the opener") << false;
        QTest::newRow("main page alone") << true;
    }

    void returnRule()
    {
        QFETCH(bool, withMain);
        // Created in both rows. It becomes vcMain only when withMain is set; otherwise it is
        // deleted at once so nothing leaks.
        auto *mainPage = new ViewController;
        VCSubmitOrder *order = pushOrder(true, withMain ? mainPage : nullptr);
        if (!withMain)
            delete mainPage;
        // Waits for the plans so that row 0 exists to be selected.
        QTRY_COMPARE_WITH_TIMEOUT(order->planCount(), 3, SiteMs);
        order->tableService()->selectRow(0);
        order->tableMethod()->selectRow(0);
        order->clickSubmit();
        QVERIFY(m_nav->presentedViewController());
        QCOMPARE(m_nav->topViewController(), order); // still there under the page
        // Closes the payment page, then dismisses on the stack. What follows decides where the
        // screen returns.
        m_nav->presentedViewController()->dismissViewController(false);
        m_nav->dismissViewController(false);
        // After the return the stack holds exactly one screen: the main page when one was given,
        // otherwise the opener that init made root.
        const QList<ViewController *> expected { withMain ? mainPage : m_opener.data() };
        // QTRY, because the stack may not change at once.
        QTRY_COMPARE(m_nav->viewControllers(), expected);
    }

    // The subscription screen: days and the orders in four lines with their
    // Persian dates; the list empties while the screen is away and comes back
    // with a new refresh.
    void subscriptionScreen()
    {
        // The uname "سارا" makes userInfo answer with uinfo_sara.json.
        UserSetting().setLogin(true);
        PrefSetting().WriteKey(QStringLiteral("uname"), QStringLiteral("سارا"));
        VCManageShop *shop = pushShop();
        // The text daysLine gives for zero or fewer days. The spinner is hidden once the reply is
        // shown.
        QTRY_COMPARE_WITH_TIMEOUT(
            shop->lblDay()->text(), QStringLiteral("اعتبار زمانی شما به اتمام رسیده است"), SiteMs);
        QVERIFY(shop->loading()->isHidden());
        // The screen's count and the list view's count agree.
        QCOMPARE(shop->rowCount(), 1);
        QCOMPARE(shop->tableV()->rowCount(), 1);
        // Four lines of label and value. The last line has the same date and hour that orderTime
        // expects for payment_time 0.
        QCOMPARE(shop->rowText(0),
            QStringLiteral("نام محصول : نسخهٔ صوتی\nتوضیحات : تاریخچهٔ موسیقی پاپ ایرانی\n"
                           "مبلغ : ۵٬۰۰۰\nزمان : ۱۳۴۸/۱۰/۱۱   00:00"));

        // The next refresh will ask for "ali" instead, giving two orders and 12 days.
        PrefSetting().WriteKey(QStringLiteral("uname"), QStringLiteral("ali"));
        auto *other = new ViewController;
        // With another screen on top, the shop has reset its day line to "---" and emptied its
        // rows.
        m_nav->pushViewController(other, false);
        QCOMPARE(shop->lblDay()->text(), QStringLiteral("---"));
        QCOMPARE(shop->rowCount(), 0);
        // Popping back shows the shop again, which starts a new refresh; the two POSTs counted
        // below come from that.
        m_nav->popViewController(false);
        QTRY_COMPARE_WITH_TIMEOUT(shop->rowCount(), 2, SiteMs);
        QCOMPARE(shop->lblDay()->text(), QStringLiteral("12 روز از اشتراک شما باقی مانده است"));
        QCOMPARE(shop->rowText(1).split(QLatin1Char('\n')).size(), 4);
        QCOMPARE(shop->rowText(1).split(QLatin1Char('\n')).last(), QStringLiteral("زمان : ۱۴۰۲/۱۲/۱۹   16:00"));
        // One user-info POST for each time the screen appeared, both to the same path.
        const QList<FakeNetworkAccessManager::Request> asked = m_net.requests("POST");
        QCOMPARE(asked.size(), 2);
        for (const FakeNetworkAccessManager::Request &request : asked)
            QVERIFY(request.url.path().endsWith(QLatin1String("/zolvex/meta_sale_uinfo")));

        // The buy button pushes the order screen in subscription mode with no vcMain: the case
        // returnRule sends back to the opener.
        shop->clickBuy();
        auto *order = qobject_cast<VCSubmitOrder *>(m_nav->topViewController());
        QVERIFY(order);
        QVERIFY(order->vip_mode());
        QVERIFY(!order->vcMain());
    }

    // Amounts and day counts: whole numbers in Persian digits, grouped by
    // thousands, whatever digits and group marks the site wrote them in
    // (this application's own form included); a fraction of an amount is
    // rounded, a fraction of a day dropped, as the days are counted. A text
    // that is not a number shows as it came, on one line and cut short;
    // nothing for what is not a text or a number, for a value that is not
    // finite and for 10^15 and over.
    void priceText_data()
    {
        // Columns: the JSON value, the expected PriceText::of text, and the expected
        // PriceText::days text.
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("days");
        // Adds a row where the amount and the day count show the same.
        const auto same = [](const char *name, const QJsonValue &value, const QString &text) {
            QTest::newRow(name) << value << text << text;
        };
        same("number", QJsonValue(50000), QStringLiteral("۵۰٬۰۰۰"));
        same("small", QJsonValue(7), QStringLiteral("۷"));
        same("numeric text with blanks", QJsonValue(QStringLiteral(" 120000 ")), QStringLiteral("۱۲۰٬۰۰۰"));
        // 1500.6 shows as an amount of 1501 (rounded) but as 1500 days (fraction dropped).
        QTest::newRow("fraction") << QJsonValue(1500.6) << QStringLiteral("۱٬۵۰۱") << QStringLiteral("۱٬۵۰۰");
        // The text "1.5" shows as an amount of 2 and as 1 day.
        QTest::newRow("fraction as text")
            << QJsonValue(QStringLiteral("1.5")) << QStringLiteral("۲") << QStringLiteral("۱");
        // -2.5 is compared with PriceText's own output for -3 and -2. The amount rounds away from
        // zero, and the days drop the fraction toward zero.
        QTest::newRow("negative fraction")
            << QJsonValue(-2.5) << PriceText::of(QJsonValue(-3)) << PriceText::of(QJsonValue(-2));
        // The largest value below 10^15 is still shown in full. The next row, 10^15 itself, gives
        // nothing.
        same("largest shown", QJsonValue(999999999999999.0), QStringLiteral("۹۹۹٬۹۹۹٬۹۹۹٬۹۹۹٬۹۹۹"));
        same("1e15", QJsonValue(1e15), QString());
        same("1e300", QJsonValue(1e300), QString());
        // Texts that parse to a value out of range or not finite give nothing, just as such
        // numbers do.
        same("1e300 as text", QJsonValue(QStringLiteral("1e300")), QString());
        same("beyond a double as text", QJsonValue(QStringLiteral("1e999")), QString());
        same("inf as text", QJsonValue(QStringLiteral("inf")), QString());
        same("nan as text", QJsonValue(QStringLiteral("nan")), QString());
        // Null, an object, a boolean and an empty text are neither a usable number nor text to
        // show, so each gives nothing.
        same("null", QJsonValue(QJsonValue::Null), QString());
        same("object", QJsonValue(QJsonObject()), QString());
        same("true", QJsonValue(true), QString());
        same("empty text", QJsonValue(QString()), QString());

        // Input written in Persian or Arabic-Indic digits, or a mix of digit systems, with either
        // group mark, reads as the same number.
        same("Persian digits", QJsonValue(QStringLiteral("۵۰۰۰")), QStringLiteral("۵٬۰۰۰"));
        same("Persian digits grouped", QJsonValue(QStringLiteral("۵۰٬۰۰۰")), QStringLiteral("۵۰٬۰۰۰"));
        same("Latin digits grouped", QJsonValue(QStringLiteral("50,000")), QStringLiteral("۵۰٬۰۰۰"));
        same("Arabic-Indic digits", QJsonValue(QStringLiteral("٥٠٠٠")), QStringLiteral("۵٬۰۰۰"));
        same("Arabic-Indic digits grouped", QJsonValue(QStringLiteral("١٬٢٣٤٬٥٦٧")), QStringLiteral("۱٬۲۳۴٬۵۶۷"));
        same("mixed digits", QJsonValue(QStringLiteral("1۲3")), QStringLiteral("۱۲۳"));
        // The Persian decimal mark works like a point: one and a half shows as 2 and as 1 day.
        QTest::newRow("Persian decimal mark")
            << QJsonValue(QStringLiteral("۱٫۵")) << QStringLiteral("۲") << QStringLiteral("۱");
        // A comma with three digits after it is a thousands group, so 1,234.4 reads as 1234.4 and
        // shows as 1234 in both columns.
        same("grouped with a fraction", QJsonValue(QStringLiteral("1,234.4")), QStringLiteral("۱٬۲۳۴"));
        same("Persian digits, 10^15", QJsonValue(QStringLiteral("۱٬۰۰۰٬۰۰۰٬۰۰۰٬۰۰۰٬۰۰۰")), QString());

        same("words", QJsonValue(QStringLiteral("رایگان")), QStringLiteral("رایگان"));
        same("digits then words", QJsonValue(QStringLiteral("5000 تومان")), QStringLiteral("5000 تومان"));
        // "1,5" and "12,34,567" are not groups of three, so they stay text and show as given.
        same("comma as a decimal mark", QJsonValue(QStringLiteral("1,5")), QStringLiteral("1,5"));
        same("groups of two", QJsonValue(QStringLiteral("12,34,567")), QStringLiteral("12,34,567"));
        same("markup stays text", QJsonValue(QStringLiteral("<b>5</b>")), QStringLiteral("<b>5</b>"));
        // Line breaks and runs of blanks become single spaces, and the ends are trimmed. The
        // double line break here becomes one space.
        same("lines joined", QJsonValue(QStringLiteral(" به زودی\n\nرایگان ")), QStringLiteral("به زودی رایگان"));
        // 500 copies of one letter are cut to TextCharacters letters followed by an ellipsis,
        // U+2026.
        same("long text cut", QJsonValue(QString(500, QChar(0x0633))),
            QString(PriceText::TextCharacters, QChar(0x0633)) + QChar(0x2026));
        // The emoji takes two UTF-16 units and would straddle the limit. The cut keeps only the
        // TextCharacters - 1 letters, so the pair is never split.
        same("emoji not split",
            QJsonValue(QString(PriceText::TextCharacters - 1, QLatin1Char('a')) + QStringLiteral("\U0001F600b")),
            QString(PriceText::TextCharacters - 1, QLatin1Char('a')) + QChar(0x2026));
    }

    void priceText()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, text);
        QFETCH(QString, days);
        QCOMPARE(PriceText::of(value), text);
        QCOMPARE(PriceText::days(value), days);
        // An order row and a plan row show the same.
        QJsonObject order { { QStringLiteral("price"), value } };
        QVERIFY(CellPaymentsHistory::orderText(order).contains(QStringLiteral("\nمبلغ : ") + text + u'\n'));
        // A plan row formats its time with days() and its price with of(). Both columns therefore
        // appear in one line.
        QCOMPARE(VCSubmitOrder::planText(
                     QJsonObject { { QStringLiteral("time"), value }, { QStringLiteral("price"), value } }),
            QStringLiteral("اشتراک %1 روزه  | %2 تومان").arg(days, text));
        // What this application shows reads back as the same number.
        if (!text.isEmpty() && (value.isDouble() || PriceText::numberIn(value.toString())))
            QCOMPARE(PriceText::of(QJsonValue(text)), text);
    }

    // Six plans: the list is as high as its six rows, never a scrolling
    // window of three and a half over an empty screen; the screen itself
    // scrolls when it is too short for them.
    void everyPlanHasItsRoom_data()
    {
        // Window heights: a full phone screen, and one too short for all six rows plus the button.
        QTest::addColumn<int>("height");
        QTest::newRow("phone") << 640;
        QTest::newRow("short window") << 420;
    }

    void everyPlanHasItsRoom()
    {
        QFETCH(int, height);
        // Resized before the push, so the first layout already has this height.
        m_nav->resize(360, height);
        m_net.route(
            "GET", SettingRoute, FakeNetworkAccessManager::file(QStringLiteral("shop/data/setting_six_plans.json")));
        VCSubmitOrder *order = pushOrder(true);
        QTRY_COMPARE_WITH_TIMEOUT(order->planCount(), 6, SiteMs);
        RowListView *plans = order->tableService();
        // The plan list never scrolls inside itself: its maximum scroll is 0.
        QTRY_COMPARE(plans->verticalScrollBar()->maximum(), 0);
        // The list height is six rows, each a row height plus the gap between rows.
        QCOMPARE(plans->height(), 6 * (CellMethods::RowHeight + plans->gapHeight()));
        QTRY_COMPARE(plans->visibleRows().size(), 6);
        // When of() gives nothing for a price, the plan row keeps its two spaces around the empty
        // amount.
        QCOMPARE(order->planRowText(1), QStringLiteral("اشتراک ۳۰ روزه  |  تومان"));
        QCOMPARE(order->planRowText(3), QStringLiteral("اشتراک ۹۰ روزه  | ۱۲۰٬۰۰۰ تومان"));
        // The pay button is reachable: on the screen, or by scrolling to it.
        auto *scroll = order->findChild<QScrollArea *>(QStringLiteral("scroll"));
        QVERIFY(scroll);
        scroll->ensureWidgetVisible(order->btnSubmit());
        // The button's rectangle, mapped into the screen, lies inside the screen's visible
        // rectangle.
        QTRY_VERIFY(
            order->rect().contains(QRect(order->btnSubmit()->mapTo(order, QPoint(0, 0)), order->btnSubmit()->size())));
    }

    // "---" stands at the right like the day texts (a wrapped label lays out
    // a text without letters left to right).
    void daysLineStandsAtTheRight_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("no days yet") << QStringLiteral("---");
        QTest::newRow("days") << QStringLiteral("12 روز از اشتراک شما باقی مانده است");
    }

    void daysLineStandsAtTheRight()
    {
        QFETCH(QString, text);
        // Held mode keeps the refresh from finishing, so no reply overwrites the text set below.
        // releaseHeld at the end lets it finish.
        m_net.route("POST", UserInfoRoute, FakeReply::Answer { FakeReply::Mode::Held, 0, {}, {} });
        VCManageShop *shop = pushShop();
        QVERIFY(QTest::qWaitForWindowExposed(shop));
        shop->lblDay()->setText(text);
        // Scans the grabbed label for dark pixels (grey below 128) to find the leftmost and
        // rightmost inked columns.
        const QImage picture = shop->lblDay()->grab().toImage();
        int left = picture.width();
        int right = -1;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                if (qGray(picture.pixel(x, y)) < 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        // Some ink was found, so the label did draw the text.
        QVERIFY(right >= 0);
        // Image pixels per widget pixel, with integer division: 720 / 360 gives 2.
        const int ratio = picture.width() / shop->lblDay()->width();
        // Right aligned means ink ends within 4 widget pixels of the right edge. At a ratio of 2,
        // up to 8 image pixels are allowed.
        QVERIFY2(picture.width() - 1 - right <= 4 * std::max(1, ratio), qPrintable(QString::number(right)));
        m_net.releaseHeld();
    }

    // An order whose title wraps gets a taller row: every line shows whole.
    void wrappedOrderShowsWhole()
    {
        // A title long enough to wrap onto several lines in its row.
        const QString title = QStringLiteral("بستهٔ کامل آموزش زبان انگلیسی ").repeated(3).trimmed();
        // Two orders: the first with the long title, the second short and without a description.
        // The reply is routed in place of the fixtures.
        const QJsonObject reply { { QStringLiteral("success"), true },
            { QStringLiteral("data"),
                QJsonObject { { QStringLiteral("vip_time"), 3 },
                    { QStringLiteral("orders"),
                        QJsonArray { QJsonObject { { QStringLiteral("title"), title },
                                         { QStringLiteral("description"), QStringLiteral("کوتاه") },
                                         { QStringLiteral("price"), 5000 }, { QStringLiteral("payment_time"), 0 } },
                            QJsonObject { { QStringLiteral("title"), QStringLiteral("کوتاه") },
                                { QStringLiteral("price"), 5000 }, { QStringLiteral("payment_time"), 0 } } } } } } };
        m_net.route("POST", UserInfoRoute, FakeNetworkAccessManager::bytes(QJsonDocument(reply).toJson()));
        UserSetting().setLogin(true);
        PrefSetting().WriteKey(QStringLiteral("uname"), QStringLiteral("ali"));
        VCManageShop *shop = pushShop();
        QTRY_COMPARE_WITH_TIMEOUT(shop->rowCount(), 2, SiteMs);
        // Waits until the second row has a widget, so both cells can be inspected.
        QTRY_VERIFY(shop->tableV()->visibleRow(1));
        for (int row = 0; row < 2; ++row) {
            auto *cell = qobject_cast<CellPaymentsHistory *>(shop->tableV()->visibleRow(row));
            QVERIFY(cell);
            QLabel *label = cell->lbl();
            // The label has the height its lines need, and stands inside the row.
            QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                qPrintable(QStringLiteral("%1 < %2").arg(label->height()).arg(label->heightForWidth(label->width()))));
            QVERIFY(label->geometry().top() >= 0 && label->geometry().bottom() < cell->height());
        }
        // The wrapped order's row is taller than the short one's.
        QVERIFY(shop->tableV()->visibleRow(0)->height() > shop->tableV()->visibleRow(1)->height());
    }

    // A title or description that cannot break (a run of letters, an
    // address) breaks where the row's line ends: the row grows by as many
    // lines as the text needs, and the whole text is drawn in it, not its
    // last letters past the row's edge.
    void unbrokenTextShowsWhole_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("description");
        // An address whose 120 x's give no place to break.
        const QString address = QStringLiteral("https://example.com/downloads/") + QString(120, QLatin1Char('x'))
            + QStringLiteral("/file.zip");
        QTest::newRow("220 Latin letters") << QString(220, QLatin1Char('W')) << QStringLiteral("کوتاه");
        QTest::newRow("220 Persian letters") << QString(220, QChar(0x0645)) << QStringLiteral("کوتاه");
        QTest::newRow("an address as description") << QStringLiteral("کوتاه") << address;
    }

    void unbrokenTextShowsWhole()
    {
        QFETCH(QString, title);
        QFETCH(QString, description);
        const QJsonObject reply { { QStringLiteral("success"), true },
            { QStringLiteral("data"),
                QJsonObject { { QStringLiteral("vip_time"), 3 },
                    { QStringLiteral("orders"),
                        QJsonArray { QJsonObject { { QStringLiteral("title"), title },
                            { QStringLiteral("description"), description }, { QStringLiteral("price"), 5000 },
                            { QStringLiteral("payment_time"), 0 } } } } } } };
        m_net.route("POST", UserInfoRoute, FakeNetworkAccessManager::bytes(QJsonDocument(reply).toJson()));
        UserSetting().setLogin(true);
        PrefSetting().WriteKey(QStringLiteral("uname"), QStringLiteral("ali"));
        VCManageShop *shop = pushShop();
        // Waits for the window to be shown, so widths and heights are real layout values.
        QVERIFY(QTest::qWaitForWindowExposed(shop));
        QTRY_COMPARE_WITH_TIMEOUT(shop->rowCount(), 1, SiteMs);
        QWidget *cell = nullptr;
        // The assignment sits inside the QTRY, so it is repeated until row 0 has a visible widget.
        QTRY_VERIFY((cell = shop->tableV()->visibleRow(0)) && cell->isVisible());
        QLabel *label = qobject_cast<CellPaymentsHistory *>(cell)->lbl();
        // Waits until layout has given the label its full height.
        QTRY_VERIFY(label->height() >= label->heightForWidth(label->width()));

        // The long line alone needs this many lines at the label's width, the
        // three others one each.
        const QFontMetrics metrics(label->font());
        // Whichever of title and description is longer is the one that wraps.
        const QString longest = title.size() > description.size() ? title : description;
        // Lines needed is the text's advance divided by the label width, rounded up: 2300 px at
        // 330 px gives 6.97, so 7 lines.
        const int longLines = int(std::ceil(metrics.horizontalAdvance(longest) / double(label->width())));
        // At least three lines, so the row really has to grow.
        QVERIFY(longLines >= 3);
        // Adds one line each for the other field, the price and the time.
        const int lines = longLines + 3;
        QVERIFY2(label->height() >= lines * metrics.height(),
            qPrintable(
                QStringLiteral("%1 px for %2 lines of %3").arg(label->height()).arg(lines).arg(metrics.height())));
        QVERIFY(label->geometry().bottom() < cell->height());

        // Drawn: letters from the first line down to the last.
        const QImage picture = cell->grab().toImage();
        const QRect area = label->geometry();
        int top = -1;
        int bottom = -1;
        // For each pixel row inside the label, one dark pixel is enough to mark that row as inked.
        // The loops also stop at the image's edge.
        for (int y = area.top(); y <= area.bottom() && y < picture.height(); ++y) {
            for (int x = area.left(); x <= area.right() && x < picture.width(); ++x) {
                if (qGray(picture.pixel(x, y)) < 128) {
                    top = top < 0 ? y : top;
                    bottom = y;
                    break;
                }
            }
        }
        QVERIFY(top >= 0);
        // Ink spreads over at least lines - 1 line spacings. Example: 10 lines at a spacing of 17
        // need 153 px between the first and last inked row.
        QVERIFY2(bottom - top >= (lines - 1) * metrics.lineSpacing(),
            qPrintable(QStringLiteral("letters on rows %1 to %2 for %3 lines of %4")
                           .arg(top)
                           .arg(bottom)
                           .arg(lines)
                           .arg(metrics.lineSpacing())));
    }

    void daysLine_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("text");
        QTest::newRow("12") << 12 << QStringLiteral("12 روز از اشتراک شما باقی مانده است");
        QTest::newRow("1") << 1 << QStringLiteral("1 روز از اشتراک شما باقی مانده است");
        // Zero and negative day counts share the expired text. Positive counts appear in Latin
        // digits.
        QTest::newRow("0") << 0 << QStringLiteral("اعتبار زمانی شما به اتمام رسیده است");
        QTest::newRow("-2") << -2 << QStringLiteral("اعتبار زمانی شما به اتمام رسیده است");
    }

    void daysLine()
    {
        QFETCH(int, days);
        QFETCH(QString, text);
        // daysText is static, so no screen is needed.
        QCOMPARE(VCManageShop::daysText(days), text);
    }

    // A failed refresh hides the spinner and leaves "---" and no rows; the
    // reader sees one message bar for each kind of failure, an answer that
    // cannot be read included.
    void subscriptionScreenFailures_data()
    {
        // Each row expects exactly one bar with this text.
        QTest::addColumn<FakeReply::Answer>("answer");
        QTest::addColumn<QString>("bar");
        // An error status shows a code prefix with the HTTP status; a dropped connection shows 0
        // as the code.
        QTest::newRow("error status") << FakeNetworkAccessManager::bytes("<html>500</html>", 500)
                                      << QStringLiteral("کد:500");
        QTest::newRow("dropped") << FakeReply::Answer { FakeReply::Mode::Drop, 0, {}, {} } << QStringLiteral("کد:0");
        // A cut JSON body, an empty body and a binary body all show the one text FileShopSetting
        // gives for unreadable replies.
        QTest::newRow("broken JSON") << cutInHalf(QStringLiteral("shop/data/uinfo_ali.json"))
                                     << FileShopSetting::UnreadableReplyText;
        QTest::newRow("empty body") << FakeNetworkAccessManager::bytes(QByteArray())
                                    << FileShopSetting::UnreadableReplyText;
        QTest::newRow("binary body") << FakeNetworkAccessManager::bytes("\xFF\xFE")
                                     << FileShopSetting::UnreadableReplyText;
    }

    void subscriptionScreenFailures()
    {
        QFETCH(FakeReply::Answer, answer);
        QFETCH(QString, bar);
        UserSetting().setLogin(true);
        PrefSetting().WriteKey(QStringLiteral("uname"), QStringLiteral("ali"));
        m_net.route("POST", UserInfoRoute, answer);
        VCManageShop *shop = pushShop();
        // The spinner is shown as soon as the screen is pushed, before the reply.
        QVERIFY(!shop->loading()->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(shop->loading()->isHidden(), SiteMs);
        QCOMPARE(shop->lblDay()->text(), QStringLiteral("---"));
        QCOMPARE(shop->rowCount(), 0);
        QStringList bars;
        for (const auto &shown : MessageBarRecorder::recorded())
            bars.append(shown.text);
        // Exactly one bar: a single failure is never reported twice.
        QCOMPARE(bars, QStringList { bar });
    }

    // The time line of an order: the whole seconds a number or a text
    // begins with; a time out of every calendar's reach held at the nearer
    // end (no overflow on the way); no date without a number.
    void orderTime_data()
    {
        QTest::addColumn<QJsonValue>("paymentTime");
        QTest::addColumn<QString>("time");
        // The expected time line for 1700000000 seconds under UTC. Every row whose value reads as
        // that number expects it.
        const QString nov2023 = QStringLiteral("۱۴۰۲/۸/۲۳   22:13");
        // The ends of the range have dates of their own.
        QVERIFY(Helper::getPersianTime(253402300799LL).contains(QStringLiteral("23:59")));
        QVERIFY(Helper::getPersianTime(-62135596800LL).contains(QStringLiteral("00:00")));
        QTest::newRow("number") << QJsonValue(1700000000) << nov2023;
        // Fractions are dropped, trailing non-digits are ignored and blanks are trimmed, so these
        // rows give the same line.
        QTest::newRow("number with a fraction") << QJsonValue(1700000000.5) << nov2023;
        QTest::newRow("text") << QJsonValue(QStringLiteral("1700000000")) << nov2023;
        QTest::newRow("text with a fraction") << QJsonValue(QStringLiteral("1700000000.5")) << nov2023;
        QTest::newRow("text with trailing text") << QJsonValue(QStringLiteral("1700000000abc")) << nov2023;
        QTest::newRow("text with blanks") << QJsonValue(QStringLiteral(" 1700000000 ")) << nov2023;
        QTest::newRow("epoch") << QJsonValue(0) << QStringLiteral("۱۳۴۸/۱۰/۱۱   00:00");
        // 1e300, -1e300 and a 30-digit text are held at the nearer end instead of overflowing.
        QTest::newRow("1e300") << QJsonValue(1e300) << Helper::getPersianTime(253402300799LL);
        QTest::newRow("-1e300") << QJsonValue(-1e300) << Helper::getPersianTime(-62135596800LL);
        QTest::newRow("text of 30 digits")
            << QJsonValue(QStringLiteral("999999999999999999999999999999")) << Helper::getPersianTime(253402300799LL);
        // No leading number, or no value at all, gives an empty time.
        QTest::newRow("text without a number") << QJsonValue(QStringLiteral("abc")) << QString();
        QTest::newRow("empty text") << QJsonValue(QString()) << QString();
        QTest::newRow("sign alone") << QJsonValue(QStringLiteral("-")) << QString();
        QTest::newRow("fraction alone") << QJsonValue(QStringLiteral(".5")) << QString();
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << QString();
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << QString();
        QTest::newRow("true") << QJsonValue(true) << QString();
    }

    void orderTime()
    {
        QFETCH(QJsonValue, paymentTime);
        QFETCH(QString, time);
        QJsonObject order { { QStringLiteral("title"), QStringLiteral("t") } };
        // Undefined is left out, so the "missing" row tests an absent key.
        if (!paymentTime.isUndefined())
            order.insert(QStringLiteral("payment_time"), paymentTime);
        const QStringList lines = CellPaymentsHistory::orderText(order).split(QLatin1Char('\n'));
        // There are always four lines, even when the time is empty: the last then holds only its
        // label.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.last(), QStringLiteral("زمان : ") + time);
    }

    // A plan id goes to the payment page as the site wrote it: a text as it
    // is, a number with the digits of the reply (never rounded to a whole
    // number, never emptied).
    void planIdAsGiven_data()
    {
        QTest::addColumn<QString>("uniqid"); // the JSON text in the reply
        QTest::addColumn<QString>("sent");
        // A text id is sent without its quotes; an escaped quote inside it arrives as a plain
        // quote.
        QTest::newRow("text") << "\"plan-30\""
                              << "plan-30";
        QTest::newRow("text with a quote") << "\"p\\\"q\""
                                           << "p\"q";
        // Numeric ids keep the reply's own digits and form, including exponents and values beyond
        // 64 bits.
        QTest::newRow("whole number") << "365"
                                      << "365";
        QTest::newRow("fraction") << "1.5"
                                  << "1.5";
        QTest::newRow("exponent") << "1e20"
                                  << "1e20";
        QTest::newRow("exponent, capital and sign") << "1E+20"
                                                    << "1E+20";
        QTest::newRow("negative") << "-7"
                                  << "-7";
        QTest::newRow("beyond 64 bits") << "123456789012345678901234567890"
                                        << "123456789012345678901234567890";
        // An object or null as the id sends an empty subscript_id.
        QTest::newRow("object") << "{\"id\": 5}"
                                << "";
        QTest::newRow("null") << "null"
                              << "";
    }

    void planIdAsGiven()
    {
        QFETCH(QString, uniqid);
        QFETCH(QString, sent);
        // The request is made to fail, so only handleSetting below fills the lists.
        m_net.route("GET", SettingRoute, FakeNetworkAccessManager::bytes("<html>404</html>", 404));
        VCSubmitOrder *order = pushOrder(true);
        QTRY_VERIFY_WITH_TIMEOUT(order->loading()->isHidden(), SiteMs);
        // The id of the second plan; the first one's number must not stand in.
        order->handleSetting(QString::fromUtf8(fixtureBytes(QStringLiteral("setting_plan_ids.json")))
                                 .replace(QStringLiteral("$UNIQID"), uniqid));
        QCOMPARE(order->planCount(), 2);
        // Picks rows directly instead of by selecting in the view.
        order->selectService(1);
        order->selectMethod(0);
        // Decodes the "in" query item fully and parses it back into JSON to read subscript_id.
        const QUrl url(order->paymentUrl());
        const QJsonObject in
            = QJsonDocument::fromJson(QUrlQuery(url).queryItemValue(QStringLiteral("in"), QUrl::FullyDecoded).toUtf8())
                  .object();
        QCOMPARE(in.value(QStringLiteral("subscript_id")).toString(), sent);
        // The first plan's id must still read 2.25. This shows each plan keeps its own id.
        order->selectService(0);
        const QJsonObject first = QJsonDocument::fromJson(
            QUrlQuery(QUrl(order->paymentUrl())).queryItemValue(QStringLiteral("in"), QUrl::FullyDecoded).toUtf8())
                                      .object();
        QCOMPARE(first.value(QStringLiteral("subscript_id")).toString(), QStringLiteral("2.25"));
    }

private:
    // Builds the order screen from the Main storyboard and sets its properties before pushing.
    // singleMode reads lblSingle right after this returns, so post and meta must already be in
    // place.
    VCSubmitOrder *pushOrder(bool vipMode, ViewController *mainPage = nullptr)
    {
        auto *order = qobject_cast<VCSubmitOrder *>(
            Storyboard::named(QStringLiteral("Main"))->instantiateViewController(QStringLiteral("VCSubmitOrder")));
        order->setProperty("vip_mode", vipMode);
        if (mainPage)
            order->setProperty("vcMain", QVariant::fromValue(mainPage));
        if (!vipMode) {
            order->setProperty("post", QVariant::fromValue(samplePost()));
            order->setProperty("meta", QVariant::fromValue(sampleMeta()));
        }
        // Pushed without animation, so tests can inspect the screen immediately.
        m_nav->pushViewController(order, false);
        return order;
    }

    VCManageShop *pushShop()
    {
        // The shop screen's first request goes out as it appears, which is what the tests then
        // wait for.
        auto *shop = qobject_cast<VCManageShop *>(
            Storyboard::named(QStringLiteral("Main"))->instantiateViewController(QStringLiteral("VCManageShop")));
        m_nav->pushViewController(shop, false);
        return shop;
    }

    // Records toasts and message bars for the tests to read.
    TestEnvironment m_env { TestEnvironment::Toasts | TestEnvironment::MessageBars };
    // Declared after m_env, so it binds to the network only once m_env has been built.
    FakeNetworkAccessManager &m_net = *m_env.network();
    // Reset in cleanup, which ends each test's stack.
    std::unique_ptr<NavigationController> m_nav;
    // A QPointer, so reading it after the opener is deleted gives null.
    QPointer<ViewController> m_opener;
};

// Creates the application and runs each private slot as a test.
QTEST_MAIN(TestShopScreens)
#include "tst_shopscreens.moc"
