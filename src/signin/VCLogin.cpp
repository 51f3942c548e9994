/*
 * Runs the login screen, where a login finishes only when two events have both come, both driven
 * by AccountLogin: the page load in a hidden web view (webv_comp) and the acceptance of the login
 * request (api_comp). Whichever comes second calls completeLogin, which hands over to the page set
 * as myVC when it is an AccountHost with a host screen: its side menu is refreshed and its screen
 * becomes the only one on the navigation stack.
 */
#include "signin/VCLogin.h"

#include "accounts/AccountHost.h"
#include "accounts/AccountLogin.h"
#include "accounts/ProfForgetPassword.h"
#include "accounts/SettingProfRegister.h"
#include "accounts/UserSetting.h"
#include "core/AppSetting.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/Storyboard.h"
#include "platform/system/PlatformLog.h"
#include "platform/web/WebView.h"
#include "platform/widgets/LabeledTextField.h"
#include "platform/widgets/ProgressIndicator.h"
#include "platform/widgets/RippleButton.h"
#include "platform/widgets/ToastView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace
{

constexpr int FieldWidth = 300;
constexpr int ButtonHeight = 44;
constexpr int IndicatorSize = 25;

// The look of this screen's own toast.
void showOwnToast(const QString &text)
{
    // A short toast in this screen's own look: translucent blue, white 14 point text, at the top.
    auto *toast = new ToastView(text, ToastView::ShortDuration);
    toast->setBackgroundColor(QColor::fromRgbF(0, 0.2f, 0.5f, 0.8f));
    toast->setTextColor(Qt::white);
    QFont font = QApplication::font();
    font.setPointSize(14);
    toast->setTextFont(font);
    toast->setGravity(ToastView::GravityTop);
    toast->showToast();
}

} // namespace

VCLogin::VCLogin(QWidget *parent)
    : ViewController(parent)
{
    setObjectName(QStringLiteral("VCLogin"));
}

VCLogin::~VCLogin()
{
    // A session stored here whose hand-over never came (the reader left
    // while the page was loading): the page's side menu shows it all the
    // same, once this screen is gone.
    if (api_comp && !m_completed && m_myVC) {
        // Held by a QPointer and queued on the page itself, so the refresh runs after this
        // destructor returns and is dropped if the page is gone by then.
        QPointer<QObject> page = m_myVC;
        QMetaObject::invokeMethod(
            page.data(),
            [page] {
                if (auto *host = dynamic_cast<AccountHost *>(page.data()))
                    host->refreshRightMenu();
            },
            Qt::QueuedConnection);
    }
}

void VCLogin::setMyVC(QObject *page)
{
    m_myVC = page;
}

// Null when no page is set, the page has been destroyed, or it is not an AccountHost.
AccountHost *VCLogin::host() const
{
    return dynamic_cast<AccountHost *>(m_myVC.data());
}

QString VCLogin::enterMessage(const QString &label)
{
    return label + QStringLiteral(" را وارد کنید");
}

void VCLogin::viewDidLoad()
{
    ViewController::viewDidLoad();
    // Read before the views are built because applyLook uses it as the user name placeholder, and
    // click_login and click_forget use it in their prompts.
    strUserNameLabel = SettingProfRegister().getLablelFor(QStringLiteral("user_login"));
    buildViews();
    applyLook();
    setTitle(QStringLiteral("حساب کاربری"));
    m_loading->hide();
    webv_comp = false;
    api_comp = false;
}

void VCLogin::buildViews()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 40, 16, 16);
    column->setSpacing(12);

    // Never shown; only its finished load is used, through AccountLogin::pageEnded.
    m_webview = new WebView(this);
    m_webview->setObjectName(QStringLiteral("webview"));
    m_webview->setFixedSize(1, 1);
    m_webview->hide();
    m_login = new AccountLogin(this);
    // requestAccepted and pageEnded each complete one half; requestEnded re-enables the login
    // button.
    connect(m_login, &AccountLogin::requestAccepted, this, [this] { onLogedin(); });
    connect(m_login, &AccountLogin::requestEnded, this, [this] { m_btnLogin->setEnabled(true); });
    connect(m_login, &AccountLogin::pageEnded, this, [this] { webViewDidFinishLoad(m_webview); });

    m_uname = new LabeledTextField(this);
    m_uname->setObjectName(QStringLiteral("MFtxt_uname"));
    m_pass = new LabeledTextField(this);
    m_pass->setObjectName(QStringLiteral("MFtxt_pass"));
    m_pass->setEchoMode(QLineEdit::Password);
    for (LabeledTextField *field : { m_uname, m_pass }) {
        field->setFixedWidth(FieldWidth);
        column->addWidget(field, 0, Qt::AlignHCenter);
        connect(field, &LabeledTextField::returnPressed, this, [this] { hideKB(); });
    }

    m_btnLogin = new RippleButton(QStringLiteral("ورود"), this);
    m_btnLogin->setObjectName(QStringLiteral("btn_login"));
    m_btnLogin->setFixedSize(FieldWidth, ButtonHeight);
    column->addSpacing(8);
    column->addWidget(m_btnLogin, 0, Qt::AlignHCenter);

    m_btnForget = new RippleButton(QStringLiteral("رمز عبور را فراموش کرده‌ام"), this);
    m_btnForget->setObjectName(QStringLiteral("btn_forget"));
    m_btnRegister = new RippleButton(QStringLiteral("ثبت نام"), this);
    m_btnRegister->setObjectName(QStringLiteral("btn_register"));
    auto *links = new QHBoxLayout;
    links->setSpacing(8);
    for (RippleButton *button : { m_btnForget, m_btnRegister }) {
        button->setFixedHeight(ButtonHeight);
        links->addWidget(button);
    }
    auto *linksBox = new QWidget(this);
    linksBox->setLayout(links);
    linksBox->setFixedWidth(FieldWidth);
    links->setContentsMargins(0, 0, 0, 0);
    column->addWidget(linksBox, 0, Qt::AlignHCenter);

    m_loading = new ProgressIndicator(this);
    m_loading->setObjectName(QStringLiteral("loading"));
    m_loading->setFixedSize(IndicatorSize + 8, IndicatorSize + 8);
    column->addWidget(m_loading, 0, Qt::AlignHCenter);
    column->addStretch(1);

    connect(m_btnLogin, &QPushButton::clicked, this, [this] { click_login(); });
    connect(m_btnForget, &QPushButton::clicked, this, [this] { click_forget(); });
    connect(m_btnRegister, &QPushButton::clicked, this, [this] { click_register(); });
}

void VCLogin::applyLook()
{
    const AppSetting setting;
    setting.setAllFonts(this, 12);
    m_btnLogin->setFont(setting.getFont(14));

    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, setting.getColor(QStringLiteral("CLR_MBG")));
    setPalette(pal);

    const QColor accent = setting.getColor(QStringLiteral("CLR_ACTBG"));
    m_btnLogin->setBackgroundColor(accent);
    m_btnLogin->setTitleColor(setting.getColor(QStringLiteral("CLR_ACTTX")));
    for (RippleButton *button : { m_btnForget, m_btnRegister }) {
        button->setBackgroundColor(Qt::transparent);
        button->setTitleColor(accent);
    }

    for (LabeledTextField *field : { m_uname, m_pass }) {
        field->setTintColor(accent);
        field->setTextColor(accent);
        field->setPlaceholderColor(accent);
        field->setPlaceholderAnimatedOnFocus(true);
        field->setAlignment(Qt::AlignRight);
        field->setPlaceholderFont(setting.getFont(12));
    }
    m_uname->setPlaceholder(strUserNameLabel);
    m_uname->setKeyboardType(LabeledTextField::KeyboardType::Email);
    m_pass->setPlaceholder(QStringLiteral("رمز عبور"));

    m_loading->setColor(accent);
    m_loading->setCircularSize(IndicatorSize);
}

void VCLogin::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // Nothing happens for a reader without a stored login, or while m_renewsSession is set.
    if (!UserSetting().hasLogin() || m_renewsSession)
        return;
    // A logged-in reader never stays here; the hand-over waits for the
    // appearance in progress to end.
    webv_comp = true;
    // The page half is marked done, so the queued onLogedin alone completes the hand-over, once
    // the current appearance has returned.
    QMetaObject::invokeMethod(
        this, [this] { onLogedin(); }, Qt::QueuedConnection);
}

void VCLogin::hideKB()
{
    if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
}

void VCLogin::click_login()
{
    hideKB();
    const QString uname = m_uname->text();
    const QString pass = m_pass->text();
    // Both empty fields get their error line on the same press before the method returns.
    if (uname.isEmpty())
        m_uname->setErrorMessage(enterMessage(strUserNameLabel));
    if (pass.isEmpty())
        m_pass->setErrorMessage(QStringLiteral("رمز عبور را وارد کنید"));
    if (uname.isEmpty() || pass.isEmpty())
        return;
    if (m_login->isRequestOut())
        return; // one attempt at a time

    // A new attempt waits for its own page and its own reply.
    webv_comp = false;
    // Clearing both flags keeps a half left over from an earlier attempt, or from viewWillAppear,
    // from completing this attempt with a single event.
    api_comp = false;
    // Stays disabled until AccountLogin emits requestEnded.
    m_btnLogin->setEnabled(false);
    m_login->start(uname, pass, m_webview, m_myVC.data());
}

void VCLogin::click_forget()
{
    hideKB();
    if (!m_btnForget->isEnabled())
        return; // a recovery request is out
    if (m_uname->text().isEmpty()) {
        showOwnToast(enterMessage(strUserNameLabel));
        return;
    }
    ProfForgetPassword::newPassword(m_uname->text(), m_loading, m_btnForget);
}

void VCLogin::click_register()
{
    NavigationController *nav = navigationController();
    Storyboard *main = Storyboard::named(QStringLiteral("Main"));
    // Without a navigation controller or a registered VCProfRegister screen the press does
    // nothing.
    if (!nav || !main->hasScreen(QStringLiteral("VCProfRegister")))
        return;
    ViewController *screen = main->instantiateViewController(QStringLiteral("VCProfRegister"));
    // The register screen gets the same host page and opens in create, not edit, mode.
    screen->setProperty("myVC", QVariant::fromValue<QObject *>(m_myVC.data()));
    screen->setProperty("isEditMode", false);
    nav->pushViewController(screen, true);
}

void VCLogin::webViewLogin(const QString &uname, const QString &pass)
{
    m_login->loadPage(uname, pass, m_webview);
}

void VCLogin::webViewDidFinishLoad(WebView *)
{
    // With onLogedin this works in either order: if the page comes first only webv_comp is set,
    // then the accepted request sets api_comp and completes.
    webv_comp = true;
    if (api_comp)
        completeLogin();
}

void VCLogin::onLogedin()
{
    // The request half, mirroring webViewDidFinishLoad.
    api_comp = true;
    if (webv_comp)
        completeLogin();
}

void VCLogin::completeLogin()
{
    PlatformLog::write(lcAccounts(), QStringLiteral("Login Completed!!! API"));
    AccountHost *page = host();
    // Without a host page or its screen nothing is handed over and m_completed stays false, so the
    // destructor later queues the menu refresh.
    if (!page || !page->hostScreen())
        return;
    // Set first, so the destructor, whenever it runs, skips its own refresh.
    m_completed = true;
    page->refreshRightMenu();
    // The host screen becomes the only screen, without animation, which drops this login screen
    // from the stack.
    if (NavigationController *nav = navigationController())
        nav->setViewControllers({ page->hostScreen() }, false);
}
