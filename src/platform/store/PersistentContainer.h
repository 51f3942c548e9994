#pragma once

#include <QString>

#include <functional>

// The application's object container. Nothing is stored in it: it opens
// without a file, its context never has changes, and saving it does nothing.
class PersistentContainer
{
public:
    explicit PersistentContainer(const QString &name);

    QString name() const { return m_name; }
    // Calls completion with an empty error text on success.
    void loadPersistentStores(const std::function<void(const QString &error)> &completion);
    bool hasChanges() const { return false; }
    // Returns false with an error text when the save fails.
    bool save(QString *error);

private:
    QString m_name;
};
