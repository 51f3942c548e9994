/*
 * A post list block that pages by itself. The constructor sets its size and wraps a PostListPane,
 * taking the pane's view, model and loading indicator. The pane calls fillCell for each row,
 * reports taps to didSelectSection and asks for more rows through addNewPost. setup resets the
 * model to page 0, makes a new GetData client and sends the first request; each later page
 * advances the model first. Replies reach onCompleteData, which hands the document to the model,
 * and errors only hide the indicator.
 */
#include "home/CVAllPost.h"

#include "core/AppSetting.h"
#include "core/GetData.h"
#include "core/LInkMaker.h"
#include "home/HomeBlockHost.h"
#include "platform/navigation/DefaultScreen.h"
#include "platform/widgets/ProgressIndicator.h"
#include "posts/Cell1.h"
#include "posts/ObjPost.h"
#include "posts/PostListModel.h"
#include "posts/PostListPane.h"

#include <QJsonArray>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

CVAllPost::CVAllPost(HomeBlockHost *mainvc, bool hasslider, QWidget *parent)
    : QWidget(parent)
    , m_vcMP(mainvc)
{
    setObjectName(QStringLiteral("CVAllPost"));
    // The size comes from the host's screen, or from the default screen when there is no host.
    setFixedSize(frameSize(screenSize(mainvc), hasslider));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_containerView = new PostListPane([this](Cell1 *cell, int section) { fillCell(cell, section); }, this);
    outer->addWidget(m_containerView);
    m_tableV = m_containerView->tableV();
    m_model = m_containerView->model();
    m_loading = m_containerView->loading();
    connect(m_containerView, &PostListPane::rowTapped, this, &CVAllPost::didSelectSection);
    connect(m_containerView, &PostListPane::nextPageWanted, this, &CVAllPost::addNewPost);

    m_loading->setIndicatorStyle(1);
    m_loading->setColor(AppSetting().getColor(QStringLiteral("CLR_ACTBG")));
}

CVAllPost::~CVAllPost() = default;

const QList<PostDictionary> &CVAllPost::arr() const
{
    return m_model->items();
}

int CVAllPost::page() const
{
    return m_model->page();
}

int CVAllPost::count() const
{
    return m_model->count();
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

    m_model->reset(0);

    // One client for every page; a new set-up drops a page still in flight.
    delete m_gd;
    m_gd = new GetData(this);
    sendPageRequest();
}

void CVAllPost::addNewPost()
{
    m_loading->show();
    // The model advances its page before the request, so the body asks for the new page.
    m_model->advance();
    sendPageRequest();
}

void CVAllPost::sendPageRequest()
{
    // Before setup there is no client, so page requests are dropped.
    if (!m_gd)
        return;
    const LInkMaker links;
    const QString body = links.getPostParms(
        m_model->page(), m_model->count(), QString(), QJsonArray(), QJsonArray(), QJsonArray(), QString());
    // The delegate is set again on each request, so the reply comes back to this block.
    m_gd->setGdata_delegate(this);
    m_gd->getByPost(links.getPostLink(), body);
}

void CVAllPost::onCompleteData(const FetchedReply &reply)
{
    m_loading->hide();
    // The model takes the whole reply document and reads its posts itself.
    m_model->takeDocument(reply.json);
}

void CVAllPost::onError(int)
{
    // The fetcher has shown its bar. The page stays counted, so it is not
    // asked for again and the list ends with the posts it has.
    m_loading->hide();
}

void CVAllPost::fillCell(Cell1 *cell, int section) const
{
    // Each row's title and picture are read from the model again, by section.
    const ObjPost post(m_model->post(section));
    cell->lbl_title()->setText(post.getTitle());
    cell->setPicture(post.getIndexImageUrl());
}

void CVAllPost::didSelectSection(int section)
{
    // A missing host, or a section outside the model's rows, does nothing.
    if (m_vcMP && section >= 0 && section < m_model->rowCount())
        m_vcMP->goByPostDic(m_model->post(section));
}
