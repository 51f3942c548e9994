#pragma once

#include "FormCodec.h"

#include <QJsonObject>
#include <QJsonValue>

#include <string>
#include <utility>
#include <vector>

// One request as the site sees it. Everything is taken from the raw request
// target and the raw body, never from a URL-splitting helper: the
// application's paths start with a doubled slash ("//?setting",
// "//wp-json/..."), which such helpers would read as a host.
struct SiteRequest {
    std::string method;
    std::string target; // the raw request target
    std::string rawPath; // the target before the first "?"
    std::string rawQuery; // the target after the first "?"
    std::string path; // rawPath with every run of "/" made one "/"
    std::string site; // name of the sample site variant, "" for the main one
    std::string sitePath; // path inside the site ("/" at its root)
    FormCodec::Fields query;
    FormCodec::Fields form; // the decoded body of a form POST
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string origin; // "http://host:port", what "{{BASE}}" stands for
    int localPort = -1;
    int remotePort = -1;

    bool hasIn = false;
    std::string inText; // the decoded "in" field
    QJsonValue in; // "in" read as JSON; undefined when absent or not JSON

    // Splits the target and decodes query and body. `sites` are the names of
    // the variants served under "/site/<name>/".
    void parse(const std::vector<std::string> &sites);

    bool hasQueryField(const std::string &name) const;
    std::string queryField(const std::string &name) const; // the last one, as PHP
    std::string formField(const std::string &name) const;
    std::string header(const std::string &name) const; // case-insensitive
    std::string cookie(const std::string &name) const;
    // "in" as an object; an empty object when it is absent or not an object.
    QJsonObject inObject() const;
};
