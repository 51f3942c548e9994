/*
 * Holds JSON records as a flat Qt list model. DisplayRole comes from the title function, ItemRole
 * returns the record, and FetchTriggerRole asks the virtual isFetchTrigger. Changes go through
 * reset or insert notifications so that attached views rebuild or add rows.
 */
#include "platform/lists/ObjectListModel.h"

ObjectListModel::ObjectListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void ObjectListModel::setTitleFunction(TitleFunction title)
{
    m_title = std::move(title);
    // Every title may read differently now, so all rows are reported changed for DisplayRole only;
    // an empty list sends no signal, since the range 0 to -1 is invalid.
    if (!m_items.isEmpty())
        emit dataChanged(index(0), index(int(m_items.size()) - 1), { Qt::DisplayRole });
}

int ObjectListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: no row has rows of its own.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant ObjectListModel::data(const QModelIndex &index, int role) const
{
    // Rejects indexes that are invalid, belong to another model or have a parent, so the at()
    // calls below stay in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return title(index.row());
    case ItemRole:
        return m_items.at(index.row());
    case FetchTriggerRole:
        return isFetchTrigger(index.row());
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> ObjectListModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(ItemRole, QByteArrayLiteral("item"));
    names.insert(FetchTriggerRole, QByteArrayLiteral("fetchTrigger"));
    return names;
}

QJsonObject ObjectListModel::item(int row) const
{
    // QList::value gives an empty object for an out-of-range row.
    return m_items.value(row);
}

QString ObjectListModel::title(int row) const
{
    if (row < 0 || row >= m_items.size() || !m_title)
        return QString();
    return m_title(m_items.at(row));
}

void ObjectListModel::setItems(const QList<QJsonObject> &items)
{
    // A full reset makes views drop every row rather than update rows one by one.
    beginResetModel();
    m_items = items;
    endResetModel();
}

void ObjectListModel::appendItems(const QList<QJsonObject> &items)
{
    // An empty batch returns early, since beginInsertRows would otherwise get last = first - 1.
    if (items.isEmpty())
        return;
    const int first = int(m_items.size());
    beginInsertRows(QModelIndex(), first, first + int(items.size()) - 1);
    m_items.append(items);
    endInsertRows();
}

void ObjectListModel::clear()
{
    setItems({});
}

bool ObjectListModel::isFetchTrigger(int) const
{
    return false;
}
