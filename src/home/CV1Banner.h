#pragma once

#include "home/HomeBlockBuild.h"
#include "home/HomeBlockHostPointer.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QPointer>
#include <QSize>
#include <QWidget>

class BlockPictureView;
class BlockTapControl;
class QLabel;

// One wide banner of the home column (a home element of type 1, whose own
// keys "pic", "title", "action" and "value" make the banner): its picture,
// its caption on a bar over the picture, and a tap that opens the banner's
// content through the main page. The block is the screen's width wide and a
// third of it high.
//
// Caption: the empty title hides the bar; a missing title leaves the bar
// shown and empty; a title that is not a text reads as the empty title.
class CV1Banner : public QWidget
{
    Q_OBJECT
public:
    // The main page gives the screen's size and receives the taps.
    explicit CV1Banner(HomeBlockHost *vcMP, QWidget *parent = nullptr, HomeBlockBuild build = HomeBlockBuild::Now);

    // The block's size on a screen of that width.
    static QSize frameSize(int screenWidth);

    // Shows the element (anything that is not an object shows as an empty
    // one). The main page calls it once, right after it has added the block
    // to its column.
    void setData(const QJsonValue &element);
    // The banner's tap.
    void click_b1();
    // The content action of the banner, through the main page.
    // title: the tapped item's title (see HomeBlockHost::doContentAction).
    void doAction(HomeBlockHost::ContentAction action, const QJsonValue &value, const QString &title);

    HomeBlockHost *vcMP() const;
    const QJsonObject &dic_data() const { return m_dicData; }
    QLabel *img1() const;
    QLabel *lbl1() const { return m_lbl1; }
    QWidget *vBGLabel() const { return m_vBGLabel; }
    BlockTapControl *tapControl() const { return m_tap; }
    // Whether the picture, caption and tap control have been made (nullptr
    // until then).
    bool isBuilt() const { return m_containerView != nullptr; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildViews();
    void showData();
    void layoutViews();

    HomeBlockHostPointer m_vcMP;
    QJsonObject m_dicData;
    bool m_hasData = false;
    QWidget *m_containerView = nullptr;
    BlockPictureView *m_img1 = nullptr;
    QWidget *m_vBGLabel = nullptr;
    QLabel *m_lbl1 = nullptr;
    BlockTapControl *m_tap = nullptr;
};
