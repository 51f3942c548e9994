/*
 * Lets the user choose one image file and passes its path to chosen, but only while context still
 * exists and the path is not empty. When setChooser has set a chooser, its result is delivered
 * from the event loop in place of a dialog. Otherwise a non-blocking file dialog opens and deletes
 * itself when closed.
 */
#include "platform/PhotoPicker.h"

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
    auto *dialog = new QFileDialog(parent, QStringLiteral("انتخاب تصویر"),
        QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
        QStringLiteral("تصویر (*.jpg *.jpeg *.png *.gif *.bmp *.webp)"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QFileDialog::fileSelected, context, [guard, chosen](const QString &path) {
        if (guard && !path.isEmpty())
            chosen(path);
    });
    dialog->open();
}

void PhotoPicker::setChooser(std::function<QString()> c)
{
    chooser() = std::move(c);
}
