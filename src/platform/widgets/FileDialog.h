#pragma once

#include <QString>

class QFileDialog;
class QWidget;

// The application's file dialogs: Qt's own dialog, never the desktop's,
// right to left with Persian texts (Qt's own, StandardTexts, and the
// application's words for its labels), in its list view without the side bar,
// covering the application's window it opens over (past any dialog that
// opens it: a phone-sized screen) or, without one, the screen. Its title
// stands as a heading at its top (windows show no title bar here); its
// buttons carry no desktop icons (the tool buttons above the files show
// glyphs of the icon font), it has no size grip, and the file types
// show by their name alone ("تصویر"), which a narrow box can hold. A folder
// that does not exist opens the nearest one above it that does (home at
// worst), never with the missing folder's name typed in. Main thread only.
class FileDialog
{
public:
    enum class Mode { Open, Save };

    // A dialog over parent's window in folder, showing the files that filter
    // names ("<title> (*.a *.b)"; empty: every file). It deletes itself once
    // closed; the caller connects to it and opens it.
    static QFileDialog *make(
        QWidget *parent, Mode mode, const QString &title, const QString &folder, const QString &filter = QString());

    static QString openText(); // "باز کردن"
    static QString saveText(); // "ذخیره"
    static QString cancelText(); // "انصراف"
    static QString fileNameText(); // "نام فایل:"
    static QString folderText(); // "پوشه:"
    static QString fileTypeText(); // "نوع فایل:"

    // The nearest existing folder at or above folder; home when none is.
    static QString existingFolder(const QString &folder);
};
