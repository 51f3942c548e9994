#include "media/VCPlayerHistory.h"

#include "core/AppSetting.h"
#include "core/LInkMaker.h"
#include "core/PrefSetting.h"
#include "media/CellPlayerHistory.h"
#include "media/MediaRowsView.h"
#include "media/ObjFile.h"
#include "media/ObjFileListModel.h"
#include "platform/ImageLoader.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace
{

const QString HistoryKey = QStringLiteral("playlist_history");

} // namespace

VCPlayerHistory::VCPlayerHistory(QWidget *parent)
    : ViewController(parent)
    , m_model(new ObjFileListModel(HistoryKey, this))
    , m_tableV(new MediaRowsView(this))
{
    setLayoutDirection(Qt::RightToLeft);
    m_tableV->setObjectName(QStringLiteral("tableV"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tableV);

    m_tableV->setRowHeight([](int) { return CellPlayerHistory::RowHeight; });
    m_tableV->setRowFunctions(
        [this](int, QWidget *rowParent) {
            auto *cell = new CellPlayerHistory(rowParent);
            connect(cell, &CellPlayerHistory::clicked, this, [this, cell] {
                for (int row = 0; row < m_model->rowCount(); ++row) {
                    if (m_tableV->rowWidget(row) == cell) {
                        tableView_didSelectRowAtIndexPath(row);
                        return;
                    }
                }
            });
            return cell;
        },
        [this](QWidget *widget, int row) {
            auto *cell = static_cast<CellPlayerHistory *>(widget);
            const ObjFile file = m_model->file(row);
            if (cell->property("boundKey").toString() == m_model->rowKey(row))
                return;
            cell->setProperty("boundKey", m_model->rowKey(row));
            cell->lbl()->setText(file.title());
            ImageLoader::setImageWithURLString(
                cell->img(), LInkMaker::escapeUrl(file.image()), ImageLoader::placeholderImage());
        },
        [this](int row) { return m_model->rowKey(row); });
}

void VCPlayerHistory::viewDidLoad()
{
    ViewController::viewDidLoad();
    QPalette pal = palette();
    pal.setColor(QPalette::Window, AppSetting().getColor(QStringLiteral("CLR_MBG")));
    setPalette(pal);
    setAutoFillBackground(true);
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
    if (row < 0 || row >= m_arr.size())
        return;
    const ObjFile file = ObjFile::init(m_arr.at(row).toObject());
    AppSetting().goPlayer(QVariant::fromValue(file), navigationController());
}

CellPlayerHistory *VCPlayerHistory::cellAt(int row) const
{
    return static_cast<CellPlayerHistory *>(m_tableV->rowWidget(row));
}
