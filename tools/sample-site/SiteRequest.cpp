/*
 * Fills a SiteRequest's derived fields from its raw target, headers and body. parse needs method,
 * target, body and headers already set, and has to run before any lookup is used. It splits path
 * and query, recognises a "/site/<name>/" variant, decodes a form body and reads the "in" field as
 * JSON. Field lookups return the last match, header names match ignoring case, and cookie names
 * match exactly.
 */
#include "SiteRequest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cctype>

namespace
{

// "//wp-json//x" becomes "/wp-json/x", "" becomes "/", and "a" becomes "/a".
std::string collapseSlashes(const std::string &path)
{
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        if (c == '/' && !out.empty() && out.back() == '/')
            continue;
        out.push_back(c);
    }
    if (out.empty() || out.front() != '/')
        out.insert(out.begin(), '/');
    return out;
}

// Compares ASCII letters only; the cast keeps tolower defined for bytes above 127.
bool equalsIgnoringCase(const std::string &a, const std::string &b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// The last field with the name wins, and an absent field reads the same as an empty one.
std::string lastField(const FormCodec::Fields &fields, const std::string &name)
{
    std::string value;
    for (const auto &[key, v] : fields) {
        if (key == name)
            value = v;
    }
    return value;
}

// Strips only spaces and tabs; text made only of those gives "".
std::string trim(const std::string &text)
{
    const auto begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return {};
    const auto end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

} // namespace

void SiteRequest::parse(const std::vector<std::string> &sites)
{
    // Only the first "?" splits; later ones stay in the query.
    const auto question = target.find('?');
    rawPath = target.substr(0, question);
    rawQuery = question == std::string::npos ? std::string() : target.substr(question + 1);
    path = collapseSlashes(rawPath);
    query = FormCodec::parse(rawQuery);

    site.clear();
    sitePath = path;
    static const std::string sitePrefix = "/site/";
    // With "demo" among the sites, "/site/demo/a" gives site "demo" and sitePath "/a", and
    // "/site/demo" gives "/". An unknown name stays on the main site with the whole path.
    if (path.compare(0, sitePrefix.size(), sitePrefix) == 0) {
        const auto nameEnd = path.find('/', sitePrefix.size());
        const std::string name = path.substr(
            sitePrefix.size(), nameEnd == std::string::npos ? std::string::npos : nameEnd - sitePrefix.size());
        if (std::find(sites.begin(), sites.end(), name) != sites.end()) {
            site = name;
            sitePath = nameEnd == std::string::npos ? std::string("/") : path.substr(nameEnd);
        }
    }

    const std::string contentType = header("Content-Type");
    // A body is decoded as a form only for POST with no Content-Type or an urlencoded one; other
    // bodies are kept raw only.
    if (method == "POST"
        && (contentType.empty() || contentType.find("application/x-www-form-urlencoded") != std::string::npos))
        form = FormCodec::parse(body);

    const bool inForm = std::any_of(form.begin(), form.end(), [](const auto &f) { return f.first == "in"; });
    const bool inQuery = hasQueryField("in");
    hasIn = inForm || inQuery;
    if (hasIn) {
        // A form "in" wins over one in the query.
        inText = inForm ? lastField(form, "in") : lastField(query, "in");
        QJsonParseError error {};
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(inText), &error);
        // Unparsable text, or a lone scalar, leaves in undefined while hasIn stays true.
        if (error.error == QJsonParseError::NoError) {
            if (doc.isObject())
                in = doc.object();
            else if (doc.isArray())
                in = doc.array();
        }
    }
}

bool SiteRequest::hasQueryField(const std::string &name) const
{
    return std::any_of(query.begin(), query.end(), [&](const auto &f) { return f.first == name; });
}

std::string SiteRequest::queryField(const std::string &name) const
{
    return lastField(query, name);
}

std::string SiteRequest::formField(const std::string &name) const
{
    return lastField(form, name);
}

std::string SiteRequest::header(const std::string &name) const
{
    for (const auto &[key, value] : headers) {
        if (equalsIgnoringCase(key, name))
            return value;
    }
    return {};
}

std::string SiteRequest::cookie(const std::string &name) const
{
    // Every Cookie header is searched in order, and the first pair with the exact name wins.
    for (const auto &[key, value] : headers) {
        if (!equalsIgnoringCase(key, "Cookie"))
            continue;
        size_t start = 0;
        while (start < value.size()) {
            size_t end = value.find(';', start);
            if (end == std::string::npos)
                end = value.size();
            const std::string pair = trim(value.substr(start, end - start));
            const auto eq = pair.find('=');
            if (eq != std::string::npos && pair.substr(0, eq) == name)
                return pair.substr(eq + 1);
            start = end + 1;
        }
    }
    return {};
}

QJsonObject SiteRequest::inObject() const
{
    return in.isObject() ? in.toObject() : QJsonObject();
}
