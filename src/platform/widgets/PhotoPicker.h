#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

// The photo picker: lets the user choose one picture file. On the desktop the
// application's file dialog for pictures, opened without blocking; the
// choice (the file's path) is handed to chosen once the dialog has closed,
// never from inside the dialog. Leaving the dialog
// without a choice calls nothing. chosen is dropped, uncalled, when context
// is destroyed first. Main thread only.
class PhotoPicker
{
public:
    using Chosen = std::function<void(const QString &path)>;

    static void pick(QWidget *parent, QObject *context, Chosen chosen);

    // The dialog's filter: "تصویر (*.jpg ...)" with the picture formats that
    // an image plugin of this machine can read (no "*.webp" without the
    // plugin).
    static QString nameFilter();
    // Where the dialog starts: the user's pictures folder, or home when there
    // is none.
    static QString startFolder();

    // Test seam: while set, pick() asks chooser for the path in place of the
    // dialog (an empty path: the user left without a choice). {} clears it.
    static void setChooser(std::function<QString()> chooser);
};
