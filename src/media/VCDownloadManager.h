#pragma once

#include "media/ObjFile.h"
#include "platform/navigation/ViewController.h"

#include <QVariant>

class CVDownloadCell;
class ObjFileListModel;
class RowListView;

// The download list: every file the reader chose to download, newest first
// ("download_list" in the preference store), one CVDownloadCell per file in
// sight. Opened by AppSetting::goDownloadManager with a file to add (the
// post screen's) or none (the main page's menu). A row whose download runs
// is kept while it is out of sight, so its progress and end reach it.
class VCDownloadManager : public ViewController
{
    Q_OBJECT
    Q_PROPERTY(QVariant addDownload READ addDownloadVariant WRITE setAddDownload)
public:
    explicit VCDownloadManager(QWidget *parent = nullptr);

    // An ObjFile, its dictionary form, or nothing (an invalid QVariant).
    void setAddDownload(const QVariant &file);
    QVariant addDownloadVariant() const { return m_addDownloadVariant; }
    bool hasAddDownload() const { return m_hasAddDownload; }
    ObjFile addDownload() const { return m_addDownload; }

    // At load: adds the file to add (or shows the long toast when its URL is
    // already listed), then builds the rows.
    void prepare();
    bool checkURLExist(const QString &url) const;
    void addToList(const ObjFile &file);
    // Reads the stored list again and rebuilds the rows (renumbered).
    void reloadTable();

    QList<ObjFile> arr() const;
    ObjFileListModel *model() const { return m_model; }
    RowListView *linearLayoutView() const { return m_linearLayoutView; }
    // The row widget of a row in sight, else nullptr.
    CVDownloadCell *cellAt(int row) const;

protected:
    void viewDidLoad() override;

private:
    QVariant m_addDownloadVariant;
    ObjFile m_addDownload;
    bool m_hasAddDownload = false;
    ObjFileListModel *m_model;
    RowListView *m_linearLayoutView;
};
