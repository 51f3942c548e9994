#pragma once

#include <deque>
#include <mutex>
#include <string>

// The request log: one compact JSON object per line, oldest first. Keeps
// the newest lines within a count and a size.
class RequestLog
{
public:
    explicit RequestLog(size_t maxLines = 20000, size_t maxBytes = 256u << 20)
        : m_maxLines(maxLines)
        , m_maxBytes(maxBytes)
    {
    }

    void add(std::string line);
    std::string text() const;
    void clear();

private:
    size_t m_maxLines;
    size_t m_maxBytes;
    mutable std::mutex m_mutex;
    std::deque<std::string> m_lines;
    size_t m_bytes = 0;
};
