#pragma once

#include "posts/ObjPostMeta.h"

#include <QAbstractListModel>
#include <QList>

// The rows of the post screen's custom-field list: one row per field of the
// post, in the post's order; a row shows the field's label
// (Qt::DisplayRole) and nothing else. Main thread only.
class DSCustomeField : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit DSCustomeField(QObject *parent = nullptr);

    void setArr(const QList<ObjPostMeta> &arr);
    const QList<ObjPostMeta> &arr() const { return m_arr; }
    // The field of a row; an empty field out of range.
    ObjPostMeta meta(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<ObjPostMeta> m_arr;
};
