#pragma once

#include "core/GetDataDelegate.h"
#include "platform/navigation/ViewController.h"

#include <QJsonObject>
#include <QPointer>

class CellUserList;
class GetData;
class ProgressIndicator;
class QPushButton;
class QTimer;
class RowListView;
class UserListModel;

// The site's members, page by page (15 a page, from page 0, as
// PagedListModel says), each row with the member's picture and name. A tap
// opens the member's profile page in the in-app web page; the filter button
// pushes the filter form ("VCUserFilter"), which hands its filter back
// through setFilter(): the list then starts again from page 0.
//
// Pages are asked for one at a time through the screen's fetcher. A filter
// replaces the fetcher, so that a page still in flight for the filter before
// it is dropped. A page that fails, or whose answer is not a page, is asked
// for again when the reader next reaches the end of the list, at the
// reader's next wheel turn, key or press on the list while the end is in
// view, and in any case after a pause (2 s, doubled after each failure in a
// row up to a minute), so a list that fits its window is not left short.
// Main thread only; the screen owns its views, model and fetcher.
class VCUserList : public ViewController, public GetDataDelegate
{
    Q_OBJECT
public:
    explicit VCUserList(QWidget *parent = nullptr);
    ~VCUserList() override;

    void setApprance();
    // Asks for the next page with the current filter.
    void refreshList();
    // Applies a filter (field name to value; empty: every member) and starts
    // again from an empty list and page 0.
    void setFilter(const QJsonObject &filter);
    // Pushes the filter form.
    void clickFilter();

    // GetDataDelegate
    void onCompleteData(const FetchedReply &reply) override;
    void onError(int code) override;

    // The list's rows: filling a row, and a tap on it.
    void fillCell(CellUserList *cell, int row) const;
    void didSelectRow(int row);

    QJsonObject filter() const { return m_filter; }
    UserListModel *model() const { return m_model; }
    RowListView *tableV() const { return m_tableV; }
    ProgressIndicator *loading() const { return m_loading; }
    QPushButton *btnFilter() const { return m_btnFilter; }
    GetData *gd() const { return m_gd; }
    // The pause before a failed page is asked for again by itself; 0 while
    // no failed page waits.
    int retryDelay() const;

    static constexpr int FirstRetryMs = 2000;
    static constexpr int LastRetryMs = 60000;

protected:
    void viewDidLoad() override;

private:
    void makeFetcher();
    // A page failed: it is asked for again after the pause.
    void scheduleRetry();
    void retryFailedPage();

    QJsonObject m_filter;
    UserListModel *m_model = nullptr;
    GetData *m_gd = nullptr;
    RowListView *m_tableV = nullptr;
    ProgressIndicator *m_loading = nullptr;
    QPushButton *m_btnFilter = nullptr;
    QTimer *m_retryTimer = nullptr;
    int m_nextRetryMs = FirstRetryMs;
};
