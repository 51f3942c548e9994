/*
 * Keeps only the name: loading reports success at once with an empty error text, and saving always
 * succeeds after clearing the error text.
 */
#include "platform/store/PersistentContainer.h"

PersistentContainer::PersistentContainer(const QString &name)
    : m_name(name)
{
}

void PersistentContainer::loadPersistentStores(const std::function<void(const QString &)> &completion)
{
    if (completion)
        completion(QString());
}

bool PersistentContainer::save(QString *error)
{
    if (error)
        error->clear();
    return true;
}
