/*
 * A post block with a header, in one of two kinds: a horizontal strip of tiles or a two-column
 * grid. The constructor sets its size and makes the ObjectListModel; buildViews makes the header,
 * the collection view and the loading indicator, either at once or on first show. setupList
 * records the title, reads the filter from the value text and sends one request for a single page.
 * onCompleteData fills the model with at most PageCount posts, and reloadData then makes a
 * CellVertical for each item. The flags m_waitingForReply and m_replied let views built after the
 * request or the reply show the right indicator state. The more button opens the filtered post
 * list with the same filter and title.
 */
#include "home/CVHList.h"

#include "core/AppSetting.h"
#include "core/GetData.h"
#include "core/LInkMaker.h"
#include "core/ParseData.h"
#include "core/Values.h"
#include "home/CellCollectionView.h"
#include "home/CellVertical.h"
#include "home/HomeBlockHost.h"
#include "home/HomeBlockSupport.h"
#include "platform/lists/ObjectListModel.h"
#include "platform/navigation/NavigationController.h"
#include "platform/style/SiteText.h"
#include "platform/widgets/ProgressIndicator.h"
#include "posts/ObjPost.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace
{

// Height of the header row that holds the title and the more button; the collection starts below
// it.
constexpr int HeaderHeight = 40;
constexpr int HeaderMargin = 10;
constexpr int MoreButtonWidth = 64;
constexpr int MoreButtonHeight = 26;
// Side length of the square loading indicator.
constexpr int IndicatorSize = 40;

// The strip's tiles.
constexpr QSize StripCellSize(140, 190);
constexpr int StripSpacing = 10;
constexpr int StripInset = 10;
constexpr int StripTop = 6;

// The grid's tiles: two to a line, 15 points apart, inside 20 points on
// either side.
constexpr int GridSpacing = 15;
// Space between the grid's collection and each side of the block, applied in layoutViews.
constexpr int GridInset = 20;
constexpr int GridCellHeight = 175;

// A list part of the filter: a list as it is, a single value wrapped in a
// one-element list (keeping its kind), and nothing for nothing, null or an
// object.
QJsonValue filterList(const QJsonValue &part)
{
    // For example, [3,4] stays as it is, 5 becomes [5], "x" becomes ["x"], and null or {} becomes
    // undefined.
    if (part.isArray())
        return part;
    if (part.isUndefined() || part.isNull() || part.isObject())
        return QJsonValue(QJsonValue::Undefined);
    return QJsonArray { part };
}

// The "more" button: its title in the bar's text colour on a rounded patch
// of the bar's colour, with no frame, the same in every state. Drawn by the
// button itself: a style sheet per strip costs a style of its own, parsed
// and polished for each button.
class MoreButton : public QPushButton
{
public:
    using QPushButton::QPushButton;

    // The colours are kept for paintEvent and also copied into the button's palette.
    void setColors(const QColor &background, const QColor &text)
    {
        m_background = background;
        m_text = text;
        QPalette pal = palette();
        pal.setColor(QPalette::Button, background);
        for (const QPalette::ColorRole role : { QPalette::ButtonText, QPalette::WindowText, QPalette::Text })
            pal.setColor(role, text);
        setPalette(pal);
        update();
    }

protected:
    // The button paints everything itself and never calls the base, so no style frame or pressed
    // look is drawn.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_background);
        painter.drawRoundedRect(QRectF(rect()), MoreButtonRadius, MoreButtonRadius);
        painter.setPen(m_text);
        painter.setFont(font());
        // The text is centred inside 8 points of padding on each side.
        painter.drawText(rect().adjusted(MoreButtonPadding, 0, -MoreButtonPadding, 0), Qt::AlignCenter, text());
    }

private:
    static constexpr qreal MoreButtonRadius = 5;
    static constexpr int MoreButtonPadding = 8;
    QColor m_background;
    QColor m_text;
};

} // namespace

CVHList::CVHList(Kind kind, HomeBlockHost *mainvc, QWidget *parent, HomeBlockBuild build)
    : QWidget(parent)
    , m_kind(kind)
    , m_myVC(mainvc)
{
    setObjectName(QStringLiteral("CVHList"));
    setFixedSize(frameSize(m_kind, HomeBlockSupport::screenWidth(mainvc)));
    m_arr = new ObjectListModel(this);
    // The model gets each post's title through ObjPost.
    m_arr->setTitleFunction([](const QJsonObject &post) { return ObjPost(post).getTitle(); });
    if (build == HomeBlockBuild::Now)
        buildViews();
}

void CVHList::buildViews()
{
    if (isBuilt())
        return;
    // The block's width, set in the constructor to the screen width, sizes the grid tiles.
    const int screenWidth = width();
    m_containerView = new QWidget(this);
    m_containerView->setObjectName(QStringLiteral("containerView"));

    m_lblTitle = SiteText::label(m_containerView);
    m_lblTitle->setObjectName(QStringLiteral("lbl_title"));
    m_lblTitle->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    m_lblTitle->setText(m_title);

    auto *more = new MoreButton(QStringLiteral("بیشتر"), m_containerView);
    m_btnMore = more;
    m_btnMore->setObjectName(QStringLiteral("btn_more"));
    m_btnMore->setFocusPolicy(Qt::NoFocus);
    m_btnMore->setCursor(Qt::PointingHandCursor);
    connect(m_btnMore, &QPushButton::clicked, this, [this]() { click_more(); });

    m_collectionV = new CellCollectionView(m_containerView);
    m_collectionV->setObjectName(QStringLiteral("collectionV"));
    // A strip scrolls sideways with 140 by 190 tiles; a grid scrolls down with tiles sized from
    // the block's width.
    if (m_kind == Kind::Strip) {
        m_collectionV->setScrollDirection(CellCollectionView::ScrollDirection::Horizontal);
        m_collectionV->setItemSize(StripCellSize);
        m_collectionV->setMinimumLineSpacing(StripSpacing);
        m_collectionV->setMinimumInteritemSpacing(StripSpacing);
        m_collectionV->setSectionInset(QMargins(StripInset, StripTop, StripInset, 0));
    } else {
        m_collectionV->setScrollDirection(CellCollectionView::ScrollDirection::Vertical);
        m_collectionV->setMinimumInteritemSpacing(GridSpacing);
        m_collectionV->setMinimumLineSpacing(GridSpacing);
        // On a 360 width this gives (360 - 60) / 2 = 150 by 175.
        m_collectionV->setItemSize(gridCellSize(screenWidth));
    }

    m_loading = new ProgressIndicator(m_containerView);
    m_loading->setObjectName(QStringLiteral("loading"));

    const AppSetting setting;
    HomeBlockSupport::setAllFonts(m_lblTitle, 12);
    HomeBlockSupport::setAllFonts(m_btnMore, 12);
    const QColor barColor = setting.getColor(QStringLiteral("CLR_ACTBG"));
    const QColor barTextColor = setting.getColor(QStringLiteral("CLR_ACTTX"));
    more->setColors(barColor, barTextColor);
    // The title uses the bar colour as its text colour, matching the button's patch.
    HomeBlockSupport::setTextColor(m_lblTitle, barColor);

    layoutViews();
    // Views made late take on the request's state: while a reply is still awaited the indicator
    // shows, and once the reply has come it is hidden.
    if (m_waitingForReply)
        showLoading();
    else if (m_replied)
        m_loading->hide();
    // Posts that arrived before the views existed get their tiles now.
    if (numberOfItems() > 0)
        reloadData();
    // Made after the block was shown: show them now.
    if (isVisible())
        m_containerView->show();
}

void CVHList::showLoading()
{
    m_loading->setIndicatorStyle(1);
    m_loading->setColor(AppSetting().getColor(QStringLiteral("CLR_ACTBG")));
    m_loading->show();
}

void CVHList::showEvent(QShowEvent *event)
{
    buildViews();
    QWidget::showEvent(event);
}

CVHList::~CVHList() = default;

int CVHList::numberOfItems() const
{
    return m_arr->rowCount();
}

const QList<PostDictionary> &CVHList::arr() const
{
    return m_arr->items();
}

QSize CVHList::frameSize(Kind kind, int screenWidth)
{
    // Grid and strip each have a constant height that does not depend on the width.
    return QSize(screenWidth, kind == Kind::Grid ? GridHeight : StripHeight);
}

QSize CVHList::gridCellSize(int screenWidth)
{
    // (360 - 60) * 0.5 = 150. An odd width such as 361 gives 150.5, which lround rounds to 151.
    return QSize(int(std::lround((screenWidth - 60) * 0.5)), GridCellHeight);
}

HomeBlockHost *CVHList::myVC() const
{
    return m_myVC;
}

void CVHList::setupList(const QJsonValue &value, const QJsonValue &title)
{
    // The flag is set even when the views may not exist yet, so buildViews can show the indicator
    // later.
    m_waitingForReply = true;
    m_title = HomeBlockSupport::caption(title);
    if (isBuilt()) {
        showLoading();
        m_lblTitle->setText(m_title);
    }

    // The filter is read before the body is built, because the body uses its lists and its sort.
    readFilter(value);

    const LInkMaker links;
    // The request is always for the first page of PageCount posts. Undefined post or tag parts
    // become empty arrays through toArray.
    const QString body
        = links.getPostParms(0, PageCount, QString(), m_arrPost.toArray(), m_arrCat, m_arrTag.toArray(), m_sort);
    // The request holds itself until its reply; the block is told only
    // while it exists.
    const std::shared_ptr<GetData> request = GetData::create();
    // The delegate is set before the request is sent, so the reply finds the block.
    request->setGdata_delegate(this);
    request->getByPost(links.getPostLink(), body);
}

void CVHList::readFilter(const QJsonValue &value)
{
    // value is a JSON text; ParseData turns it into a document that holds "filter" and "sort".
    const QJsonValue document = ParseData().toDic(value);
    const QJsonValue filter = Values::get(document, QStringLiteral("filter"));

    const QJsonValue cats = filterList(Values::get(filter, QStringLiteral("cat_id")));
    // Categories are kept as an array, while the post and tag parts keep their possibly undefined
    // value for click_more.
    m_arrCat = cats.toArray();
    m_arrPost = filterList(Values::get(filter, QStringLiteral("post_id")));
    m_arrTag = filterList(Values::get(filter, QStringLiteral("tag")));

    const QJsonValue sort = Values::get(document, QStringLiteral("sort"));
    // Only a text or a number counts as a sort, and Values::describe gives its text form. Anything
    // else means no sort.
    m_sort = sort.isString() || sort.isDouble() ? Values::describe(sort) : QString();
}

void CVHList::onCompleteData(const FetchedReply &reply)
{
    m_waitingForReply = false;
    m_replied = true;
    // The indicator exists only once the views are built.
    if (m_loading)
        m_loading->hide();
    // The block shows at most a page of posts, whatever the reply holds:
    // only those are kept, and only they get tiles and pictures.
    const QJsonValue posts = Values::get(reply.json, QStringLiteral("post"));
    const QJsonArray list = posts.toArray();
    QList<PostDictionary> shown;
    // Non-object entries are skipped and do not count toward the PageCount limit.
    for (auto it = list.begin(); it != list.end() && shown.size() < PageCount; ++it) {
        if (it->isObject())
            shown.append(it->toObject());
    }
    m_arr->setItems(shown);
    // Every tile is rebuilt. Before the views exist this does nothing, and buildViews does it
    // later.
    reloadData();
}

void CVHList::onError(int)
{
    // The fetcher has shown its bar; the block keeps waiting as it is.
}

void CVHList::click_more()
{
    // Without a host there is no navigation controller, and nullptr is passed.
    NavigationController *navc = m_myVC ? m_myVC->navigationController() : nullptr;
    // The more list gets the same sort, filter parts and title as this block's own request.
    AppSetting().goFilterPost(m_sort, m_arrPost, QJsonValue(m_arrCat), m_arrTag, QString(), navc, m_title);
}

CellVertical *CVHList::cellForItem(int item)
{
    // Cells are made without a parent and handed to the collection view in reloadData.
    auto *cell = new CellVertical;
    const ObjPost post(m_arr->item(item));
    cell->lbl_title()->setText(post.getTitle());
    cell->setPicture(post.getIndexImageUrl());
    // item is captured by value, and didSelectItem checks it again against the current rows.
    connect(cell, &CellVertical::clicked, this, [this, item]() { didSelectItem(item); });
    return cell;
}

void CVHList::didSelectItem(int item)
{
    // Indices from cells of an older reload that are now past the end do nothing.
    if (m_myVC && item >= 0 && item < m_arr->rowCount())
        m_myVC->goByPostDic(m_arr->item(item));
}

CellVertical *CVHList::cellAt(int item) const
{
    if (!m_collectionV)
        return nullptr;
    // Yields nullptr before the views exist, or when the cell at that index is not a CellVertical.
    return qobject_cast<CellVertical *>(m_collectionV->cellAt(item));
}

void CVHList::reloadData()
{
    if (!m_collectionV)
        return; // the tiles are made with the views
    QList<QWidget *> cells;
    for (int i = 0; i < numberOfItems(); ++i)
        cells.append(cellForItem(i));
    m_collectionV->setCells(cells);
}

void CVHList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutViews();
}

void CVHList::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The header's sides follow the layout direction the block is put in.
    if (event->type() == QEvent::LayoutDirectionChange)
        layoutViews();
}

void CVHList::layoutViews()
{
    if (!isBuilt())
        return;
    const QRect area(QPoint(0, 0), size());
    m_containerView->setGeometry(area);

    // The header: the title at the leading side, the more button at the
    // trailing side.
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    // The button sits 10 points from the trailing edge: x = 360 - 10 - 64 = 286 on a 360 width, or
    // x = 10 in right-to-left.
    const int buttonX = rightToLeft ? HeaderMargin : area.width() - HeaderMargin - MoreButtonWidth;
    // Centred vertically in the 40-point header: (40 - 26) / 2 = 7.
    m_btnMore->setGeometry(buttonX, (HeaderHeight - MoreButtonHeight) / 2, MoreButtonWidth, MoreButtonHeight);
    // The title takes the width left after three 10-point margins and the button: 360 - 30 - 64 =
    // 266.
    const int titleWidth = std::max(0, area.width() - 3 * HeaderMargin - MoreButtonWidth);
    // In right-to-left the title sits against the right margin: x = 360 - 10 - 266 = 84.
    const int titleX = rightToLeft ? area.width() - HeaderMargin - titleWidth : HeaderMargin;
    m_lblTitle->setGeometry(titleX, 0, titleWidth, HeaderHeight);

    QRect collection(0, HeaderHeight, area.width(), std::max(0, area.height() - HeaderHeight));
    // Only the grid is inset 20 points on each side; the strip runs edge to edge and relies on its
    // own section inset.
    if (m_kind == Kind::Grid)
        collection.adjust(GridInset, 0, -GridInset, 0);
    m_collectionV->setGeometry(collection);
    // The indicator is centred across the collection. Vertically it is centred on at most the
    // first StripTop + 190 = 196 points, so on a tall grid it sits near the top.
    m_loading->setGeometry(collection.center().x() - IndicatorSize / 2,
        collection.top() + std::min(collection.height(), StripTop + StripCellSize.height()) / 2 - IndicatorSize / 2,
        IndicatorSize, IndicatorSize);
    // The indicator is raised above the collection, so the tiles never cover it.
    m_loading->raise();
}
