#pragma once

#include "platform/lists/ObjectListModel.h"

#include <QByteArray>
#include <QSet>

#include <functional>

// A list that the site sends page by page: count() records a page (15),
// pages numbered from 0, in the order the site sends them.
//
// The page after the newest one asked for (page()) is wanted when the row
// count() × page() is shown, that is the first row of the newest page while
// every page is full: the list stays one page ahead of the reader and asks
// for each page once (that row moves on with every page asked for and does
// not exist until enough records have arrived). The list ends when the
// records received do not reach that row, and when a page adds no record
// that the list did not hold yet (a site that ignores paging).
//
// The view asks: canFetchMore() answers whether the row just shown is the
// one that wants the next page (FetchTriggerRole) and the list goes on;
// fetchMore() then emits fetchRequested(). The owner asks the site for the
// next page (advance(), then its request) and gives the reply's records to
// appendPage(). fetchMore() does nothing while canFetchMore() is false.
class PagedListModel : public ObjectListModel
{
    Q_OBJECT
public:
    static constexpr int PageSize = 15;
    // The id of a record, 0 or less when it has none usable.
    using IdFunction = std::function<int(const QJsonObject &record)>;

    explicit PagedListModel(QObject *parent = nullptr);

    // How records are told apart; without it two records are the same only
    // when they are equal.
    void setIdFunction(IdFunction id);

    // An empty list whose newest page is firstPage (0, or -1 before a first
    // advance()).
    void reset(int firstPage);
    // The page after the newest one asked for; count() becomes 15.
    int advance();
    // The newest page asked for failed (no answer, or an answer that is not
    // a page): the page before it becomes the newest again, and the failed
    // page is wanted again when the reader next reaches the end of the list:
    // the last row is the trigger until the next advance().
    void retreat();
    // Whether a failed page waits for the reader to reach the end.
    bool isRetrying() const { return m_retry; }

    int page() const { return m_page; }
    int count() const { return m_count; }
    bool hasEnded() const { return m_ended; }

    // Appends a page's records in order. A page that adds no record the
    // list did not hold yet adds nothing and ends the list.
    void appendPage(const QList<QJsonObject> &records);

    // Whether showing this row asks for the next page.
    bool isNextPageTrigger(int row) const;

    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

signals:
    // The next page is wanted (see above).
    void fetchRequested();

protected:
    bool isFetchTrigger(int row) const override;

private:
    bool isNew(const QJsonObject &record) const;
    // The id of a record, 0 or less when it has none usable.
    int idOf(const QJsonObject &record) const;
    // A record without a usable id is known by its whole text.
    static QByteArray keyOf(const QJsonObject &record);

    IdFunction m_id;
    QSet<int> m_ids;
    QSet<QByteArray> m_keys;
    int m_page = 0;
    int m_count = PageSize;
    bool m_ended = false;
    bool m_retry = false;
};
