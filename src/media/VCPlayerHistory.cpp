/*
 * The played-files history screen: a RowListView over an ObjFileListModel of the history, with
 * CellPlayerHistory rows showing title and picture. At load the raw stored array is also read into
 * m_arr, which answers the row count and the tap. A tap opens the player with that entry's file
 * through AppSetting::goPlayer.
 */
#include "media/VCPlayerHistory.h"

#include "core/AppSetting.h"
#include "core/LInkMaker.h"
#include "core/PrefSetting.h"
#include "media/CellPlayerHistory.h"
#include "media/ObjFile.h"
#include "media/ObjFileListModel.h"
#include "platform/lists/RowListView.h"
#include "platform/network/ImageLoader.h"

#include <QLabel>
#include <QVBoxLayout>

namespace
{

const QString HistoryKey = QStringLiteral("playlist_history");

} // namespace

VCPlayerHistory::VCPlayerHistory(QWidget *parent)
    : ViewController(parent)
    , m_model(new ObjFileListModel(HistoryKey, this))
    , m_tableV(new RowListView(this))
{
    setLayoutDirection(Qt::RightToLeft);
    m_tableV->setObjectName(QStringLiteral("tableV"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tableV);

    // Every row has the fixed CellPlayerHistory::RowHeight.
    m_tableV->setRowHeight(CellPlayerHistory::RowHeight);
    m_tableV->setRowMaker([]() { return new CellPlayerHistory; });
    m_tableV->setRowFiller([this](QWidget *widget, const QModelIndex &index) {
        auto *cell = static_cast<CellPlayerHistory *>(widget);
        const ObjFile file = m_model->file(index.row());
        cell->lbl()->setText(file.title());
        // The picture URL is escaped before loading, and ImageLoader's placeholder picture is
        // passed along with it.
        ImageLoader::setImageWithURLString(
            cell->img(), LInkMaker::escapeUrl(file.image()), ImageLoader::placeholderImage());
    });
    // A tap on a row goes through tableView_didSelectRowAtIndexPath, so taps and direct calls
    // share its range check.
    connect(m_tableV, &RowListView::rowTapped, this, [this](int row) { tableView_didSelectRowAtIndexPath(row); });
}

void VCPlayerHistory::viewDidLoad()
{
    ViewController::viewDidLoad();
    QPalette pal = palette();
    pal.setColor(QPalette::Window, AppSetting().getColor(QStringLiteral("CLR_MBG")));
    setPalette(pal);
    setAutoFillBackground(true);
    m_tableV->setGapColor(pal.color(QPalette::Window));
    // m_arr and the model are both read from the store here, one after the other; later changes to
    // the history reach neither until the screen loads again.
    m_arr = PrefSetting().ReadArrKey(HistoryKey);
    m_model->reload();
    m_tableV->setModel(m_model);
}

int VCPlayerHistory::tableView_numberOfRowsInSection() const
{
    return int(m_arr.size());
}

void VCPlayerHistory::tableView_didSelectRowAtIndexPath(int row)
{
    // A row outside m_arr does nothing.
    if (row < 0 || row >= m_arr.size())
        return;
    // The file is rebuilt from the stored dictionary, so its arr_index is 0, not the row.
    const ObjFile file = ObjFile::init(m_arr.at(row).toObject());
    AppSetting().goPlayer(QVariant::fromValue(file), navigationController());
}

CellPlayerHistory *VCPlayerHistory::cellAt(int row) const
{
    return static_cast<CellPlayerHistory *>(m_tableV->visibleRow(row));
}
