/*
 * Holds a post's custom fields as a flat list model whose rows show each field's title.
 */
#include "posts/DSCustomeField.h"

DSCustomeField::DSCustomeField(QObject *parent)
    : QAbstractListModel(parent)
{
}

void DSCustomeField::setArr(const QList<ObjPostMeta> &arr)
{
    // Replaces every row in one reset, so attached views re-read everything.
    beginResetModel();
    m_arr = arr;
    endResetModel();
}

ObjPostMeta DSCustomeField::meta(int row) const
{
    // A negative or too-large row gives a default-constructed field rather than failing.
    return row >= 0 && row < m_arr.size() ? m_arr.at(row) : ObjPostMeta();
}

int DSCustomeField::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_arr.size());
}

QVariant DSCustomeField::data(const QModelIndex &index, int role) const
{
    // Only Qt::DisplayRole carries data; every other role gives an empty QVariant.
    if (!index.isValid() || index.row() >= m_arr.size() || role != Qt::DisplayRole)
        return QVariant();
    return m_arr.at(index.row()).meta_title();
}
