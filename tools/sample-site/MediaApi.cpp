/*
 * Serves the site's generated media and simple HTML pages, with addRoutes binding each route to a
 * handler. Pictures and avatars come from PngPicture through a small cache keyed by size, seed and
 * label, and other media come from MediaFiles. Uploads, pages and posts come from ContentStore.
 * Handlers answer names that don't fit their pattern with a not-found reply, and the HTML pages
 * carry "{{BASE}}" placeholders with request.origin passed along.
 */
#include "MediaApi.h"

#include "JsonValues.h"
#include "MediaFiles.h"
#include "PngPicture.h"

#include <regex>

namespace
{

std::string lastSegment(const std::string &path)
{
    // With no "/" in the path, npos + 1 wraps to 0 and the whole path is returned.
    return path.substr(path.find_last_of('/') + 1);
}

std::string escapeHtml(const QString &text)
{
    return text.toHtmlEscaped().toStdString();
}

// Default sizes, picked by the picture's number.
const int Sizes[][2] = { { 640, 320 }, { 480, 480 }, { 600, 200 }, { 640, 360 }, { 360, 480 }, { 400, 300 } };

} // namespace

void MediaApi::addRoutes(Router &router)
{
    router.addPrefix("pics", "GET", "/pics/", [this](const SiteRequest &r) { return picture(r); });
    router.addPrefix("avatar", "GET", "/avatar/", [this](const SiteRequest &r) { return avatar(r); });
    router.addPrefix("media", "GET", "/media/", [this](const SiteRequest &r) { return media(r); });
    router.addPrefix("uploads", "GET", "/uploads/", [this](const SiteRequest &r) { return uploaded(r); });
    router.addPrefix("page", "GET", "/page/", [this](const SiteRequest &r) { return page(r); });
    router.addAction("postpage", "GET", "p", [this](const SiteRequest &r) { return postPage(r); });
    router.addPath("home", "GET", "/", [this](const SiteRequest &r) { return home(r); });
}

std::string MediaApi::cachedPng(int width, int height, uint32_t seed, long label)
{
    // The key holds every input of PngPicture::make, so equal requests share one entry.
    const std::string key = std::to_string(width) + "x" + std::to_string(height) + "/" + std::to_string(seed) + "/"
        + std::to_string(label);
    {
        std::lock_guard lock(m_cacheMutex);
        const auto it = m_cache.find(key);
        if (it != m_cache.end())
            return it->second;
    }
    // The picture is made outside the lock so that slow generation doesn't block other threads.
    // Two threads may both make the same picture, and the later store wins.
    std::string png = PngPicture::make(width, height, seed, label);
    std::lock_guard lock(m_cacheMutex);
    // Above 512 entries the whole cache is dropped at once rather than evicting entries one by
    // one.
    if (m_cache.size() > 512)
        m_cache.clear();
    m_cache[key] = png;
    return png;
}

SiteReply MediaApi::picture(const SiteRequest &request)
{
    static const std::regex name(R"(^(\d{1,6})(?:-(\d{1,4})x(\d{1,4}))?\.png$)");
    std::smatch match;
    const std::string file = lastSegment(request.sitePath);
    // Comparing the full path rejects deeper paths such as "/pics/a/7.png". The pattern allows up
    // to six digits and an optional size, e.g. "7-100x50.png".
    if (request.sitePath != "/pics/" + file || !std::regex_match(file, match, name))
        return SiteReply::notFound(request.origin);
    const int number = std::stoi(match[1].str());
    // Without a size the number picks one of the six defaults: 7 % 6 = 1 gives 480x480.
    int width = Sizes[number % 6][0], height = Sizes[number % 6][1];
    if (match[2].matched) {
        width = std::stoi(match[2].str());
        height = std::stoi(match[3].str());
    }
    std::string png = cachedPng(width, height, uint32_t(number), number);
    // An empty result from PngPicture::make is answered as not found.
    if (png.empty())
        return SiteReply::notFound(request.origin);
    return SiteReply::bytes("image/png", std::move(png));
}

SiteReply MediaApi::avatar(const SiteRequest &request)
{
    const std::string hash = lastSegment(request.sitePath);
    uint32_t seed = 7;
    // The seed is a rolling hash of the last segment with unsigned wraparound, so any name gives a
    // stable 160x160 picture. Label -1 is passed where pictures pass their number.
    for (unsigned char c : hash)
        seed = seed * 31 + c;
    return SiteReply::bytes("image/png", cachedPng(160, 160, seed, -1));
}

SiteReply MediaApi::media(const SiteRequest &request)
{
    static const std::regex large(R"(^(\d{1,4})(-nolen)?\.bin$)");
    std::smatch largeMatch;
    const std::string largeFile = lastSegment(request.sitePath);
    // "5.bin" streams 5 << 20 = 5242880 bytes, fetched piece by piece from MediaFiles::largePiece,
    // and the "-nolen" form passes -1 in place of the length. Sizes outside 1 to 1024 MiB are not
    // found.
    if (request.sitePath == "/media/" + largeFile && std::regex_match(largeFile, largeMatch, large)) {
        const int mebibytes = std::stoi(largeMatch[1].str());
        if (mebibytes < 1 || mebibytes > 1024)
            return SiteReply::notFound(request.origin);
        const uint64_t size = uint64_t(mebibytes) << 20;
        return SiteReply::streamed("application/octet-stream", largeMatch[2].matched ? -1 : int64_t(size),
            [size](uint64_t offset, size_t maxBytes) { return MediaFiles::largePiece(size, offset, maxBytes); });
    }

    static const std::regex name(R"(^(\d{1,6})\.(wav|avi|txt)$)");
    std::smatch match;
    const std::string file = lastSegment(request.sitePath);
    if (request.sitePath != "/media/" + file || !std::regex_match(file, match, name))
        return SiteReply::notFound(request.origin);
    // At most six digits, so the value fits uint32_t and stoul cannot overflow here.
    const auto seed = uint32_t(std::stoul(match[1].str()));
    const std::string kind = match[2].str();
    if (kind == "wav")
        return SiteReply::bytes("audio/wav", MediaFiles::tune(seed));
    if (kind == "avi")
        return SiteReply::bytes("video/x-msvideo", MediaFiles::clip(seed));
    return SiteReply::bytes("text/plain; charset=UTF-8", MediaFiles::document(seed));
}

SiteReply MediaApi::uploaded(const SiteRequest &request)
{
    const std::string file = lastSegment(request.sitePath);
    const std::optional<std::string> bytes = m_store.upload(file);
    if (!bytes)
        return SiteReply::notFound(request.origin);
    // Without a "." the whole name is taken as the extension. "jpg" maps to image/jpeg and
    // anything else to "image/" plus the extension.
    const std::string extension = file.substr(file.find_last_of('.') + 1);
    return SiteReply::bytes(extension == "jpg" ? "image/jpeg" : "image/" + extension, *bytes);
}

SiteReply MediaApi::page(const SiteRequest &request)
{
    const std::optional<std::string> text = m_store.page(lastSegment(request.sitePath));
    // Both an unknown page name and a path with more segments than "/page/<name>" are not found.
    if (!text || request.sitePath != "/page/" + lastSegment(request.sitePath))
        return SiteReply::notFound(request.origin);
    return SiteReply::html(200, *text, request.origin);
}

SiteReply MediaApi::postPage(const SiteRequest &request)
{
    // The "p" field is read with intValue, so "12abc" gives post 12. A missing or non-numeric
    // field gives 0, which no post has because load refuses ids below 1.
    const int id = intValue(QJsonValue(QString::fromStdString(request.queryField("p"))));
    const std::optional<QJsonObject> post = m_store.post(id);
    if (!post)
        return SiteReply::notFound(request.origin);
    // The title is HTML-escaped, but Post_content is inserted as it is.
    const std::string title = escapeHtml(post->value(QLatin1String("Post_title")).toString());
    return SiteReply::html(200,
        "<!DOCTYPE html><html lang=\"fa\" dir=\"rtl\"><head><meta charset=\"utf-8\"><title>" + title
            + "</title></head><body><h1>" + title + "</h1>"
            + post->value(QLatin1String("Post_content")).toString().toStdString()
            + "<p><a href=\"{{BASE}}/\">صفحهٔ اصلی</a></p></body></html>",
        request.origin);
}

SiteReply MediaApi::home(const SiteRequest &request)
{
    std::string list;
    int shown = 0;
    for (const QJsonObject &post : m_store.posts()) {
        // Only the first ten posts in file order are listed; the eleventh pass breaks out.
        if (shown++ == 10)
            break;
        list += "<li><a href=\"{{BASE}}/?p=" + textValue(post.value(QLatin1String("id"))).toStdString() + "\">"
            + escapeHtml(post.value(QLatin1String("Post_title")).toString()) + "</a></li>";
    }
    return SiteReply::html(200,
        "<!DOCTYPE html><html lang=\"fa\" dir=\"rtl\"><head><meta charset=\"utf-8\">"
        "<title>سایت نمونه</title></head><body><h1>سایت نمونه</h1><ul>"
            + list + "</ul><p><a href=\"{{BASE}}/page/about\">دربارهٔ ما</a></p></body></html>",
        request.origin);
}
