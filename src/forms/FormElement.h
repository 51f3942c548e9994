#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QWidget>

class QLabel;
class QHBoxLayout;

// One field of a site form (a "FormField" of the registration form
// document), shown full width at the fixed height of its kind, with its
// title and a red "*" when it is required.
//
// Every element answers the same contract; a form calls, in this order:
// the constructor, setup() once with the field, the kind's own setter (the
// map's navigation controller, the image's presenting screen), then at each
// submit, in form order, isReqValid() and on true getFE()["name"] and
// getValue(). The first false stops the submit; the element has shown its
// toast by then.
//
// A field's flags ("required", "active", "display_register", "display_edit")
// count only as the texts "1" (and "0"); a number 1 or a missing key is not
// "1". The element keeps the field as given.
//
// The form tells each element whether it is shown (setDisplayed); one that
// is not shown skips the required check (it still answers its value, the
// field's default). Main thread only; the element owns its views.
class FormElement : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { Text, Paragraph, SingleSelect, Map, Image };

    // The message of a missing required value: "<title> را وارد کنید".
    static QString requiredMessage(const QString &title);
    // True when field[key] is the text "1".
    static bool flag(const QJsonObject &field, const QString &key);
    // A field's value as text: a text itself, a number in decimal, true and
    // false "1" and "0", anything else (null, missing, containers) "".
    static QString textOf(const QJsonValue &value);

    Kind kind() const { return m_kind; }
    // The element's fixed height for its kind: 55, 200 (paragraph), 85 (image).
    static int heightFor(Kind kind);

    virtual void setup(const QJsonObject &field);
    QJsonObject getFE() const { return m_dicFe; }
    virtual QString getValue() const = 0;
    virtual bool isReqValid() = 0;

    void setDisplayed(bool displayed) { m_displayed = displayed; }
    bool isDisplayed() const { return m_displayed; }

    QLabel *lblTitle() const { return m_lblTitle; }
    QLabel *lblReq() const { return m_lblReq; }

protected:
    FormElement(Kind kind, QWidget *parent);
    // Toasts the required message and answers false when the element is
    // shown, the field is required and value is empty; true otherwise.
    bool checkRequired(const QString &value) const;
    void showToast(const QString &text) const;
    // The row under the title where the kind puts its input.
    QHBoxLayout *titleRow() const { return m_titleRow; }
    QWidget *body() const { return m_body; }

    QJsonObject m_dicFe;

private:
    Kind m_kind;
    bool m_displayed = true;
    QLabel *m_lblTitle = nullptr;
    QLabel *m_lblReq = nullptr;
    QHBoxLayout *m_titleRow = nullptr;
    QWidget *m_body = nullptr;
};
