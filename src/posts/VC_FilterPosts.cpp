/*
 * Runs a filtered post list. viewDidLoad() creates the fetcher and asks for the first page, and
 * each nextPageWanted() from the pane calls addNewPost() again. Every reply goes through
 * onCompleteData() into the model, which decides when the list ends. Row fills and taps come back
 * through fillCell() and didSelectSection().
 */
#include "posts/VC_FilterPosts.h"

#include "core/AppSetting.h"
#include "core/GetData.h"
#include "core/LInkMaker.h"
#include "platform/system/PlatformLog.h"
#include "platform/widgets/ProgressIndicator.h"
#include "posts/Cell1.h"
#include "posts/ObjPost.h"
#include "posts/PostListModel.h"
#include "posts/PostListPane.h"
#include "posts/VC_ShowPost.h"

#include <QJsonArray>
#include <QLabel>
#include <QVBoxLayout>

VC_FilterPosts::VC_FilterPosts(QWidget *parent)
    : ViewController(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The pane owns the list, the model and the indicator; the screen only keeps pointers to them.
    auto *pane = new PostListPane([this](Cell1 *cell, int section) { fillCell(cell, section); }, this);
    layout->addWidget(pane);
    m_tableV = pane->tableV();
    m_model = pane->model();
    m_loading = pane->loading();
    connect(pane, &PostListPane::rowTapped, this, &VC_FilterPosts::didSelectSection);
    connect(pane, &PostListPane::nextPageWanted, this, &VC_FilterPosts::addNewPost);
}

VC_FilterPosts::~VC_FilterPosts() = default;

const QList<PostDictionary> &VC_FilterPosts::arr() const
{
    return m_model->items();
}

int VC_FilterPosts::page() const
{
    return m_model->page();
}

int VC_FilterPosts::count() const
{
    return m_model->count();
}

void VC_FilterPosts::viewDidLoad()
{
    ViewController::viewDidLoad();
    setAppreance();

    m_gd = new GetData(this);
    m_gd->setGdata_delegate(this);

    // Page -1, so the first advance() in addNewPost() asks for page 0.
    m_model->reset(-1);
    addNewPost();
}

void VC_FilterPosts::setAppreance()
{
    const AppSetting setting;
    m_colorMainBg = setting.getColor(QStringLiteral("CLR_MBG"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, m_colorMainBg);
    setPalette(pal);
    setAutoFillBackground(true);
    m_tableV->setHeaderColor(m_colorMainBg);

    m_loading->setIndicatorStyle(1);
    m_loading->setColor(setting.getColor(QStringLiteral("CLR_ACTBG")));
}

void VC_FilterPosts::addNewPost()
{
    m_loading->show();
    // The page is advanced before the request is built, so the body carries the new page and
    // count.
    m_model->advance();

    const LInkMaker links;
    // QJsonValue::toArray() gives an empty array for a value that is not an array, so filters left
    // undefined go out as empty lists.
    const QString body = links.getPostParms(m_model->page(), m_model->count(), m_filterSerach, m_filterPostId.toArray(),
        m_filterCatId.toArray(), m_filterTag.toArray(), m_sort);
    // Before viewDidLoad() there is no fetcher: the page still advances, but nothing is sent.
    if (m_gd)
        m_gd->getByPost(links.getPostLink(), body);
}

void VC_FilterPosts::onCompleteData(const FetchedReply &reply)
{
    m_loading->hide();
    // The logged count is the number of elements in the reply's post list, objects or not, new or
    // not.
    const int elements = m_model->takeDocument(reply.json);
    PlatformLog::write(lcScreens(), QStringLiteral("COUNT=%1").arg(elements));
}

void VC_FilterPosts::onError(int)
{
    // The fetcher has shown its bar. The page stays counted, so it is not
    // asked for again and the list ends with the posts it has.
    m_loading->hide();
}

void VC_FilterPosts::fillCell(Cell1 *cell, int section) const
{
    const ObjPost post(m_model->post(section));
    cell->lbl_title()->setText(post.getTitle());
    cell->lbl_time()->setText(post.getPersianTime());
    cell->setPicture(post.getIndexImageUrl());
}

void VC_FilterPosts::didSelectSection(int section)
{
    // A tap on a section the model does not have is ignored.
    if (section < 0 || section >= m_model->rowCount())
        return;
    m_dicSelectedPost = m_model->post(section);
    performSegue(QStringLiteral("goShowPost"));
}

void VC_FilterPosts::prepareForSegue(const QString &identifier, ViewController *destination, QObject *sender)
{
    ViewController::prepareForSegue(identifier, destination, sender);
    if (identifier != QLatin1String("goShowPost"))
        return;
    // Only a VC_ShowPost destination gets the post; others are left as they are.
    if (auto *post = qobject_cast<VC_ShowPost *>(destination)) {
        // The post screen shows this dictionary as it is, without a request.
        post->setDic_post(QJsonValue(m_dicSelectedPost));
        post->setPost_id(-1);
    }
}
