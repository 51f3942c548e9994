#pragma once

#include "core/GetDataDelegate.h"
#include "platform/navigation/ViewController.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>

class CellCat;
class GetData;
class ObjectListModel;
class RowListView;
class RippleButton;
class VC_MainPage;

// The category tree on a side of the main page. It fetches the site's
// categories ("?cats") once, when its view loads, and shows one level at a
// time: a tapped category with sub-categories opens their level; one
// without opens its post list through the main page and the tree stays on
// the level it was on. Back climbs one level; "all" opens the post list of
// the level shown (every post at the top level). The side view stays open
// when a list opens.
//
// A reply that is broken, empty or not the expected document gives an empty
// tree; entries that are not objects are passed over. An empty level opens
// nothing by itself, so the tree never opens a list again and again.
class VC_MenuCats : public ViewController, public GetDataDelegate
{
    Q_OBJECT
    Q_PROPERTY(QObject *vcmp READ vcmp WRITE setVcmp)
public:
    explicit VC_MenuCats(QWidget *parent = nullptr);
    ~VC_MenuCats() override;

    QObject *vcmp() const;
    void setVcmp(QObject *page);

    void setAppreance();

    void onCompleteData(const FetchedReply &reply) override;
    void onError(int code) override;

    // Builds the level of parentCategory(); r is the level to go back to
    // when that category turns out to have no sub-categories (a leaf, whose
    // post list then opens). With r equal to the level itself nothing opens.
    void PrepareList(int r);

    int numberOfRowsInSection() const;
    // The name a row shows.
    QString titleForRow(int row) const;
    // The cell showing that row; nullptr when the row is out of view.
    CellCat *cellForRow(int row) const;
    void didSelectRowAtIndexPath(int row);
    void click_back();
    void click_all();

    // The id of the category whose sub-categories are shown; 0 is the top.
    int parentCategory() const { return m_parent; }
    // Every category of the reply, and those of the level shown.
    QList<QJsonObject> allCategories() const { return arr_all; }
    QList<QJsonObject> shownCategories() const;
    ObjectListModel *model() const { return arr_filter; }

    RowListView *tableV() const { return m_table; }
    RippleButton *btn_back() const { return m_btnBack; }
    RippleButton *btn_all() const { return m_btnAll; }

signals:
    // The site's reply has been read: allCategories() holds what it gave.
    void categoriesChanged();

protected:
    void viewDidLoad() override;

private:
    QList<QJsonObject> level(int parent) const;

    QPointer<VC_MainPage> m_vcmp;
    GetData *m_getData = nullptr;
    QList<QJsonObject> arr_all;
    // The level shown; rows are built only for those in view.
    ObjectListModel *arr_filter = nullptr;
    int m_parent = 0;

    RowListView *m_table = nullptr;
    RippleButton *m_btnBack = nullptr;
    RippleButton *m_btnAll = nullptr;
};
