/*
 * Checks a JSON switch request and stores the switch in a map keyed by route key or "*", then
 * hands the matching switch to each request and counts down limited ones. set, take and clear
 * share that map under one mutex, so server threads can call take while a control request changes
 * the switches.
 */
#include "Switchboard.h"

#include <QJsonValue>

#include <algorithm>

std::string Switchboard::set(const QJsonObject &request, const std::set<std::string> &knownKeys)
{
    static const std::set<std::string> modes
        = { "error", "errorbody", "drop", "delay", "badjson", "empty", "binary", "trickle", "cut", "stall", "off" };
    const std::string route = request.value(QLatin1String("route")).toString().toStdString();
    const std::string mode = request.value(QLatin1String("mode")).toString().toStdString();
    if (route.empty())
        return "\"route\" is missing";
    if (route != "*" && knownKeys.count(route) == 0)
        return "unknown route key \"" + route + "\"";
    if (modes.count(mode) == 0)
        return "unknown mode \"" + mode + "\"";

    Setting setting;
    setting.mode = mode;
    setting.status = request.value(QLatin1String("status")).toInt(500);
    if (setting.status < 100 || setting.status > 599)
        return "\"status\" must be 100-599";
    // A delay outside 0 to 60000 ms is pulled to the nearest end, so 90000 becomes 60000 and -5
    // becomes 0.
    setting.delayMs = std::clamp(request.value(QLatin1String("delay_ms")).toInt(0), 0, 60000);
    setting.times = request.value(QLatin1String("times")).toInt(-1);
    // A count of 0 means the same as leaving "times" out: the switch stays until switched off.
    if (setting.times == 0)
        setting.times = -1;
    setting.match = request.value(QLatin1String("match")).toString().toStdString();

    std::lock_guard lock(m_mutex);
    if (mode == "off") {
        if (route == "*")
            m_switches.clear();
        else
            m_switches.erase(route);
    } else {
        m_switches[route] = setting;
    }
    return {};
}

std::optional<Switchboard::Setting> Switchboard::take(const std::string &key, const std::string &haystack)
{
    std::lock_guard lock(m_mutex);
    // The route's own switch is tried before "*"; when its "match" text is not in the haystack,
    // the "*" switch may still serve the request.
    for (const std::string &name : { key, std::string("*") }) {
        auto it = m_switches.find(name);
        if (it == m_switches.end())
            continue;
        if (!it->second.match.empty() && haystack.find(it->second.match) == std::string::npos)
            continue;
        Setting setting = it->second;
        // The copy is taken first, so the caller still gets the last use. With times 2, the first
        // take leaves 1 and the second erases the switch; -1 never counts down.
        if (it->second.times > 0 && --it->second.times == 0)
            m_switches.erase(it);
        return setting;
    }
    return std::nullopt;
}

void Switchboard::clear()
{
    std::lock_guard lock(m_mutex);
    m_switches.clear();
}
