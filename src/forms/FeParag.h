#pragma once

#include "forms/FormElement.h"

class QPlainTextEdit;

// A text of several lines; it starts as the field's "default" and can be
// edited only when "active" is "1". No format check.
class FeParag : public FormElement
{
    Q_OBJECT
public:
    explicit FeParag(QWidget *parent = nullptr);

    void setup(const QJsonObject &field) override;
    QString getValue() const override;
    bool isReqValid() override;
    void doneKeyboard();

    QPlainTextEdit *txtText() const { return m_txtText; }

private:
    QPlainTextEdit *m_txtText = nullptr;
};
