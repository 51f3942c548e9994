/*
 * Adds paging to ObjectListModel. It tracks the current page, which row asks for the next page,
 * and whether the list has ended. appendPage() ends the list when a page brings no unseen record.
 * Seen records are tracked by id when the id function gives a positive one, and otherwise by their
 * compact JSON text. fetchMore() only emits fetchRequested(), so the loading is left to the owner.
 */
#include "platform/lists/PagedListModel.h"

#include <QJsonDocument>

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
    m_keys.clear();
    m_page = firstPage;
    // m_count is the number of rows per page used to place the trigger row; advance() sets it
    // again.
    m_count = PageSize;
    m_ended = false;
    m_retry = false;
    clear();
}

int PagedListModel::advance()
{
    ++m_page;
    m_count = PageSize;
    m_retry = false;
    return m_page;
}

void PagedListModel::retreat()
{
    // m_page never goes below -1; at -1, only the retry flag set below allows fetching.
    if (m_page >= 0)
        --m_page;
    // In retry mode the last row triggers the next fetch instead of the row placed by page count.
    m_retry = true;
}

void PagedListModel::appendPage(const QList<QJsonObject> &records)
{
    // A page is appended whole, duplicates included, if any record is new. A page of only known
    // records, or an empty page, ends the list.
    bool bringsNew = false;
    for (const QJsonObject &record : records) {
        if (isNew(record)) {
            bringsNew = true;
            break;
        }
    }
    if (!bringsNew) {
        m_ended = true;
        return;
    }
    for (const QJsonObject &record : records) {
        const int id = idOf(record);
        // Positive ids are tracked as ids and everything else by JSON text, matching how isNew
        // checks.
        if (id > 0)
            m_ids.insert(id);
        else
            m_keys.insert(keyOf(record));
    }
    appendItems(records);
}

bool PagedListModel::isNextPageTrigger(int row) const
{
    if (m_ended || rowCount() == 0)
        return false;
    // If m_count were 20 and m_page 1, row 20 would trigger; in retry mode, with 30 rows, row 29
    // does.
    return m_retry ? row == rowCount() - 1 : row == m_count * m_page;
}

bool PagedListModel::canFetchMore(const QModelIndex &parent) const
{
    // A child index, an ended list or an empty list never fetches.
    if (parent.isValid() || m_ended || rowCount() == 0)
        return false;
    // The row that wants the next page exists, and the list goes on.
    return m_retry || (m_page >= 0 && m_count * m_page < rowCount());
}

void PagedListModel::fetchMore(const QModelIndex &parent)
{
    // Only signals; no rows are added here.
    if (canFetchMore(parent))
        emit fetchRequested();
}

bool PagedListModel::isFetchTrigger(int row) const
{
    return isNextPageTrigger(row);
}

bool PagedListModel::isNew(const QJsonObject &record) const
{
    const int id = idOf(record);
    // Records with the same positive id count as the same even when their other fields differ.
    if (id > 0)
        return !m_ids.contains(id);
    // A record without a usable id is new unless the very same record is
    // already listed.
    return !m_keys.contains(keyOf(record));
}

int PagedListModel::idOf(const QJsonObject &record) const
{
    // Without an id function every id is 0, so every record is tracked by its JSON text.
    return m_id ? m_id(record) : 0;
}

QByteArray PagedListModel::keyOf(const QJsonObject &record)
{
    // An object's keys are held sorted, so equal records give equal texts.
    return QJsonDocument(record).toJson(QJsonDocument::Compact);
}
