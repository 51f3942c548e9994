/*
 * Keeps observers in a vector in order of registration, each with an increasing id, a name and an
 * optional context watched by a QPointer. post() first collects the matching ids, then looks each
 * one up again before calling it, so handlers can add or remove observers during a post. Entries
 * whose context has died are erased lazily, when their name is next posted.
 */
#include "platform/system/NotificationCenter.h"

#include <algorithm>

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

int NotificationCenter::addObserver(const QString &name, QObject *context, Handler handler)
{
    const int id = m_nextId++;
    // hasContext separates "no context given" from "context destroyed", since both leave the
    // QPointer null.
    m_entries.push_back(Entry { id, name, context != nullptr, QPointer<QObject>(context), std::move(handler) });
    return id;
}

void NotificationCenter::removeObserver(int id)
{
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), [id](const Entry &e) { return e.id == id; }),
        m_entries.end());
}

void NotificationCenter::removeObservers(QObject *context)
{
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                        [context](const Entry &e) { return e.hasContext && e.context == context; }),
        m_entries.end());
}

void NotificationCenter::post(const QString &name, QObject *sender, const QVariantMap &userInfo)
{
    // Observers added while posting are not called for this post; observers
    // removed while posting are skipped.
    std::vector<int> ids;
    for (const Entry &e : m_entries) {
        if (e.name == name)
            ids.push_back(e.id);
    }
    const Notification note { name, sender, userInfo };
    for (int id : ids) {
        auto it = std::find_if(m_entries.begin(), m_entries.end(), [id](const Entry &e) { return e.id == id; });
        if (it == m_entries.end())
            continue;
        // The context has died since registration, so the entry is dropped here without being
        // called.
        if (it->hasContext && it->context.isNull()) {
            m_entries.erase(it);
            continue;
        }
        // The handler may also add observers, which can move the vector; after this line the copy
        // is used and not the iterator.
        Handler handler = it->handler; // the handler may remove itself
        handler(note);
    }
}

int NotificationCenter::observerCount(const QString &name) const
{
    // Entries whose context has died but are not yet erased are left out of the count.
    return int(std::count_if(m_entries.begin(), m_entries.end(),
        [&name](const Entry &e) { return e.name == name && (!e.hasContext || !e.context.isNull()); }));
}
