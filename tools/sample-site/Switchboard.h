#pragma once

#include <QJsonObject>

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

// Failure switches, per route key or "*" for every route. A route's own
// switch wins over "*".
//   mode "error"   answer `status` with an HTML error page
//        "errorbody" answer `status` with the route's own body
//        "drop"    close the connection without an answer
//        "delay"   answer normally after `delay_ms`
//        "badjson" answer 200 with the route's body cut short
//        "empty"   answer 200 with an empty body
//        "binary"  answer 200 with two bytes that are not UTF-8 (FF FE)
//        "cut"     send the first half of the body (64 KiB when its length
//                  is not known), then close the connection
//        "stall"   send the same part, then nothing more (the connection
//                  stays open until the client gives up or the site stops)
//        "trickle" answer normally, the body one byte every `delay_ms`
//                  (1000 when 0)
//        "off"     remove the switch ("*" with "off" removes every switch)
// Optional: "delay_ms" also delays the other modes; "times" limits how many
// requests the switch serves before it removes itself; "match" limits it to
// requests whose target or decoded "in" text contains that text.
class Switchboard
{
public:
    struct Setting {
        std::string mode;
        int status = 500;
        int delayMs = 0;
        int times = -1; // -1: until switched off
        std::string match;
    };

    // Reads a switch request; answers an error text, or "" when it was set.
    std::string set(const QJsonObject &request, const std::set<std::string> &knownKeys);
    // The switch that serves this request, if any (and counts it).
    std::optional<Setting> take(const std::string &key, const std::string &haystack);
    void clear();

private:
    std::mutex m_mutex;
    std::map<std::string, Setting> m_switches;
};
