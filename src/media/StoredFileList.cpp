/*
 * Reads and writes an array of file dictionaries in the preference store under one key. Each
 * method makes its own PrefSetting and reads the array again, so no state is cached. Methods that
 * change the list write the whole array back.
 */
#include "media/StoredFileList.h"

#include "core/PrefSetting.h"

#include <QJsonArray>

namespace
{

QString urlOf(const QJsonValue &entry)
{
    return ObjFile::init(entry.toObject()).url();
}

bool sameUrl(const QJsonValue &entry, const ObjFile &file)
{
    const ObjFile stored = ObjFile::init(entry.toObject());
    // Both must have a url or both lack one, so a missing url and an empty one never match.
    return stored.hasUrl() == file.hasUrl() && stored.url() == file.url();
}

} // namespace

QList<ObjFile> StoredFileList::files() const
{
    const QJsonArray entries = PrefSetting().ReadArrKey(m_key);
    QList<ObjFile> out;
    out.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        ObjFile file = ObjFile::init(entries.at(i).toObject());
        file.setArr_index(int(i));
        out.append(file);
    }
    return out;
}

bool StoredFileList::contains(const QString &url) const
{
    const QJsonArray entries = PrefSetting().ReadArrKey(m_key);
    for (const QJsonValue &entry : entries) {
        // Only entries whose url is a text are compared; an entry without one never matches, even
        // when the argument is empty.
        if (entry.toObject().value(QStringLiteral("url")).isString() && urlOf(entry) == url)
            return true;
    }
    return false;
}

void StoredFileList::addToFront(const ObjFile &file) const
{
    const PrefSetting prefs;
    QJsonArray entries = prefs.ReadArrKey(m_key);
    entries.prepend(file.getDic());
    prefs.WriteArrKey(m_key, entries);
}

bool StoredFileList::remove(const ObjFile &file) const
{
    const PrefSetting prefs;
    QJsonArray entries = prefs.ReadArrKey(m_key);
    qsizetype at = file.arr_index();
    // arr_index is stale if the list changed since files() was read. The url check guards it, and
    // a scan for the first entry with the same url takes over.
    if (at < 0 || at >= entries.size() || !sameUrl(entries.at(at), file)) {
        at = -1;
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (sameUrl(entries.at(i), file)) {
                at = i;
                break;
            }
        }
    }
    // With no match nothing is written back.
    if (at < 0)
        return false;
    entries.removeAt(at);
    prefs.WriteArrKey(m_key, entries);
    return true;
}
