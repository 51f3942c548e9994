/*
 * Shows one post, from data handed in before loading or fetched once by its id, as a vertical
 * stack in a scroll view: header (picture, button bar, title, time, category), busy indicator, web
 * body, custom-field list and author line. The parts are built hidden under a scene widget at load
 * and only join the stack in prepareLiner, once the post is known. Toggles, share and play act on
 * the post, and opening a field goes through PaidFieldFlow, to which the field and paid-media
 * methods hand every call. The WebView delegate calls are handed to PostBodyPage. layoutScene
 * sizes everything to the scroll view's width and runs again on each resize.
 */
#include "posts/VC_ShowPost.h"

#include "core/AppSetting.h"
#include "core/GetData.h"
#include "core/Helper.h"
#include "core/LInkMaker.h"
#include "core/Values.h"
#include "platform/lists/RowListView.h"
#include "platform/navigation/BarButtonItem.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/NavigationItem.h"
#include "platform/network/ImageLoader.h"
#include "platform/network/WebAddress.h"
#include "platform/style/IconFont.h"
#include "platform/style/SiteText.h"
#include "platform/web/WebView.h"
#include "platform/widgets/AspectFillImageView.h"
#include "platform/widgets/ProgressIndicator.h"
#include "platform/widgets/RippleButton.h"
#include "platform/widgets/ShareSheet.h"
#include "platform/widgets/StackItem.h"
#include "platform/widgets/StackScrollView.h"
#include "posts/CellCF.h"
#include "posts/DSCustomeField.h"
#include "posts/PaidFieldFlow.h"
#include "posts/PostBodyPage.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace
{

// Side of the busy indicator; once the body has loaded its height drops to 0 so it takes no room
// in the stack.
constexpr int LoadingSize = 40;
constexpr int ButtonSize = 44;
constexpr int PlayButtonSize = 52;

// Icon-font names for the like and favourite toggles: the outline glyph when off, the filled glyph
// when on.
const QString kHeartO = QStringLiteral("fa-heart-o");
const QString kHeart = QStringLiteral("fa-heart");
const QString kStarO = QStringLiteral("fa-star-o");
const QString kStar = QStringLiteral("fa-star");

// An icon button of the header: the icon font at size in colour, on no
// background of its own.
RippleButton *iconButton(QWidget *parent, int size, const QColor &color, int side)
{
    auto *button = new RippleButton(parent);
    button->setFont(IconFont::font(size));
    button->setTitleColor(color);
    button->setBackgroundColor(Qt::transparent);
    // No focus, so tapping a header button leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(side, side);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A toggle's title: the selected glyph while selected or pressed.
void showToggleTitle(RippleButton *button, bool selected, const QString &normal, const QString &chosen)
{
    // Reading isDown() lets the pressed and released handlers show the filled glyph only while the
    // finger is down, then fall back to the stored state.
    button->setText(IconFont::glyph(selected || button->isDown() ? chosen : normal));
}

// Word-wrapped labels report a height for a given width; any other widget falls back to its size
// hint.
int labelHeightForWidth(QWidget *view, int width)
{
    if (view->hasHeightForWidth())
        return view->heightForWidth(width);
    return view->sizeHint().height();
}

} // namespace

VC_ShowPost::VC_ShowPost(QWidget *parent)
    : ViewController(parent)
{
    setObjectName(QStringLiteral("VC_ShowPost"));
    // The paid-field flow exists from construction, so the forwarding methods below can reach it
    // before the post has arrived.
    m_paid = new PaidFieldFlow(this);
}

VC_ShowPost::~VC_ShowPost() = default;

void VC_ShowPost::setDic_post(const QJsonValue &dic)
{
    // Read only in viewDidLoad, so it must be set before the screen loads; a later call changes
    // nothing on screen.
    m_dic_post = dic;
}

// ---- Set-up -----------------------------------------------------------------

void VC_ShowPost::viewDidLoad()
{
    ViewController::viewDidLoad();
    buildScene();
    setAppreance();

    // A post handed in as an object is shown at once, with no network request.
    if (m_dic_post.isObject()) {
        m_post = ObjPost(m_dic_post.toObject());
        m_paid->setPost(*m_post);
        preapre();
    } else if (m_post_id != -1) {
        const LInkMaker links;
        m_gd = new GetData(this);
        // The cast picks the GetDataDelegate base, since the class also derives from
        // ViewController.
        m_gd->setGdata_delegate(static_cast<GetDataDelegate *>(this));
        m_gd->getByPost(links.getPostLink(),
            links.getPostParms(0, 1, QString(), QJsonArray { m_post_id }, QJsonArray(), QJsonArray(), QString()));
    }
    // Places the indicator for the empty state; preapre lays the scene out again once the post is
    // in.
    layoutScene();
}

// The scene: the column over the whole screen, and the parts it stacks once
// the post is there (held hidden until then), with the busy indicator shown
// at the top meanwhile.
void VC_ShowPost::buildScene()
{
    setLayoutDirection(Qt::RightToLeft);

    m_view_container = new QWidget(this);
    m_view_container->setObjectName(QStringLiteral("view_container"));
    m_linerL = new StackScrollView(m_view_container);
    m_linerL->setObjectName(QStringLiteral("linerL"));

    // Hidden parent for the header, body, list and author label until prepareLiner moves them into
    // the stack.
    m_scene = new QWidget(this);
    m_scene->hide();

    m_loading = new ProgressIndicator(m_view_container);
    m_loading->setObjectName(QStringLiteral("loading"));
    m_loading->resize(LoadingSize, LoadingSize);
    // Raised so it stays above the stack while the post loads.
    m_loading->raise();
    m_loading->show();

    buildHeader();

    m_webview = new WebView(m_scene);
    m_webview->setObjectName(QStringLiteral("webview"));
    // The body starts at a token size; PostBodyPage gives it its width and height as the page
    // loads.
    m_webview->resize(1, 1);
    m_body = new PostBodyPage(m_webview, this);
    // The screen is the web view's delegate and hands the calls to the page.
    m_webview->setDelegate(this);
    // When the body page has loaded, the indicator hides and collapses to height 0, so its stack
    // slot no longer leaves a gap above the body.
    connect(m_body, &PostBodyPage::loaded, this, [this] {
        m_loading->hide();
        m_loading->resize(LoadingSize, 0);
    });

    m_dsCF = new DSCustomeField(this);
    m_tblCF = new RowListView(m_scene);
    m_tblCF->setObjectName(QStringLiteral("tblCF"));
    m_tblCF->setRowHeight(CellCF::RowHeight);
    m_tblCF->setGapHeight(CellCF::Gap);
    m_tblCF->setGapColor(Qt::white);
    // Rows are CellCF widgets; the filler writes each row's display text from the DSCustomeField
    // model into the cell's label.
    m_tblCF->setRowMaker([] { return new CellCF; });
    m_tblCF->setRowFiller([](QWidget *row, const QModelIndex &index) {
        static_cast<CellCF *>(row)->lbl()->setText(index.data(Qt::DisplayRole).toString());
    });
    // Placeholder height; fitMetaList sets the real one once rows exist.
    m_tblCF->resize(1, 50);
    connect(m_tblCF, &RowListView::rowTapped, this, &VC_ShowPost::tableView_didSelectRowAtIndexPath);

    m_lbl_auther = SiteText::label(m_scene);
    m_lbl_auther->setObjectName(QStringLiteral("lbl_auther"));
    m_lbl_auther->setWordWrap(true);
    m_lbl_auther->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);

    connectButtons();
}

// The header: picture, the bar of buttons, title, time and category.
void VC_ShowPost::buildHeader()
{
    m_view_header = new QWidget(m_scene);
    m_view_header->setObjectName(QStringLiteral("view_header"));
    m_view_header->setAutoFillBackground(true);
    auto *headerLayout = new QVBoxLayout(m_view_header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(0);

    // The picture covers its box (the column's width, 16:9) with its aspect kept.
    m_img_pic = new AspectFillImageView(m_view_header);
    m_img_pic->setObjectName(QStringLiteral("img_pic"));
    m_img_pic->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Height 0 until layoutScene knows the width, and it stays 0 for a post without a picture.
    m_img_pic->setFixedHeight(0);
    headerLayout->addWidget(m_img_pic);

    m_bar = new QWidget(m_view_header);
    m_bar->setObjectName(QStringLiteral("view_buttons"));
    m_bar->setAutoFillBackground(true);
    auto *barLayout = new QHBoxLayout(m_bar);
    barLayout->setContentsMargins(8, 2, 8, 2);
    barLayout->setSpacing(4);
    m_btnLike = iconButton(m_bar, 24, Qt::red, ButtonSize);
    m_btnLike->setObjectName(QStringLiteral("btnLike"));
    m_lblLike = new QLabel(m_bar);
    m_lblLike->setObjectName(QStringLiteral("lblLike"));
    m_lblLike->setAlignment(Qt::AlignCenter);
    m_btnFav = iconButton(m_bar, 24, Qt::yellow, ButtonSize);
    m_btnFav->setObjectName(QStringLiteral("btnFav"));
    m_btn_comment = iconButton(m_bar, 24, Qt::white, ButtonSize);
    m_btn_comment->setObjectName(QStringLiteral("btn_comment"));
    m_btnPlay = iconButton(m_bar, 40, Qt::white, PlayButtonSize);
    m_btnPlay->setObjectName(QStringLiteral("btnPlay"));
    // Shown only by preparePlayButton, when the post has an index media.
    m_btnPlay->hide();
    barLayout->addWidget(m_btnLike);
    barLayout->addWidget(m_lblLike);
    barLayout->addSpacing(8);
    barLayout->addWidget(m_btnFav);
    barLayout->addSpacing(8);
    barLayout->addWidget(m_btn_comment);
    barLayout->addStretch(1);
    barLayout->addWidget(m_btnPlay);
    // The bar is at least tall enough for the play button plus its 2-pixel top and bottom margins.
    m_bar->setMinimumHeight(PlayButtonSize + 4);
    headerLayout->addWidget(m_bar);

    auto *texts = new QWidget(m_view_header);
    auto *textsLayout = new QVBoxLayout(texts);
    textsLayout->setContentsMargins(10, 10, 10, 8);
    textsLayout->setSpacing(4);
    m_lbl_title = SiteText::label(texts);
    m_lbl_title->setObjectName(QStringLiteral("lbl_title"));
    m_lbl_title->setWordWrap(true);
    m_lbl_title->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    m_lbl_time = SiteText::label(texts);
    m_lbl_time->setObjectName(QStringLiteral("lbl_time"));
    m_lbl_time->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    m_lbl_cat = SiteText::label(texts);
    m_lbl_cat->setObjectName(QStringLiteral("lbl_cat"));
    m_lbl_cat->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    textsLayout->addWidget(m_lbl_title);
    textsLayout->addWidget(m_lbl_time);
    textsLayout->addWidget(m_lbl_cat);
    headerLayout->addWidget(texts);
}

// The buttons' actions; a toggle shows its selected glyph while pressed.
void VC_ShowPost::connectButtons()
{
    connect(m_btnLike, &QAbstractButton::clicked, this, &VC_ShowPost::clickLike);
    connect(m_btnFav, &QAbstractButton::clicked, this, &VC_ShowPost::clickFav);
    connect(m_btn_comment, &QAbstractButton::clicked, this, &VC_ShowPost::clickComment);
    connect(m_btnPlay, &QAbstractButton::clicked, this, &VC_ShowPost::clickPlay);
    // The highlighted state shows the selected glyph.
    auto refreshLike = [this] { showToggleTitle(m_btnLike, m_likeSelected, kHeartO, kHeart); };
    auto refreshFav = [this] { showToggleTitle(m_btnFav, m_favSelected, kStarO, kStar); };
    connect(m_btnLike, &QAbstractButton::pressed, this, refreshLike);
    connect(m_btnLike, &QAbstractButton::released, this, refreshLike);
    connect(m_btnFav, &QAbstractButton::pressed, this, refreshFav);
    connect(m_btnFav, &QAbstractButton::released, this, refreshFav);
}

void VC_ShowPost::setAppreance()
{
    const AppSetting setting;
    // The screen fills with the main background colour, the header with white and the bar with the
    // action colours.
    setAutoFillBackground(true);
    QPalette screenPalette = palette();
    screenPalette.setColor(QPalette::Window, setting.getColor(QStringLiteral("CLR_MBG")));
    setPalette(screenPalette);

    QPalette headerPalette = m_view_header->palette();
    headerPalette.setColor(QPalette::Window, Qt::white);
    headerPalette.setColor(QPalette::WindowText, QColor(0x21, 0x21, 0x21));
    m_view_header->setPalette(headerPalette);
    QPalette barPalette = m_bar->palette();
    barPalette.setColor(QPalette::Window, setting.getColor(QStringLiteral("CLR_ACTBG")));
    barPalette.setColor(QPalette::WindowText, setting.getColor(QStringLiteral("CLR_ACTTX")));
    m_bar->setPalette(barPalette);

    setting.setAllFonts(m_lbl_title, 16);
    setting.setAllFonts(m_lbl_time, 12);
    setting.setAllFonts(m_lbl_cat, 12);
    setting.setAllFonts(m_lbl_auther, 12);
    setting.setAllFonts(m_lblLike, 18);

    m_btn_comment->setText(IconFont::glyph(QStringLiteral("fa-comments")));
    m_loading->setTypeCode(0);
    m_loading->setIndicatorStyle(1);
    m_loading->setColor(setting.getColor(QStringLiteral("CLR_ACTBG")));
    // Both toggles start off, with outline glyphs, until the post's own state is read.
    setLikeSelected(false);
    setFavSelected(false);
    m_btnPlay->setText(IconFont::glyph(QStringLiteral("fa-play")));

    // The share button is always added here; preapre removes it when sharing is turned off in the
    // settings.
    m_btn_share = new BarButtonItem(QString(), [this] { clickShare(); });
    Helper::setBarButtonStyle(
        m_btn_share, QStringLiteral("fa-share-alt"), 24, setting.getColor(QStringLiteral("CLR_ACTTX")));
    navigationItem()->setRightBarButtonItem(m_btn_share);
}

void VC_ShowPost::preapre()
{
    // Called both from viewDidLoad and after the fetch; without a post there is nothing to fill.
    if (!m_post)
        return;
    const ObjPost &post = *m_post;
    const AppSetting setting;

    // 1. Picture (its height follows the column's width; none: height 0).
    const QUrl picture = post.getIndexImageUrl();
    // An invalid or empty address cancels any load still pending on the picture instead of showing
    // the placeholder.
    if (picture.isValid() && !picture.isEmpty())
        ImageLoader::setImageWithURL(m_img_pic, picture, ImageLoader::placeholderImage());
    else
        ImageLoader::cancel(m_img_pic);

    // 2. Texts.
    m_lbl_title->setText(post.getTitle());
    m_lbl_time->setText(post.getPersianTime());
    m_lbl_cat->setText(post.getCatsTitle());
    // An empty category takes no line in the header.
    m_lbl_cat->setVisible(!m_lbl_cat->text().isEmpty());
    m_lbl_auther->setText(post.getAuthor());

    // Builds the stack order: header, indicator, body, field list, then the optional author line.
    prepareLiner();
    prepreLike();
    prepreFav();
    preparePlayButton();
    prepareWebView();
    prepareMetaList();
    // Counts a visit each time the post is filled, which onCompleteData's guard limits to once per
    // fetched post.
    post.addVisitCount();

    if (!setting.sharePostEnabled())
        navigationItem()->setRightBarButtonItem(nullptr);
    if (!setting.displayPostTime())
        m_lbl_time->hide();

    layoutScene();
}

void VC_ShowPost::prepareLiner()
{
    using Align = StackItem::HorizontalAlignment;
    using Fill = StackItem::FillMode;
    m_linerL->setShowsVerticalScrollIndicator(false);
    // Each item's margins give its gap within the stack; the body and list get 5 above and below.
    m_linerL->addItem(new StackItem(m_view_header, { 0, 0, 0, 0 }, Align::Center, Fill::KeepSize));
    m_linerL->addItem(new StackItem(m_loading, { 0, 0, 5, 0 }, Align::Center, Fill::KeepSize));
    m_linerL->addItem(new StackItem(m_webview, { 5, 0, 5, 0 }, Align::Center, Fill::KeepSize));
    m_linerL->addItem(new StackItem(m_tblCF, { 5, 0, 5, 0 }, Align::Center, Fill::KeepSize));
    // A display_author setting of -1 drops the author line from the stack; any other value, or no
    // value, keeps it.
    if (Values::intValue(AppSetting().getValue(QStringLiteral("display_author"))) != -1)
        m_linerL->addItem(new StackItem(m_lbl_auther, { 5, 10, 5, 10 }, Align::Center, Fill::KeepSize));
    else
        m_lbl_auther->hide();
}

void VC_ShowPost::prepreLike()
{
    // With likes turned off, the like button and its count both disappear from the bar.
    if (AppSetting().likeEnabled()) {
        m_chk_like = m_post->isLiked();
        setLikeSelected(m_chk_like);
        m_lblLike->setText(QString::number(m_post->getLikeCount()));
    } else {
        m_btnLike->hide();
        m_lblLike->hide();
    }
}

void VC_ShowPost::prepreFav()
{
    // Favourites have no setting to switch them off, so the star always reflects the post's own
    // state.
    m_chk_fav = m_post->isFaved();
    setFavSelected(m_chk_fav);
}

void VC_ShowPost::preparePlayButton()
{
    m_index_media = m_post->getIndexMedia();
    // The stored media is what clickPlay later opens, so the button shows only when there is one.
    if (m_index_media)
        m_btnPlay->show();
}

void VC_ShowPost::prepareWebView()
{
    m_body->load(*m_post);
}

// The list of custom fields keeps its place below the body; its rows are the
// post's fields, in order.
void VC_ShowPost::prepareMetaList()
{
    // The same list backs both the model and the tap handler's bounds check, so row n opens field
    // n.
    m_arrMeta = m_post->getMeta();
    m_dsCF->setArr(m_arrMeta);
    m_tblCF->setModel(m_dsCF);
    QPointer<VC_ShowPost> self(this);
    // Fitting waits for the next turn of the event loop, after the current set-up finishes; the
    // guard skips it if the screen is gone by then.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->fitMetaList();
    });
}

void VC_ShowPost::fitMetaList()
{
    // The list grows to its rows' total height plus 50, e.g. content of 240 gives a list 290 tall.
    m_tblCF->resize(m_tblCF->width(), m_tblCF->contentHeight() + 50);
}

// ---- Reply ------------------------------------------------------------------

void VC_ShowPost::onCompleteData(const FetchedReply &reply)
{
    // A second reply, or one arriving after a post was handed in, is ignored.
    if (m_post)
        return; // filled once
    // Expects an object whose "post" holds a list; its first element is the post.
    const QJsonValue list = Values::get(reply.json, QStringLiteral("post"));
    const QJsonValue first = Values::at(list, 0);
    // A reply without a post object leaves the screen unfilled, with the indicator still showing.
    if (!first.isObject())
        return;
    // Kept in step with m_post so m_dic_post holds the shown post either way.
    m_dic_post = first;
    m_post = ObjPost(first.toObject());
    m_paid->setPost(*m_post);
    preapre();
}

void VC_ShowPost::onError(int code)
{
    Q_UNUSED(code)
}

// ---- Actions ----------------------------------------------------------------

void VC_ShowPost::setLikeSelected(bool selected)
{
    // The stored flag is what the pressed and released handlers read back to pick the glyph.
    m_likeSelected = selected;
    showToggleTitle(m_btnLike, selected, kHeartO, kHeart);
}

void VC_ShowPost::setFavSelected(bool selected)
{
    m_favSelected = selected;
    showToggleTitle(m_btnFav, selected, kStarO, kStar);
}

void VC_ShowPost::clickLike()
{
    if (!m_post)
        return;
    // The glyph flips at once and the post is told to add or remove the like; the count label is
    // left as it is.
    m_chk_like = !m_chk_like;
    setLikeSelected(m_chk_like);
    if (m_chk_like)
        m_post->LikePost();
    else
        m_post->RemoveLikePost();
}

void VC_ShowPost::clickFav()
{
    if (!m_post)
        return;
    m_chk_fav = !m_chk_fav;
    setFavSelected(m_chk_fav);
    if (m_chk_fav)
        m_post->FavPost();
    else
        m_post->RemoveFavPost();
}

void VC_ShowPost::clickComment()
{
    if (!m_post)
        return;
    // prepareForSegue passes the post's id to the opened screen.
    performSegue(QStringLiteral("goComment"), this);
}

void VC_ShowPost::clickShare()
{
    if (!m_post)
        return;
    // The share sheet gets a "Share" text, plus the post's link only when it parses as a web
    // address.
    QList<ShareSheet::Item> items { ShareSheet::Item::fromText(QStringLiteral("Share")) };
    const QString link = m_post->getPostLink();
    if (WebAddress::isWebUrl(link))
        items.append(ShareSheet::Item::fromUrl(QUrl(link, QUrl::StrictMode)));
    // Presents over the navigation controller when there is one, so the sheet covers the whole
    // stack; else over this screen.
    QWidget *presenter = navigationController() ? static_cast<QWidget *>(navigationController()) : this;
    ShareSheet::present(presenter, items);
}

void VC_ShowPost::clickPlay()
{
    if (m_index_media)
        prepareOpenMeta(*m_index_media);
}

// ---- Custom fields ----------------------------------------------------------

void VC_ShowPost::tableView_didSelectRowAtIndexPath(int row)
{
    // Out-of-range rows are ignored; a tap on row n opens the post's n-th field through the
    // paid-field flow.
    if (row < 0 || row >= m_arrMeta.size())
        return;
    prepareOpenMeta(m_arrMeta.at(row));
}

void VC_ShowPost::prepareOpenMeta(const ObjPostMeta &meta)
{
    // Purchase checks, menus and opening are all left to PaidFieldFlow; this screen only hands it
    // the field.
    m_paid->prepareOpenMeta(meta);
}

void VC_ShowPost::afterUpdateUserInfo(const ObjPostMeta &meta)
{
    m_paid->afterUpdateUserInfo(meta);
}

void VC_ShowPost::openSelectedMeta()
{
    m_paid->openSelectedMeta();
}

void VC_ShowPost::showMenuWithMultimedia()
{
    m_paid->showMenuWithMultimedia();
}

void VC_ShowPost::showBuyMethod(const ObjPostMeta &meta)
{
    m_paid->showBuyMethod(meta);
}

std::optional<ObjPostMeta> VC_ShowPost::selected_meta() const
{
    return m_paid->selected_meta();
}

std::optional<ObjFile> VC_ShowPost::selectedFile() const
{
    return m_paid->selectedFile();
}

void VC_ShowPost::prepareForSegue(const QString &identifier, ViewController *destination, QObject *sender)
{
    ViewController::prepareForSegue(identifier, destination, sender);
    // The comment form reads post_id through its Q_PROPERTY, so the id is set by name as a dynamic
    // property.
    if (identifier == QLatin1String("goComment") && destination && m_post)
        destination->setProperty("post_id", m_post->getID());
}

// ---- Layout -----------------------------------------------------------------

void VC_ShowPost::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    if (m_view_container)
        layoutScene();
}

void VC_ShowPost::layoutScene()
{
    if (!m_view_container)
        return;
    // The container fills the screen and the stack fills the container; all widths below come from
    // the stack's contents rect.
    m_view_container->setGeometry(rect());
    m_linerL->setGeometry(m_view_container->rect());
    // Before the first real resize the width can be 0; nothing is sized until it is positive.
    const int width = m_linerL->contentsRect().width();
    if (width <= 0)
        return;

    // Until the screen is filled, the indicator sits centred 20 pixels from the top, e.g. width
    // 360 puts a 40-wide indicator at x 160.
    if (!isFilled()) {
        m_loading->move((width - m_loading->width()) / 2, 20);
        m_loading->raise();
    }

    const bool hasPicture = m_post && !m_post->getIndexImage().isEmpty();
    // The picture is 16:9 to the width, rounded: width 360 gives 202.5, so 203.
    m_img_pic->setFixedHeight(hasPicture ? int(std::lround(width * 9.0 / 16.0)) : 0);
    m_view_header->setFixedWidth(width);
    // Activating first makes the layout take the new picture height and width before its height is
    // read.
    m_view_header->layout()->activate();
    QLayout *headerLayout = m_view_header->layout();
    // Word-wrapped titles make the header's height depend on its width, so height-for-width is
    // used when the layout offers it.
    const int headerHeight = headerLayout->hasHeightForWidth() ? headerLayout->totalHeightForWidth(width)
                                                               : headerLayout->totalSizeHint().height();
    m_view_header->setFixedHeight(headerHeight);

    m_body->setWidth(width);
    m_tblCF->resize(width, m_tblCF->height());
    // The author line keeps 10 pixels each side, and never drops below 1 wide or 1 tall even on a
    // very narrow screen.
    const int authorWidth = std::max(1, width - 20);
    m_lbl_auther->resize(authorWidth, std::max(1, labelHeightForWidth(m_lbl_auther, authorWidth)));
    // Re-stacks the items with their new sizes; it runs last, after every part has been sized.
    m_linerL->layoutItems();
}

// ---- The body page ----------------------------------------------------------

bool VC_ShowPost::webViewShouldStartLoadWithRequest(WebView *webView, const QUrl &url, WebNavigationType navigationType)
{
    // The body page decides which link taps load inside the view.
    return m_body->webViewShouldStartLoadWithRequest(webView, url, navigationType);
}

void VC_ShowPost::webViewDidFinishLoad(WebView *webView)
{
    m_body->webViewDidFinishLoad(webView);
}
