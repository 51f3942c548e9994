#include "platform/widgets/FileDialog.h"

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
#include <QTranslator>

namespace
{

// Persian for the texts of Qt's file dialog that it does not take as labels
// (tool tips, menus, questions). Anything else keeps Qt's own text.
class FileDialogTranslator : public QTranslator
{
public:
    using QTranslator::QTranslator;

    QString translate(const char *context, const char *sourceText, const char *disambiguation, int n) const override
    {
        Q_UNUSED(disambiguation)
        Q_UNUSED(n)
        if (qstrcmp(context, "QFileDialog") != 0 && qstrcmp(context, "QFileSystemModel") != 0)
            return {};
        static const QHash<QByteArray, QString> texts {
            { "Look in:", FileDialog::folderText() },
            { "Directory:", FileDialog::folderText() },
            { "File &name:", FileDialog::fileNameText() },
            { "Files of type:", FileDialog::fileTypeText() },
            { "&Open", FileDialog::openText() },
            { "Open", FileDialog::openText() },
            { "&Save", FileDialog::saveText() },
            { "Save As", FileDialog::saveText() },
            { "&Choose", QStringLiteral("انتخاب") },
            { "Cancel", FileDialog::cancelText() },
            { "Back", QStringLiteral("قبلی") },
            { "Go back", QStringLiteral("قبلی") },
            { "Forward", QStringLiteral("بعدی") },
            { "Go forward", QStringLiteral("بعدی") },
            { "Parent Directory", QStringLiteral("پوشه بالاتر") },
            { "Go to the parent directory", QStringLiteral("پوشه بالاتر") },
            { "Create New Folder", QStringLiteral("پوشه تازه") },
            { "Create new folder", QStringLiteral("پوشه تازه") },
            { "New Folder", QStringLiteral("پوشه تازه") },
            { "&New Folder", QStringLiteral("پوشه تازه") },
            { "List View", QStringLiteral("فهرست") },
            { "Change to list view mode", QStringLiteral("فهرست") },
            { "Detail View", QStringLiteral("جزئیات") },
            { "Change to detail view mode", QStringLiteral("جزئیات") },
            { "&Rename", QStringLiteral("تغییر نام") },
            { "&Delete", QStringLiteral("حذف") },
            { "Show &hidden files", QStringLiteral("نمایش فایل‌های پنهان") },
            { "Recent Places", QStringLiteral("مکان‌های اخیر") },
            { "All Files (*)", QStringLiteral("همه فایل‌ها (*)") },
            { "Are you sure you want to delete '%1'?", QStringLiteral("«%1» حذف شود؟") },
            { "%1 already exists.\nDo you want to replace it?", QStringLiteral("«%1» از پیش هست.\nجای آن را بگیرد؟") },
            { "%1\nFile not found.\nPlease verify the correct file name was given.",
                QStringLiteral("%1\nفایل پیدا نشد.\nنام فایل را بررسی کنید.") },
            { "%1\nDirectory not found.\nPlease verify the correct directory name was given.",
                QStringLiteral("%1\nپوشه پیدا نشد.\nنام پوشه را بررسی کنید.") },
            { "Name", QStringLiteral("نام") },
            { "Size", QStringLiteral("اندازه") },
            { "Type", QStringLiteral("نوع") },
            { "Kind", QStringLiteral("نوع") },
            { "Date Modified", QStringLiteral("تاریخ تغییر") },
            { "My Computer", QStringLiteral("رایانه") },
            { "Computer", QStringLiteral("رایانه") },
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
    installed = new FileDialogTranslator(QCoreApplication::instance());
    QCoreApplication::installTranslator(installed);
    // Every widget takes the change now, not a dialog made in the meantime
    // (which would put Qt's texts back over its own).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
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
    auto *heading = new QLabel(title, dialog);
    heading->setObjectName(QStringLiteral("dialogHeading"));
    heading->setTextFormat(Qt::PlainText);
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
