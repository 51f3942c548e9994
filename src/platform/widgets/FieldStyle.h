#pragma once

#include <QFont>

#include <QString>

class QAction;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

// The finished look of the fields of the site's forms, in the colours of
// LabeledTextField: no frame, the text on white over an underline, thin and
// grey while idle, thicker in the tint colour while the field has focus; a
// field that cannot be changed (disabled, or a read-only multi-line field)
// has a dotted line and grey text. A
// multi-line field sits in a rounded box of the same colours. Fonts stay the
// screens'. Main thread only.
class FieldStyle
{
public:
    static void apply(QLineEdit *field);
    static void apply(QPlainTextEdit *field);
    // Shows a chevron at the field's trailing end: the sign of a field that
    // opens a list to choose from. The returned action fires on a click on
    // it; it belongs to the field.
    static QAction *addChevron(QLineEdit *field);

    // For a field whose value the site reads in Latin (user name, e-mail,
    // password, mobile number, code): its digits show as typed. The bundled
    // faces draw "0".."9" as Persian digits, so that "1" and "۱" look alike;
    // here a Latin face comes first in the field's font, now and after every
    // later font change (the screens set their fonts afterwards), and the
    // field's own face still draws what the Latin face lacks (Persian
    // letters and digits, the placeholder). The rest of the application keeps
    // its Persian digits.
    static void showLatinDigits(QWidget *field);
    static bool showsLatinDigits(const QWidget *field);
    // The face that draws them: a Latin-only face (no Arabic letters, so it
    // never takes Persian text from the field's face).
    static QString latinDigitsFamily(); // "Noto Sans"
    // font with family first among its families (the others after it, in
    // their order).
    static QFont withFamilyFirst(const QFont &font, const QString &family);
};
