/*
 * A label above a one-line field, both centred, for use as an input row of an alert sheet. text()
 * and setText() read and write the field directly, so the text lasts as long as the widget does;
 * Return in the field is passed on as this widget's returnPressed signal.
 */
#include "platform/widgets/AlertSheetInput.h"

#include "platform/style/SiteText.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

AlertSheetInput::AlertSheetInput(const QString &label, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AlertSheetInput"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    m_label = SiteText::label(this);
    m_label->setText(label);
    m_label->setObjectName(QStringLiteral("inputLabel"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setStyleSheet(QStringLiteral("color: #333;"));
    column->addWidget(m_label);

    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("inputField"));
    m_edit->setAlignment(Qt::AlignCenter);
    m_edit->setMinimumHeight(40);
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { background: white; color: #222; border: 1px solid #c8c8c8;"
                                         " border-radius: 6px; padding: 4px 8px; }"));
    column->addWidget(m_edit);
    // Signal-to-signal forwarding: whoever owns the row decides what Return does.
    connect(m_edit, &QLineEdit::returnPressed, this, &AlertSheetInput::returnPressed);
}

QString AlertSheetInput::text() const
{
    return m_edit->text();
}

void AlertSheetInput::setText(const QString &text)
{
    m_edit->setText(text);
}

QString AlertSheetInput::labelText() const
{
    return m_label->text();
}
