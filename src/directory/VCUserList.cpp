/*
 * Shows the paged member list and drives fetching, filtering and retrying after failures.
 * refreshList advances the model to its next page and posts the request through m_gd. Replies
 * return through onCompleteData or onError, which either append the page or step back with retreat
 * and start the single-shot retry timer. The model signals fetchRequested when it wants its next
 * page. The scroll bar and the retry timer call fetchMore only while the model is retrying.
 * setFilter resets the timer, the pause, the model, the filter and the fetcher together before the
 * first page is asked for again.
 */
#include "directory/VCUserList.h"

#include "accounts/LinkMakerProfRegister.h"
#include "core/AppSetting.h"
#include "core/GetData.h"
#include "directory/CellUserList.h"
#include "directory/UserListModel.h"
#include "directory/VCUserFilter.h"
#include "platform/lists/RowListView.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/Storyboard.h"
#include "platform/network/ImageLoader.h"
#include "platform/system/PlatformLog.h"
#include "platform/widgets/ProgressIndicator.h"

#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

constexpr int IndicatorSize = 25;
constexpr int GapHeight = 1;

} // namespace

VCUserList::VCUserList(QWidget *parent)
    : ViewController(parent)
{
    setLayoutDirection(Qt::RightToLeft);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_btnFilter = new QPushButton(QStringLiteral("فیلتر کاربران"), this);
    m_btnFilter->setObjectName(QStringLiteral("btnFilter"));
    m_btnFilter->setMinimumHeight(40);
    connect(m_btnFilter, &QPushButton::clicked, this, [this]() { clickFilter(); });
    column->addWidget(m_btnFilter);

    auto *area = new QGridLayout;
    area->setContentsMargins(0, 0, 0, 0);
    // The model exists before the view is given it at setModel, and the row filler reads members
    // from it by row.
    m_model = new UserListModel(this);
    m_tableV = new RowListView(this);
    m_tableV->setObjectName(QStringLiteral("tableV"));
    m_tableV->setRowHeight(CellUserList::RowHeight);
    m_tableV->setGapHeight(GapHeight);
    // The view makes the row widgets, and each one is filled for its index through fillCell.
    m_tableV->setRowMaker([]() { return new CellUserList; });
    m_tableV->setRowFiller([this](QWidget *row, const QModelIndex &index) {
        if (auto *cell = qobject_cast<CellUserList *>(row))
            fillCell(cell, index.row());
    });
    m_tableV->setModel(m_model);
    connect(m_tableV, &RowListView::rowTapped, this, [this](int row) { didSelectRow(row); });
    // After a failed page the last row asks again as it comes into view;
    // when it is in view already, scrolling to the very end asks too.
    connect(m_tableV->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // Only acts while a failed page waits and the bar sits at its maximum, so a reader already
        // at the end asks again by scrolling.
        if (m_model->isRetrying() && value == m_tableV->verticalScrollBar()->maximum())
            m_model->fetchMore(QModelIndex());
    });
    // Each request for the next page is logged and turned into one refreshList call.
    connect(m_model, &UserListModel::fetchRequested, this, [this]() {
        PlatformLog::write(lcScreens(), QStringLiteral("END OF LIST"));
        refreshList();
    });
    area->addWidget(m_tableV, 0, 0);
    m_loading = new ProgressIndicator(this);
    m_loading->setObjectName(QStringLiteral("loading"));
    m_loading->setFixedSize(IndicatorSize, IndicatorSize);
    m_loading->hide();
    area->addWidget(m_loading, 0, 0, Qt::AlignCenter);
    column->addLayout(area, 1);

    m_retryTimer = new QTimer(this);
    // Single-shot: each failure arms one retry, and scheduleRetry restarts it with the current
    // pause.
    m_retryTimer->setSingleShot(true);
    connect(m_retryTimer, &QTimer::timeout, this, [this]() { retryFailedPage(); });
}

VCUserList::~VCUserList() = default;

void VCUserList::viewDidLoad()
{
    ViewController::viewDidLoad();
    // The fetcher is made before the first request, since refreshList posts nothing while m_gd is
    // null.
    makeFetcher();
    m_model->reset(-1);
    refreshList();
    setApprance();
}

void VCUserList::makeFetcher()
{
    // Destroying the old fetcher cancels its request in flight: nothing of
    // it is delivered.
    delete m_gd;
    // Replies of this fetcher come back to this screen through onCompleteData and onError.
    m_gd = new GetData(this);
    m_gd->setGdata_delegate(this);
}

void VCUserList::setApprance()
{
    const AppSetting setting;
    setting.setAllFonts(this, 16);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, setting.getColor(QStringLiteral("CLR_MBG")));
    setPalette(pal);
    setAutoFillBackground(true);
    m_tableV->setGapColor(setting.getColor(QStringLiteral("CLR_MBG")));
    m_loading->setIndicatorStyle(1);
    m_loading->setColor(setting.getColor(QStringLiteral("CLR_ACTBG")));
}

void VCUserList::refreshList()
{
    // The model advances first, so page() and count() in the request name the page now being asked
    // for.
    m_model->advance();
    const LinkMakerProfRegister links;
    if (m_gd)
        m_gd->getByPost(links.getUsersURL(), links.getUsersParm(m_filter, m_model->page(), m_model->count()));
    m_loading->show();
}

void VCUserList::setFilter(const QJsonObject &filter)
{
    // The pending retry and the pause are reset first, so an earlier failure does not cause a
    // retry under the new filter.
    m_retryTimer->stop();
    m_nextRetryMs = FirstRetryMs;
    m_model->reset(-1);
    m_filter = filter;
    // The model is reset before the fetcher is replaced and before the first page under the new
    // filter is asked for.
    makeFetcher();
    refreshList();
}

void VCUserList::clickFilter()
{
    NavigationController *nav = navigationController();
    if (!nav)
        return;
    // The form comes from the "Main" storyboard where DirectoryScreens registered it; a null
    // result or one of another type pushes nothing.
    auto *form = qobject_cast<VCUserFilter *>(
        Storyboard::named(QStringLiteral("Main"))->instantiateViewController(QStringLiteral("VCUserFilter")));
    if (!form)
        return;
    // The form receives this screen as its receiver and calls setFilter when Apply succeeds.
    form->setVCparent(this);
    nav->pushViewController(form, true);
}

void VCUserList::onCompleteData(const FetchedReply &reply)
{
    m_loading->hide();
    // Only -1 counts as failure: a reply with "users": [] answers 0, is taken as an empty page,
    // and that ends the list.
    if (m_model->takeDocument(reply.json) < 0) {
        // Not a page: failed like a page without an answer.
        PlatformLog::write(lcScreens(), QStringLiteral("Member page unreadable"));
        m_model->retreat();
        scheduleRetry();
        return;
    }
    // A page that arrives stops any pending retry and puts the pause back to 2000 ms.
    m_retryTimer->stop();
    m_nextRetryMs = FirstRetryMs;
}

void VCUserList::onError(int)
{
    // The fetcher has shown its bar. The page is wanted again when its
    // trigger row comes into view again, or after the pause.
    m_loading->hide();
    // retreat undoes the advance made in refreshList, so the same page is asked for again.
    m_model->retreat();
    scheduleRetry();
}

int VCUserList::retryDelay() const
{
    // Reports the interval of the running timer, which is the pause now being waited, not the next
    // one.
    return m_retryTimer->isActive() ? m_retryTimer->interval() : 0;
}

void VCUserList::scheduleRetry()
{
    m_retryTimer->start(m_nextRetryMs);
    // The pause used is the current value, and the next one doubles, capped: failures in a row
    // wait 2, 4, 8, 16, 32 and then 60 seconds, because 64000 is held to 60000.
    m_nextRetryMs = std::min(LastRetryMs, m_nextRetryMs * 2);
}

void VCUserList::retryFailedPage()
{
    // Asked for already (the reader reached the end), or the list was
    // started again since.
    if (!m_model->isRetrying())
        return;
    // An empty list has no end row to trigger fetchMore, so the first page is asked for directly.
    if (m_model->rowCount() == 0) {
        // The first page failed: there is no row to reach.
        refreshList();
        return;
    }
    // With rows present, the model is asked to fetch again, which leads through fetchRequested to
    // refreshList.
    m_model->fetchMore(QModelIndex());
}

void VCUserList::fillCell(CellUserList *cell, int row) const
{
    const QJsonObject member = m_model->member(row);
    cell->lblName()->setText(UserListModel::nameOf(member));
    const QUrl picture = UserListModel::pictureOf(member);
    const QPixmap placeholder(QStringLiteral(":/user-avator.png"));
    if (picture.isEmpty()) {
        // A load started for a member this cell showed before is cancelled, so it does not replace
        // the placeholder.
        ImageLoader::cancel(cell->img());
        cell->img()->setPixmap(placeholder);
    } else {
        ImageLoader::setImageWithURL(cell->img(), picture, placeholder);
    }
}

void VCUserList::didSelectRow(int row)
{
    // Taps on rows outside the model are ignored.
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QString url = UserListModel::profileUrlOf(m_model->member(row));
    // A member without a login has no profile address, so the tap opens nothing.
    if (url.isEmpty())
        return;
    AppSetting().goWebView(url, 1, navigationController());
}
