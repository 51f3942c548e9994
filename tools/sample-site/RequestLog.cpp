/*
 * A mutex-guarded log: add drops the oldest lines past either limit, and text joins the lines with
 * newlines.
 */
#include "RequestLog.h"

void RequestLog::add(std::string line)
{
    std::lock_guard lock(m_mutex);
    m_bytes += line.size();
    m_lines.push_back(std::move(line));
    // The newest line always stays, even if it alone exceeds maxBytes. m_bytes counts line bytes
    // without the newlines.
    while (m_lines.size() > 1 && (m_lines.size() > m_maxLines || m_bytes > m_maxBytes)) {
        m_bytes -= m_lines.front().size();
        m_lines.pop_front();
    }
}

std::string RequestLog::text() const
{
    std::lock_guard lock(m_mutex);
    std::string out;
    out.reserve(m_bytes + m_lines.size());
    for (const std::string &line : m_lines) {
        out += line;
        out += '\n';
    }
    return out;
}

void RequestLog::clear()
{
    std::lock_guard lock(m_mutex);
    m_lines.clear();
    m_bytes = 0;
}
