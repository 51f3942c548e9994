#include "platform/widgets/FileDialog.h"

#include "platform/style/IconFont.h"
#include "platform/style/SiteText.h"
#include "platform/system/StandardTexts.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QListView>
#include <QScreen>
#include <QToolButton>
#include <QTranslator>

namespace
{

// Where this application words a text of Qt's file dialog otherwise than Qt's
// Persian (StandardTexts) does: Qt's says "file name" for a folder's. The
// labels and buttons it names itself are set on each dialog.
class FileDialogTranslator : public QTranslator
{
public:
    using QTranslator::QTranslator;

    QString translate(const char *context, const char *sourceText, const char *disambiguation, int n) const override
    {
        Q_UNUSED(disambiguation)
        Q_UNUSED(n)
        if (qstrcmp(context, "QFileDialog") != 0)
            return {};
        static const QHash<QByteArray, QString> texts {
            { "%1\nDirectory not found.\nPlease verify the correct directory name was given.",
                QStringLiteral("%1\nپوشه پیدا نشد.\nنام پوشه را بررسی کنید.") },
        };
        return texts.value(QByteArray(sourceText));
    }

    bool isEmpty() const override { return false; }
};

void installTranslator()
{
    static QTranslator *installed = nullptr;
    if (installed)
        return;
    StandardTexts::install();
    installed = new FileDialogTranslator(QCoreApplication::instance());
    QCoreApplication::installTranslator(installed);
    // Every widget takes the change now, not a dialog made in the meantime
    // (which would put Qt's texts back over its own).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

// The tool buttons above the files (back, forward, up, new folder) as the
// application's own icons, glyphs of its icon font in the dialog's text
// colour, not the desktop theme's pictures. Right to left, back points right.
void useIconFont(QFileDialog *dialog)
{
    static const struct {
        const char *button;
        const char *glyph;
    } buttons[] = {
        { "backButton", "fa-arrow-right" },
        { "forwardButton", "fa-arrow-left" },
        { "toParentButton", "fa-level-up" },
        { "newFolderButton", "fa-plus" },
    };
    for (const auto &b : buttons) {
        auto *button = dialog->findChild<QToolButton *>(QLatin1String(b.button));
        if (!button)
            continue;
        button->setIcon(QIcon());
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setFont(IconFont::font(14));
        button->setText(IconFont::glyph(QLatin1String(b.glyph)));
    }
}

// The title as a heading above everything else of the dialog: its grid moves
// down a row.
void addHeading(QFileDialog *dialog, const QString &title)
{
    auto *grid = qobject_cast<QGridLayout *>(dialog->layout());
    if (!grid || title.isEmpty())
        return;
    struct Placed {
        QLayoutItem *item;
        int row, column, rowSpan, columnSpan;
    };
    QList<Placed> placed;
    for (int i = grid->count() - 1; i >= 0; --i) {
        Placed p {};
        grid->getItemPosition(i, &p.row, &p.column, &p.rowSpan, &p.columnSpan);
        p.item = grid->takeAt(i);
        placed.append(p);
    }
    const int columns = grid->columnCount();
    for (const Placed &p : std::as_const(placed))
        grid->addItem(p.item, p.row + 1, p.column, p.rowSpan, p.columnSpan, p.item->alignment());
    auto *heading = SiteText::label(dialog);
    heading->setText(title);
    heading->setObjectName(QStringLiteral("dialogHeading"));
    heading->setAlignment(Qt::AlignCenter);
    QFont font = heading->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    heading->setFont(font);
    heading->setContentsMargins(0, 4, 0, 8);
    grid->addWidget(heading, 0, 0, 1, qMax(1, columns));
}

} // namespace

QString FileDialog::existingFolder(const QString &folder)
{
    if (folder.isEmpty() || QDir::isRelativePath(folder))
        return QDir::homePath();
    QString path = QDir::cleanPath(folder);
    while (!QFileInfo(path).isDir()) {
        const QString up = QFileInfo(path).path();
        if (up == path)
            return QDir::homePath();
        path = up;
    }
    return path;
}

QString FileDialog::openText()
{
    return QStringLiteral("باز کردن");
}

QString FileDialog::saveText()
{
    return QStringLiteral("ذخیره");
}

QString FileDialog::cancelText()
{
    return QStringLiteral("انصراف");
}

QString FileDialog::fileNameText()
{
    return QStringLiteral("نام فایل:");
}

QString FileDialog::folderText()
{
    return QStringLiteral("پوشه:");
}

QString FileDialog::fileTypeText()
{
    return QStringLiteral("نوع فایل:");
}

QFileDialog *FileDialog::make(
    QWidget *parent, Mode mode, const QString &title, const QString &folder, const QString &filter)
{
    installTranslator();
    auto *dialog = new QFileDialog(parent, title, existingFolder(folder), filter);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setSizeGripEnabled(false);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setLayoutDirection(Qt::RightToLeft);
    dialog->setAcceptMode(mode == Mode::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(mode == Mode::Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setViewMode(QFileDialog::List);
    dialog->setLabelText(QFileDialog::LookIn, folderText());
    dialog->setLabelText(QFileDialog::FileName, fileNameText());
    dialog->setLabelText(QFileDialog::FileType, fileTypeText());
    dialog->setLabelText(QFileDialog::Accept, mode == Mode::Save ? saveText() : openText());
    dialog->setLabelText(QFileDialog::Reject, cancelText());
    // A phone screen has no room for the places beside the files.
    if (auto *sidebar = dialog->findChild<QListView *>(QStringLiteral("sidebar")))
        sidebar->hide();
    // Nor for a choice of views: the list it is.
    for (const char *name : { "listModeButton", "detailModeButton" }) {
        if (auto *button = dialog->findChild<QWidget *>(QLatin1String(name)))
            button->hide();
    }

    // A phone's buttons are words only.
    if (auto *buttons = dialog->findChild<QDialogButtonBox *>()) {
        for (QAbstractButton *button : buttons->buttons())
            button->setIcon(QIcon());
    }
    useIconFont(dialog);
    addHeading(dialog, title);

    // The application's window, past any dialog (a sheet) that asks.
    QWidget *window = parent ? parent->window() : nullptr;
    while (window && qobject_cast<QDialog *>(window) && window->parentWidget())
        window = window->parentWidget()->window();
    QRect area;
    if (window)
        area = window->geometry();
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid()) {
        dialog->setMinimumSize(
            qMin(dialog->minimumWidth(), area.width()), qMin(dialog->minimumHeight(), area.height()));
        dialog->setGeometry(area);
    }
    return dialog;
}
