/*
 * Builds and fills a square of four banner tiles. Each Tile in m_tiles holds its parsed entry, a
 * data flag and its own views. setData parses the element's "value" text, rewrites every tile and
 * sets m_hasData, while buildViews makes the views either in the constructor or on first show.
 * Whichever of the two runs second calls showData, which loads each tile's picture and caption. A
 * tap on any tile reaches clickTile with the tile's number, 1 to 4, which maps the tile's "type"
 * to a content action and passes it through doAction to the host. layoutViews places the tiles on
 * every resize and every layout-direction change.
 */
#include "home/CV4Banner.h"

#include "core/AppSetting.h"
#include "core/ParseData.h"
#include "core/Values.h"
#include "home/BlockPictureView.h"
#include "home/BlockTapControl.h"
#include "home/HomeBlockHost.h"
#include "home/HomeBlockSupport.h"
#include "platform/network/ImageLoader.h"
#include "platform/style/SiteText.h"
#include "platform/system/PlatformLog.h"

#include <QEvent>
#include <QLabel>

#include <algorithm>

namespace
{

// One gap both across and down. The tiles keep to the outer edges and the gap is left in the
// middle.
constexpr int TileGap = 6;
constexpr int CaptionHeight = 26;
constexpr int CaptionMargin = 6;

// A shared empty object, so dic() can return a reference even for a tile number out of range.
const QJsonObject &emptyObject()
{
    static const QJsonObject empty;
    return empty;
}

} // namespace

CV4Banner::CV4Banner(HomeBlockHost *vcMP, QWidget *parent, HomeBlockBuild build)
    : QWidget(parent)
    , m_vcMP(vcMP)
{
    setObjectName(QStringLiteral("CV4Banner"));
    setFixedSize(frameSize(HomeBlockSupport::screenWidth(vcMP)));
    if (build == HomeBlockBuild::Now)
        buildViews();
}

void CV4Banner::buildViews()
{
    if (isBuilt())
        return;

    m_containerView = new QWidget(this);
    m_containerView->setObjectName(QStringLiteral("containerView"));

    // Tiles are numbered n = i + 1. The same numbers are used in the object names, the click slots
    // and the accessors.
    for (int i = 0; i < TileCount; ++i) {
        const int n = i + 1;
        Tile &t = m_tiles[size_t(i)];
        t.container = new QWidget(m_containerView);
        t.container->setObjectName(QStringLiteral("view_container_%1").arg(n));

        t.img = new BlockPictureView(t.container);
        t.img->setObjectName(QStringLiteral("img%1").arg(n));
        // Until the tiles are given: the placeholder.
        t.img->setPixmap(ImageLoader::placeholderImage());

        t.lbl = SiteText::label(t.container);
        t.lbl->setObjectName(QStringLiteral("lbl%1").arg(n));
        t.lbl->setAlignment(Qt::AlignCenter);
        t.lbl->setAutoFillBackground(true);
        QPalette pal = t.lbl->palette();
        pal.setColor(QPalette::Window, QColor(0, 0, 0, 120));
        pal.setColor(QPalette::WindowText, Qt::white);
        t.lbl->setPalette(pal);
        // The caption stays hidden until showData gives the tile a non-empty title.
        t.lbl->hide();

        t.tap = new BlockTapControl(t.container);
        t.tap->setObjectName(QStringLiteral("btn_%1").arg(n));
        // n is captured by value, so each tap control reports its own tile.
        connect(t.tap, &BlockTapControl::clicked, this, [this, n]() { clickTile(n); });
    }

    HomeBlockSupport::setAllFonts(this, 12);
    layoutViews();
    if (m_hasData)
        showData();
    // Made after the block was shown: show them now.
    if (isVisible())
        m_containerView->show();
}

void CV4Banner::showEvent(QShowEvent *event)
{
    buildViews();
    QWidget::showEvent(event);
}

QSize CV4Banner::frameSize(int screenWidth)
{
    // The block is square: a 360-point screen gives a 360 by 360 block.
    return QSize(screenWidth, screenWidth);
}

HomeBlockHost *CV4Banner::vcMP() const
{
    return m_vcMP;
}

void CV4Banner::setData(const QJsonValue &element)
{
    // The "value" key holds a JSON text, which ParseData turns into a document; the "banner4" list
    // is then read from that document.
    const QJsonValue document = ParseData().toDic(Values::get(element, QStringLiteral("value")));
    const QJsonValue list = Values::get(document, QStringLiteral("banner4"));

    for (int i = 0; i < TileCount; ++i) {
        Tile &t = m_tiles[size_t(i)];
        // Every tile is rewritten on each call, so a shorter list clears the tiles it no longer
        // covers. A non-object entry gets an empty dic through toObject.
        const QJsonValue entry = Values::at(list, i);
        t.hasData = entry.isObject();
        t.dic = entry.toObject();
    }
    m_hasData = true;
    if (isBuilt())
        showData();
}

void CV4Banner::showData()
{
    // This runs for every tile, with data or without. A tile without data has an empty dic, so it
    // keeps the placeholder and its caption is hidden.
    for (Tile &t : m_tiles) {
        ImageLoader::setImageWithURL(
            t.img, HomeBlockSupport::pictureUrl(t.dic.value(QStringLiteral("pic"))), ImageLoader::placeholderImage());
        const QString title = HomeBlockSupport::caption(t.dic.value(QStringLiteral("title")));
        t.lbl->setText(title);
        t.lbl->setVisible(!title.isEmpty());
    }
}

void CV4Banner::click1()
{
    clickTile(1);
}

void CV4Banner::click2()
{
    clickTile(2);
}

void CV4Banner::click3()
{
    clickTile(3);
}

void CV4Banner::click4()
{
    clickTile(4);
}

void CV4Banner::clickTile(int n)
{
    const Tile *t = tile(n);
    // Numbers outside 1 to 4 are ignored before anything is logged.
    if (!t)
        return;
    PlatformLog::write(lcScreens(), QStringLiteral("Banner #%1 clicked !!!").arg(n));
    // A tile without data has no action code: 0 opens nothing.
    if (const auto action = HomeBlockHost::contentActionOf(Values::intValue(t->dic.value(QStringLiteral("type")))))
        doAction(*action, t->dic.value(QStringLiteral("value")),
            HomeBlockSupport::caption(t->dic.value(QStringLiteral("title"))));
}

void CV4Banner::doAction(HomeBlockHost::ContentAction action, const QJsonValue &value, const QString &title)
{
    if (m_vcMP)
        m_vcMP->doContentAction(action, value, title);
}

const CV4Banner::Tile *CV4Banner::tile(int n) const
{
    // Maps tile numbers 1 to 4 to array slots 0 to 3. Any other number yields nullptr, which each
    // accessor below turns into an empty result.
    return n >= 1 && n <= TileCount ? &m_tiles[size_t(n - 1)] : nullptr;
}

const QJsonObject &CV4Banner::dic(int n) const
{
    const Tile *t = tile(n);
    return t ? t->dic : emptyObject();
}

bool CV4Banner::hasData(int n) const
{
    const Tile *t = tile(n);
    return t && t->hasData;
}

QWidget *CV4Banner::view_container(int n) const
{
    const Tile *t = tile(n);
    return t ? t->container : nullptr;
}

QLabel *CV4Banner::img(int n) const
{
    const Tile *t = tile(n);
    return t ? t->img : nullptr;
}

QLabel *CV4Banner::lbl(int n) const
{
    const Tile *t = tile(n);
    return t ? t->lbl : nullptr;
}

BlockTapControl *CV4Banner::tapControl(int n) const
{
    const Tile *t = tile(n);
    return t ? t->tap : nullptr;
}

void CV4Banner::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutViews();
}

void CV4Banner::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The tiles' order follows the layout direction the block is put in.
    if (event->type() == QEvent::LayoutDirectionChange)
        layoutViews();
}

void CV4Banner::layoutViews()
{
    if (!isBuilt())
        return;
    const QRect area(QPoint(0, 0), size());
    m_containerView->setGeometry(area);
    // Each row and column holds two tiles and one gap. A 360 by 360 block gives (360 - 6) / 2 =
    // 177-point tiles.
    const int tileWidth = std::max(0, (area.width() - TileGap) / 2);
    const int tileHeight = std::max(0, (area.height() - TileGap) / 2);
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    for (int i = 0; i < TileCount; ++i) {
        // Tiles in reading order: two to a row, the first at the leading side.
        const int column = i % 2;
        const int row = i / 2;
        // The second column starts a tile's width in from the far edge, 360 - 177 = 183. Any point
        // lost to the division goes into the gap.
        const int leading = column == 0 ? 0 : area.width() - tileWidth;
        // Right-to-left mirrors the positions: column 0 moves to 360 - 177 - 0 = 183, and column 1
        // moves to 0.
        const int x = rightToLeft ? area.width() - tileWidth - leading : leading;
        const int y = row == 0 ? 0 : area.height() - tileHeight;
        Tile &t = m_tiles[size_t(i)];
        t.container->setGeometry(x, y, tileWidth, tileHeight);
        t.img->setGeometry(0, 0, tileWidth, tileHeight);
        // Each tile's caption bar covers its bottom 26 points.
        t.lbl->setGeometry(0, tileHeight - CaptionHeight, tileWidth, CaptionHeight);
        // The margins inset the caption text without shrinking its background patch.
        t.lbl->setContentsMargins(CaptionMargin, 0, CaptionMargin, 0);
        t.tap->setGeometry(0, 0, tileWidth, tileHeight);
        // Each tap control is raised above its tile's picture and caption, so it gets the taps.
        t.tap->raise();
    }
}
