#pragma once

#include "core/GetDataDelegate.h"
#include "platform/navigation/ViewController.h"
#include "posts/PostDictionary.h"

#include <QColor>
#include <QJsonValue>
#include <QString>

class Cell1;
class GetData;
class PostListModel;
class PostListView;
class ProgressIndicator;

// The list of the site's posts for one filter: a search phrase, post ids,
// category ids, tags and a sort text passed to the site unchanged. It pages
// by 15 from page 0 by itself while the reader scrolls (see PagedListModel);
// a tap on a row opens that post on the post screen with the row's
// dictionary, without asking the site again (segue "goShowPost").
//
// The filter is given through the properties below by the screen opener
// (AppSetting::goFilterPost) before the screen loads; the screen never
// changes it. Arrays may be given as nothing; empty texts and lists are left
// out of the request.
class VC_FilterPosts : public ViewController, public GetDataDelegate
{
    Q_OBJECT
    Q_PROPERTY(QJsonValue filter_tag READ filter_tag WRITE setFilter_tag)
    Q_PROPERTY(QJsonValue filter_cat_id READ filter_cat_id WRITE setFilter_cat_id)
    Q_PROPERTY(QJsonValue filter_post_id READ filter_post_id WRITE setFilter_post_id)
    Q_PROPERTY(QString filter_serach READ filter_serach WRITE setFilter_serach)
    Q_PROPERTY(QString sort READ sort WRITE setSort)
public:
    explicit VC_FilterPosts(QWidget *parent = nullptr);
    ~VC_FilterPosts() override;

    QJsonValue filter_tag() const { return m_filterTag; }
    void setFilter_tag(const QJsonValue &tags) { m_filterTag = tags; }
    QJsonValue filter_cat_id() const { return m_filterCatId; }
    void setFilter_cat_id(const QJsonValue &ids) { m_filterCatId = ids; }
    QJsonValue filter_post_id() const { return m_filterPostId; }
    void setFilter_post_id(const QJsonValue &ids) { m_filterPostId = ids; }
    QString filter_serach() const { return m_filterSerach; }
    void setFilter_serach(const QString &text) { m_filterSerach = text; }
    QString sort() const { return m_sort; }
    void setSort(const QString &sort) { m_sort = sort; }

    void setAppreance();
    // Asks for the next page.
    void addNewPost();

    // GetDataDelegate
    void onCompleteData(const FetchedReply &reply) override;
    void onError(int code) override;

    // The list's rows: filling the row of a section, and a tap on it.
    void fillCell(Cell1 *cell, int section) const;
    void didSelectSection(int section);

    void prepareForSegue(const QString &identifier, ViewController *destination, QObject *sender) override;

    const QList<PostDictionary> &arr() const;
    int page() const;
    int count() const;
    PostListModel *model() const { return m_model; }
    PostDictionary selectedPost() const { return m_dicSelectedPost; }
    QColor colorMainBg() const { return m_colorMainBg; }
    PostListView *tableV() const { return m_tableV; }
    ProgressIndicator *loading() const { return m_loading; }
    GetData *gd() const { return m_gd; }

protected:
    void viewDidLoad() override;

private:
    QJsonValue m_filterTag = QJsonValue(QJsonValue::Undefined);
    QJsonValue m_filterCatId = QJsonValue(QJsonValue::Undefined);
    QJsonValue m_filterPostId = QJsonValue(QJsonValue::Undefined);
    QString m_filterSerach;
    QString m_sort;

    PostListModel *m_model = nullptr;
    PostDictionary m_dicSelectedPost;
    QColor m_colorMainBg;
    GetData *m_gd = nullptr;
    PostListView *m_tableV = nullptr;
    ProgressIndicator *m_loading = nullptr;
};
