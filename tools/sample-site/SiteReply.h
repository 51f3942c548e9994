#pragma once

#include <QJsonValue>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// What a route answers.
struct SiteReply {
    int status = 200;
    std::string contentType = "text/plain; charset=UTF-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    // A body made while it is sent (large files), in place of `body`: the
    // bytes from an offset, at most a given count (never none before the
    // end). streamLength < 0: the length is not announced (chunked answer).
    std::function<std::string(uint64_t offset, size_t maxBytes)> stream;
    int64_t streamLength = -1;

    bool isStreamed() const { return bool(stream); }

    // A JSON document; every "{{BASE}}" in it becomes the origin.
    static SiteReply json(const QJsonValue &value, const std::string &origin);
    // An HTML page; "{{BASE}}" becomes the origin.
    static SiteReply html(int status, const std::string &page, const std::string &origin);
    static SiteReply bytes(const std::string &contentType, std::string body);
    static SiteReply streamed(const std::string &contentType, int64_t length,
        std::function<std::string(uint64_t offset, size_t maxBytes)> stream);
    static SiteReply notFound(const std::string &origin);
    // The error page of a failing site.
    static SiteReply errorPage(int status);

    static std::string withBase(std::string text, const std::string &origin);
};
