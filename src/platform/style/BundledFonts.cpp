/*
 * Registers bundled font faces, stored as Qt resources, with the application's font database on
 * demand, and builds JavaScript that loads the same faces into web pages as data URLs. The Faces
 * table is behind every lookup: registerFamily, fontData and webFontScript all go through faceOf,
 * so a family that is not listed yields nothing. The resource is initialized once, on first need,
 * before any file is read or registered.
 */
#include "platform/style/BundledFonts.h"

#include "platform/style/FontWarmUp.h"
#include "platform/system/StartupTrace.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>

#include <algorithm>
#include <array>

static void initBundledFontResources()
{
    // Q_INIT_RESOURCE has to be called outside any namespace, so it sits in this free function.
    Q_INIT_RESOURCE(bundled_fonts);
}

namespace
{

struct Face {
    const char *family;
    const char *file;
};

// The file names match cmake/BundledFonts.cmake.
constexpr std::array<Face, 5> Faces { {
    { "IRANSansMobileFaNum-Light", ":/fonts/default.ttf" },
    { "WebYekan", ":/fonts/yekan.ttf" },
    { "BKoodakBold", ":/fonts/koodak.ttf" },
    { "2--TrafficBold", ":/fonts/traffic.ttf" },
    { "Nazanin", ":/fonts/nazanin.ttf" },
} };

const Face *faceOf(const QString &family)
{
    for (const Face &face : Faces) {
        if (family == QLatin1String(face.family))
            return &face;
    }
    return nullptr;
}

void ensureResources()
{
    // A plain flag with no lock, since the class is used from the main thread only.
    static bool done = false;
    if (!done) {
        initBundledFontResources();
        done = true;
    }
}

// A family name as a JavaScript string literal (the names are plain ASCII).
QString jsString(const QString &text)
{
    QString out = QStringLiteral("\"");
    for (const QChar ch : text) {
        if (ch == QLatin1Char('"') || ch == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += ch;
    }
    return out + QLatin1Char('"');
}

} // namespace

void BundledFonts::registerFamily(const QString &family)
{
    const Face *face = faceOf(family);
    if (!face)
        return;
    // One flag per row of Faces, indexed by the face's position; for example, the third face uses
    // registered[2].
    static std::array<bool, Faces.size()> registered {};
    bool &done = registered[size_t(face - Faces.data())];
    // Without a QGuiApplication the flag stays unset, so a later call made with one can still
    // register the face.
    if (done || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    done = true;
    const StartupTrace::Step step("fonts");
    FontWarmUp::waitForConfiguration();
    ensureResources();
    QFontDatabase::addApplicationFont(QString::fromLatin1(face->file));
}

void BundledFonts::registerAll()
{
    for (const Face &face : Faces)
        registerFamily(QString::fromLatin1(face.family));
}

QStringList BundledFonts::families()
{
    QStringList out;
    for (const Face &face : Faces)
        out << QString::fromLatin1(face.family);
    return out;
}

QByteArray BundledFonts::fontData(const QString &family)
{
    const Face *face = faceOf(family);
    if (!face)
        return {};
    // Each family's bytes are read once and kept for the life of the process; a file that will not
    // open is cached as empty.
    static QHash<QString, QByteArray> loaded;
    auto it = loaded.constFind(family);
    if (it == loaded.constEnd()) {
        ensureResources();
        QFile file(QString::fromLatin1(face->file));
        it = loaded.insert(family, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    return it.value();
}

QString BundledFonts::webFontScript(const QString &html, const QStringList &alsoFamilies)
{
    QString script;
    for (const Face &face : Faces) {
        const QString family = QString::fromLatin1(face.family);
        const auto names = [&family](const QString &text) { return text.contains(family); };
        // contains() is a substring test, so a family counts as named when it occurs anywhere in
        // the html or in any entry of alsoFamilies.
        if (!names(html) && std::none_of(alsoFamilies.cbegin(), alsoFamilies.cend(), names))
            continue;
        const QByteArray data = fontData(family);
        if (data.isEmpty())
            continue;
        script
            += QStringLiteral("f=new FontFace(%1, \"url(data:font/ttf;base64,%2)\");document.fonts.add(f);f.load();\n")
                   .arg(jsString(family), QString::fromLatin1(data.toBase64()));
    }
    if (script.isEmpty())
        return {};
    // The function wrapper keeps f local, and the try block keeps a page without the FontFace API
    // from failing on the script.
    return QStringLiteral("(function(){var f;try{\n%1}catch(e){}})();").arg(script);
}
