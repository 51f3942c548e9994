/*
 * Adds page bookkeeping to ObjectListModel: reset and advance move a page counter, and appendPage
 * adds records only when at least one is new by id or by equality. A page that brings nothing new
 * marks the list ended, so no more fetches are asked.
 */
#include "platform/PagedListModel.h"

PagedListModel::PagedListModel(QObject *parent)
    : ObjectListModel(parent)
{
}

void PagedListModel::setIdFunction(IdFunction id)
{
    m_id = std::move(id);
}

void PagedListModel::reset(int firstPage)
{
    m_ids.clear();
    m_page = firstPage;
    m_count = PageSize;
    m_ended = false;
    clear();
}

int PagedListModel::advance()
{
    ++m_page;
    m_count = PageSize;
    return m_page;
}

void PagedListModel::retreat()
{
    // Stops at -1; canFetchMore needs m_page >= 0, so a list moved back past page 0 fetches
    // nothing.
    if (m_page >= 0)
        --m_page;
}

void PagedListModel::appendPage(const QList<QJsonObject> &records)
{
    bool bringsNew = false;
    for (const QJsonObject &record : records) {
        if (isNew(record)) {
            bringsNew = true;
            break;
        }
    }
    // A page of only known records counts as the end: nothing is added.
    if (!bringsNew) {
        m_ended = true;
        return;
    }
    if (m_id) {
        for (const QJsonObject &record : records) {
            const int id = m_id(record);
            // Ids of 0 or below are not remembered; isNew compares whole records for them.
            if (id > 0)
                m_ids.insert(id);
        }
    }
    appendItems(records);
}

bool PagedListModel::isNextPageTrigger(int row) const
{
    // Example: with m_count 20 and page 2, row 40 triggers the next page.
    return !m_ended && rowCount() > 0 && row == m_count * m_page;
}

bool PagedListModel::canFetchMore(const QModelIndex &parent) const
{
    // The row that wants the next page exists, and the list goes on.
    return !parent.isValid() && !m_ended && m_page >= 0 && m_count * m_page < rowCount();
}

void PagedListModel::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent))
        emit fetchRequested();
}

bool PagedListModel::isFetchTrigger(int row) const
{
    return isNextPageTrigger(row);
}

bool PagedListModel::isNew(const QJsonObject &record) const
{
    const int id = m_id ? m_id(record) : 0;
    if (id > 0)
        return !m_ids.contains(id);
    // A record without a usable id is new unless the very same record is
    // already listed.
    return !items().contains(record);
}
