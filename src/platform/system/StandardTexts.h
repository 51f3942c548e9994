#pragma once

// Qt's own words in Persian: the menus of text fields (undo, cut, copy,
// paste), the buttons and questions of Qt's dialogs, from Qt's Persian
// translation (Debian's qt6-translations-l10n, qtbase_fa.qm). Windows keep
// the directions the application gives them; the menus that Qt's widgets
// pop up (a text field's, a file dialog's) are laid out right to left.
//
// install() once the QApplication exists (start-up does); later calls do
// nothing. Main thread only.
class StandardTexts
{
public:
    // True when Qt's Persian texts were found and installed.
    static bool install();
};
