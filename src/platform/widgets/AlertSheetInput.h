#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;

// A text input row of an AlertSheet: a label above a one-line field. The
// sheet that receives it (AlertSheet::addInput) owns it; its text is read
// when one of the sheet's buttons is pressed, before the sheet goes.
// Main thread only.
class AlertSheetInput : public QWidget
{
    Q_OBJECT
public:
    explicit AlertSheetInput(const QString &label, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    QString labelText() const;

    QLabel *label() const { return m_label; }
    QLineEdit *lineEdit() const { return m_edit; }

signals:
    // Return was pressed in the field.
    void returnPressed();

private:
    QLabel *m_label = nullptr;
    QLineEdit *m_edit = nullptr;
};
