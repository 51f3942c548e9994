/*
 * Keeps the site's registration-form document and the account screens built around it. updateFrom
 * fetches the document through a GetData whose delegate is a fresh SettingProfRegister.
 * onCompleteData stores the raw text under "register_form" only for a 2xx reply whose
 * "register_form" member is a list. The readers parse the stored text anew on every call, and edit
 * mode fills field defaults from the stored "usermeta". The rest pushes the log-in, registration,
 * edit and password screens onto the host page's navigation, builds the profile sheet, and
 * performs log-out, which ends by removing the site's cookies.
 */
#include "accounts/SettingProfRegister.h"

#include "accounts/AccountHost.h"
#include "accounts/LinkMakerProfRegister.h"
#include "accounts/UserSetting.h"
#include "core/AppSetting.h"
#include "core/GetData.h"
#include "core/ParseData.h"
#include "core/PrefSetting.h"
#include "core/Values.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/Storyboard.h"
#include "platform/network/CookieStore.h"
#include "platform/network/ImageLoader.h"
#include "platform/system/AppResources.h"
#include "platform/system/PlatformLog.h"
#include "platform/web/WebView.h"
#include "platform/widgets/AlertSheet.h"

#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QUrl>

#include <memory>

namespace
{

// Both the store key and the member of the document that holds the field list.
const QString KeyForm = QStringLiteral("register_form");

// The subtitle of the profile sheet: two spaces, a zero-width non-joiner, a space.
const QString SheetSubtitle = QStringLiteral("  \u200C ");

ViewController *screenNamed(const QString &identifier)
{
    return Storyboard::named(QStringLiteral("Main"))->instantiateViewController(identifier);
}

NavigationController *navigationOf(AccountHost *page)
{
    // Null when there is no page or it has no host screen, so every screen action below returns
    // without pushing anything.
    if (!page || !page->hostScreen())
        return nullptr;
    return page->hostScreen()->navigationController();
}

// The cookies are deleted before the host is released from the archive and the cookies are saved.
void forgetSiteCookies(const QString &host)
{
    CookieStore *store = CookieStore::shared();
    for (const QNetworkCookie &cookie : store->cookies()) {
        if (CookieStore::isCookieOfHost(cookie, host))
            store->deleteCookie(cookie);
    }
    store->releaseHostFromArchive(host);
    AppSetting().saveCookies();
}

} // namespace

// ---- The document -------------------------------------------------------------

void SettingProfRegister::updateFrom()
{
    auto request = GetData::create();
    auto reader = std::make_shared<SettingProfRegister>();
    // Only a weak pointer: the request holds the reader, so a strong one back would keep both
    // alive.
    reader->m_request = request;
    request->setGdata_delegate(reader);
    request->get(LinkMakerProfRegister().getRegisterFrom());
}

void SettingProfRegister::onCompleteData(const FetchedReply &reply)
{
    // A GET delivers error pages too: only a 2xx answer is a document, as
    // for the settings documents.
    if (const std::shared_ptr<GetData> request = m_request.lock()) {
        const int status = request->status();
        if (status < 200 || status >= 300) {
            PlatformLog::write(lcAccounts(), QStringLiteral("Register form not updated: status %1").arg(status));
            return;
        }
    }
    // A null text means there is no readable reply. A reply that parses but has no "register_form"
    // list stores nothing, so the form stored earlier stays.
    if (reply.text.isNull() || !Values::get(reply.json, KeyForm).isArray()) {
        PlatformLog::write(lcAccounts(), QStringLiteral("Register form not updated: the reply is not a form document"));
        return;
    }
    // The text is stored as received, not re-serialized, so the readers parse exactly what the
    // site sent.
    PrefSetting().WriteKey(KeyForm, reply.text);
}

void SettingProfRegister::onError(int) { }

bool SettingProfRegister::isRegisterFormDocument(const QString &text)
{
    if (text.isNull())
        return false;
    return Values::get(ParseData().toDic(text), KeyForm).isArray();
}

QJsonValue SettingProfRegister::document() const
{
    // Nothing is cached: each call reads and parses the store again, so a newly stored form is
    // seen at once.
    return ParseData().toDic(PrefSetting().ReadKey(KeyForm));
}

QJsonArray SettingProfRegister::getFrom(bool editMode) const
{
    const QJsonValue fields = Values::get(document(), KeyForm);
    const QJsonArray all = fields.isArray() ? fields.toArray() : QJsonArray();
    return editMode ? setEditFormUserData(all) : all;
}

QJsonArray SettingProfRegister::setEditFormUserData(const QJsonArray &fields) const
{
    QJsonArray out;
    for (const QJsonValue &field : fields) {
        if (!field.isObject()) {
            out.append(field);
            continue;
        }
        const QJsonValue v = getUserMeta(Values::text(Values::get(field, QStringLiteral("name"))));
        QJsonObject copy = field.toObject();
        // How a user-meta value v sets the default: a JSON null arrives as empty text and keeps
        // the registration default. Any other text replaces the default. A number replaces it with
        // its text from Values::describe. An undefined value removes it.
        if (v.isString() && v.toString().isEmpty()) {
            out.append(field); // the registration default stays
        } else if (v.isString()) {
            copy.insert(QStringLiteral("default"), v);
            out.append(copy);
        } else if (v.isDouble()) {
            copy.insert(QStringLiteral("default"), Values::describe(v));
            out.append(copy);
        } else if (v.isUndefined()) {
            copy.remove(QStringLiteral("default"));
            out.append(copy);
        } else {
            out.append(field); // a list, an object or a truth value: not a default
        }
    }
    return out;
}

QJsonValue SettingProfRegister::getUserMeta(const QString &name) const
{
    const QJsonValue meta = PrefSetting().ReadDicKey(QStringLiteral("usermeta"));
    const QJsonValue v = Values::get(meta, name);
    // A JSON null in the stored meta reads as empty text, which setEditFormUserData treats as "no
    // value".
    if (v.isNull())
        return QString(QLatin1String(""));
    return v;
}

bool SettingProfRegister::smsEnabled() const
{
    const QJsonValue sms = Values::get(document(), QStringLiteral("zolvex_sms"));
    // SMS counts as on only when "zolvex_sms" "enable" reads as the integer 1. A missing document
    // or member gives false, so ProfForgetPassword then uses e-mail.
    return Values::intValue(Values::get(sms, QStringLiteral("enable"))) == 1;
}

QJsonValue SettingProfRegister::smsFieldName() const
{
    return Values::get(Values::get(document(), QStringLiteral("zolvex_sms")), QStringLiteral("field"));
}

QString SettingProfRegister::getLablelFor(const QString &name) const
{
    // The first field whose "name" is exactly that text wins; no match gives a null text.
    for (const QJsonValue &field : getFrom(false)) {
        const QJsonValue fieldName = Values::get(field, QStringLiteral("name"));
        if (fieldName.isString() && fieldName.toString() == name)
            return Values::text(Values::get(field, QStringLiteral("title")));
    }
    return {};
}

// ---- Screens and the profile sheet ----------------------------------------------

void SettingProfRegister::goLogin(AccountHost *page) const
{
    NavigationController *nav = navigationOf(page);
    ViewController *login = nav ? screenNamed(QStringLiteral("VCLogin")) : nullptr;
    if (!login)
        return;
    login->setProperty("myVC", QVariant::fromValue<QObject *>(page->hostScreen()));
    nav->pushViewController(login, true);
}

void SettingProfRegister::goRegister(AccountHost *page) const
{
    NavigationController *nav = navigationOf(page);
    ViewController *screen = nav ? screenNamed(QStringLiteral("VCProfRegister")) : nullptr;
    if (!screen)
        return;
    screen->setProperty("myVC", QVariant::fromValue<QObject *>(page->hostScreen()));
    nav->pushViewController(screen, true);
}

void SettingProfRegister::showProfileMenu(AccountHost *page) const
{
    const AppSetting setting;
    // Only the exact stored text "YES" counts as logged in, the value ProfLogin writes.
    if (Values::describe(PrefSetting().ReadKey(QStringLiteral("has_login"))) != QLatin1String("YES")) {
        setting.showToast(QStringLiteral("لطفا وارد شوید"), true);
        return;
    }
    if (!page || !page->hostScreen())
        return;
    // The buttons use the page by raw pointer, so the host screen's QPointer serves as the
    // liveness check: a button pressed after that screen has gone does nothing.
    QPointer<QObject> guard(page->hostScreen());
    auto onPage = [guard, page](void (*action)(AccountHost *)) {
        return [guard, page, action]() {
            if (guard)
                action(page);
        };
    };

    auto *sheet = new AlertSheet(page->hostScreen()->window());
    sheet->addButton(QStringLiteral("ویرایش اطلاعات"), onPage(&profileMenuEditAction));
    // With log-in mode 2 the sheet has no password-change button; the other buttons are always
    // added.
    if (UserSetting().getLoginMode() != 2)
        sheet->addButton(QStringLiteral("تغییر رمز عبور"), onPage(&profileMenuChangePasswordAction));
    sheet->addButton(QStringLiteral("خروج از حساب"), onPage(&profileMenuLogoutAction));
    sheet->addButton(QStringLiteral("بازگشت"), [] {});

    sheet->setButtonTitleColor(setting.getColor(QStringLiteral("CLR_ACTTX")));
    sheet->setButtonBackgroundColor(setting.getColor(QStringLiteral("CLR_ACTBG")));
    sheet->setButtonFont(setting.getFont(15));

    // The picture the image view holds right after the load starts: the
    // placeholder, unless the avatar is already cached.
    AppResources::init();
    // A throw-away label on the stack lets the loader's immediate result be read at once. The load
    // is cancelled before the label is destroyed, so no later completion writes to it.
    QLabel avatar;
    ImageLoader::setImageWithURLString(
        &avatar, UserSetting().getAvatar(), QPixmap(QStringLiteral(":/user-avator.png")));
    const QPixmap picture = avatar.pixmap();
    ImageLoader::cancel(&avatar);

    sheet->showAlert(picture, setting.getColor(QStringLiteral("CLR_ACTBG")), QString(), SheetSubtitle, QString(), 0);
}

void SettingProfRegister::profileMenuEditAction(AccountHost *page)
{
    NavigationController *nav = navigationOf(page);
    ViewController *screen = nav ? screenNamed(QStringLiteral("VCProfRegister")) : nullptr;
    if (!screen)
        return;
    screen->setProperty("isEditMode", true);
    // The page a renewed log-in returns to.
    screen->setProperty("myVC", QVariant::fromValue<QObject *>(page->hostScreen()));
    nav->pushViewController(screen, true);
}

void SettingProfRegister::profileMenuChangePasswordAction(AccountHost *page)
{
    NavigationController *nav = navigationOf(page);
    ViewController *screen = nav ? screenNamed(QStringLiteral("VCChangePass")) : nullptr;
    if (!screen)
        return;
    nav->pushViewController(screen, true);
}

void SettingProfRegister::profileMenuLogoutAction(AccountHost *page)
{
    // The stored session goes first, so the side menu refreshed below is rebuilt after the session
    // has been cleared.
    UserSetting().logout();
    const QString logoutUrl = LinkMakerProfRegister().getLogoutWebView();
    const QString host = QUrl(logoutUrl).host();
    // The log-out page still needs the site's cookies, but no archive keeps
    // them from now on: a quit at any moment leaves none behind.
    CookieStore::shared()->withholdHostFromArchive(host);
    AppSetting().saveCookies();
    // Without a page or a web view, the log-out page cannot be loaded, so the cookies are removed
    // at once.
    if (!page) {
        forgetSiteCookies(host);
        return;
    }
    page->refreshRightMenu();
    WebView *web = page->webViewLogOut();
    if (!web) {
        forgetSiteCookies(host);
        return;
    }
    // Once the page has finished or failed: the site's cookies go, whatever
    // the page did with them.
    auto *done = new QObject(web);
    auto finish = [done, host]() {
        forgetSiteCookies(host);
        done->deleteLater();
    };
    QObject::connect(web, &WebView::loadDidFinish, done, finish, Qt::SingleShotConnection);
    QObject::connect(web, &WebView::loadDidFail, done, finish, Qt::SingleShotConnection);
    // The load starts only after both connections exist, so an immediate finish or failure is not
    // missed.
    web->loadRequest(QUrl(logoutUrl));
}
