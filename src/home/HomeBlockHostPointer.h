#pragma once

#include "home/HomeBlockHost.h"

#include <QObject>
#include <QPointer>

// A weak pointer to a block's host: null once the host's object is
// destroyed (or when there is no host).
class HomeBlockHostPointer
{
public:
    HomeBlockHostPointer() = default;
    HomeBlockHostPointer(HomeBlockHost *host)
        : m_host(host)
        , m_object(host ? host->hostObject() : nullptr)
    {
    }

    HomeBlockHost *data() const { return m_object ? m_host : nullptr; }
    HomeBlockHost *operator->() const { return data(); }
    operator HomeBlockHost *() const { return data(); }

private:
    HomeBlockHost *m_host = nullptr;
    QPointer<QObject> m_object;
};
