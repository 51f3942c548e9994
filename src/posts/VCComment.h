#pragma once

#include "core/GetDataDelegate.h"
#include "platform/navigation/ViewController.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>

class BarButtonItem;
class CommentListModel;
class GetData;
class RowListView;

// The comments of one post. The post screen opens it with the segue
// "goComment" and sets post_id before it loads; the list then fetches the
// post's comments once (one GET for up to 500, no paging, no indicator) and
// shows them, in the reply's order, as CellComment rows, each as tall as its
// text (measured as it comes into view). A tap on a row whose text is cut
// opens the whole text (VCCommentText). The bar button
// opens the comment form with the segue "goSendComment", handing the post
// id on. Coming back from the form does not fetch the list again.
//
// The screen owns its fetcher: a reply that arrives after the screen has
// gone is dropped with it. A failed request leaves the list empty (the
// fetcher has shown its message bar).
class VCComment : public ViewController, public GetDataDelegate
{
    Q_OBJECT
    Q_PROPERTY(int post_id READ post_id WRITE setPost_id)
public:
    static constexpr int CommentCount = 500;

    explicit VCComment(QWidget *parent = nullptr);
    ~VCComment() override;

    int post_id() const { return m_postId; }
    void setPost_id(int postId) { m_postId = postId; }

    // The bar button's action.
    void clickSend();
    void prepareForSegue(const QString &identifier, ViewController *destination, QObject *sender) override;

    // Makes table show model's comments as CellComment rows.
    static void setUpTable(RowListView *table, CommentListModel *model);
    // Opens the whole text of the row's comment when its row shows it cut.
    void didSelectRow(int row);

    // The display text of a comment date (CommentListModel::persianTime).
    QString getPersianTime(const QString &date) const;

    // GetDataDelegate
    void onCompleteData(const FetchedReply &reply) override;
    void onError(int code) override;

    // The rows' comment dictionaries, in reply order.
    const QList<QJsonObject> &arr() const;
    CommentListModel *model() const { return m_model; }
    RowListView *tableV() const { return m_tableV; }
    BarButtonItem *btn_send() const { return m_btnSend; }
    // The URL of the list request (empty before the screen loads).
    QString requestUrl() const { return m_url; }

protected:
    void viewDidLoad() override;

private:
    int m_postId = 0;
    QString m_url;
    GetData *m_gd = nullptr;
    CommentListModel *m_model = nullptr;
    RowListView *m_tableV = nullptr;
    QPointer<BarButtonItem> m_btnSend;
};
