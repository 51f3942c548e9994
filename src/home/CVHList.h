#pragma once

#include "core/GetDataDelegate.h"
#include "home/HomeBlockBuild.h"
#include "home/HomeBlockHostPointer.h"
#include "posts/PostDictionary.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

class CellCollectionView;
class CellVertical;
class ObjectListModel;
class ProgressIndicator;
class QLabel;
class QPushButton;

// A home block of up to ten posts chosen by the site's filter for the
// block: a sideways strip (home element type 5) or a two-column grid
// (type 6), under the block's title and a more button that opens every
// post of the same filter. A tap on a tile opens that post through the
// main page.
//
// The filter comes from the element's "value", a JSON text
// {"filter": {"cat_id", "post_id", "tag"}, "sort"}; every part may be
// missing. Category ids, post ids and tags are each sent as a list: a list
// as it is, a single value wrapped in a list, null (or an object) as absent.
// The block asks the site once, for page 0 of 10 posts; the first 10 posts
// of the reply (its "post" list, objects only) replace the tiles, and a
// longer reply costs no more than that.
//
// The block is the screen's width wide; the strip 253 points high, the grid
// 1025 whatever the number of posts (its tiles scroll inside it).
class CVHList : public QWidget, public GetDataDelegate
{
    Q_OBJECT
public:
    enum class Kind { Grid = 1, Strip = 2 };
    Q_ENUM(Kind)
    static constexpr int StripHeight = 253;
    static constexpr int GridHeight = 1025;
    static constexpr int PageCount = 10;

    // The main page gives the screen's size and receives the taps.
    CVHList(Kind kind, HomeBlockHost *mainvc, QWidget *parent = nullptr, HomeBlockBuild build = HomeBlockBuild::Now);
    ~CVHList() override;

    static QSize frameSize(Kind kind, int screenWidth);
    // The size of a grid tile on a screen of that width.
    static QSize gridCellSize(int screenWidth);

    // Shows the title (a text; anything else reads as empty), reads the
    // filter from value and asks the site for the first posts. The main page
    // calls it once, right after it has added the block to its column.
    void setupList(const QJsonValue &value, const QJsonValue &title);

    // GetDataDelegate
    void onCompleteData(const FetchedReply &reply) override;
    void onError(int code) override;

    // The more button's action: the full list of the same filter.
    void click_more();

    // The collection's questions.
    int numberOfItems() const;
    CellVertical *cellForItem(int item);
    void didSelectItem(int item);

    Kind kind() const { return m_kind; }
    HomeBlockHost *myVC() const;
    const QList<PostDictionary> &arr() const;
    ObjectListModel *model() const { return m_arr; }
    const QJsonArray &arr_cat() const { return m_arrCat; }
    // Nothing (an undefined value) or a list.
    const QJsonValue &arr_post() const { return m_arrPost; }
    const QJsonValue &arr_tag() const { return m_arrTag; }
    QString sort() const { return m_sort; }

    CellCollectionView *collectionV() const { return m_collectionV; }
    QLabel *lbl_title() const { return m_lblTitle; }
    QPushButton *btn_more() const { return m_btnMore; }
    ProgressIndicator *loading() const { return m_loading; }
    // The tile shown for a post, or nullptr.
    CellVertical *cellAt(int item) const;
    // Whether the header, tiles and indicator have been made (the views
    // above are nullptr until then). Made with HomeBlockBuild::OnFirstShow,
    // the request still leaves at setupList and its reply waits in the
    // model.
    bool isBuilt() const { return m_containerView != nullptr; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildViews();
    void showLoading();
    void readFilter(const QJsonValue &value);
    void reloadData();
    void layoutViews();

    Kind m_kind = Kind::Strip;
    HomeBlockHostPointer m_myVC;
    // The posts shown (at most PageCount).
    ObjectListModel *m_arr = nullptr;
    QJsonArray m_arrCat;
    QJsonValue m_arrPost = QJsonValue(QJsonValue::Undefined);
    QJsonValue m_arrTag = QJsonValue(QJsonValue::Undefined);
    QString m_sort;
    // What setupList asked for, kept for views made later.
    QString m_title;
    bool m_waitingForReply = false;
    bool m_replied = false;

    QWidget *m_containerView = nullptr;
    QLabel *m_lblTitle = nullptr;
    QPushButton *m_btnMore = nullptr;
    CellCollectionView *m_collectionV = nullptr;
    ProgressIndicator *m_loading = nullptr;
};
