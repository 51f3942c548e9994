/*
 * Shows one post's comments. viewDidLoad() builds the bar button and sends a single GET for the
 * post's comments, and the fetcher's parser turns the reply into comment rows off the main thread.
 * onCompleteData() then hands those rows to the model that setUpTable() bound to the list. Taps go
 * to didSelectRow(), and the bar button goes to the comment form through a segue that carries
 * post_id.
 */
#include "posts/VCComment.h"

#include "core/AppSetting.h"
#include "core/GetData.h"
#include "core/Helper.h"
#include "core/LInkMaker.h"
#include "platform/lists/RowListView.h"
#include "platform/navigation/BarButtonItem.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/NavigationItem.h"
#include "posts/CellComment.h"
#include "posts/CommentListModel.h"
#include "posts/VCCommentText.h"

#include <QVBoxLayout>

namespace
{

const QString Title = QStringLiteral("نظرات");
// A row of a one-line comment, for the rows not yet measured.
constexpr int EstimatedRowHeight = 80;

} // namespace

VCComment::VCComment(QWidget *parent)
    : ViewController(parent)
{
    // Right to left for the screen and, below, for the list as well.
    setLayoutDirection(Qt::RightToLeft);
    m_model = new CommentListModel(this);
    m_tableV = new RowListView(this);
    m_tableV->setObjectName(QStringLiteral("tableV"));
    m_tableV->setLayoutDirection(Qt::RightToLeft);
    setUpTable(m_tableV, m_model);
    connect(m_tableV, &RowListView::rowTapped, this, [this](int row) { didSelectRow(row); });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_tableV);
}

VCComment::~VCComment() = default;

void VCComment::viewDidLoad()
{
    ViewController::viewDidLoad();
    const AppSetting setting;
    setTitle(Title);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, setting.getColor(QStringLiteral("CLR_MBG")));
    setPalette(pal);
    // The gaps between rows take the screen's background colour.
    m_tableV->setGapColor(pal.color(QPalette::Window));

    m_btnSend = new BarButtonItem(QString(), [this] { clickSend(); });
    m_btnSend->setObjectName(QStringLiteral("btn_send"));
    Helper::setBarButtonStyle(
        m_btnSend, QStringLiteral("fa-pencil"), 22, setting.getColor(QStringLiteral("CLR_ACTTX")));
    navigationItem()->setRightBarButtonItem(m_btnSend);

    // Built here from post_id, so post_id must be set before the screen loads; a later change is
    // not fetched.
    m_url = LInkMaker().getComments(m_postId, CommentCount, 0);
    m_gd = new GetData(this);
    m_gd->setGdata_delegate(this);
    // A long list is walked into rows with its parse, off the main thread.
    m_gd->setReplyParser([](const FetchedReply &reply) { return std::any(CommentListModel::rowsOf(reply.json)); });
    m_gd->get(m_url);
}

void VCComment::setUpTable(RowListView *table, CommentListModel *model)
{
    // Rows not yet measured count as 80 high in the list's layout.
    table->setMeasuredRowHeights(EstimatedRowHeight);
    table->setRowMaker([]() { return new CellComment; });
    table->setRowFiller([](QWidget *row, const QModelIndex &index) {
        // The cast holds because the row maker above builds only CellComment rows.
        static_cast<CellComment *>(row)->setComment(index.data(CommentListModel::AuthorRole).toString(),
            index.data(CommentListModel::TimeRole).toString(), index.data(CommentListModel::ContentRole).toString());
    });
    table->setModel(model);
}

void VCComment::didSelectRow(int row)
{
    const QModelIndex index = m_model->index(row, 0);
    const QString content = index.data(CommentListModel::ContentRole).toString();
    NavigationController *nav = navigationController();
    // Without a navigation controller, or when the row already shows the whole text, the tap does
    // nothing.
    if (!nav || !CellComment::needsCut(content))
        return;
    auto *screen = new VCCommentText;
    screen->setComment(index.data(CommentListModel::AuthorRole).toString(), content);
    nav->pushViewController(screen, true);
}

void VCComment::clickSend()
{
    performSegue(QStringLiteral("goSendComment"));
}

void VCComment::prepareForSegue(const QString &identifier, ViewController *destination, QObject *sender)
{
    ViewController::prepareForSegue(identifier, destination, sender);
    // setProperty sets the destination's post_id property by name; on an object without that
    // property, Qt adds a dynamic one.
    if (identifier == QLatin1String("goSendComment") && destination)
        destination->setProperty("post_id", m_postId);
}

QString VCComment::getPersianTime(const QString &date) const
{
    return CommentListModel::persianTime(date);
}

void VCComment::onCompleteData(const FetchedReply &reply)
{
    // The rows come from the parser when it ran; otherwise the reply's JSON is walked here, on the
    // main thread.
    if (const auto *rows = std::any_cast<QList<QJsonObject>>(&reply.parsed))
        m_model->setRows(*rows);
    else
        m_model->setRows(CommentListModel::rowsOf(reply.json));
}

void VCComment::onError(int)
{
    // The fetcher has shown its message bar; the list stays as it is.
}

const QList<QJsonObject> &VCComment::arr() const
{
    return m_model->comments();
}
