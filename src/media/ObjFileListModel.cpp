/*
 * Serves a snapshot of a stored file list to views and gives each row a key that lasts across
 * reloads. reload reads the store and rebuilds both the files and the keys inside one model reset,
 * so attached views rebuild their rows after it.
 */
#include "media/ObjFileListModel.h"

#include "media/StoredFileList.h"

ObjFileListModel::ObjFileListModel(const QString &storeKey, QObject *parent)
    : QAbstractListModel(parent)
    , m_key(storeKey)
{
}

void ObjFileListModel::reload()
{
    beginResetModel();
    m_files = StoredFileList(m_key).files();
    m_keys.clear();
    QHash<QString, int> seen;
    for (const ObjFile &file : std::as_const(m_files))
        m_keys << file.url() + QLatin1Char('\x1f') + QString::number(seen[file.url()]++);
    endResetModel();
}

int ObjFileListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_files.size());
}

QVariant ObjFileListModel::data(const QModelIndex &index, int role) const
{
    // Invalid, out-of-range or child indexes give an empty variant before m_files is touched.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const ObjFile &file = m_files.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return file.title();
    case UrlRole:
        return file.url();
    case ImageRole:
        return file.image();
    case FileRole:
        return QVariant::fromValue(file);
    case ArrIndexRole:
        return file.arr_index();
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> ObjFileListModel::roleNames() const
{
    return { { Qt::DisplayRole, "title" }, { UrlRole, "url" }, { ImageRole, "image" }, { FileRole, "file" },
        { ArrIndexRole, "arr_index" } };
}

ObjFile ObjFileListModel::file(int row) const
{
    // An out-of-range row gives an empty record with no url.
    return row >= 0 && row < m_files.size() ? m_files.at(row) : ObjFile();
}

QString ObjFileListModel::rowKey(int row) const
{
    return row >= 0 && row < m_keys.size() ? m_keys.at(row) : QString();
}
