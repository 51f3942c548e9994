#include "posts/VC_ShowPost.h"

#include "accounts/FileShopSetting.h"
#include "accounts/UserSetting.h"
#include "core/AppSetting.h"
#include "core/GetData.h"
#include "core/Helper.h"
#include "core/LInkMaker.h"
#include "core/Values.h"
#include "platform/lists/RowListView.h"
#include "platform/navigation/BarButtonItem.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/NavigationItem.h"
#include "platform/navigation/Storyboard.h"
#include "platform/network/ImageLoader.h"
#include "platform/style/IconFont.h"
#include "platform/system/PlatformLog.h"
#include "platform/system/SystemUrlHandler.h"
#include "platform/web/WebView.h"
#include "platform/widgets/AlertSheet.h"
#include "platform/widgets/AspectFillImageView.h"
#include "platform/widgets/ProgressIndicator.h"
#include "platform/widgets/RippleButton.h"
#include "platform/widgets/ShareSheet.h"
#include "platform/widgets/StackItem.h"
#include "platform/widgets/StackScrollView.h"
#include "posts/CellCF.h"
#include "posts/DSCustomeField.h"
#include "posts/PaidFieldDecision.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <algorithm>
#include <cmath>

namespace
{

constexpr int LoadingSize = 40;
constexpr int ButtonSize = 44;
constexpr int PlayButtonSize = 52;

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
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(side, side);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A toggle's title: the selected glyph while selected or pressed.
void showToggleTitle(RippleButton *button, bool selected, const QString &normal, const QString &chosen)
{
    button->setText(IconFont::glyph(selected || button->isDown() ? chosen : normal));
}

// The page's style makes the body as wide as the page and gives it side
// margins besides, and every element (the page itself too) at most 99% of
// its container: in right to left the body then runs past the left edge.
// Laid over the page's style, the body fills the page between its margins.
const QString BodyBoxStyle = QStringLiteral("html{max-width:none !important;}body{width:auto !important;}");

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
}

VC_ShowPost::~VC_ShowPost() = default;

void VC_ShowPost::setDic_post(const QJsonValue &dic)
{
    m_dic_post = dic;
}

// ---- Set-up -----------------------------------------------------------------

void VC_ShowPost::viewDidLoad()
{
    ViewController::viewDidLoad();
    buildScene();
    setAppreance();

    if (m_dic_post.isObject()) {
        m_post = ObjPost(m_dic_post.toObject());
        preapre();
    } else if (m_post_id != -1) {
        const LInkMaker links;
        m_gd = new GetData(this);
        m_gd->setGdata_delegate(static_cast<GetDataDelegate *>(this));
        m_gd->getByPost(links.getPostLink(),
            links.getPostParms(0, 1, QString(), QJsonArray { m_post_id }, QJsonArray(), QJsonArray(), QString()));
    }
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

    m_scene = new QWidget(this);
    m_scene->hide();

    m_loading = new ProgressIndicator(m_view_container);
    m_loading->setObjectName(QStringLiteral("loading"));
    m_loading->resize(LoadingSize, LoadingSize);
    m_loading->raise();
    m_loading->show();

    // Header: picture, the bar of buttons, title, time and category.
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
    m_btnPlay->hide();
    barLayout->addWidget(m_btnLike);
    barLayout->addWidget(m_lblLike);
    barLayout->addSpacing(8);
    barLayout->addWidget(m_btnFav);
    barLayout->addSpacing(8);
    barLayout->addWidget(m_btn_comment);
    barLayout->addStretch(1);
    barLayout->addWidget(m_btnPlay);
    m_bar->setMinimumHeight(PlayButtonSize + 4);
    headerLayout->addWidget(m_bar);

    auto *texts = new QWidget(m_view_header);
    auto *textsLayout = new QVBoxLayout(texts);
    textsLayout->setContentsMargins(10, 10, 10, 8);
    textsLayout->setSpacing(4);
    m_lbl_title = new QLabel(texts);
    m_lbl_title->setObjectName(QStringLiteral("lbl_title"));
    m_lbl_title->setWordWrap(true);
    m_lbl_title->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    m_lbl_title->setTextFormat(Qt::PlainText);
    m_lbl_time = new QLabel(texts);
    m_lbl_time->setObjectName(QStringLiteral("lbl_time"));
    m_lbl_time->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    m_lbl_time->setTextFormat(Qt::PlainText);
    m_lbl_cat = new QLabel(texts);
    m_lbl_cat->setObjectName(QStringLiteral("lbl_cat"));
    m_lbl_cat->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    m_lbl_cat->setTextFormat(Qt::PlainText);
    textsLayout->addWidget(m_lbl_title);
    textsLayout->addWidget(m_lbl_time);
    textsLayout->addWidget(m_lbl_cat);
    headerLayout->addWidget(texts);

    m_webview = new WebView(m_scene);
    m_webview->setObjectName(QStringLiteral("webview"));
    m_webview->resize(1, 1);

    m_dsCF = new DSCustomeField(this);
    m_tblCF = new RowListView(m_scene);
    m_tblCF->setObjectName(QStringLiteral("tblCF"));
    m_tblCF->setRowHeight(CellCF::RowHeight);
    m_tblCF->setGapHeight(CellCF::Gap);
    m_tblCF->setGapColor(Qt::white);
    m_tblCF->setRowMaker([] { return new CellCF; });
    m_tblCF->setRowFiller([](QWidget *row, const QModelIndex &index) {
        static_cast<CellCF *>(row)->lbl()->setText(index.data(Qt::DisplayRole).toString());
    });
    m_tblCF->resize(1, 50);
    connect(m_tblCF, &RowListView::rowTapped, this, &VC_ShowPost::tableView_didSelectRowAtIndexPath);

    m_lbl_auther = new QLabel(m_scene);
    m_lbl_auther->setObjectName(QStringLiteral("lbl_auther"));
    m_lbl_auther->setWordWrap(true);
    m_lbl_auther->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    m_lbl_auther->setTextFormat(Qt::PlainText);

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

    // The body page fits its height when the column's width changes.
    connect(m_webview, &WebView::contentHeightChanged, this, [this](int height) {
        if (m_webLoaded)
            fitWebView(height);
    });
}

void VC_ShowPost::setAppreance()
{
    const AppSetting setting;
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
    setLikeSelected(false);
    setFavSelected(false);
    m_btnPlay->setText(IconFont::glyph(QStringLiteral("fa-play")));

    m_btn_share = new BarButtonItem(QString(), [this] { clickShare(); });
    Helper::setBarButtonStyle(
        m_btn_share, QStringLiteral("fa-share-alt"), 24, setting.getColor(QStringLiteral("CLR_ACTTX")));
    navigationItem()->setRightBarButtonItem(m_btn_share);
}

void VC_ShowPost::preapre()
{
    if (!m_post)
        return;
    const ObjPost &post = *m_post;
    const AppSetting setting;

    // 1. Picture (its height follows the column's width; none: height 0).
    const QUrl picture = post.getIndexImageUrl();
    if (picture.isValid() && !picture.isEmpty())
        ImageLoader::setImageWithURL(m_img_pic, picture, ImageLoader::placeholderImage());
    else
        ImageLoader::cancel(m_img_pic);

    // 2. Texts.
    m_lbl_title->setText(post.getTitle());
    m_lbl_time->setText(post.getPersianTime());
    m_lbl_cat->setText(post.getCatsTitle());
    m_lbl_cat->setVisible(!m_lbl_cat->text().isEmpty());
    m_lbl_auther->setText(post.getAuthor());

    prepareLiner();
    prepreLike();
    prepreFav();
    preparePlayButton();
    prepareWebView();
    prepareMetaList();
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
    m_linerL->addItem(new StackItem(m_view_header, { 0, 0, 0, 0 }, Align::Center, Fill::KeepSize));
    m_linerL->addItem(new StackItem(m_loading, { 0, 0, 5, 0 }, Align::Center, Fill::KeepSize));
    m_linerL->addItem(new StackItem(m_webview, { 5, 0, 5, 0 }, Align::Center, Fill::KeepSize));
    m_linerL->addItem(new StackItem(m_tblCF, { 5, 0, 5, 0 }, Align::Center, Fill::KeepSize));
    if (Values::intValue(AppSetting().getValue(QStringLiteral("display_author"))) != -1)
        m_linerL->addItem(new StackItem(m_lbl_auther, { 5, 10, 5, 10 }, Align::Center, Fill::KeepSize));
    else
        m_lbl_auther->hide();
}

void VC_ShowPost::prepreLike()
{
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
    m_chk_fav = m_post->isFaved();
    setFavSelected(m_chk_fav);
}

void VC_ShowPost::preparePlayButton()
{
    m_index_media = m_post->getIndexMedia();
    if (m_index_media)
        m_btnPlay->show();
}

void VC_ShowPost::prepareWebView()
{
    m_webview->setDelegate(this);
    m_webview->setUserInteractionEnabled(true);
    m_webview->setOpaque(false);
    m_webview->setMediaPlaybackRequiresUserAction(false);
    m_webview->setScrollEnabled(false);
    m_webview->setBounces(false);
    m_webview->setUserStyleSheet(BodyBoxStyle);

    const AppSetting setting;
    // A family the page names but the system lacks falls back to the
    // application's Persian family, as the screen's own texts do.
    if (QWebEngineView *engine = m_webview->engineView()) {
        engine->settings()->setFontFamily(QWebEngineSettings::StandardFont, AppSetting::fallbackFontFamily());
        engine->settings()->setFontFamily(QWebEngineSettings::SansSerifFont, AppSetting::fallbackFontFamily());
    }
    const QJsonValue visitSetting = setting.getValue(QStringLiteral("txt_post_meta_visit"));
    const bool visitsShown = !(visitSetting.isString() && visitSetting.toString().isEmpty());
    const QString visitCount = m_post->getVisitCount();
    const QString visitLine = visitsShown && !visitCount.isEmpty() ? visitParagraph(visitCount) : QString();
    m_webview->loadHtml(postPage(setting.getFontName(), m_post->getContent(), visitLine));
}

// The list of custom fields keeps its place below the body; its rows are the
// post's fields, in order.
void VC_ShowPost::prepareMetaList()
{
    m_arrMeta = m_post->getMeta();
    m_dsCF->setArr(m_arrMeta);
    m_tblCF->setModel(m_dsCF);
    QPointer<VC_ShowPost> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->fitMetaList();
    });
}

void VC_ShowPost::fitMetaList()
{
    m_tblCF->resize(m_tblCF->width(), m_tblCF->contentHeight() + 50);
}

// ---- Reply ------------------------------------------------------------------

void VC_ShowPost::onCompleteData(const FetchedReply &reply)
{
    if (m_post)
        return; // filled once
    const QJsonValue list = Values::get(reply.json, QStringLiteral("post"));
    const QJsonValue first = Values::at(list, 0);
    if (!first.isObject())
        return;
    m_dic_post = first;
    m_post = ObjPost(first.toObject());
    preapre();
}

void VC_ShowPost::onError(int code)
{
    Q_UNUSED(code)
}

// ---- Web view ---------------------------------------------------------------

bool VC_ShowPost::isLinkSchemeAllowed(const QUrl &url)
{
    static const QStringList allowed { QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"),
        QStringLiteral("tel"), QStringLiteral("sms") };
    return url.isValid() && allowed.contains(url.scheme().toLower());
}

bool VC_ShowPost::webViewShouldStartLoadWithRequest(WebView *webView, const QUrl &url, WebNavigationType navigationType)
{
    Q_UNUSED(webView)
    if (navigationType != WebNavigationType::LinkClicked)
        return true;
    if (isLinkSchemeAllowed(url))
        SystemUrlHandler::openUrl(url);
    else
        PlatformLog::write(lcNavigation(), QStringLiteral("Link not opened = %1").arg(url.toString()));
    return false;
}

void VC_ShowPost::webViewDidFinishLoad(WebView *webView)
{
    m_loading->hide();
    m_loading->resize(LoadingSize, 0);
    m_webLoaded = true;
    fitWebView(webView->contentHeight());
}

void VC_ShowPost::fitWebView(int contentHeight)
{
    if (contentHeight < 0)
        return;
    m_webview->resize(m_webview->width(), std::max(1, contentHeight));
}

// ---- Actions ----------------------------------------------------------------

void VC_ShowPost::setLikeSelected(bool selected)
{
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
    performSegue(QStringLiteral("goComment"), this);
}

void VC_ShowPost::clickShare()
{
    if (!m_post)
        return;
    QList<ShareSheet::Item> items { ShareSheet::Item::fromText(QStringLiteral("Share")) };
    const QString link = m_post->getPostLink();
    const QUrl url(link, QUrl::StrictMode);
    if (!link.isEmpty() && url.isValid() && !url.isRelative() && !url.host().isEmpty())
        items.append(ShareSheet::Item::fromUrl(url));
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
    if (row < 0 || row >= m_arrMeta.size())
        return;
    prepareOpenMeta(m_arrMeta.at(row));
}

void VC_ShowPost::prepareOpenMeta(const ObjPostMeta &meta)
{
    if (!m_post)
        return;
    m_selected_meta = meta;
    // A later tap makes the answer of any earlier one stale.
    const int tap = ++m_tapSerial;
    switch (PaidFieldDecision::atTap(PaidFieldDecision::fieldOf(meta), UserSetting().hasLogin())) {
    case PaidFieldDecision::Step::Open:
        openSelectedMeta();
        return;
    case PaidFieldDecision::Step::AskToLogIn:
        AppSetting().showToast(QStringLiteral("جهت استفاده از این محتوا باید وارد حساب کاربری شوید"), true);
        return;
    case PaidFieldDecision::Step::AskPaidState:
        updateUserInfo(tap, meta);
        return;
    }
}

bool VC_ShowPost::isTopScreen() const
{
    if (!isAppeared() || presentedViewController())
        return false;
    // A sheet or dialog that is a window of its own (the share sheet, an
    // action sheet) covers the post as well.
    const QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal != window())
        return false;
    const NavigationController *nav = navigationController();
    return !nav || (nav->topViewController() == this && !nav->presentedViewController());
}

void VC_ShowPost::updateUserInfo(int tap, const ObjPostMeta &meta)
{
    QPointer<VC_ShowPost> self(this);
    FileShopSetting::updateUserInfo(this, [self, tap, meta] {
        if (!self || self->m_tapSerial != tap)
            return;
        // Its sheet or page would open over whatever covers the post: the
        // answer is dropped, and a tap once the post shows again asks anew.
        if (!self->isTopScreen()) {
            PlatformLog::write(lcNavigation(), QStringLiteral("Paid field answer dropped: the post is covered"));
            return;
        }
        self->afterUpdateUserInfo(meta);
    });
}

void VC_ShowPost::afterUpdateUserInfo(const ObjPostMeta &meta)
{
    const FileShopSetting shop;
    m_selected_meta = meta;
    const PaidFieldDecision::Field field = PaidFieldDecision::fieldOf(meta);
    PaidFieldDecision::PaidState state;
    state.vipDays = shop.vipDayRemain();
    state.boughtSingly = field.single >= 1 && shop.isSignlePayed(QString::number(m_post->getID()), meta.meta_key());
    if (PaidFieldDecision::opens(field, state))
        openSelectedMeta();
    else
        showBuyMethod(meta);
}

void VC_ShowPost::openSelectedMeta()
{
    if (!m_selected_meta || !m_post)
        return;
    const ObjPostMeta &meta = *m_selected_meta;
    const QString type = meta.meta_type();
    if (type == QLatin1String("music") || type == QLatin1String("video")) {
        ObjFile file;
        file.setUrl(meta.meta_value());
        file.setTitle(m_post->getTitle());
        file.setImage(m_post->getIndexImage());
        m_selectedFile = file;
        showMenuWithMultimedia();
    } else if (type == QLatin1String("text")) {
        AppSetting().goWebView(meta.meta_value(), 2, navigationController());
    } else if (type == QLatin1String("image") || type == QLatin1String("file") || type == QLatin1String("link")) {
        AppSetting().goWebView(meta.meta_value(), 1, navigationController());
    }
}

AlertSheet *VC_ShowPost::makeSheet() const
{
    const AppSetting setting;
    auto *sheet = new AlertSheet(window());
    sheet->setButtonTitleColor(setting.getColor(QStringLiteral("CLR_ACTTX")));
    sheet->setButtonBackgroundColor(setting.getColor(QStringLiteral("CLR_ACTBG")));
    sheet->setButtonFont(setting.getFont(15));
    return sheet;
}

void VC_ShowPost::showMenuWithMultimedia()
{
    if (!m_selectedFile)
        return;
    const ObjFile file = *m_selectedFile;
    QPointer<VC_ShowPost> self(this);
    AlertSheet *sheet = makeSheet();
    sheet->addButton(QStringLiteral("دانلود"), [self, file] {
        if (self)
            AppSetting().goDownloadManager(QVariant::fromValue(file), self->navigationController());
    });
    sheet->addButton(QStringLiteral("پخش"), [self, file] {
        if (self)
            AppSetting().goPlayer(QVariant::fromValue(file), self->navigationController());
    });
    sheet->showAlert(QPixmap(), AppSetting().getColor(QStringLiteral("CLR_ACTBG")), QStringLiteral("انتخاب کنید"),
        file.title(), QStringLiteral("بستن"), 0);
}

void VC_ShowPost::showBuyMethod(const ObjPostMeta &meta)
{
    QPointer<VC_ShowPost> self(this);
    AlertSheet *sheet = makeSheet();
    for (const PaidFieldDecision::Offer offer : PaidFieldDecision::offers(PaidFieldDecision::fieldOf(meta))) {
        if (offer == PaidFieldDecision::Offer::Subscription) {
            sheet->addButton(QStringLiteral("تمدید اکانت"), [self] {
                if (self)
                    self->openPurchase(true, ObjPostMeta());
            });
        } else {
            sheet->addButton(QStringLiteral("خرید تکی محصول"), [self, meta] {
                if (self)
                    self->openPurchase(false, meta);
            });
        }
    }
    const QString message = m_post->getTitle() + QLatin1Char('\n') + meta.meta_title();
    sheet->showAlert(QPixmap(), AppSetting().getColor(QStringLiteral("CLR_ACTBG")), QStringLiteral("خرید محتوا"),
        message, QStringLiteral("بستن"), 0);
}

void VC_ShowPost::openPurchase(bool vipMode, const ObjPostMeta &meta)
{
    NavigationController *nav = navigationController();
    if (!nav || !m_post)
        return;
    ViewController *order
        = Storyboard::named(QStringLiteral("Main"))->instantiateViewController(QStringLiteral("VCSubmitOrder"));
    if (!order)
        return;
    order->setProperty("vip_mode", vipMode);
    if (!vipMode) {
        order->setProperty("post", QVariant::fromValue(*m_post));
        order->setProperty("meta", QVariant::fromValue(meta));
    }
    nav->pushViewController(order, true);
}

void VC_ShowPost::prepareForSegue(const QString &identifier, ViewController *destination, QObject *sender)
{
    ViewController::prepareForSegue(identifier, destination, sender);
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
    m_view_container->setGeometry(rect());
    m_linerL->setGeometry(m_view_container->rect());
    const int width = m_linerL->contentsRect().width();
    if (width <= 0)
        return;

    if (!isFilled()) {
        m_loading->move((width - m_loading->width()) / 2, 20);
        m_loading->raise();
    }

    const bool hasPicture = m_post && !m_post->getIndexImage().isEmpty();
    m_img_pic->setFixedHeight(hasPicture ? int(std::lround(width * 9.0 / 16.0)) : 0);
    m_view_header->setFixedWidth(width);
    m_view_header->layout()->activate();
    QLayout *headerLayout = m_view_header->layout();
    const int headerHeight = headerLayout->hasHeightForWidth() ? headerLayout->totalHeightForWidth(width)
                                                               : headerLayout->totalSizeHint().height();
    m_view_header->setFixedHeight(headerHeight);

    const bool widthChanged = m_laidOutWidth != width;
    m_laidOutWidth = width;
    m_webview->resize(width, m_webview->height());
    m_tblCF->resize(width, m_tblCF->height());
    const int authorWidth = std::max(1, width - 20);
    m_lbl_auther->resize(authorWidth, std::max(1, labelHeightForWidth(m_lbl_auther, authorWidth)));
    m_linerL->layoutItems();

    // The body reflows at a new width: measure it again once it has.
    if (widthChanged && m_webLoaded) {
        QPointer<VC_ShowPost> self(this);
        QTimer::singleShot(100, this, [self] {
            if (self && self->m_webview)
                self->m_webview->measureContentHeight();
        });
    }
}

// ---- The body page ----------------------------------------------------------

QString VC_ShowPost::visitParagraph(const QString &visitCount)
{
    return QStringLiteral("<P style=\"width:100%;text-align:left;word-break: break-all;\">بازدیدها : ") + visitCount
        + QStringLiteral("</P><br>");
}

QString VC_ShowPost::postPage(const QString &fontName, const QString &content, const QString &visitLine)
{
    // Filled by position: whatever the font, body or visit line hold is put
    // in as it is.
    return QStringLiteral("<html> \n"
                          "<head> \n"
                          "<style type=\"text/css\"> \n"
                          "body { \n"
                          "font-family: \"")
        + fontName
        + QStringLiteral("\"; \n"
                         "font-size: ")
        + QStringLiteral("15")
        + QStringLiteral("; \n"
                         "direction: rtl; \n"
                         "margin-right: 10; \n"
                         "margin-left: 10; \n"
                         "width:100%; \n"
                         "background-color: white;\n"
                         "} \n"
                         "*{ \n"
                         "margin-left: 0; \n"
                         "margin-right: 0; \n"
                         "max-width: 99%; \n"
                         "height: auto; \n"
                         "} \n"
                         "</style> \n"
                         "</head> \n"
                         "<body> \n")
        + content + visitLine
        + QStringLiteral("</body> \n"
                         "</html> \n");
}
