/*
 * Builds the replies that routes return. JSON and HTML bodies go through withBase, so every
 * "{{BASE}}" in them becomes the request's origin; bytes and streamed replies keep their body
 * exactly as given.
 */
#include "SiteReply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// The search resumes after the inserted origin, so an origin that itself contains the placeholder
// is never expanded again; an empty origin simply deletes every placeholder.
std::string SiteReply::withBase(std::string text, const std::string &origin)
{
    static const std::string placeholder = "{{BASE}}";
    size_t at = 0;
    while ((at = text.find(placeholder, at)) != std::string::npos) {
        text.replace(at, placeholder.size(), origin);
        at += origin.size();
    }
    return text;
}

SiteReply SiteReply::json(const QJsonValue &value, const std::string &origin)
{
    QJsonDocument doc;
    // Anything that is not an array is written as an object, so a number, text or null value comes
    // out as "{}".
    if (value.isArray())
        doc = QJsonDocument(value.toArray());
    else
        doc = QJsonDocument(value.toObject());
    SiteReply reply;
    reply.contentType = "application/json; charset=UTF-8";
    reply.body = withBase(doc.toJson(QJsonDocument::Compact).toStdString(), origin);
    return reply;
}

SiteReply SiteReply::html(int status, const std::string &page, const std::string &origin)
{
    SiteReply reply;
    reply.status = status;
    reply.contentType = "text/html; charset=UTF-8";
    reply.body = withBase(page, origin);
    return reply;
}

SiteReply SiteReply::bytes(const std::string &contentType, std::string body)
{
    SiteReply reply;
    reply.contentType = contentType;
    reply.body = std::move(body);
    return reply;
}

SiteReply SiteReply::notFound(const std::string &origin)
{
    return html(404,
        "<!DOCTYPE html><html lang=\"fa\" dir=\"rtl\"><head><meta charset=\"utf-8\">"
        "<title>یافت نشد</title></head><body><h1>۴۰۴</h1><p>صفحه‌ای که خواستید پیدا "
        "نشد.</p>"
        "<p><a href=\"{{BASE}}/\">صفحهٔ اصلی</a></p></body></html>",
        origin);
}

SiteReply SiteReply::errorPage(int status)
{
    // It passes an empty origin because the page carries no placeholder.
    const std::string code = std::to_string(status);
    return html(status,
        "<!DOCTYPE html><html lang=\"fa\" dir=\"rtl\"><head><meta charset=\"utf-8\">"
        "<title>خطای "
            + code + "</title></head><body><h1>خطای " + code
            + "</h1><p>سرور نتوانست درخواست را انجام دهد.</p></body></html>",
        std::string());
}

// The body stays empty; the server asks the function for pieces while the reply is being sent.
SiteReply SiteReply::streamed(
    const std::string &contentType, int64_t length, std::function<std::string(uint64_t offset, size_t maxBytes)> stream)
{
    SiteReply reply;
    reply.contentType = contentType;
    reply.streamLength = length;
    reply.stream = std::move(stream);
    return reply;
}
