#pragma once

#include "media/DManagerDelegate.h"
#include "media/ObjFile.h"

#include <QPointer>
#include <QWidget>

class DManager;
class ProgressIndicator;
class QLabel;
class QPushButton;
class VCDownloadManager;

// One row of the download list: the file's picture and title, and three
// buttons: download (or play, once the copy exists), share and remove. The
// row owns the DManager of its file and is its delegate, so a download the
// row started reports here while the row lives; a row that has gone hears
// nothing. The list screen is held weakly.
class CVDownloadCell : public QWidget, public DManagerDelegate
{
    Q_OBJECT
public:
    explicit CVDownloadCell(QWidget *parent = nullptr);

    // A row width wide and a fifth of that high.
    static QSize rowSize(int width) { return QSize(width, width / 5); }

    void setMyVC(VCDownloadManager *screen);
    VCDownloadManager *myVC() const { return m_myVC; }
    // Binds the row to its file. Bound again to a file of the same URL (the
    // list was rebuilt), the row keeps its manager and any download it runs.
    void setupCell(const ObjFile &file);
    void setApprance();

    void clickStart();
    void clickShare();
    void clickRemove();

    // DManagerDelegate
    void onComplete(const QString &localPath) override;
    void onProccess(double fraction) override;
    void onReceived(qint64 bytes) override;
    void onError(int code, const QString &message) override;

    bool isDownloading() const;
    // The name a save of the downloaded copy proposes: the file's title with
    // the extension of its URL (else of the copy), unsafe characters
    // replaced; the copy's own name when the title is empty.
    static QString saveName(const ObjFile &file, const QString &localPath);
    const ObjFile &f() const { return m_f; }
    DManager *dm() const { return m_dm; }
    QLabel *lblTitle() const { return m_lblTitle; }
    // Under the title: the bytes received while a download runs, that the
    // last one failed and why, or why the downloader refused to start it;
    // hidden otherwise. One line: a text too wide keeps its status and ends
    // its reason with an ellipsis. The whole text is the label's tool tip.
    QLabel *lblReceived() const { return m_lblReceived; }
    // "۱٫۵ مگابایت": a byte count as the row shows it.
    static QString sizeText(qint64 bytes);
    QLabel *imgPic() const { return m_imgPic; }
    QPushButton *btnStart() const { return m_btnStart; }
    QPushButton *btnShare() const { return m_btnShare; }
    QPushButton *btnRemove() const { return m_btnRemove; }
    ProgressIndicator *progress() const { return m_progress; }
    // The icon identifier shown on the start button ("fa-play", "fa-download").
    QString startIcon() const { return m_startIcon; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setStartIcon(const QString &icon);
    // Shows status and, after it, detail (none when empty) under the title.
    void showReceived(const QString &status, const QString &detail = QString());
    // Fits the line under the title to the label's width.
    void fitReceived();
    void styleButton(QPushButton *button, const QString &icon);

    ObjFile m_f;
    DManager *m_dm = nullptr;
    QPointer<VCDownloadManager> m_myVC;
    QLabel *m_lblTitle;
    QLabel *m_lblReceived;
    QLabel *m_imgPic;
    QPushButton *m_btnStart;
    QPushButton *m_btnShare;
    QPushButton *m_btnRemove;
    ProgressIndicator *m_progress;
    QWidget *m_veil;
    QString m_startIcon;
    QString m_receivedStatus;
    QString m_receivedDetail;
    QColor m_buttonColor;
};
