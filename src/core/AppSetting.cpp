#include "core/AppSetting.h"

#include "core/FetchedReply.h"
#include "core/Helper.h"
#include "core/ParseData.h"
#include "core/PrefSetting.h"
#include "core/Values.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/Storyboard.h"
#include "platform/navigation/ViewController.h"
#include "platform/network/CookieStore.h"
#include "platform/store/UserDefaults.h"
#include "platform/style/BundledFonts.h"
#include "platform/style/ColorParser.h"
#include "platform/system/NotificationCenter.h"
#include "platform/system/PlatformLog.h"
#include "platform/system/StartupTrace.h"

#include <QAbstractButton>
#include <QCborValue>
#include <QDateTime>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QMutexLocker>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTextEdit>

namespace
{

const QString SettingKey = QStringLiteral("setting_data");
const QString AppostKey = QStringLiteral("appost_data");

bool takesFont(const QWidget *w)
{
    return qobject_cast<const QLabel *>(w) || qobject_cast<const QTextEdit *>(w)
        || qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QAbstractButton *>(w)
        || qobject_cast<const QLineEdit *>(w);
}

void applyFont(QWidget *view, const QFont &font)
{
    const QList<QWidget *> children = view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    if (children.isEmpty() && takesFont(view))
        view->setFont(font);
    for (QWidget *child : children) {
        applyFont(child, font);
        if (takesFont(child))
            child->setFont(font);
    }
}

ViewController *makeScreen(const QString &identifier)
{
    return Storyboard::named(QStringLiteral("Main"))->instantiateViewController(identifier);
}

void setScreenProperty(ViewController *screen, const char *name, const QVariant &value)
{
    if (screen->metaObject()->indexOfProperty(name) < 0)
        qCWarning(lcSettings, "%s has no property %s", screen->metaObject()->className(), name);
    screen->setProperty(name, value);
}

bool onlyAsciiDigits(const QString &text)
{
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

void AppSetting::saveCookies() const
{
    QJsonArray records;
    for (const QNetworkCookie &c : CookieStore::shared()->cookiesForArchive())
        records.append(CookieStore::toRecord(c));
    UserDefaults &store = UserDefaults::standard();
    store.setValue(QStringLiteral("cookies"), QCborValue(PrefSetting::archive(records)));
    store.synchronize();
}

void AppSetting::loadCookies() const
{
    const QCborValue stored = UserDefaults::standard().value(QStringLiteral("cookies"));
    if (!stored.isByteArray())
        return;
    const QJsonValue records = PrefSetting::unarchive(stored.toByteArray());
    if (!records.isArray())
        return;
    for (const QJsonValue &r : records.toArray()) {
        QNetworkCookie c;
        if (CookieStore::fromRecord(r, &c))
            CookieStore::shared()->putCookie(c);
    }
}

AppSetting::AppSetting(QObject *parent)
    : QObject(parent)
{
}

// ---- Documents --------------------------------------------------------------

// The documents are parsed once per stored text: a parsed copy is kept with
// the store's generation of its key and used while no write of that key has
// happened since, so a store through UpdateSetting/UpdateAppost (or any
// other write of the key) is seen by the very next read. A document stored
// through UpdateSetting/UpdateAppost comes with its parsed copy, which is
// kept at once: it is neither read back nor parsed again.
namespace
{
template<typename Document> struct DocumentCache {
    QMutex mutex;
    bool valid = false;
    const UserDefaults *store = nullptr;
    quint64 generation = 0;
    Document document;

    Document get(const QString &key)
    {
        UserDefaults &defaults = UserDefaults::standard();
        const quint64 current = defaults.generation(key);
        QMutexLocker lock(&mutex);
        if (valid && store == &defaults && generation == current)
            return document;
        const StartupTrace::Step step("documents");
        // The old copy goes before the stored text is read and parsed, so
        // that the two are never held together.
        document = Document();
        valid = false;
        // The stored text's bytes are parsed as they are, never decoded.
        document = Document(ParseData().toDic(defaults.textBytes(key)));
        store = &defaults;
        generation = current;
        valid = true;
        return document;
    }

    // Keeps the parsed copy of what was just stored under key.
    void put(const QString &key, const QJsonValue &parsed)
    {
        UserDefaults &defaults = UserDefaults::standard();
        const quint64 current = defaults.generation(key);
        QMutexLocker lock(&mutex);
        document = Document(parsed);
        store = &defaults;
        generation = current;
        valid = true;
    }
};

DocumentCache<SettingDocument> &settingCache()
{
    static DocumentCache<SettingDocument> cache;
    return cache;
}

DocumentCache<AppostDocument> &appostCache()
{
    static DocumentCache<AppostDocument> cache;
    return cache;
}
} // namespace

void AppSetting::UpdateSetting(const QString &text)
{
    const QByteArray bytes = text.isNull() ? QByteArray() : text.toUtf8();
    updateDocument(SettingKey, bytes, ParseData().toDic(bytes));
}

void AppSetting::UpdateAppost(const QString &text)
{
    const QByteArray bytes = text.isNull() ? QByteArray() : text.toUtf8();
    updateDocument(AppostKey, bytes, ParseData().toDic(bytes));
}

void AppSetting::UpdateSetting(const FetchedReply &reply)
{
    updateDocument(SettingKey, reply.data, reply.json);
}

void AppSetting::UpdateAppost(const FetchedReply &reply)
{
    updateDocument(AppostKey, reply.data, reply.json);
}

void AppSetting::updateDocument(const QString &key, const QByteArray &bytes, const QJsonValue &parsed)
{
    // A reply that is not a document (an error page, a cut-off body) would
    // leave the application without colours, blocks and menus until the
    // next good start: keep the last good copy instead.
    if (!parsed.isObject() || !bytes.isValidUtf8()) {
        PlatformLog::write(lcSettings(), QStringLiteral("Rejected document for %1").arg(key));
        return;
    }
    // The document is stored as its bytes came, compared with the stored
    // copy in the store, and never held as a text beside them.
    UserDefaults &store = UserDefaults::standard();
    const bool unchanged = store.holdsText(key, bytes);
    const bool stored = store.setText(key, bytes);
    if (key == SettingKey)
        settingCache().put(key, parsed);
    else
        appostCache().put(key, parsed);
    if (!stored) {
        // Readers see the new text already; the store writes it once it is
        // free. Not reported as done.
        PlatformLog::write(lcStore(), QStringLiteral("Could not store %1 now: kept to be written again").arg(key));
        return;
    }
    store.synchronize();
    if (unchanged) {
        PlatformLog::write(lcSettings(), QStringLiteral("No Update !!"));
        return;
    }
    PlatformLog::write(lcSettings(), QStringLiteral("Updated !!"));
    NotificationCenter::defaultCenter().post(QStringLiteral("setting_updated"), this);
}

SettingDocument AppSetting::settingDocument() const
{
    return settingCache().get(SettingKey);
}

AppostDocument AppSetting::appostDocument() const
{
    return appostCache().get(AppostKey);
}

QJsonValue AppSetting::getValue(const QString &name) const
{
    // The first entry of that name answers, also when it has no "value"
    // (then with nothing); "NULL" only when no entry has the name.
    const SettingDocument document = settingDocument();
    if (!document.hasEntry(name))
        return QStringLiteral("NULL");
    return document.value(name);
}

QJsonValue AppSetting::getSlider() const
{
    return settingDocument().slider();
}

QJsonValue AppSetting::getMainPageElements() const
{
    return settingDocument().mainPageElements();
}

QList<MenuItem> AppSetting::getMenu(int menu, bool loggedIn) const
{
    const QList<MenuItem> items = appostDocument().items();
    QList<MenuItem> out;
    for (const MenuItem &item : items) {
        if (item.menu() != menu)
            continue;
        if (item.requiresLogin() && !loggedIn) {
            PlatformLog::write(lcSettings(), QStringLiteral("This item login req !"));
            continue;
        }
        out.append(item);
    }
    return out;
}

// ---- Look -------------------------------------------------------------------

QColor AppSetting::getColor(const QString &name) const
{
    // Settings the site never sent: no document, or one without its list of
    // settings (what an older version kept of an error page).
    if (!settingDocument().hasSettings())
        return fallbackColor(name);
    return ColorParser::colorFromText(Values::describe(getValue(name)));
}

QColor AppSetting::fallbackColor(const QString &name)
{
    static const QHash<QString, QColor> colors {
        { QStringLiteral("CLR_MBG"), QColor(0xF5, 0xF5, 0xF5) },
        { QStringLiteral("CLR_LISTSBG"), QColor(0xFF, 0xFF, 0xFF) },
        { QStringLiteral("CLR_LISTSTX"), QColor(0x21, 0x21, 0x21) },
        { QStringLiteral("CLR_ACTBG"), QColor(0x37, 0x47, 0x4F) },
        { QStringLiteral("CLR_ACTTX"), QColor(0xFF, 0xFF, 0xFF) },
    };
    // Any other colour is drawn as text on a light screen.
    return colors.value(name, QColor(0x21, 0x21, 0x21));
}

QString AppSetting::getSelectedFont() const
{
    switch (Values::intValue(getValue(QStringLiteral("NUM_FMAIN")))) {
    case 1:
        return QStringLiteral("WebYekan");
    case 2:
        return QStringLiteral("BKoodakBold");
    case 3:
        return QStringLiteral("2--TrafficBold");
    case 4:
        return QStringLiteral("Nazanin");
    default:
        return QStringLiteral("IRANSansMobileFaNum-Light");
    }
}

namespace
{
// The family text is drawn in for a selected family: the family itself when
// installed, else the fallback. Kept per family until the font database
// changes (an application font added or removed), and per application.
QString drawnFamily(const QString &selected)
{
    // A bundled family is added to the font database when first drawn.
    BundledFonts::registerFamily(selected);
    static QHash<QString, QString> known;
    static QPointer<QCoreApplication> watched;
    static bool watching = false;
    QCoreApplication *app = QCoreApplication::instance();
    if (!watching || watched != app) {
        known.clear();
        watched = app;
        watching = false;
        if (auto *gui = qobject_cast<QGuiApplication *>(app)) {
            QObject::connect(gui, &QGuiApplication::fontDatabaseChanged, gui, []() { known.clear(); });
            watching = true;
        }
    }
    if (!watching) // nothing tells of changes: ask every time
        return QFontDatabase::hasFamily(selected) ? selected : AppSetting::fallbackFontFamily();
    auto it = known.constFind(selected);
    if (it == known.constEnd())
        it = known.insert(selected, QFontDatabase::hasFamily(selected) ? selected : AppSetting::fallbackFontFamily());
    return it.value();
}
} // namespace

QString AppSetting::fallbackFontFamily()
{
    return QStringLiteral("Noto Sans Arabic");
}

QFont AppSetting::getFont(int size) const
{
    const QString family = getSelectedFont();
    QFont font(drawnFamily(family));
    font.setPointSizeF(size);
    return font;
}

void AppSetting::setAllFonts(QWidget *view, int size) const
{
    if (!view)
        return;
    applyFont(view, getFont(size));
}

void AppSetting::ShowAllFontsName() const
{
    const QStringList families = QFontDatabase::families();
    for (const QString &family : families) {
        const QStringList styles = QFontDatabase::styles(family);
        for (const QString &style : styles)
            PlatformLog::write(
                lcSettings(), QStringLiteral("Family: %1    Font: %2").arg(family, family + QLatin1Char(' ') + style));
    }
}

// ---- Screen openers ---------------------------------------------------------

void AppSetting::goWebView(const QString &value, int type, ViewController *navc) const
{
    if (!navc)
        return;
    ViewController *screen = makeScreen(QStringLiteral("VC_Webview"));
    if (!screen)
        return;
    setScreenProperty(screen, "value", value);
    setScreenProperty(screen, "type", type);
    navc->presentViewController(screen, true);
}

void AppSetting::goPostView(int postId, NavigationController *navc) const
{
    if (!navc)
        return;
    ViewController *screen = makeScreen(QStringLiteral("VC_ShowPost"));
    if (!screen)
        return;
    setScreenProperty(screen, "post_id", postId);
    navc->pushViewController(screen, true);
}

void AppSetting::goPlayer(const QVariant &file, NavigationController *navc) const
{
    if (!navc)
        return;
    ViewController *screen = makeScreen(QStringLiteral("VCPlayer"));
    if (!screen)
        return;
    setScreenProperty(screen, "file", file);
    navc->pushViewController(screen, true);
}

ViewController *AppSetting::goFilterPost(const QString &sort, const QJsonValue &post_id, const QJsonValue &cat_id,
    const QJsonValue &tags, const QString &search, NavigationController *navc, const QString &title) const
{
    if (!navc)
        return nullptr;
    ViewController *screen = makeScreen(QStringLiteral("VC_FilterPosts"));
    if (!screen)
        return nullptr;
    screen->setTitle(title);
    setScreenProperty(screen, "filter_tag", QVariant::fromValue(tags));
    setScreenProperty(screen, "filter_cat_id", QVariant::fromValue(cat_id));
    setScreenProperty(screen, "filter_post_id", QVariant::fromValue(post_id));
    setScreenProperty(screen, "filter_serach", search);
    setScreenProperty(screen, "sort", sort);
    navc->pushViewController(screen, true);
    return screen;
}

void AppSetting::goDownloadManager(const QVariant &file, NavigationController *navc) const
{
    if (!navc)
        return;
    ViewController *screen = makeScreen(QStringLiteral("VCDownloadManager"));
    if (!screen)
        return;
    setScreenProperty(screen, "addDownload", file);
    navc->pushViewController(screen, true);
}

// ---- Toast, switches, validators --------------------------------------------

void AppSetting::showToast(const QString &text, bool longShow, QWidget *over) const
{
    Helper::showToast(text, getColor(QStringLiteral("CLR_ACTTX")), getFont(13), getColor(QStringLiteral("CLR_ACTBG")),
        longShow, over);
}

bool AppSetting::likeEnabled() const
{
    const QJsonValue v = getValue(QStringLiteral("meta_like"));
    return !(v.isString() && (v.toString().isEmpty() || v.toString() == QLatin1String("NULL")));
}

bool AppSetting::IsValidEmail(const QString &text)
{
    // "." as in the platform's pattern engine: any character but a line
    // terminator, so a text of several lines never passes.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("^[^\\n\\x{0B}\\f\\r\\x{85}\\x{2028}\\x{2029}]+@([A-Za-z0-9-]+\\.)+[A-Za-z]{2}[A-Za-z]*$")));
    return pattern.match(text).hasMatch();
}

bool AppSetting::IsValidPostCode(const QString &text)
{
    return onlyAsciiDigits(text);
}

bool AppSetting::IsValidPhone(const QString &text)
{
    return text.size() == 11 && onlyAsciiDigits(text);
}
