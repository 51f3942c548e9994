#include "media/VCDownloadManager.h"

#include "core/AppSetting.h"
#include "media/CVDownloadCell.h"
#include "media/MediaRowsView.h"
#include "media/ObjFileListModel.h"
#include "media/StoredFileList.h"

#include <QVBoxLayout>

namespace
{

const QString ListKey = QStringLiteral("download_list");
const QString AlreadyListedMessage = QStringLiteral("فایل در لیست دانلود موجود است");

} // namespace

VCDownloadManager::VCDownloadManager(QWidget *parent)
    : ViewController(parent)
    , m_model(new ObjFileListModel(ListKey, this))
    , m_linearLayoutView(new MediaRowsView(this))
{
    setLayoutDirection(Qt::RightToLeft);
    m_linearLayoutView->setObjectName(QStringLiteral("linearLayoutView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_linearLayoutView);

    m_linearLayoutView->setRowHeight([](int width) { return CVDownloadCell::rowSize(width).height(); });
    m_linearLayoutView->setRowFunctions(
        [this](int, QWidget *rowParent) {
            auto *cell = new CVDownloadCell(rowParent);
            cell->setMyVC(this);
            return cell;
        },
        [this](QWidget *widget, int row) {
            auto *cell = static_cast<CVDownloadCell *>(widget);
            if (!(cell->f() == m_model->file(row)) || !cell->dm())
                cell->setupCell(m_model->file(row));
        },
        [this](int row) { return m_model->rowKey(row); },
        [](QWidget *widget) { return static_cast<CVDownloadCell *>(widget)->isDownloading(); });
}

void VCDownloadManager::setAddDownload(const QVariant &file)
{
    m_addDownloadVariant = file;
    m_addDownload = ObjFile::fromVariant(file);
    m_hasAddDownload = file.isValid() && !file.isNull();
}

void VCDownloadManager::viewDidLoad()
{
    ViewController::viewDidLoad();
    QPalette pal = palette();
    pal.setColor(QPalette::Window, AppSetting().getColor(QStringLiteral("CLR_MBG")));
    setPalette(pal);
    setAutoFillBackground(true);
    prepare();
}

void VCDownloadManager::prepare()
{
    if (m_hasAddDownload) {
        if (checkURLExist(m_addDownload.url()))
            AppSetting().showToast(AlreadyListedMessage, true);
        else
            addToList(m_addDownload);
    }
    reloadTable();
    m_linearLayoutView->setModel(m_model);
}

bool VCDownloadManager::checkURLExist(const QString &url) const
{
    return StoredFileList(ListKey).contains(url);
}

void VCDownloadManager::addToList(const ObjFile &file)
{
    StoredFileList(ListKey).addToFront(file);
}

void VCDownloadManager::reloadTable()
{
    m_model->reload();
}

QList<ObjFile> VCDownloadManager::arr() const
{
    return m_model->files();
}

CVDownloadCell *VCDownloadManager::cellAt(int row) const
{
    return static_cast<CVDownloadCell *>(m_linearLayoutView->rowWidget(row));
}
