/*
 * A row of the download list. The constructor lays the row out once; setupCell binds it to a file
 * and keeps its DManager while the URL stays the same, and setApprance restyles fonts and buttons.
 * The manager's callbacks drive the progress ring and the status line under the title. The event
 * filter keeps the dark veil shown exactly while the ring is, and refits the status line when its
 * label is resized or its font changes. The three buttons run clickStart, clickShare and
 * clickRemove.
 */
#include "media/CVDownloadCell.h"

#include "core/AppSetting.h"
#include "core/LInkMaker.h"
#include "media/DManager.h"
#include "media/StoredFileList.h"
#include "media/VCDownloadManager.h"
#include "platform/network/FileDownloader.h"
#include "platform/network/ImageLoader.h"
#include "platform/network/WebAddress.h"
#include "platform/style/IconFont.h"
#include "platform/style/SiteText.h"
#include "platform/widgets/ProgressIndicator.h"
#include "platform/widgets/ShareSheet.h"

#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace
{

// Status texts for the line under the title: ReceivedText takes sizeText of the bytes so far, and
// FailedText is followed by the downloader's message.
const QString NotDownloadedMessage = QStringLiteral("فایل دانلود نشده است");
const QString ReceivedText = QStringLiteral("%1 دریافت شد");
const QString FailedText = QStringLiteral("دانلود ناموفق بود");
// A download the downloader refuses at the start: why, as the status.
const QString NotWebAddressText = QStringLiteral("نشانی فایل نامعتبر است");
// Shown when the downloader refuses a URL that is a web address; NotWebAddressText is shown for
// any other URL.
const QString NotStartedText = QStringLiteral("دانلود آغاز نشد");

} // namespace

CVDownloadCell::CVDownloadCell(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CVDownloadCell"));
    setLayoutDirection(Qt::RightToLeft);

    m_imgPic = new QLabel(this);
    m_imgPic->setObjectName(QStringLiteral("imgPic"));
    m_imgPic->setScaledContents(true);
    m_lblTitle = SiteText::label(this);
    m_lblTitle->setObjectName(QStringLiteral("lblTitle"));
    m_lblTitle->setWordWrap(true);
    m_lblTitle->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    m_lblReceived = SiteText::label(this);
    m_lblReceived->setObjectName(QStringLiteral("lblReceived"));
    m_lblReceived->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    // As wide as the row gives: the text is fitted to it (fitReceived).
    m_lblReceived->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Filtered so that a resize or a font change of the label refits its text.
    m_lblReceived->installEventFilter(this);
    m_lblReceived->hide();
    m_btnStart = new QPushButton(this);
    m_btnStart->setObjectName(QStringLiteral("btnStart"));
    m_btnShare = new QPushButton(this);
    m_btnShare->setObjectName(QStringLiteral("btnShare"));
    m_btnRemove = new QPushButton(this);
    m_btnRemove->setObjectName(QStringLiteral("btnRemove"));
    // The white ring stands on a dimmed picture while a download runs.
    m_veil = new QWidget(m_imgPic);
    m_veil->setObjectName(QStringLiteral("veil"));
    m_veil->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_veil->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 120);"));
    m_veil->hide();
    // The ring is a child of the picture, so its geometry is in the picture's coordinates. Its
    // show and hide events, caught by the filter, switch the veil with it.
    m_progress = new ProgressIndicator(m_imgPic);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->hide();
    m_progress->installEventFilter(this);

    // Picture, then the title and status stacked with stretch 1, then the three buttons; with the
    // layout direction set to right to left, this runs from the right edge.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(8);
    row->addWidget(m_imgPic);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_lblTitle, 1);
    texts->addWidget(m_lblReceived);
    row->addLayout(texts, 1);
    row->addWidget(m_btnStart);
    row->addWidget(m_btnShare);
    row->addWidget(m_btnRemove);

    connect(m_btnStart, &QPushButton::clicked, this, &CVDownloadCell::clickStart);
    connect(m_btnShare, &QPushButton::clicked, this, &CVDownloadCell::clickShare);
    connect(m_btnRemove, &QPushButton::clicked, this, &CVDownloadCell::clickRemove);
}

void CVDownloadCell::setMyVC(VCDownloadManager *screen)
{
    m_myVC = screen;
}

void CVDownloadCell::setupCell(const ObjFile &file)
{
    // Both tests need a manager, so the first binding always makes a manager and loads the
    // picture.
    const bool sameFile = m_dm && file.url() == m_f.url();
    const bool samePicture = m_dm && file.image() == m_f.image();
    m_f = file;
    m_lblTitle->setText(file.title());
    if (!samePicture) {
        ImageLoader::setImageWithURLString(
            m_imgPic, LInkMaker::escapeUrl(file.image()), ImageLoader::placeholderImage());
    }
    if (!sameFile) {
        // The old manager goes with the row's interest in it: any download it started goes on, but
        // this row no longer hears of it.
        delete m_dm;
        m_dm = new DManager(this);
        m_dm->setUrl(file.url());
        m_dm->setDelegate(this);
        // The ring and status described the previous file.
        m_progress->hide();
        m_lblReceived->hide();
    }
    // Restyled after binding so the start button shows play or download for the new file's copy.
    setApprance();
}

void CVDownloadCell::setApprance()
{
    const AppSetting setting;
    m_progress->setType(ProgressIndicator::Type::Determinate);
    m_progress->setColor(Qt::white);
    setting.setAllFonts(m_lblTitle, 13);
    setting.setAllFonts(m_lblReceived, 10);
    // Read before the buttons are styled, since styleButton takes its colours from it.
    m_buttonColor = setting.getColor(QStringLiteral("CLR_ACTBG"));
    styleButton(m_btnShare, QStringLiteral("fa-share-alt"));
    styleButton(m_btnRemove, QStringLiteral("fa-times"));
    // While a download runs, the start icon stays as the download left it.
    if (!isDownloading())
        setStartIcon(m_dm && m_dm->checkExist() ? QStringLiteral("fa-play") : QStringLiteral("fa-download"));
}

// Draws the icon as a glyph of the icon font. The pressed colour is the button colour made darker
// by a factor of 1.4. The icon name is also kept as the button's "icon" property.
void CVDownloadCell::styleButton(QPushButton *button, const QString &icon)
{
    button->setFont(IconFont::font(27));
    button->setText(IconFont::glyph(icon));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border: none; background: transparent; padding: 4px; }"
                       "QPushButton:pressed { color: %2; }")
            .arg(m_buttonColor.name(QColor::HexArgb), m_buttonColor.darker(140).name(QColor::HexArgb)));
    button->setProperty("icon", icon);
}

void CVDownloadCell::setStartIcon(const QString &icon)
{
    m_startIcon = icon;
    styleButton(m_btnStart, icon);
}

bool CVDownloadCell::isDownloading() const
{
    return m_dm && m_dm->isDownloading();
}

// Plays the existing copy, starts a download, or says why none started. Playing needs the list
// screen still alive for its navigation controller.
void CVDownloadCell::clickStart()
{
    if (!m_dm)
        return;
    if (m_dm->checkExist()) {
        if (m_myVC)
            AppSetting().goPlayer(QVariant::fromValue(m_f), m_myVC->navigationController());
        return;
    }
    // A fresh start shows an empty ring and zero bytes received until the first progress callback
    // arrives.
    if (m_dm->downloadFile()) {
        m_progress->setType(ProgressIndicator::Type::Determinate);
        m_progress->setProgress(0);
        m_progress->show();
        onReceived(0);
        return;
    }
    // Not started, and no copy came of it: the downloader refused the
    // address (or a file for it); the reader learns why.
    if (!m_dm->checkExist() && !FileDownloader::shared()->isRunning(m_f.url()))
        showReceived(WebAddress::isWebUrl(m_f.url()) ? NotStartedText : NotWebAddressText);
}

void CVDownloadCell::clickShare()
{
    // With no copy there is nothing to share; a toast says so.
    if (!m_dm || !m_dm->checkExist()) {
        AppSetting().showToast(NotDownloadedMessage, false);
        return;
    }
    // The sheet opens over the list screen while it lives, else over the row. The file goes with
    // the name saveName proposes.
    ShareSheet::present(m_myVC ? static_cast<QWidget *>(m_myVC.data()) : this,
        { ShareSheet::Item::fromText(QStringLiteral("Test")),
            ShareSheet::Item::fromFile(m_dm->getLocalPath(), saveName(m_f, m_dm->getLocalPath())) });
}

// Worked example: title "My: song?" with URL ".../a.mp3" gives "My_ song_", then suffix "mp3", so
// "My_ song_.mp3". The title is simplified first, so runs of whitespace become one space.
QString CVDownloadCell::saveName(const ObjFile &file, const QString &localPath)
{
    QString title;
    for (const QChar ch : file.title().simplified()) {
        const bool unsafe = ch == u'/' || ch == u'\\' || ch == u':' || ch == u'*' || ch == u'?' || ch == u'"'
            || ch == u'<' || ch == u'>' || ch == u'|' || ch.category() == QChar::Other_Control;
        title += unsafe ? QChar(u'_') : ch;
    }
    // Leading dots are stripped so the name is neither hidden nor "." or "..". A title of only
    // dots then falls back to the copy's name.
    while (title.startsWith(u'.'))
        title.remove(0, 1);
    if (title.trimmed().isEmpty())
        return QFileInfo(localPath).fileName();
    // Only the URL's path is read, so a query string cannot supply the extension. The suffix is
    // what follows the last dot.
    QString suffix = QFileInfo(QUrl(file.url()).path()).suffix();
    if (suffix.isEmpty())
        suffix = QFileInfo(localPath).suffix();
    // A title already ending in the extension, in any case ("Song.MP3" with "mp3"), is not given
    // it twice.
    if (suffix.isEmpty() || title.endsWith(u'.' + suffix, Qt::CaseInsensitive))
        return title;
    return title + u'.' + suffix;
}

// The file leaves the stored list first. The manager then stops any download of the URL and
// deletes the copy, and the list screen, if alive, reloads.
void CVDownloadCell::clickRemove()
{
    StoredFileList(QStringLiteral("download_list")).remove(m_f);
    if (m_dm)
        m_dm->removeDownload();
    m_progress->hide();
    m_lblReceived->hide();
    if (m_myVC)
        m_myVC->reloadTable();
}

void CVDownloadCell::onComplete(const QString &localPath)
{
    Q_UNUSED(localPath)
    setStartIcon(QStringLiteral("fa-play"));
    m_progress->hide();
    m_lblReceived->hide();
}

// A negative fraction means the total size is unknown, so the ring spins instead of filling.
void CVDownloadCell::onProccess(double fraction)
{
    if (fraction < 0) {
        m_progress->setType(ProgressIndicator::Type::Busy);
    } else {
        m_progress->setType(ProgressIndicator::Type::Determinate);
        m_progress->setProgress(fraction);
    }
    m_progress->show();
}

void CVDownloadCell::onReceived(qint64 bytes)
{
    showReceived(ReceivedText.arg(sizeText(bytes)));
}

// The message is simplified onto one line for the single-line label. The start button again offers
// a download.
void CVDownloadCell::onError(int code, const QString &message)
{
    Q_UNUSED(code)
    m_progress->hide();
    setStartIcon(QStringLiteral("fa-download"));
    showReceived(FailedText, message.simplified());
}

void CVDownloadCell::showReceived(const QString &status, const QString &detail)
{
    m_receivedStatus = status;
    m_receivedDetail = detail;
    // The tool tip holds the whole text. fitReceived reads it back from there, so it must be set
    // first.
    m_lblReceived->setToolTip(detail.isEmpty() ? status : status + QStringLiteral(": ") + detail);
    fitReceived();
    m_lblReceived->show();
}

void CVDownloadCell::fitReceived()
{
    const QString whole = m_lblReceived->toolTip();
    const int width = m_lblReceived->contentsRect().width();
    const QFontMetrics metrics(m_lblReceived->font());
    // A text elided to fit room, as the label measures it (joined letters
    // and the ellipsis measure a little wider together than apart).
    const auto fitted = [&metrics](const QString &text, int room) {
        QString out = metrics.elidedText(text, Qt::ElideRight, room);
        // Shrinks the room 4 pixels at a time until the elided text really fits. For example, at
        // room 100, a result measuring 102 is retried at 96, then 92.
        for (int less = room - 4; metrics.horizontalAdvance(out) > room && less > 0; less -= 4)
            out = metrics.elidedText(text, Qt::ElideRight, less);
        return out;
    };
    // A label not laid out yet (width 0) gets the whole text; its first Resize event refits it.
    if (width <= 0 || metrics.horizontalAdvance(whole) <= width) {
        m_lblReceived->setText(whole);
        return;
    }
    // The status stays whole while there is room for it and an ellipsis;
    // the reason gives way first.
    const QString lead = m_receivedStatus + QStringLiteral(": ");
    const int room = width - metrics.horizontalAdvance(lead);
    if (!m_receivedDetail.isEmpty() && metrics.horizontalAdvance(lead + QStringLiteral("…")) <= width) {
        // At least the ellipsis: the reason is there, in the tool tip.
        const QString rest = fitted(m_receivedDetail, room);
        // When nothing of the reason fits but the ellipsis, the ellipsis alone marks that a reason
        // is in the tool tip.
        m_lblReceived->setText(lead + (rest.isEmpty() ? QStringLiteral("…") : rest));
    } else {
        // There is no reason, or not even the status, colon and ellipsis fit, so the status itself
        // is elided. A trailing ellipsis shows that a reason was cut.
        const QString more = m_receivedDetail.isEmpty() ? QString() : QStringLiteral("…");
        m_lblReceived->setText(fitted(m_receivedStatus + more, width));
    }
}

QString CVDownloadCell::sizeText(qint64 bytes)
{
    static const QString units[] = { QStringLiteral("بایت"), QStringLiteral("کیلوبایت"), QStringLiteral("مگابایت"),
        QStringLiteral("گیگابایت"), QStringLiteral("ترابایت") };
    const QLocale persian(QLocale::Persian, QLocale::Iran);
    // Negative counts read as 0. Whole bytes show without a fraction, and larger units with one
    // decimal in Persian digits. For example, 1536 is divided once to 1.5, with unit 1.
    double value = double(qMax<qint64>(0, bytes));
    int unit = 0;
    // Stops at the last unit, so counts past it stay in that unit.
    while (value >= 1024.0 && unit < 4) {
        value /= 1024.0;
        ++unit;
    }
    const QString number = unit == 0 ? persian.toString(qint64(value)) : persian.toString(value, 'f', 1);
    return number + QLatin1Char(' ') + units[unit];
}

bool CVDownloadCell::eventFilter(QObject *watched, QEvent *event)
{
    // The veil mirrors the ring's visibility, so the picture is dimmed only while the ring shows.
    if (watched == m_progress && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        m_veil->setVisible(event->type() == QEvent::Show);
    if (watched == m_lblReceived && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange))
        fitReceived();
    // The event is never consumed here, so the watched widgets still get it.
    return QWidget::eventFilter(watched, event);
}

void CVDownloadCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The picture is square and fills the row's height less the 6-pixel top and bottom margins.
    // For example, a row 375 wide is 75 high (rowSize), giving side 63, and a ring of 42 centred
    // at offset 10.
    const int side = qMax(0, height() - 12);
    m_imgPic->setFixedSize(side, side);
    m_veil->setGeometry(0, 0, side, side);
    const int ring = qMax(0, side * 2 / 3);
    m_progress->setGeometry((side - ring) / 2, (side - ring) / 2, ring, ring);
}

void CVDownloadCell::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QColor(0, 0, 0, 30));
    // A faint separator along the row's bottom edge, drawn after the base painting.
    painter.drawLine(0, height() - 1, width(), height() - 1);
}
