#pragma once

#include "media/ObjFile.h"

#include <QList>
#include <QString>

// A list of files kept in the preference store under one key as an array of
// dictionary forms, newest first ("download_list", "playlist_history").
// Every call reads the store afresh; every change is written back at once.
class StoredFileList
{
public:
    explicit StoredFileList(const QString &key)
        : m_key(key)
    {
    }

    // The stored entries in order, each with arr_index = its position.
    QList<ObjFile> files() const;
    // Whether an entry's "url" equals url exactly.
    bool contains(const QString &url) const;
    // Puts the file's dictionary form at the front.
    void addToFront(const ObjFile &file) const;
    // Removes the file's entry: the one at its arr_index when that entry has
    // its url, else the first entry with its url, else none. Answers whether
    // one was removed.
    bool remove(const ObjFile &file) const;

    QString key() const { return m_key; }

private:
    QString m_key;
};
