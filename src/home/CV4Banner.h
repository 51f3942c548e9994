#pragma once

#include "home/HomeBlockBuild.h"
#include "home/HomeBlockHostPointer.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <array>

class BlockPictureView;
class BlockTapControl;
class QLabel;

// Four banner tiles in a square (a home element of type 4): the element's
// "value" is a JSON text {"banner4": [tile, tile, tile, tile]}, each tile
// {"pic", "title", "type" (its content action), "value"}. Tiles 1 to 4 are
// entries 0 to 3 of that list in reading order; later entries are ignored.
// A tap on a tile opens its content through the main page. The block is a
// square of the screen's width.
//
// A tile without data (the list is shorter, the entry is not an object, or
// the value holds no list) shows the placeholder and no caption, and its tap
// does nothing. A tile whose title is empty (or not a text) shows no caption.
class CV4Banner : public QWidget
{
    Q_OBJECT
public:
    static constexpr int TileCount = 4;

    // The main page gives the screen's size and receives the taps.
    explicit CV4Banner(HomeBlockHost *vcMP, QWidget *parent = nullptr, HomeBlockBuild build = HomeBlockBuild::Now);

    // The block's size on a screen of that width.
    static QSize frameSize(int screenWidth);

    // Shows the four tiles of the element. The main page calls it once,
    // right after making the block and before adding it to its column.
    void setData(const QJsonValue &element);
    // The taps on tiles 1 to 4.
    void click1();
    void click2();
    void click3();
    void click4();
    // The content action of a tile, through the main page.
    // title: the tapped item's title (see HomeBlockHost::doContentAction).
    void doAction(HomeBlockHost::ContentAction action, const QJsonValue &value, const QString &title);

    HomeBlockHost *vcMP() const;
    // Tile n (1 to 4): its data (empty without data), its area, picture,
    // caption and tap control.
    const QJsonObject &dic(int n) const;
    bool hasData(int n) const;
    QWidget *view_container(int n) const;
    QLabel *img(int n) const;
    QLabel *lbl(int n) const;
    BlockTapControl *tapControl(int n) const;
    // Whether the tiles' views have been made (the views above are nullptr
    // until then).
    bool isBuilt() const { return m_containerView != nullptr; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct Tile {
        QJsonObject dic;
        bool hasData = false;
        QWidget *container = nullptr;
        BlockPictureView *img = nullptr;
        QLabel *lbl = nullptr;
        BlockTapControl *tap = nullptr;
    };

    void buildViews();
    void showData();
    void clickTile(int n);
    const Tile *tile(int n) const;
    void layoutViews();

    HomeBlockHostPointer m_vcMP;
    QWidget *m_containerView = nullptr;
    std::array<Tile, TileCount> m_tiles;
    bool m_hasData = false;
};
