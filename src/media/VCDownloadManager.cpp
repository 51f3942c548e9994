/*
 * The download-list screen: a RowListView over an ObjFileListModel of the stored download list,
 * drawn with CVDownloadCell rows. At load, a file handed in through addDownload is added to the
 * front unless its URL is already listed. The model is then reloaded and given to the view.
 */
#include "media/VCDownloadManager.h"

#include "core/AppSetting.h"
#include "media/CVDownloadCell.h"
#include "media/ObjFileListModel.h"
#include "media/StoredFileList.h"
#include "platform/lists/RowListView.h"

#include <QVBoxLayout>

namespace
{

const QString ListKey = QStringLiteral("download_list");
const QString AlreadyListedMessage = QStringLiteral("فایل در لیست دانلود موجود است");

} // namespace

VCDownloadManager::VCDownloadManager(QWidget *parent)
    : ViewController(parent)
    , m_model(new ObjFileListModel(ListKey, this))
    , m_linearLayoutView(new RowListView(this))
{
    setTitle(QStringLiteral("بارگیری‌ها"));
    setLayoutDirection(Qt::RightToLeft);
    m_linearLayoutView->setObjectName(QStringLiteral("linearLayoutView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_linearLayoutView);

    // The row height follows the list width through CVDownloadCell::rowSize.
    m_linearLayoutView->setRowHeightForWidth([](int width) { return CVDownloadCell::rowSize(width).height(); });
    m_linearLayoutView->setRowMaker([this]() {
        auto *cell = new CVDownloadCell;
        // Each cell is given this screen as its controller.
        cell->setMyVC(this);
        return cell;
    });
    m_linearLayoutView->setRowFiller([this](QWidget *widget, const QModelIndex &index) {
        auto *cell = static_cast<CVDownloadCell *>(widget);
        const ObjFile file = m_model->file(index.row());
        // setupCell runs only when the cell holds a different file or has no dm(), so a cell bound
        // again to the same file keeps its current state.
        if (!(cell->f() == file) || !cell->dm())
            cell->setupCell(file);
    });
    // Rows are matched across reloads by the model's rowKey, and a cell whose isDownloading is
    // true is kept while out of sight.
    m_linearLayoutView->setRowIdentity([this](const QModelIndex &index) { return m_model->rowKey(index.row()); },
        [](QWidget *widget) { return static_cast<CVDownloadCell *>(widget)->isDownloading(); });
}

void VCDownloadManager::setAddDownload(const QVariant &file)
{
    m_addDownloadVariant = file;
    m_addDownload = ObjFile::fromVariant(file);
    // An invalid or null variant means no file to add; m_addDownload is then an empty record.
    m_hasAddDownload = file.isValid() && !file.isNull();
}

void VCDownloadManager::viewDidLoad()
{
    ViewController::viewDidLoad();
    QPalette pal = palette();
    pal.setColor(QPalette::Window, AppSetting().getColor(QStringLiteral("CLR_MBG")));
    setPalette(pal);
    setAutoFillBackground(true);
    // The gaps between rows take the window's background colour.
    m_linearLayoutView->setGapColor(pal.color(QPalette::Window));
    prepare();
}

void VCDownloadManager::prepare()
{
    if (m_hasAddDownload) {
        // A URL already in the list shows the toast (the true argument asks for the long one)
        // instead of adding a duplicate.
        if (checkURLExist(m_addDownload.url()))
            AppSetting().showToast(AlreadyListedMessage, true);
        else
            addToList(m_addDownload);
    }
    // Reloading before setModel means the view's first layout already shows the file added above.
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
    return static_cast<CVDownloadCell *>(m_linearLayoutView->visibleRow(row));
}
