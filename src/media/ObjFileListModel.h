#pragma once

#include "media/ObjFile.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>

// The files of a stored list (StoredFileList) as a list model, read when
// reload() is called: one row per entry in stored order, each file with
// arr_index = its row.
class ObjFileListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { UrlRole = Qt::UserRole + 1, ImageRole, FileRole, ArrIndexRole };

    explicit ObjFileListModel(const QString &storeKey, QObject *parent = nullptr);

    void reload();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    ObjFile file(int row) const;
    // The row's identity across reloads: its url and how many rows above it
    // share that url.
    QString rowKey(int row) const;
    const QList<ObjFile> &files() const { return m_files; }
    QString storeKey() const { return m_key; }

private:
    QString m_key;
    QList<ObjFile> m_files;
    QStringList m_keys;
};
