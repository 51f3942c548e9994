/*
 * Builds the pane: the list and its model, with the busy indicator laid over the list in the same
 * grid cell. The model's fetch request becomes nextPageWanted().
 */
#include "posts/PostListPane.h"

#include "platform/system/PlatformLog.h"
#include "platform/widgets/ProgressIndicator.h"
#include "posts/PostListModel.h"

#include <QGridLayout>

namespace
{

constexpr int IndicatorSize = 40;

} // namespace

PostListPane::PostListPane(PostListView::CellFiller filler, QWidget *parent)
    : QWidget(parent)
{
    // No margins, so the list fills the pane.
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    m_tableV = new PostListView(this);
    m_tableV->setObjectName(QStringLiteral("tableV"));
    // Parented to the pane, so the pane owns the model; the view is only handed it.
    m_model = new PostListModel(this);
    m_tableV->setPostModel(m_model);
    m_tableV->setCellFiller(std::move(filler));
    connect(m_tableV, &PostListView::rowTapped, this, &PostListPane::rowTapped);
    connect(m_model, &PostListModel::fetchRequested, this, [this]() {
        PlatformLog::write(lcScreens(), QStringLiteral("END OF LIST"));
        emit nextPageWanted();
    });
    grid->addWidget(m_tableV, 0, 0);
    m_loading = new ProgressIndicator(this);
    m_loading->setObjectName(QStringLiteral("loading"));
    m_loading->setFixedSize(IndicatorSize, IndicatorSize);
    grid->addWidget(m_loading, 0, 0, Qt::AlignCenter);
    m_loading->hide();
}
