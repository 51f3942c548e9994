#pragma once

#include "forms/FormElement.h"

#include <QStringList>

class ChoicePicker;
class QLineEdit;

// One text out of the field's "values" ("list" and "radio_button" fields),
// chosen on a ChoicePicker over the element's text field. "values" entries
// are taken as texts (numbers in decimal); the choice can always be changed
// ("active" is not read). Cancelling the picker gives back the value held
// before it opened.
class FeSingleSelect : public FormElement
{
    Q_OBJECT
public:
    explicit FeSingleSelect(QWidget *parent = nullptr);

    void setup(const QJsonObject &field) override;
    // The field's text when it holds one, else the value kept.
    QString getValue() const override;
    bool isReqValid() override;

    QLineEdit *txtText() const { return m_txtText; }
    ChoicePicker *picker() const { return m_sPicker; }
    QStringList values() const { return m_arr_values; }

private:
    void preparePicker();
    void s_Selected();

    QLineEdit *m_txtText = nullptr;
    ChoicePicker *m_sPicker = nullptr;
    QStringList m_arr_values;
    mutable QString m_value;
    QString m_valueBeforeEditing;
};
