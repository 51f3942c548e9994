#pragma once

#include "forms/FormElement.h"

class QLineEdit;

// A one-line text field. Its text starts as the field's "default"; it can be
// edited only when "active" is "1". "validate" picks the keyboard and the
// format check: "email", "phone" (11 English digits), "number" (English
// digits), "password" (hidden text), "general" or anything else (no check).
class FeText : public FormElement
{
    Q_OBJECT
public:
    explicit FeText(QWidget *parent = nullptr);

    void setup(const QJsonObject &field) override;
    QString getValue() const override;
    // Empty: the required check, which a field shown neither at registration
    // nor at edit ("display_register" and "display_edit" both "0") also
    // skips. Not empty: the format check of "validate", shown or not.
    bool isReqValid() override;

    void setValidateType();
    // True for a field whose value the site reads in Latin: "validate"
    // "email", "phone", "number" or "password", and the user name
    // ("user_login"). Such a field shows its digits as typed.
    bool readsLatin() const;
    // Ends editing (the keyboard's done key).
    void doneKeyboard();

    QLineEdit *txtText() const { return m_txtText; }

    static QString emailMessage(const QString &title);
    static QString phoneLengthMessage(const QString &title);
    static QString phoneDigitsMessage(const QString &title);
    static QString numberMessage(const QString &title);

private:
    QLineEdit *m_txtText = nullptr;
};
