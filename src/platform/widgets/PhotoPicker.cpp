#include "platform/widgets/PhotoPicker.h"

#include "platform/widgets/FileDialog.h"

#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

namespace
{
std::function<QString()> &chooser()
{
    static std::function<QString()> c;
    return c;
}
} // namespace

void PhotoPicker::pick(QWidget *parent, QObject *context, Chosen chosen)
{
    QPointer<QObject> guard(context);
    if (chooser()) {
        const QString path = chooser()();
        QTimer::singleShot(0, context, [guard, path, chosen] {
            if (guard && !path.isEmpty())
                chosen(path);
        });
        return;
    }
    auto *dialog = FileDialog::make(parent, FileDialog::Mode::Open, QStringLiteral("انتخاب تصویر"),
        QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
        QStringLiteral("تصویر (*.jpg *.jpeg *.png *.gif *.bmp *.webp)"));
    QObject::connect(dialog, &QDialog::finished, context, [dialog, guard, chosen](int result) {
        const QString path = result == QDialog::Accepted ? dialog->selectedFiles().value(0) : QString();
        if (!guard || path.isEmpty())
            return;
        // Handed over once the dialog has closed, so that what the choice
        // shows (a toast, a picture) appears over the window it was made for.
        QTimer::singleShot(0, guard.data(), [guard, path, chosen] {
            if (guard)
                chosen(path);
        });
    });
    dialog->open();
}

void PhotoPicker::setChooser(std::function<QString()> c)
{
    chooser() = std::move(c);
}
