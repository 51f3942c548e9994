#pragma once

#include "core/GetDataDelegate.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>

class GetData;

// The names of the site's categories by id, from the site's category list
// ("?cats", the document the category tree shows), for a main page that
// has no category tree to ask. The list is asked for once; after a failed
// request it may be asked for again. Names are read as the tree shows them,
// blanks folded.
class CategoryNames : public QObject, public GetDataDelegate
{
    Q_OBJECT
public:
    explicit CategoryNames(QObject *parent = nullptr);
    ~CategoryNames() override;

    // Sends the request unless one is out or the list has arrived.
    void ask();
    bool isAnswered() const { return m_answered; }
    // The name of the category; "" when the list has none of that id (or
    // has not arrived).
    QString name(int catId) const;

    // The name of a category among the given entries of a category list.
    static QString nameIn(const QList<QJsonObject> &categories, int catId);
    // The categories of a "?cats" reply: the objects of its "cats" list
    // (anything else in the list, a "cats" that is not a list, or a reply
    // that is not JSON at all gives none).
    static QList<QJsonObject> categoriesIn(const QJsonValue &reply);

    void onCompleteData(const FetchedReply &reply) override;
    void onError(int code) override;

signals:
    // The list arrived (whatever it held).
    void answered();

private:
    GetData *m_getData = nullptr;
    QList<QJsonObject> m_categories;
    bool m_asking = false;
    bool m_answered = false;
};
