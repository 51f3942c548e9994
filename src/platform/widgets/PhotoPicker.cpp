/*
 * Lets the user pick one image file and hands its path to a callback. The choice comes either from
 * a file dialog limited to image types the image plugins can read, or from a replacement chooser
 * installed with setChooser. On both paths the callback runs later from the event loop, and only
 * while the context object still exists. An empty path or a cancelled dialog does not reach it.
 */
#include "platform/widgets/PhotoPicker.h"

#include "platform/widgets/FileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

namespace
{
// A function-local static is built on first use, so setChooser and pick need no set-up order.
std::function<QString()> &chooser()
{
    static std::function<QString()> c;
    return c;
}
} // namespace

void PhotoPicker::pick(QWidget *parent, QObject *context, Chosen chosen)
{
    QPointer<QObject> guard(context);
    // An installed chooser is called at once, but its result is still delivered on a later loop
    // turn, just as a dialog's would be.
    if (chooser()) {
        const QString path = chooser()();
        QTimer::singleShot(0, context, [guard, path, chosen] {
            if (guard && !path.isEmpty())
                chosen(path);
        });
        return;
    }
    auto *dialog
        = FileDialog::make(parent, FileDialog::Mode::Open, QStringLiteral("انتخاب تصویر"), startFolder(), nameFilter());
    // The connection is tied to the context, so the reply is dropped if the context is destroyed
    // first; the guard catches the same case for the queued call.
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

QString PhotoPicker::nameFilter()
{
    const QList<QByteArray> readable = QImageReader::supportedImageFormats();
    QStringList patterns;
    // Only those listed extensions that the installed image plugins report as readable enter the
    // filter, joined by spaces.
    for (const char *format : { "jpg", "jpeg", "png", "gif", "bmp", "webp" }) {
        if (readable.contains(QByteArray(format)))
            patterns << QStringLiteral("*.") + QLatin1String(format);
    }
    return QStringLiteral("تصویر (%1)").arg(patterns.join(u' '));
}

// Uses the user's pictures folder when it exists, else the home folder.
QString PhotoPicker::startFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
}

void PhotoPicker::setChooser(std::function<QString()> c)
{
    chooser() = std::move(c);
}
