#include "home/CVAllPost.h"

#include "core/AppSetting.h"
#include "core/GetData.h"
#include "core/LInkMaker.h"
#include "home/Cell1.h"
#include "home/HomeBlockHost.h"
#include "platform/DefaultScreen.h"
#include "platform/PlatformLog.h"
#include "platform/ProgressIndicator.h"
#include "posts/ObjPost.h"
#include "posts/PostListView.h"

#include <QGridLayout>
#include <QJsonArray>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace
{

constexpr int IndicatorSize = 40;

} // namespace

CVAllPost::CVAllPost(HomeBlockHost *mainvc, bool hasslider, QWidget *parent)
    : QWidget(parent)
    , m_vcMP(mainvc)
{
    setObjectName(QStringLiteral("CVAllPost"));
    setFixedSize(frameSize(screenSize(mainvc), hasslider));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_containerView = new QWidget(this);
    outer->addWidget(m_containerView);

    auto *grid = new QGridLayout(m_containerView);
    grid->setContentsMargins(0, 0, 0, 0);
    m_tableV = new PostListView(m_containerView);
    m_tableV->setObjectName(QStringLiteral("tableV"));
    m_tableV->setDataSource(this);
    grid->addWidget(m_tableV, 0, 0);
    m_loading = new ProgressIndicator(m_containerView);
    m_loading->setObjectName(QStringLiteral("loading"));
    m_loading->setFixedSize(IndicatorSize, IndicatorSize);
    grid->addWidget(m_loading, 0, 0, Qt::AlignCenter);
    m_loading->hide();

    m_loading->setIndicatorStyle(1);
    m_loading->setColor(AppSetting().getColor(QStringLiteral("CLR_ACTBG")));
}

CVAllPost::~CVAllPost()
{
    // The list asks its data source while it goes; let it go first.
    m_tableV->setDataSource(nullptr);
}

QSize CVAllPost::frameSize(const QSize &screen, bool hasslider)
{
    const double width = screen.width();
    double height = screen.height();
    if (hasslider)
        height = height - 0.5 * width - 50;
    // Frames are whole points, halves rounded away from zero.
    return QSize(screen.width(), std::max(0, int(std::lround(height))));
}

QSize CVAllPost::screenSize(const HomeBlockHost *mainvc)
{
    if (mainvc)
        return mainvc->screenSize();
    return DefaultScreen::size();
}

HomeBlockHost *CVAllPost::vcMP() const
{
    return m_vcMP;
}

void CVAllPost::setup()
{
    m_loading->show();

    m_colorMainBg = AppSetting().getColor(QStringLiteral("CLR_MBG"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, m_colorMainBg);
    setPalette(pal);
    setAutoFillBackground(true);
    m_tableV->setHeaderColor(m_colorMainBg);

    m_paging.reset(0);
    m_tableV->reloadData();

    // One client for every page; a new set-up drops a page still in flight.
    delete m_gd;
    m_gd = new GetData(this);
    sendPageRequest();
}

void CVAllPost::addNewPost()
{
    m_loading->show();
    m_paging.advance();
    sendPageRequest();
}

void CVAllPost::sendPageRequest()
{
    if (!m_gd)
        return;
    const LInkMaker links;
    const QString body = links.getPostParms(
        m_paging.page(), m_paging.count(), QString(), QJsonArray(), QJsonArray(), QJsonArray(), QString());
    m_gd->setGdata_delegate(this);
    m_gd->getByPost(links.getPostLink(), body);
}

void CVAllPost::onCompleteData(const QByteArray &, const QString &str_data)
{
    m_loading->hide();
    m_paging.takeReply(str_data);
    m_tableV->reloadData();
}

void CVAllPost::onError(int)
{
    // The fetcher has shown its bar. The page stays counted, so it is not
    // asked for again and the list ends with the posts it has.
    m_loading->hide();
}

int CVAllPost::numberOfSections(PostListView *) const
{
    return int(m_paging.posts().size());
}

Cell1 *CVAllPost::cellForSection(PostListView *list, int section)
{
    Cell1 *cell = list->dequeueReusableCell();
    if (!cell)
        cell = new Cell1;
    const ObjPost post(m_paging.posts().at(section));
    cell->lbl_title()->setText(post.getTitle());
    cell->setPicture(post.getIndexImageUrl());

    if (m_paging.isNextPageTrigger(section)) {
        PlatformLog::write(QStringLiteral("END OF LIST"));
        addNewPost();
    }
    return cell;
}

void CVAllPost::didSelectSection(PostListView *, int section)
{
    if (m_vcMP && section >= 0 && section < m_paging.posts().size())
        m_vcMP->goByPostDic(m_paging.posts().at(section));
}
