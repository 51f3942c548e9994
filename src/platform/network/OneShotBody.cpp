/*
 * Serves a byte array once, front to back, through QIODevice's read calls: readData copies from a
 * cursor that only moves forward, and every write fails.
 */
#include "platform/network/OneShotBody.h"

#include <cstring>

OneShotBody::OneShotBody(const QByteArray &data, QObject *parent)
    : QIODevice(parent)
    , m_data(data)
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 OneShotBody::bytesAvailable() const
{
    // Counts the bytes past the cursor plus anything QIODevice itself still holds; for example, 10
    // bytes with 4 already read gives 6.
    return m_data.size() - m_read + QIODevice::bytesAvailable();
}

qint64 OneShotBody::readData(char *data, qint64 maxSize)
{
    const qint64 left = m_data.size() - m_read;
    if (left <= 0)
        return -1; // the end: a sequential device says so with -1
    const qint64 count = qMin(left, maxSize);
    std::memcpy(data, m_data.constData() + m_read, size_t(count));
    m_read += count;
    return count;
}

qint64 OneShotBody::writeData(const char *, qint64)
{
    return -1;
}
