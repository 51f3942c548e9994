/*
 * A share dialog for a list of items. The constructor derives the targets: text or URLs give Copy
 * and Mail, a web link gives OpenLink, and data or a file gives SaveFile. It then builds one
 * button per target, then cancel, on a panel at the bottom. choose() carries out a target, emits
 * shared() and accepts. SaveFile goes through a save dialog first and finishes in saveTo().
 * present() is the entry point: while an observer is set it receives the items and no sheet is
 * built. m_backdrop places the panel and paints what lies behind it.
 */
#include "platform/widgets/ShareSheet.h"

#include "platform/navigation/NavigationBar.h"
#include "platform/navigation/NavigationBarAppearance.h"
#include "platform/network/WebAddress.h"
#include "platform/style/SiteText.h"
#include "platform/system/PlatformLog.h"
#include "platform/system/SystemUrlHandler.h"
#include "platform/widgets/BreakingLabel.h"
#include "platform/widgets/FieldStyle.h"
#include "platform/widgets/FileDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

namespace
{
// A function-local static, empty until setObserver() fills it.
ShareSheet::Observer &observer()
{
    static ShareSheet::Observer instance;
    return instance;
}

// Titles of the buttons and of the save dialog; an unknown value gives an empty title.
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

// The look used when no tinted navigation bar is found.
struct SheetLook {
    QColor text = Qt::white;
    QColor background = QColor(0x44, 0x44, 0x44);
    QFont font;
};

// The buttons wear the colours of the navigation bar of the window the sheet
// is shown over, and the bar buttons' font, as the application's sheets do.
SheetLook sheetLook(QWidget *parent)
{
    SheetLook look;
    const TextAttributes buttons = NavigationBarAppearance::shared().barButtonTextAttributes();
    // The bar buttons' font when one is set; the size is 15 pt either way.
    if (buttons.font)
        look.font = *buttons.font;
    look.font.setPointSize(15);
    // The bar is looked up in the parent's top-level window; only a valid tint replaces both
    // colours.
    const NavigationBar *bar = parent ? parent->window()->findChild<NavigationBar *>() : nullptr;
    if (bar && bar->barTintColor().isValid()) {
        look.background = bar->barTintColor();
        look.text = bar->effectiveButtonColor(nullptr);
    }
    return look;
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
    item.fileName = fileName.isEmpty() ? QFileInfo(path).fileName() : fileName;
    return item;
}

ShareSheet::ShareSheet(const QList<Item> &items, QWidget *parent)
    : QDialog(parent)
    , m_items(items)
{
    // The order of the targets is the order of the buttons. Items with nothing usable leave only
    // cancel.
    if (!sharedText().isEmpty())
        m_targets << Target::Copy << Target::Mail;
    if (firstWebLink().isValid())
        m_targets << Target::OpenLink;
    if (firstData())
        m_targets << Target::SaveFile;

    setWindowTitle(QStringLiteral("اشتراک‌گذاری"));
    setLayoutDirection(Qt::RightToLeft);
    // The application's sheet: over its window, dimmed, a light panel at
    // the bottom with the buttons in the bar's colours.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // Over a window the sheet draws that window, dimmed, behind its panel:
    // it needs no compositor. Alone it has round corners of its own.
    if (!parent)
        setAttribute(Qt::WA_TranslucentBackground);
    // The look is read once, at construction.
    const SheetLook look = sheetLook(parent);
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    // The stretch above pushes the panel to the bottom.
    frame->addStretch(1);
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("panel"));
    // A fixed width, centred across the sheet.
    m_panel->setFixedWidth(MaxPanelWidth);
    frame->addWidget(m_panel, 0, Qt::AlignHCenter);
    auto *layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(6);

    auto *title = new QLabel(windowTitle(), m_panel);
    title->setObjectName(QStringLiteral("title"));
    QFont titleFont = look.font;
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    const QString preview = sharedText();
    if (!preview.isEmpty()) {
        // An address longer than the line breaks where the line ends; the
        // addresses are drawn in a Latin face first, so that their digits
        // show as written.
        auto *label = SiteText::label<BreakingLabel>(m_panel);
        label->setObjectName(QStringLiteral("preview"));
        label->setAlignment(Qt::AlignCenter);
        QPalette previewPalette = label->palette();
        previewPalette.setColor(QPalette::WindowText, QColor(0x55, 0x55, 0x55));
        label->setPalette(previewPalette);
        label->setIsolatedLatinFamily(FieldStyle::latinDigitsFamily());
        // Shown through previewText(), so it is shortened and direction-isolated.
        label->setText(previewText(preview));
        layout->addWidget(label);
    }
    // The pressed background is the bar colour darkened to 120%.
    const QString buttonStyle
        = QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 6px;"
                         " padding: 6px 12px; }"
                         "QPushButton:pressed { background: %3; }")
              .arg(look.text.name(QColor::HexArgb), look.background.name(QColor::HexArgb),
                  look.background.darker(120).name(QColor::HexArgb));
    for (Target target : std::as_const(m_targets)) {
        auto *button = new QPushButton(targetTitle(target), m_panel);
        button->setMinimumHeight(ButtonHeight);
        button->setFont(look.font);
        button->setStyleSheet(buttonStyle);
        // Each button captures its own target.
        connect(button, &QPushButton::clicked, this, [this, target] { choose(target); });
        layout->addWidget(button);
    }
    auto *cancel = new QPushButton(QStringLiteral("انصراف"), m_panel);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setMinimumHeight(ButtonHeight);
    cancel->setFont(look.font);
    cancel->setStyleSheet(
        QStringLiteral("QPushButton { color: #333; background: #e6e6e6; border: none; border-radius: 6px; }"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addSpacing(2);
    layout->addWidget(cancel);
}

void ShareSheet::place()
{
    // Without a parent the backdrop is given no window.
    m_backdrop.place(m_panel, parentWidget() ? parentWidget()->window() : nullptr);
}

void ShareSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_backdrop.paint(painter, m_panel);
}

void ShareSheet::mousePressEvent(QMouseEvent *event)
{
    // A press beside the panel cancels, as the cancel button does.
    if (!m_panel->geometry().contains(event->position().toPoint())) {
        event->accept();
        reject();
        return;
    }
    QDialog::mousePressEvent(event);
}

namespace
{

// The Unicode left-to-right isolate and pop-directional-isolate controls.
constexpr QChar LeftToRightIsolate(0x2066);
constexpr QChar PopDirectionalIsolate(0x2069);

enum class Strong { None, Left, Right };

// The direction of the first strong letter of a text.
Strong firstStrong(QStringView text)
{
    for (const QChar c : text) {
        const QChar::Direction direction = c.direction();
        if (direction == QChar::DirR || direction == QChar::DirAL)
            return Strong::Right;
        if (direction == QChar::DirL)
            return Strong::Left;
    }
    return Strong::None;
}

// A right-to-left line with its Latin runs isolated left to right: a run
// goes from a word whose first strong letter is Latin to the last such word
// before a word of right-to-left letters (words without strong letters
// between them, such as " - ", belong to the run; after its last Latin word
// they do not).
QString isolateLatinRuns(const QString &line)
{
    struct Word {
        qsizetype start;
        qsizetype end;
        Strong strong;
    };
    QList<Word> words;
    // Words are maximal runs without white space, kept as [start, end) offsets.
    for (qsizetype i = 0; i < line.size();) {
        if (line.at(i).isSpace()) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < line.size() && !line.at(end).isSpace())
            ++end;
        words.append({ i, end, firstStrong(QStringView(line).mid(i, end - i)) });
        i = end;
    }
    QList<std::pair<qsizetype, qsizetype>> runs;
    qsizetype start = -1;
    qsizetype end = -1;
    // In "سلام foo - bar متن" the run covers "foo - bar". end moves only on Left words, so a
    // neutral word after the last Latin word stays outside.
    for (const Word &word : std::as_const(words)) {
        if (word.strong == Strong::Left) {
            if (start < 0)
                start = word.start;
            end = word.end;
        } else if (word.strong == Strong::Right && start >= 0) {
            runs.append({ start, end });
            start = -1;
        }
    }
    // A run still open at the end of the line is closed there.
    if (start >= 0)
        runs.append({ start, end });
    QString isolated = line;
    // Runs are inserted from the last one back, so earlier offsets stay valid. Within a run the
    // end mark goes in first, because inserting at the start would shift the end.
    for (auto it = runs.crbegin(); it != runs.crend(); ++it) {
        isolated.insert(it->second, PopDirectionalIsolate);
        isolated.insert(it->first, LeftToRightIsolate);
    }
    return isolated;
}

} // namespace

QString ShareSheet::previewText(const QString &text)
{
    QString shown = text;
    // The text is cut to PreviewCharacters, one less when the cut would split a surrogate pair,
    // and an ellipsis is added.
    if (shown.size() > PreviewCharacters) {
        qsizetype end = PreviewCharacters;
        if (shown.at(end - 1).isHighSurrogate())
            --end;
        shown = shown.left(end) + QChar(0x2026);
    }
    // Each line gets its own direction.
    QStringList lines = shown.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        // The first strong letter gives the line's direction: a Latin line
        // is isolated whole, a Persian one run by run.
        switch (firstStrong(line)) {
        case Strong::Left:
            // A Latin line is isolated as one piece.
            line = LeftToRightIsolate + line + PopDirectionalIsolate;
            break;
        case Strong::Right:
            line = isolateLatinRuns(line);
            break;
        case Strong::None:
            break;
        }
    }
    return lines.join(QLatin1Char('\n'));
}

// Texts and URLs in item order, one per line. Empty texts and empty or invalid URLs are skipped,
// and URLs are fully encoded.
QString ShareSheet::sharedText() const
{
    QStringList lines;
    for (const Item &item : m_items) {
        if (item.kind == Item::Kind::Text && !item.text.isEmpty())
            lines << item.text;
        else if (item.kind == Item::Kind::Url && item.url.isValid() && !item.url.isEmpty())
            lines << item.url.toString(QUrl::FullyEncoded);
    }
    return lines.join(QLatin1Char('\n'));
}

// The first URL that WebAddress::isWebUrl accepts; an invalid QUrl when there is none.
QUrl ShareSheet::firstWebLink() const
{
    for (const Item &item : m_items) {
        if (item.kind == Item::Kind::Url && WebAddress::isWebUrl(item.url))
            return item.url;
    }
    return QUrl();
}

// A pointer into m_items, so it lives as long as the sheet; Data and File items count alike.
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
    // A target that was not offered is ignored. This also means firstData() is never null in the
    // SaveFile case.
    if (!m_targets.contains(target))
        return;
    switch (target) {
    case Target::Copy:
        QGuiApplication::clipboard()->setText(sharedText());
        break;
    case Target::Mail: {
        // The whole text is percent-encoded, so "&" and line breaks stay inside the body.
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
        // The dialog starts in the user's downloads folder.
        QFileDialog *dialog = FileDialog::make(this, FileDialog::Mode::Save, targetTitle(target), folder);
        if (!name.isEmpty())
            dialog->selectFile(name);
        // shared() and accept() come from saveTo(); leaving the dialog leaves the sheet open.
        connect(dialog, &QFileDialog::fileSelected, this, &ShareSheet::saveTo);
        dialog->open();
        return; // the sheet closes once the file is written
    }
    }
    emit shared(target);
    accept();
}

void ShareSheet::saveTo(const QString &path)
{
    // The item is looked up again; an empty path writes nothing.
    const Item *item = firstData();
    if (!item || path.isEmpty())
        return;
    if (item->kind == Item::Kind::File) {
        // QFile::copy does not overwrite an existing file, so the old one is removed first.
        QFile::remove(path); // the save dialog asked before replacing it
        if (!QFile::copy(item->path, path)) {
            // On failure the warning is logged, the sheet stays open and shared() is not emitted.
            qCWarning(lcScreens).noquote() << "ShareSheet: could not save the shared file";
            return;
        }
        emit shared(Target::SaveFile);
        accept();
        return;
    }
    // QSaveFile writes a temporary file and replaces the target only on commit(). A short write or
    // a failed commit leaves the target as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(item->data) != item->data.size() || !file.commit()) {
        qCWarning(lcScreens).noquote() << "ShareSheet: could not save the shared file";
        return;
    }
    emit shared(Target::SaveFile);
    accept();
}

ShareSheet *ShareSheet::present(QWidget *parent, const QList<Item> &items)
{
    // The observer takes precedence: it gets the items and no sheet is made.
    if (observer()) {
        observer()(items);
        return nullptr;
    }
    auto *sheet = new ShareSheet(items, parent);
    // The sheet deletes itself on close, so the returned pointer is valid only until then.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // Modal to the parent's window, or to the whole application without a parent.
    sheet->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    // Placed before it is shown.
    sheet->place();
    sheet->show();
    sheet->raise();
    sheet->activateWindow();
    return sheet;
}

void ShareSheet::setObserver(Observer o)
{
    // An empty function clears the observer, so later calls to present() show the sheet again.
    observer() = std::move(o);
}
