#pragma once

#include "core/GetDataDelegate.h"
#include "home/HomeBlockHostPointer.h"
#include "posts/PostDictionary.h"

#include <QColor>
#include <QPointer>
#include <QSize>
#include <QWidget>

class GetData;
class Cell1;
class PostListModel;
class PostListPane;
class PostListView;
class ProgressIndicator;

// The home page's all-posts block: every post of the site as a list that
// pages by 15 by itself while the reader scrolls (see PagedListModel); a
// tap on a row opens that post through the main page. The block has a fixed
// size: the screen's width, and the screen's height, or the height less half
// the width and 50 points when a slider stands above it. Its list scrolls
// inside it.
class CVAllPost : public QWidget, public GetDataDelegate
{
    Q_OBJECT
public:
    // The main page is the block's screen: it gives the screen's size and
    // receives the taps.
    CVAllPost(HomeBlockHost *mainvc, bool hasslider, QWidget *parent = nullptr);
    ~CVAllPost() override;

    // The block's size on a screen of that size.
    static QSize frameSize(const QSize &screen, bool hasslider);
    // The screen of the block's host (HomeBlockHost::screenSize), or a phone-sized
    // screen without one.
    static QSize screenSize(const HomeBlockHost *mainvc);

    // Starts the list with page 0; the main page calls it once, right after
    // it has added the block to its column.
    void setup();
    // Asks for the next page; the row rule calls it.
    void addNewPost();

    // GetDataDelegate
    void onCompleteData(const FetchedReply &reply) override;
    void onError(int code) override;

    // The list's rows: filling the row of a section, and a tap on it.
    void fillCell(Cell1 *cell, int section) const;
    void didSelectSection(int section);

    HomeBlockHost *vcMP() const;
    const QList<PostDictionary> &arr() const;
    int page() const;
    int count() const;
    PostListModel *model() const { return m_model; }
    QColor colorMainBg() const { return m_colorMainBg; }
    PostListView *tableV() const { return m_tableV; }
    ProgressIndicator *loading() const { return m_loading; }
    GetData *gd() const { return m_gd; }

private:
    void sendPageRequest();

    HomeBlockHostPointer m_vcMP;
    PostListModel *m_model = nullptr;
    QColor m_colorMainBg;
    GetData *m_gd = nullptr;
    PostListPane *m_containerView = nullptr;
    PostListView *m_tableV = nullptr;
    ProgressIndicator *m_loading = nullptr;
};
