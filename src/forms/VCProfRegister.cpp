/*
 * Runs the registration and profile-edit form. viewDidLoad builds the views and one element per
 * field of the form document, and a submit runs BuildRequest, which checks the elements, may first
 * request an SMS code, then posts the register or edit request. Each post numbers its request in
 * m_lastRequest and gets a RequestReader that routes the reply through handleReply to the handler
 * of its kind. A confirmed code sets m_verifiedMobile and reruns BuildRequest. A created account
 * goes to autoLogin with the m_uname and m_pass kept from the last BuildRequest, and completeLogin
 * hands the still-loading web log-in page to the host page.
 */
#include "forms/VCProfRegister.h"

#include "accounts/AccountHost.h"
#include "accounts/AccountLogin.h"
#include "accounts/AccountReplies.h"
#include "accounts/LinkMakerProfRegister.h"
#include "accounts/SettingProfRegister.h"
#include "accounts/UserSetting.h"
#include "core/AppSetting.h"
#include "core/GetData.h"
#include "core/GetDataDelegate.h"
#include "core/LInkMaker.h"
#include "core/PrefSetting.h"
#include "core/Values.h"
#include "forms/FeImage.h"
#include "forms/FeMap.h"
#include "forms/FormElement.h"
#include "forms/FormElementFactory.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/Storyboard.h"
#include "platform/system/AppResources.h"
#include "platform/system/PlatformLog.h"
#include "platform/web/WebView.h"
#include "platform/widgets/AlertSheet.h"
#include "platform/widgets/AlertSheetInput.h"
#include "platform/widgets/FieldStyle.h"
#include "platform/widgets/ProgressIndicator.h"
#include "platform/widgets/RippleButton.h"
#include "platform/widgets/StackItem.h"
#include "platform/widgets/StackScrollView.h"

#include <QApplication>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

namespace
{

constexpr int ButtonHeight = 50;
constexpr int IndicatorSize = 25;
// How long the site's web log-in page may go on loading after the screen.
constexpr int LoginPageKeepMs = 60000;

// Form field names the screen reads itself: the login and password kept for the automatic login,
// and the email that is filled in when left empty.
const QString KeyLogin = QStringLiteral("user_login");
const QString KeyPass = QStringLiteral("user_pass");
const QString KeyEmail = QStringLiteral("user_email");

// Reads the reply of one request for the screen: it knows the kind of
// request it was made for and the request's number; a screen that has gone
// hears nothing.
class RequestReader : public GetDataDelegate
{
public:
    // There is one reader per request. The QPointer turns null when the screen is destroyed, and a
    // late reply or error is then dropped.
    RequestReader(VCProfRegister *screen, VCProfRegister::RequestKind kind, int request)
        : m_screen(screen)
        , m_kind(kind)
        , m_request(request)
    {
    }

    void onCompleteData(const FetchedReply &reply) override
    {
        if (m_screen)
            m_screen->handleReply(m_kind, m_request, reply);
    }

    void onError(int) override
    {
        if (m_screen)
            m_screen->handleFailure(m_request);
    }

private:
    QPointer<VCProfRegister> m_screen;
    VCProfRegister::RequestKind m_kind;
    int m_request;
};

void toast(const QString &text)
{
    AppSetting().showToast(text, false);
}

// Anything under "result" that is not an object becomes an empty object, whose "status" and "rand"
// then read as undefined.
QJsonObject resultOf(const QJsonValue &document)
{
    return Values::get(document, QStringLiteral("result")).toObject();
}

} // namespace

VCProfRegister::VCProfRegister(QWidget *parent)
    : ViewController(parent)
{
    setObjectName(QStringLiteral("VCProfRegister"));
}

// The code sheet is a child of the window, not of the screen, so it is not destroyed with the
// screen and is deleted here.
VCProfRegister::~VCProfRegister()
{
    if (m_alert)
        m_alert->deleteLater();
}

// Null when myVC has gone or is not an AccountHost; completeLogin and keepLoginPageLoading then
// skip the page.
AccountHost *VCProfRegister::host() const
{
    return dynamic_cast<AccountHost *>(m_myVC.data());
}

// ---- Loading ---------------------------------------------------------------------

void VCProfRegister::viewDidLoad()
{
    ViewController::viewDidLoad();
    // The views come first: the title and button text below need m_btnSubmit, and BuildForm adds
    // into m_linearLayoutView.
    buildViews();
    const QString title = m_isEditMode ? QStringLiteral("ویرایش اطلاعات") : QStringLiteral("ثبت نام");
    setTitle(title);
    m_btnSubmit->setText(m_isEditMode ? QStringLiteral("ویرایش") : QStringLiteral("ثبت نام"));
    BuildForm();

    const AppSetting setting;
    setting.setAllFonts(this, 14);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, setting.getColor(QStringLiteral("CLR_MBG")));
    setPalette(pal);
    m_btnSubmit->setFont(setting.getFont(15));
    m_btnSubmit->setBackgroundColor(setting.getColor(QStringLiteral("CLR_ACTBG")));
    m_btnSubmit->setTitleColor(setting.getColor(QStringLiteral("CLR_ACTTX")));
    m_loading->setColor(setting.getColor(QStringLiteral("CLR_ACTBG")));
    m_loading->setCircularSize(IndicatorSize);
    m_loading->hide();
    // Each load starts with no confirmed number, so the mobile field of a new screen needs a code
    // again.
    m_verifiedMobile.clear();
}

void VCProfRegister::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // The map picker is pushed on the navigation controller the screen is in.
    for (FormElement *element : std::as_const(m_arrFE)) {
        if (auto *map = qobject_cast<FeMap *>(element))
            map->setNavigationController(navigationController());
    }
}

void VCProfRegister::buildViews()
{
    setLayoutDirection(Qt::RightToLeft);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_linearLayoutView = new StackScrollView(this);
    m_linearLayoutView->setObjectName(QStringLiteral("linearLayoutView"));
    column->addWidget(m_linearLayoutView, 1);

    m_btnSubmit = new RippleButton(QString(), this);
    m_btnSubmit->setObjectName(QStringLiteral("btnSubmit"));
    m_btnSubmit->setFixedHeight(ButtonHeight);
    column->addWidget(m_btnSubmit);

    // It has no parent yet: BuildForm stacks it last as tall blank space, and a tap on it clears
    // the focus through clickHideKB.
    m_btnHideKB = new QPushButton;
    m_btnHideKB->setObjectName(QStringLiteral("btnHideKB"));
    m_btnHideKB->setFlat(true);
    m_btnHideKB->setFixedHeight(120);
    m_btnHideKB->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"));

    // Kept out of sight at 1x1; autoLogin loads the site's web log-in page in it.
    m_webviewLogin = new WebView(this);
    m_webviewLogin->setObjectName(QStringLiteral("webview_login"));
    m_webviewLogin->setFixedSize(1, 1);
    m_webviewLogin->hide();

    // The spinner floats over the form.
    m_loading = new ProgressIndicator(m_linearLayoutView);
    m_loading->setObjectName(QStringLiteral("loading"));
    m_loading->setFixedSize(IndicatorSize + 8, IndicatorSize + 8);

    connect(m_btnSubmit, &QPushButton::clicked, this, [this] { clickSubmit(); });
    connect(m_btnHideKB, &QPushButton::clicked, this, [this] { clickHideKB(); });
}

// Turns each field of the form document into an element and skips unknown types. A field not shown
// in edit mode is deleted. A field not shown in register mode stays in m_arrFE as a hidden child
// of the screen, so it is still checked and sent. Example: display_register off in register mode
// gives a hidden element that is sent; display_edit off in edit mode gives no element.
void VCProfRegister::BuildForm()
{
    m_arrForm = SettingProfRegister().getFrom(m_isEditMode);
    m_arrFE.clear();
    StackScrollView::UpdateBatch batch(m_linearLayoutView);
    for (const QJsonValue &value : std::as_const(m_arrForm)) {
        const QJsonObject field = value.toObject();
        FormElement *element = FormElementFactory::make(field);
        if (!element)
            continue;
        if (auto *image = qobject_cast<FeImage *>(element))
            image->setVcParent(this);
        const bool shown = FormElement::flag(
            field, m_isEditMode ? QStringLiteral("display_edit") : QStringLiteral("display_register"));
        element->setDisplayed(shown);
        if (!shown && m_isEditMode) {
            delete element; // neither shown nor sent
            continue;
        }
        m_arrFE.append(element);
        if (shown) {
            addToForm(element);
        } else {
            // Parented to the screen so it is destroyed with it, though it is never stacked.
            element->setParent(this);
            element->hide();
        }
    }
    addToFormNoSep(m_btnHideKB);
}

void VCProfRegister::addToForm(QWidget *view)
{
    addToFormNoSep(view);
    auto *separator = new QWidget;
    separator->setObjectName(QStringLiteral("separator"));
    separator->setFixedHeight(1);
    separator->setAutoFillBackground(true);
    QPalette pal = separator->palette();
    pal.setColor(QPalette::Window, QColor::fromRgbF(0.7f, 0.7f, 0.7f, 1.0f));
    separator->setPalette(pal);
    m_linearLayoutView->addItem(
        new StackItem(separator, {}, StackItem::HorizontalAlignment::Center, StackItem::FillMode::Stretch));
}

void VCProfRegister::addToFormNoSep(QWidget *view)
{
    m_linearLayoutView->addItem(
        new StackItem(view, {}, StackItem::HorizontalAlignment::Center, StackItem::FillMode::Stretch));
}

void VCProfRegister::clickHideKB()
{
    // Only focus inside this screen is cleared; focus in the code sheet, which lives on the
    // window, is left alone.
    if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
}

void VCProfRegister::clickSubmit()
{
    clickHideKB();
    BuildRequest();
}

// ---- Submitting ------------------------------------------------------------------

bool VCProfRegister::collectValues(QList<QPair<QString, QString>> &pairs) const
{
    // Stops at the first element that fails its check, leaving pairs partly filled, and
    // BuildRequest then sends nothing. Each pair is the field's "name" and the element's value, in
    // form order.
    for (FormElement *element : m_arrFE) {
        if (!element->isReqValid())
            return false;
        pairs.append({ Values::text(element->getFE().value(QStringLiteral("name"))), element->getValue() });
    }
    return true;
}

void VCProfRegister::BuildRequest()
{
    if (m_isEditMode && !UserSetting().isPasswordKnown()) {
        // The site checks an edit against the password; without it nothing
        // is sent, and the reader logs in again.
        toast(renewLoginText());
        openLoginToRenew();
        return;
    }
    QList<QPair<QString, QString>> arrValues;
    if (!collectValues(arrValues))
        return;

    const SettingProfRegister document;
    if (!m_isEditMode && document.smsEnabled()) {
        const QString smsField = Values::text(document.smsFieldName());
        for (const auto &[key, val] : std::as_const(arrValues)) {
            // An empty field name matches no pair, so the gate lets the request through.
            if (smsField.isEmpty() || key != smsField)
                continue;
            // The confirmed number passes; any other asks for a code.
            if (m_verifiedMobile.isEmpty() || m_verifiedMobile != val) {
                // Example: with A confirmed and the field still holding A, the request goes on;
                // with the field changed to B, a code is sent to B and the submit stops here.
                sendSMS(val);
                return;
            }
            break;
        }
    }

    QJsonObject fields;
    // Pairs with the same name collapse to the last one, since insert replaces.
    for (const auto &[key, val] : std::as_const(arrValues))
        fields.insert(key, val);
    // An email left empty becomes the login at the site's host: login "sam" and a base URL with
    // host H give "sam@H".
    if (fields.contains(KeyEmail) && fields.value(KeyEmail).toString().isEmpty()) {
        const QString host = QUrl(LInkMaker().getBaseUrl()).host();
        fields.insert(KeyEmail, fields.value(KeyLogin).toString() + u'@' + host);
    }
    // Kept for autoLogin after a created account; read before the edit branch replaces the
    // password.
    m_uname = fields.value(KeyLogin).toString();
    m_pass = fields.value(KeyPass).toString();

    const LinkMakerProfRegister links;
    if (m_isEditMode) {
        const UserSetting session;
        // The stored ID and password overwrite whatever the form held under those names.
        fields.insert(QStringLiteral("ID"), session.getUserID());
        fields.insert(KeyPass, session.getPassword());
        post(RequestKind::Edit, links.getEditURL(), links.getRegisterAndEditParms(fields));
        return;
    }
    post(RequestKind::Register, links.getRegisterURL(), links.getRegisterAndEditParms(fields));
}

QString VCProfRegister::renewLoginText()
{
    return QStringLiteral("برای ویرایش اطلاعات دوباره وارد حساب کاربری خود شوید");
}

void VCProfRegister::openLoginToRenew()
{
    NavigationController *nav = navigationController();
    Storyboard *main = Storyboard::named(QStringLiteral("Main"));
    // Nothing opens without a navigation controller or a registered VCLogin screen.
    if (!nav || !main->hasScreen(QStringLiteral("VCLogin")))
        return;
    QObject *page = m_myVC.data();
    if (!page && !nav->viewControllers().isEmpty())
        page = nav->viewControllers().first(); // the main page, at the root
    ViewController *login = main->instantiateViewController(QStringLiteral("VCLogin"));
    login->setProperty("myVC", QVariant::fromValue<QObject *>(page));
    login->setProperty("renewsSession", true);
    nav->pushViewController(login, true);
}

void VCProfRegister::sendSMS(const QString &mobile)
{
    PlatformLog::write(lcAccounts(), QStringLiteral("SMS to : %1").arg(mobile));
    toast(QStringLiteral("در حال ارسال پیامک"));
    // The number is recorded now, so a confirmed code is tied to the number it was sent to, not to
    // what the field holds later.
    m_smsMobile = mobile;
    const LinkMakerProfRegister links;
    post(RequestKind::Sms, links.getSMSURL(), links.getSMSParm(mobile));
}

void VCProfRegister::post(RequestKind kind, const QString &url, const QString &body)
{
    // Each post takes the next number, and any request still in flight becomes superseded.
    // Example: two quick submits give requests 3 and 4; the reply to 3 differs from 4 and is
    // dropped, and the spinner stays until 4 answers.
    const int request = ++m_lastRequest;
    auto fetcher = GetData::create();
    fetcher->setGdata_delegate(std::make_shared<RequestReader>(this, kind, request));
    setBusy(true);
    fetcher->getByPost(url, body);
}

void VCProfRegister::setBusy(bool busy)
{
    m_loading->setVisible(busy);
    if (busy) {
        m_loading->move((m_linearLayoutView->width() - m_loading->width()) / 2, 12);
        m_loading->raise();
    }
    m_btnSubmit->setEnabled(!busy);
}

// ---- Replies ---------------------------------------------------------------------

void VCProfRegister::handleReply(RequestKind kind, int request, const FetchedReply &reply)
{
    if (request != m_lastRequest)
        return; // superseded
    setBusy(false);
    switch (kind) {
    case RequestKind::Sms:
        handleSMSResult(reply.json);
        return;
    case RequestKind::Register:
        handleRegisterResult(reply.json);
        return;
    case RequestKind::Edit:
        handleEditResult(reply.json);
        return;
    }
}

void VCProfRegister::handleFailure(int request)
{
    // The fetcher has shown its message bar; the form stays as typed.
    if (request == m_lastRequest)
        setBusy(false);
}

void VCProfRegister::handleSMSResult(const QJsonValue &document)
{
    const QJsonValue rand = resultOf(document).value(QStringLiteral("rand"));
    // A missing, non-string or empty "rand" shows an error toast and opens no sheet;
    // m_verifiedMobile is left unchanged.
    if (!rand.isString() || rand.toString().isEmpty()) {
        toast(QStringLiteral("در ارسال پیامک خطایی رخ داده است لطفا ورودی را چک کنید"));
        return;
    }
    // Only the unscrambled code is kept, in memory; the log line below does not include it.
    m_strSMSCode = transformString(rand.toString());
    PlatformLog::write(lcAccounts(), QStringLiteral("SMS CODE received"));
    showCodeSheet();
}

void VCProfRegister::showCodeSheet()
{
    // At most one sheet exists at a time: a shown one is deleted before its replacement, as after
    // a wrong code.
    if (m_alert)
        m_alert->deleteLater();
    const AppSetting setting;
    auto *sheet = new AlertSheet(window());
    m_alert = sheet;
    auto *input = new AlertSheetInput(QStringLiteral("کد پیامکی"));
    input->lineEdit()->setLayoutDirection(Qt::LeftToRight);
    FieldStyle::showLatinDigits(input->lineEdit());
    m_textViewCode = input;
    sheet->addInput(input);
    QPointer<VCProfRegister> guard(this);
    sheet->addButton(QStringLiteral("تایید"), [guard] {
        if (guard)
            guard->confirmSmsCode();
    });
    connect(input, &AlertSheetInput::returnPressed, sheet, [sheet] {
        if (!sheet->buttons().isEmpty())
            sheet->buttons().first()->click();
    });
    sheet->setButtonTitleColor(setting.getColor(QStringLiteral("CLR_ACTTX")));
    sheet->setButtonBackgroundColor(setting.getColor(QStringLiteral("CLR_ACTBG")));
    sheet->setButtonFont(setting.getFont(15));
    setting.setAllFonts(input, 14);
    AppResources::init();
    sheet->showAlert(QPixmap(QStringLiteral(":/git.png")),
        setting.getColor(QStringLiteral("COLOR_GENERAL_ACTIONBAR_BG")), QString(),
        QStringLiteral("کد پیامک شده را در زیر وارد کنید"), QStringLiteral("انصراف"), 0);
    input->lineEdit()->setFocus();
}

void VCProfRegister::confirmSmsCode()
{
    // The input is gone once its sheet has been deleted, and it then reads as empty.
    const QString typed = m_textViewCode ? m_textViewCode->text() : QString();
    // An empty code never matches, whatever the site sent.
    if (typed.isEmpty() || typed != m_strSMSCode) {
        toast(QStringLiteral("کد اشتباه است"));
        // A wrong code opens a fresh sheet; the expected code stays the same and no new SMS is
        // sent.
        showCodeSheet();
        return;
    }
    toast(QStringLiteral("کد صحیح است"));
    PlatformLog::write(lcAccounts(), QStringLiteral("OK"));
    // The number the code was sent to is confirmed, and the whole submit runs again; if the field
    // now holds another number, a new code is requested.
    m_verifiedMobile = m_smsMobile;
    BuildRequest();
}

QString VCProfRegister::transformString(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // Example: "7" (0x37) XOR 5 is 0x32, "2". Bits above the low byte are dropped: 0x0661 gives
    // 0x64.
    for (QChar unit : text)
        out.append(QChar::fromLatin1(char((unit.unicode() ^ SmsCodeKey) & 0xFF)));
    return out;
}

void VCProfRegister::handleRegisterResult(const QJsonValue &document)
{
    const QJsonObject result = resultOf(document);
    // A status that is not true shows the site's message and keeps the form as typed.
    if (!AccountReplies::isTrue(result.value(QStringLiteral("status")))) {
        toast(AccountReplies::messageOf(result));
        return;
    }
    toast(QStringLiteral("حساب کاربری شما با موفقیت ساخته شد"));
    // The new account is logged in with the login and password kept by BuildRequest.
    autoLogin();
}

void VCProfRegister::handleEditResult(const QJsonValue &document)
{
    const QJsonObject result = resultOf(document);
    if (!AccountReplies::isTrue(result.value(QStringLiteral("status")))) {
        toast(AccountReplies::messageOf(result));
        return;
    }
    toast(QStringLiteral("حساب کاربری شما ویرایش شد"));
    // Only what came: a reply without the objects keeps the stored user.
    // What came is stored at once: the stored user is all new or all old.
    PrefSetting::Batch stored;
    if (const QJsonValue customer = result.value(QStringLiteral("customer")); customer.isObject())
        stored.dicKey(QStringLiteral("customer_data"), customer);
    if (const QJsonValue meta = result.value(QStringLiteral("meta")); meta.isObject())
        stored.dicKey(QStringLiteral("usermeta"), meta);
    stored.write();
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}

// ---- The automatic login -----------------------------------------------------------

void VCProfRegister::autoLogin()
{
    // Made once and reused by later calls, so its signals are not connected twice.
    if (!m_autoLogin) {
        m_autoLogin = new AccountLogin(this);
        connect(m_autoLogin, &AccountLogin::requestAccepted, this, [this] { onLogedin(); });
        // A refused or failed log-in leaves the form usable again.
        connect(m_autoLogin, &AccountLogin::requestEnded, this, [this] { setBusy(false); });
    }
    m_autoLogin->start(m_uname, m_pass, m_webviewLogin, m_myVC.data());
    setBusy(true);
}

void VCProfRegister::onLogedin()
{
    // The request half decides alone; the page goes on after the screen.
    completeLogin();
}

void VCProfRegister::completeLogin()
{
    setBusy(false);
    // The web log-in page is handed over before the navigation moves, while the screen and its web
    // view still exist.
    keepLoginPageLoading();
    if (AccountHost *page = host())
        page->refreshRightMenu();
    if (NavigationController *nav = navigationController())
        nav->popToRootViewController(true);
}

void VCProfRegister::keepLoginPageLoading()
{
    AccountHost *page = host();
    QWidget *keeper = page ? page->hostScreen() : nullptr;
    // Nothing moves when the page has ended, when the web view was already handed over, or when
    // there is no host screen; the web view then stays the screen's child.
    if (!m_autoLogin || m_autoLogin->isPageEnded() || !m_webviewLogin || !keeper)
        return;
    // The site's web log-in page is still loading: it moves to the page the
    // screen returns to, and goes once it has ended.
    WebView *web = m_webviewLogin;
    // The screen lets go of the web view, so a later call finds it null, and its delegate is
    // cleared.
    m_webviewLogin = nullptr;
    web->setDelegate(nullptr);
    web->setParent(keeper);
    web->hide();
    // The web view is deleted when loading finishes or fails, or after LoginPageKeepMs at the
    // latest. Using the web view as context drops the other triggers once it is gone.
    connect(web, &WebView::loadDidFinish, web, &QObject::deleteLater);
    connect(web, &WebView::loadDidFail, web, &QObject::deleteLater);
    QTimer::singleShot(LoginPageKeepMs, web, &QObject::deleteLater);
}
