/*
 * Offers shared items (text, links, in-memory data or files) through a dialog whose buttons depend
 * on what the items hold: text allows copying and mailing, a web link allows opening in the
 * browser, and data or a file allows saving. The constructor picks the targets once, and choose()
 * acts on one of them. Every target except saving emits shared() and closes the sheet at once;
 * saving closes it only after saveTo() has written the file. A process-wide recording switch makes
 * present() collect item lists instead of showing a dialog.
 */
#include "platform/ShareSheet.h"

#include "platform/FileDialog.h"
#include "platform/SystemUrlHandler.h"

#include <QApplication>
#include <QClipboard>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace
{
// While true, present() appends each item list to s_recorded and shows nothing; the switch is
// shared by every sheet in the process.
bool s_recording = false;
QList<QList<ShareSheet::Item>> s_recorded;

QString targetTitle(ShareSheet::Target target)
{
    switch (target) {
    case ShareSheet::Target::Copy:
        return QStringLiteral("کپی");
    case ShareSheet::Target::Mail:
        return QStringLiteral("ارسال با ایمیل");
    case ShareSheet::Target::OpenLink:
        return QStringLiteral("باز کردن در مرورگر");
    case ShareSheet::Target::SaveFile:
        return QStringLiteral("ذخیره در فایل");
    }
    return QString();
}

// Only http or https URLs with a non-empty host count, so a "mailto:" link or a bare scheme never
// offers OpenLink.
bool isWebLink(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}
} // namespace

ShareSheet::Item ShareSheet::Item::fromText(const QString &text)
{
    Item item;
    item.kind = Kind::Text;
    item.text = text;
    return item;
}

ShareSheet::Item ShareSheet::Item::fromUrl(const QUrl &url)
{
    Item item;
    item.kind = Kind::Url;
    item.url = url;
    return item;
}

ShareSheet::Item ShareSheet::Item::fromData(const QByteArray &data, const QString &fileName)
{
    Item item;
    item.kind = Kind::Data;
    item.data = data;
    item.fileName = fileName;
    return item;
}

ShareSheet::Item ShareSheet::Item::fromFile(const QString &path, const QString &fileName)
{
    Item item;
    item.kind = Kind::File;
    item.path = path;
    // An empty fileName falls back to the last path component, e.g. "/tmp/a/report.pdf" gives
    // "report.pdf".
    item.fileName = fileName.isEmpty() ? QFileInfo(path).fileName() : fileName;
    return item;
}

ShareSheet::ShareSheet(const QList<Item> &items, QWidget *parent)
    : QDialog(parent)
    , m_items(items)
{
    // The order here is the order of the buttons. A target is listed only when the item it acts on
    // exists, which choose() relies on.
    if (!sharedText().isEmpty())
        m_targets << Target::Copy << Target::Mail;
    if (firstWebLink().isValid())
        m_targets << Target::OpenLink;
    if (firstData())
        m_targets << Target::SaveFile;

    setWindowTitle(QStringLiteral("اشتراک‌گذاری"));
    setLayoutDirection(Qt::RightToLeft);
    auto *layout = new QVBoxLayout(this);
    const QString preview = sharedText();
    if (!preview.isEmpty()) {
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("preview"));
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        // Longer previews are cut to 300 characters and end with an ellipsis (U+2026); plain-text
        // format keeps any markup in the shared text from being rendered.
        label->setText(preview.size() > 300 ? preview.left(300) + QChar(0x2026) : preview);
        layout->addWidget(label);
    }
    for (Target target : std::as_const(m_targets)) {
        auto *button = new QPushButton(targetTitle(target), this);
        // Each button captures its own target by value, so all of them share one handler.
        connect(button, &QPushButton::clicked, this, [this, target] { choose(target); });
        layout->addWidget(button);
    }
    auto *cancel = new QPushButton(QStringLiteral("انصراف"), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(cancel);
}

QString ShareSheet::sharedText() const
{
    // Gathers non-empty texts and valid URLs in item order, one per line; data and file items add
    // nothing, so a sheet holding only a file has no Copy or Mail.
    QStringList lines;
    for (const Item &item : m_items) {
        if (item.kind == Item::Kind::Text && !item.text.isEmpty())
            lines << item.text;
        else if (item.kind == Item::Kind::Url && item.url.isValid() && !item.url.isEmpty())
            lines << item.url.toString(QUrl::FullyEncoded);
    }
    return lines.join(QLatin1Char('\n'));
}

// Returns an invalid QUrl when no item passes isWebLink, which the constructor reads as no
// OpenLink.
QUrl ShareSheet::firstWebLink() const
{
    for (const Item &item : m_items) {
        if (item.kind == Item::Kind::Url && isWebLink(item.url))
            return item.url;
    }
    return QUrl();
}

// The pointer points into m_items and stays valid only while that list is unchanged.
const ShareSheet::Item *ShareSheet::firstData() const
{
    for (const Item &item : m_items) {
        if (item.kind == Item::Kind::Data || item.kind == Item::Kind::File)
            return &item;
    }
    return nullptr;
}

void ShareSheet::choose(Target target)
{
    // Ignores a target the constructor did not offer, so the SaveFile case can rely on firstData()
    // being non-null.
    if (!m_targets.contains(target))
        return;
    switch (target) {
    case Target::Copy:
        QGuiApplication::clipboard()->setText(sharedText());
        break;
    case Target::Mail: {
        // The whole text is percent-encoded and joined as raw bytes in strict mode, so line breaks
        // and characters such as & or ? stay inside the body parameter.
        const QByteArray body = QUrl::toPercentEncoding(sharedText());
        SystemUrlHandler::openUrl(QUrl::fromEncoded("mailto:?body=" + body, QUrl::StrictMode));
        break;
    }
    case Target::OpenLink:
        SystemUrlHandler::openUrl(firstWebLink());
        break;
    case Target::SaveFile: {
        const Item *item = firstData();
        // Only a plain file name is taken from the item; the folder is the user's.
        const QString name = QFileInfo(item->fileName).fileName();
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        QFileDialog *dialog = FileDialog::make(this, FileDialog::Mode::Save, targetTitle(target), folder);
        if (!name.isEmpty())
            dialog->selectFile(name);
        // saveTo runs only when a file is picked; cancelling the file dialog leaves the sheet open
        // and emits no shared().
        connect(dialog, &QFileDialog::fileSelected, this, &ShareSheet::saveTo);
        dialog->open();
        return; // the sheet closes once the file is written
    }
    }
    emit shared(target);
    accept();
}

// File items are copied, and data items are written through QSaveFile. On any failure only a
// warning is logged and the sheet stays open for another try.
void ShareSheet::saveTo(const QString &path)
{
    const Item *item = firstData();
    if (!item || path.isEmpty())
        return;
    if (item->kind == Item::Kind::File) {
        QFile::remove(path); // the save dialog asked before replacing it
        // QFile::copy does not overwrite an existing file, which is why the target is removed
        // first.
        if (!QFile::copy(item->path, path)) {
            qWarning().noquote() << "ShareSheet: could not save the shared file";
            return;
        }
        emit shared(Target::SaveFile);
        accept();
        return;
    }
    QSaveFile file(path);
    // A short write counts as failure; without a successful commit(), QSaveFile discards its
    // temporary file and any old file at path stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(item->data) != item->data.size() || !file.commit()) {
        qWarning().noquote() << "ShareSheet: could not save the shared file";
        return;
    }
    emit shared(Target::SaveFile);
    accept();
}

ShareSheet *ShareSheet::present(QWidget *parent, const QList<Item> &items)
{
    // In recording mode no sheet exists, so callers get nullptr.
    if (s_recording) {
        s_recorded.append(items);
        return nullptr;
    }
    auto *sheet = new ShareSheet(items, parent);
    // The sheet deletes itself when closed, so the returned pointer is usable only until then.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // With a parent, the sheet blocks only that window; without one, it blocks the whole
    // application.
    sheet->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    sheet->show();
    return sheet;
}

// Starting clears earlier recordings; stopping keeps them for recorded() until clearRecorded().
void ShareSheet::startRecording()
{
    s_recording = true;
    s_recorded.clear();
}

void ShareSheet::stopRecording()
{
    s_recording = false;
}

bool ShareSheet::isRecording()
{
    return s_recording;
}

QList<QList<ShareSheet::Item>> ShareSheet::recorded()
{
    return s_recorded;
}

void ShareSheet::clearRecorded()
{
    s_recorded.clear();
}
