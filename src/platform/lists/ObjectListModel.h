#pragma once

#include <QAbstractListModel>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>

// The records of one list of the application (the site's JSON objects), one
// row each, in order, for the list's view to read. The whole record is
// ItemRole; the row's title (Qt::DisplayRole) comes from the title function
// that the list's owner gives. FetchTriggerRole tells a view whether showing
// that row asks for more rows (see PagedListModel); a plain list never
// does.
//
// Every list keeps its records in a model of this shape and builds widgets
// only for the rows in view (RowListView). Main thread only.
class ObjectListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { ItemRole = Qt::UserRole + 1, FetchTriggerRole };
    using TitleFunction = std::function<QString(const QJsonObject &record)>;

    explicit ObjectListModel(QObject *parent = nullptr);

    // How a record's title reads; without one the title is empty.
    void setTitleFunction(TitleFunction title);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<QJsonObject> &items() const { return m_items; }
    // The record of a row; an empty object out of range.
    QJsonObject item(int row) const;
    // The title of a row as the title function reads it; "" out of range.
    QString title(int row) const;

    // Replaces every record (the views build their rows anew).
    void setItems(const QList<QJsonObject> &items);
    // Adds records at the end.
    void appendItems(const QList<QJsonObject> &items);
    void clear();

protected:
    // Whether showing that row asks for more rows.
    virtual bool isFetchTrigger(int row) const;

private:
    QList<QJsonObject> m_items;
    TitleFunction m_title;
};
