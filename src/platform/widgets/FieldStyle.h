#pragma once

class QAction;
class QLineEdit;
class QPlainTextEdit;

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
};
