/*
 * Runs the first screen of a demo build, which keeps up to three requests in flight, one slot per
 * Request value. viewDidLoad fetches the catalogue of demo sites. A typed or picked key and e-mail
 * go out as a look-up, and a usable "url" in its answer goes to prepareURL. prepareURL stores it
 * as "base_url" and fetches that site's settings, and the settings answer performs "goStart".
 * ReplyRoute delivers a reply only while its fetcher still holds its slot. m_busy turns away new
 * look-ups while one runs, and m_started makes everything after "goStart" a no-op except the
 * catalogue.
 */
#include "app/VCTest.h"

#include "app/CellDemoApps.h"
#include "core/AppSetting.h"
#include "core/GetData.h"
#include "core/LInkMaker.h"
#include "core/PrefSetting.h"
#include "core/ServiceRoots.h"
#include "core/Values.h"
#include "home/CellCollectionView.h"
#include "platform/network/ImageLoader.h"
#include "platform/network/WebAddress.h"
#include "platform/system/PlatformLog.h"
#include "platform/system/SystemUrlHandler.h"
#include "platform/widgets/LabeledTextField.h"
#include "platform/widgets/ProgressIndicator.h"
#include "platform/widgets/RippleButton.h"
#include "platform/widgets/ToastView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QUrl>
#include <QVBoxLayout>

namespace
{

// Keys in PrefSetting; "base_url" is compared and rewritten by prepareURL, the other two refill
// the fields in viewDidAppear.
const QString KeyBaseUrl = QStringLiteral("base_url");
const QString KeyTestEmail = QStringLiteral("test_email");
const QString KeyTestKey = QStringLiteral("test_key");
// A read key whose Values::describe text equals this is treated as absent and leaves the field as
// it is.
const QString NotStored = QStringLiteral("N/A");

// Toast texts: the first for clickTest with an empty field, the others for prepareURL.
const QString TextFillBoth = QStringLiteral("لطفا ایمیل و کلید اپ را وارد کنید");
const QString TextPreparing = QStringLiteral("اپلیکیشن در حال آماده سازی است");
const QString TextFetchingSettings = QStringLiteral("در حال دریافت تنظیمات پایه و آماده سازی اپلیکیشن");

// The text field component's own colours.
// The screen's own colours: it shows before any site's settings exist.
const QColor ScreenBackground(0xF4, 0xF6, 0xF9);
const QColor ButtonColor(0x00, 0x33, 0x80);
const QColor LinkColor(0x00, 0x33, 0x80);

// One side length for both indicators; placeCatalogueSpinner also centres with it.
constexpr int SpinnerSide = 36;
// The catalogue row is one cell high plus 4 pixels.
constexpr int CatalogueHeight = CellDemoApps::Height + 4;

// Routes a fetcher's outcome to the screen, tagged with the request it
// answers. A reply reaches the screen only while its fetcher is still the
// one the screen keeps for that request: a request the screen has already
// finished (or replaced) is not answered twice.
class ReplyRoute : public GetDataDelegate
{
public:
    // The screen is held through a QPointer, so a reply that arrives after the screen is gone is
    // dropped.
    ReplyRoute(VCTest *screen, VCTest::Request request)
        : m_screen(screen)
        , m_request(request)
    {
    }
    // start sets this before the request is sent, so every reply can be checked against the slot.
    void setFetcher(GetData *fetcher) { m_fetcher = fetcher; }
    void onCompleteData(const FetchedReply &reply) override
    {
        // Fails when the screen is gone, when the fetcher was deleted (its QPointer is then null),
        // or when a newer fetcher holds the slot.
        if (m_screen && m_screen->isCurrentFetcher(m_request, m_fetcher))
            m_screen->onCompleteData(m_request, reply);
    }
    void onError(int code) override
    {
        if (m_screen && m_screen->isCurrentFetcher(m_request, m_fetcher))
            m_screen->onError(m_request, code);
    }

private:
    QPointer<VCTest> m_screen;
    VCTest::Request m_request;
    // A QPointer, so deleting a replaced fetcher in start also makes its late replies fail the
    // check.
    QPointer<GetData> m_fetcher;
};

// A catalogue entry's field as text: a text as it is, a number in decimal,
// anything else empty.
QString fieldText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    // A JSON number goes through Values::describe, so a numeric app key in the catalogue becomes
    // text for the look-up.
    if (value.isDouble())
        return Values::describe(value);
    return QString();
}

// Fields are right-aligned; the placeholder uses the 12-point application font.
void setUpField(LabeledTextField *field, const QString &placeholder, LabeledTextField::KeyboardType keyboard)
{
    field->setTintColor(LabeledTextField::greenColor());
    field->setTextColor(LabeledTextField::veryDarkGrayColor());
    field->setPlaceholderColor(LabeledTextField::darkGrayColor());
    field->setPlaceholderAnimatedOnFocus(true);
    field->setAttributedPlaceholder(placeholder, LabeledTextField::darkGrayColor(), AppSetting().getFont(12));
    field->setAlignment(Qt::AlignRight);
    field->setKeyboardType(keyboard);
}

RippleButton *makeButton(const QString &title, const QColor &background, const QColor &titleColor, QWidget *parent)
{
    auto *button = new RippleButton(title, parent);
    button->setBackgroundColor(background);
    button->setTitleColor(titleColor);
    button->setCornerRadius(6);
    button->setMinimumHeight(42);
    return button;
}

} // namespace

// Builds the widgets and layout only; fonts, field styling and the catalogue fetch wait for
// viewDidLoad.
VCTest::VCTest(QWidget *parent)
    : ViewController(parent)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ScreenBackground);
    setPalette(palette);

    m_lbl1 = new QLabel(QStringLiteral("اپلیکیشن سایت خود را ببینید"), this);
    m_lbl1->setObjectName(QStringLiteral("lbl_1"));
    m_lbl1->setAlignment(Qt::AlignCenter);
    m_lbl1->setWordWrap(true);

    m_txtEmail = new LabeledTextField(this);
    m_txtEmail->setObjectName(QStringLiteral("txt_email"));
    m_txtAppkey = new LabeledTextField(this);
    m_txtAppkey->setObjectName(QStringLiteral("txt_appkey"));

    m_btnTest = makeButton(QStringLiteral("نمایش اپلیکیشن"), ButtonColor, Qt::white, this);
    m_btnTest->setObjectName(QStringLiteral("btn_test"));
    m_loading = new ProgressIndicator(this);
    m_loading->setObjectName(QStringLiteral("loading"));
    m_loading->setFixedSize(SpinnerSide, SpinnerSide);
    m_loading->setColor(ButtonColor);

    m_lbl2 = new QLabel(QStringLiteral("یا یکی از نمونه‌ها را برگزینید"), this);
    m_lbl2->setObjectName(QStringLiteral("lbl_2"));
    m_lbl2->setAlignment(Qt::AlignCenter);
    m_lbl2->setWordWrap(true);

    m_colV = new CellCollectionView(this);
    m_colV->setObjectName(QStringLiteral("colV"));
    m_colV->setFixedHeight(CatalogueHeight);
    // A child of the collection view, not part of the layout: placeCatalogueSpinner positions it
    // over the row, and the event filter below repositions it on every resize.
    m_loadingDemoApps = new ProgressIndicator(m_colV);
    m_loadingDemoApps->setObjectName(QStringLiteral("loading_demo_apps"));
    m_loadingDemoApps->setColor(ButtonColor);
    m_loadingDemoApps->hide();
    m_colV->installEventFilter(this);

    m_btnDemo = makeButton(QStringLiteral("فروشگاه نمونه"), Qt::white, ButtonColor, this);
    m_btnDemo->setObjectName(QStringLiteral("btn_demo"));
    m_btnSite = makeButton(QStringLiteral("سایت سازنده"), Qt::transparent, LinkColor, this);
    m_btnSite->setObjectName(QStringLiteral("btn_site"));
    m_btnHelp = makeButton(QStringLiteral("راهنمای نسخهٔ نمایشی"), Qt::transparent, LinkColor, this);
    m_btnHelp->setObjectName(QStringLiteral("btn_help"));

    // The test button stretches and the spinner keeps its fixed size beside it.
    auto *testRow = new QHBoxLayout;
    testRow->setSpacing(10);
    testRow->addWidget(m_btnTest, 1);
    testRow->addWidget(m_loading);

    auto *linkRow = new QHBoxLayout;
    linkRow->addWidget(m_btnSite);
    linkRow->addWidget(m_btnHelp);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(12);
    // Stretch 1 above and 2 below put the form a little above the centre, with the links at the
    // bottom.
    layout->addStretch(1);
    layout->addWidget(m_lbl1);
    layout->addSpacing(12);
    layout->addWidget(m_txtEmail);
    layout->addWidget(m_txtAppkey);
    layout->addLayout(testRow);
    layout->addSpacing(24);
    layout->addWidget(m_lbl2);
    layout->addWidget(m_colV);
    layout->addWidget(m_btnDemo);
    layout->addStretch(2);
    layout->addLayout(linkRow);

    connect(m_btnTest, &QPushButton::clicked, this, &VCTest::clickTest);
    connect(m_btnDemo, &QPushButton::clicked, this, &VCTest::clickDemo);
    connect(m_btnSite, &QPushButton::clicked, this, &VCTest::clickSite);
    connect(m_btnHelp, &QPushButton::clicked, this, &VCTest::clickHelp);
}

VCTest::~VCTest() = default;

// The catalogue is requested every time the view loads, and its spinner shows until an answer
// arrives.
void VCTest::viewDidLoad()
{
    ViewController::viewDidLoad();
    const AppSetting setting;
    setting.setAllFonts(this, 13);
    setting.setAllFonts(m_lbl1, 15);

    setUpField(m_txtEmail, QStringLiteral("ایمیل"), LabeledTextField::KeyboardType::Email);
    setUpField(m_txtAppkey, QStringLiteral("کلید اپ"), LabeledTextField::KeyboardType::Number);

    m_loading->hide();

    m_colV->setScrollDirection(CellCollectionView::ScrollDirection::Horizontal);
    m_colV->setItemSize(QSize(CellDemoApps::Width, CellDemoApps::Height));
    m_colV->setMinimumInteritemSpacing(0);
    m_colV->setMinimumLineSpacing(0);

    str_demo_apps_link = LInkMaker().getDemoApps();
    start(Request::Catalogue, str_demo_apps_link);
    m_loadingDemoApps->setIndicatorStyle(1);
    m_loadingDemoApps->show();
    // Placed once now because the resize that the event filter waits for may already have
    // happened.
    placeCatalogueSpinner();
}

// Runs on every appearance and replaces whatever is in the fields with the stored e-mail and key.
void VCTest::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    const PrefSetting store;
    const QJsonValue email = store.ReadKey(KeyTestEmail);
    const QJsonValue key = store.ReadKey(KeyTestKey);
    if (Values::describe(email) != NotStored)
        m_txtEmail->setText(Values::describe(email));
    if (Values::describe(key) != NotStored)
        m_txtAppkey->setText(Values::describe(key));
}

// Tapping the background takes the focus away, which closes the keyboard.
void VCTest::mousePressEvent(QMouseEvent *event)
{
    hideKB();
    ViewController::mousePressEvent(event);
}

bool VCTest::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_colV && event->type() == QEvent::Resize)
        placeCatalogueSpinner();
    return ViewController::eventFilter(watched, event);
}

// Centres the spinner in the row: for a row 300 wide, x = (300 − 36) / 2 = 132.
void VCTest::placeCatalogueSpinner()
{
    m_loadingDemoApps->setGeometry(
        (m_colV->width() - SpinnerSide) / 2, (m_colV->height() - SpinnerSide) / 2, SpinnerSide, SpinnerSide);
    m_loadingDemoApps->raise();
}

QString VCTest::builderSiteUrl()
{
    return ServiceRoots::builderSite();
}

QString VCTest::builderHelpUrl()
{
    return ServiceRoots::builderHelpPage();
}

QString VCTest::lookUpBody(const QString &email, const QString &key)
{
    // Only what would change the form's meaning is escaped: "%", "&", "=",
    // "+", blanks, controls and non-ASCII; an e-mail address goes as typed.
    const auto encode = [](const QString &text) {
        return LInkMaker::percentEncode(
            text, [](unsigned char c) { return c > 0x20 && c < 0x7F && c != '%' && c != '&' && c != '=' && c != '+'; });
    };
    return QStringLiteral("email=%1&app_key=%2").arg(encode(email), encode(key));
}

// Both fields must be non-empty; they are stored before the request is sent, so they come back in
// viewDidAppear even if the look-up fails.
void VCTest::clickTest()
{
    if (m_busy || m_started)
        return;
    const QString email = m_txtEmail->text();
    const QString key = m_txtAppkey->text();
    if (key.isEmpty() || email.isEmpty()) {
        showToast(TextFillBoth, false);
        return;
    }
    const PrefSetting store;
    store.WriteKey(KeyTestKey, key);
    store.WriteKey(KeyTestEmail, email);
    sendLookUp(email, key);
}

// Checks the index against the current array, since a cell's tap carries the index it had when
// reloadCatalogue built it; a picked demo's key and e-mail are not stored.
void VCTest::didSelectItem(int index)
{
    if (m_busy || m_started || index < 0 || index >= arr_demo_apps.size())
        return;
    const QJsonValue entry = arr_demo_apps.at(index);
    sendLookUp(
        fieldText(Values::get(entry, QStringLiteral("email"))), fieldText(Values::get(entry, QStringLiteral("key"))));
}

// Does not check m_busy itself; both callers check it before calling.
void VCTest::sendLookUp(const QString &email, const QString &key)
{
    const QString body = lookUpBody(email, key);
    // Uses the look-up slot, so start deletes a look-up still in flight.
    start(Request::LookUp, LInkMaker().getTestUrl(), &body);
    m_loading->show();
    setBusy(true);
}

void VCTest::clickDemo()
{
    if (m_busy || m_started)
        return;
    // Skips the look-up: the demo site's root, with a trailing "/", goes straight to prepareURL.
    prepareURL(ServiceRoots::builderDemoSite() + u'/');
}

void VCTest::hideKB()
{
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
}

void VCTest::clickSite()
{
    hideKB();
    SystemUrlHandler::openUrl(QUrl(builderSiteUrl()));
}

void VCTest::clickHelp()
{
    hideKB();
    SystemUrlHandler::openUrl(QUrl(builderHelpUrl()));
}

// Reached from clickDemo and from a look-up answer whose "url" already passed isWebUrl.
void VCTest::prepareURL(const QString &a)
{
    if (m_started)
        return;
    // Only a site address takes the place of the stored one.
    if (!WebAddress::isWebUrl(a)) {
        m_loading->hide();
        setBusy(false);
        return;
    }
    const PrefSetting store;
    const QJsonValue stored = store.ReadKey(KeyBaseUrl);
    // The same address as the stored one moves on at once, without fetching settings again.
    if (stored.isString() && stored.toString() == a) {
        goStart();
        showToast(TextPreparing, true);
        return;
    }
    // Stored before the request: the settings URL is built on it.
    store.WriteKey(KeyBaseUrl, a);
    str_update_setting_link = LInkMaker().getSetting();
    start(Request::Setting, str_update_setting_link);
    m_loading->show();
    setBusy(true);
    showToast(TextFetchingSettings, true);
}

// The Request value is the slot index (0 to 2, matching m_requests[3]). A slot already cleared
// holds null, and deleting null does nothing.
void VCTest::start(Request request, const QString &url, const QString *body)
{
    const int slot = int(request);
    delete m_requests[slot];
    // Parented to the screen, so fetchers still in flight go with it.
    auto *fetcher = new GetData(this);
    auto route = std::make_shared<ReplyRoute>(this, request);
    route->setFetcher(fetcher);
    fetcher->setGdata_delegate(route);
    m_requests[slot] = fetcher;
    if (body)
        fetcher->getByPost(url, *body);
    else
        fetcher->get(url);
}

bool VCTest::isCurrentFetcher(Request request, const GetData *fetcher) const
{
    return fetcher && m_requests[int(request)] == fetcher;
}

// The status is read before the fetcher is scheduled for deletion, and clearing the slot makes any
// second reply from it fail isCurrentFetcher.
void VCTest::onCompleteData(Request request, const FetchedReply &reply)
{
    int status = 0;
    if (GetData *fetcher = m_requests[int(request)]) {
        status = fetcher->status();
        fetcher->deleteLater();
        m_requests[int(request)] = nullptr;
    }
    // Once the screen has moved on, only the catalogue is still shown.
    if (m_started && request != Request::Catalogue)
        return;

    switch (request) {
    // goStart follows whatever the status was, so a rejected settings document still moves on to
    // the splash.
    case Request::Setting:
        m_loading->hide();
        setBusy(false);
        // Only a settings document of a successful answer is stored; the
        // splash fetches again anyway.
        if (status >= 200 && status < 300)
            AppSetting().UpdateSetting(reply);
        else
            PlatformLog::write(
                lcSettings(), QStringLiteral("Rejected document for setting_data: status %1").arg(status));
        goStart();
        return;
    // A missing "ios_demo_wp" or any entry that is not an object leaves fewer cells, down to an
    // empty row.
    case Request::Catalogue: {
        m_loadingDemoApps->hide();
        arr_demo_apps = QJsonArray();
        const QJsonValue list = Values::get(reply.json, QStringLiteral("ios_demo_wp"));
        for (const QJsonValue &entry : list.toArray()) {
            if (entry.isObject())
                arr_demo_apps.append(entry);
        }
        reloadCatalogue();
        return;
    }
    case Request::LookUp: {
        m_loading->hide();
        setBusy(false);
        // Values::text is used for "error", so a missing "error" gives empty text.
        const QJsonValue url = Values::get(reply.json, QStringLiteral("url"));
        const QString error = Values::text(Values::get(reply.json, QStringLiteral("error")));
        if (url.isString() && WebAddress::isWebUrl(url.toString())) {
            prepareURL(url.toString());
            return;
        }
        // Refused ("url" empty), or no usable address: "base_url" stays.
        if (!error.isEmpty() || (url.isString() && url.toString().isEmpty()))
            showToast(error, false);
        return;
    }
    }
}

// Any request's fetcher is cleared here; only the look-up and settings requests clear busy and
// hide the form's spinner.
void VCTest::onError(Request request, int)
{
    if (GetData *fetcher = m_requests[int(request)]) {
        fetcher->deleteLater();
        m_requests[int(request)] = nullptr;
    }
    // The fetcher has shown its message bar. A failed catalogue keeps its
    // indicator.
    if (request == Request::Catalogue)
        return;
    m_loading->hide();
    setBusy(false);
}

// Builds every cell again from the array; each cell's tap captures its index i.
void VCTest::reloadCatalogue()
{
    QList<QWidget *> cells;
    for (int i = 0; i < arr_demo_apps.size(); ++i) {
        const QJsonValue entry = arr_demo_apps.at(i);
        auto *cell = new CellDemoApps;
        cell->lbl()->setText(Values::text(Values::get(entry, QStringLiteral("name"))));
        ImageLoader::setImageWithURLString(
            cell->img(), Values::text(Values::get(entry, QStringLiteral("pic"))), ImageLoader::placeholderImage());
        // Connected with this as context, so a tap after the screen is gone calls nothing.
        connect(cell, &CellDemoApps::tapped, this, [this, i] { didSelectItem(i); });
        cells.append(cell);
    }
    m_colV->setCells(cells);
}

// Performs "goStart" at most once; from then on onCompleteData handles only the catalogue, and
// every other action returns early.
void VCTest::goStart()
{
    if (m_started)
        return;
    m_started = true;
    performSegue(QStringLiteral("goStart"));
}

void VCTest::showToast(const QString &text, bool longShow) const
{
    // A new toast for each call, with an empty title and the text set afterwards; longShow chooses
    // the long duration.
    auto *toast = new ToastView(QString(), longShow ? ToastView::LongDuration : ToastView::ShortDuration);
    toast->setBackgroundColor(QColor::fromRgbF(0, 0.2, 0.5, 0.8));
    toast->setTextFont(AppSetting().getFont(14));
    toast->setGravity(ToastView::GravityTop);
    toast->setText(text);
    toast->showToast();
}

// Only the flag changes; the buttons stay enabled, and clickTest, didSelectItem and clickDemo
// return early while it is set.
void VCTest::setBusy(bool busy)
{
    m_busy = busy;
}
