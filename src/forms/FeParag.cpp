/*
 * Paragraph element: a plain-text editor in the body, filled from the field's "default" and
 * read-only unless "active" is "1". Its value is the editor's whole text, and it has only the base
 * required check.
 */
#include "forms/FeParag.h"

#include "platform/widgets/FieldStyle.h"

#include <QLayout>
#include <QPlainTextEdit>

FeParag::FeParag(QWidget *parent)
    : FormElement(Kind::Paragraph, parent)
{
    m_txtText = new QPlainTextEdit(body());
    m_txtText->setObjectName(QStringLiteral("txtText"));
    m_txtText->document()->setDefaultTextOption(QTextOption(Qt::AlignRight));
    m_txtText->setTabChangesFocus(true); // a form field: Tab moves on
    FieldStyle::apply(m_txtText);
    body()->layout()->addWidget(m_txtText);
}

void FeParag::setup(const QJsonObject &field)
{
    FormElement::setup(field);
    m_txtText->setPlainText(textOf(field.value(QLatin1String("default"))));
    // Read-only rather than disabled, so the text can still be selected and scrolled.
    m_txtText->setReadOnly(!flag(field, QStringLiteral("active")));
}

QString FeParag::getValue() const
{
    return m_txtText->toPlainText();
}

bool FeParag::isReqValid()
{
    return checkRequired(getValue());
}

void FeParag::doneKeyboard()
{
    m_txtText->clearFocus();
}
