/*
 * Single-choice element. setup reads "default" into m_value and the line edit, turns each "values"
 * entry into text, and builds a new ChoicePicker over the line edit. The picker's signals keep
 * m_value in step: the start of editing saves it, a selection copies the chosen entry, and a
 * cancel restores the saved text.
 */
#include "forms/FeSingleSelect.h"

#include "platform/widgets/ChoicePicker.h"
#include "platform/widgets/FieldStyle.h"

#include <QAction>

#include <QJsonArray>
#include <QLayout>
#include <QLineEdit>

FeSingleSelect::FeSingleSelect(QWidget *parent)
    : FormElement(Kind::SingleSelect, parent)
{
    m_txtText = new QLineEdit(body());
    m_txtText->setObjectName(QStringLiteral("txtText"));
    m_txtText->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter); // Latin text too
    FieldStyle::apply(m_txtText);
    // The sign that the field opens a list; a click on it opens the list as
    // a click on the field does.
    connect(FieldStyle::addChevron(m_txtText), &QAction::triggered, this, [this] {
        if (m_sPicker)
            m_sPicker->open();
    });
    body()->layout()->addWidget(m_txtText);
}

void FeSingleSelect::setup(const QJsonObject &field)
{
    FormElement::setup(field);
    m_value = textOf(field.value(QLatin1String("default")));
    m_txtText->setText(m_value);
    m_arr_values.clear();
    for (const QJsonValue &v : field.value(QLatin1String("values")).toArray())
        m_arr_values.append(textOf(v));
    preparePicker();
}

void FeSingleSelect::preparePicker()
{
    // setup may run more than once, so any earlier picker is deleted before one is built for the
    // new list. On the first run the pointer is null and the delete does nothing.
    delete m_sPicker;
    m_sPicker = new ChoicePicker(m_txtText, m_arr_values);
    m_sPicker->setShowArrow(false);
    connect(m_sPicker, &ChoicePicker::editingDidBegin, this, [this] { m_valueBeforeEditing = m_value; });
    connect(m_sPicker, &ChoicePicker::valueChanged, this, &FeSingleSelect::s_Selected);
    connect(m_sPicker, &ChoicePicker::editingCancelled, this, [this] { m_value = m_valueBeforeEditing; });
}

void FeSingleSelect::s_Selected()
{
    const int index = m_sPicker->selectedIndex();
    // An index outside the list, such as -1 for no selection, leaves m_value unchanged.
    if (index >= 0 && index < m_arr_values.size())
        m_value = m_arr_values.at(index);
}

QString FeSingleSelect::getValue() const
{
    // Non-empty text in the line edit wins over the kept value and is stored back, which is why
    // m_value is mutable. An empty field falls back to m_value.
    if (!m_txtText->text().isEmpty())
        m_value = m_txtText->text();
    return m_value;
}

bool FeSingleSelect::isReqValid()
{
    return checkRequired(m_value);
}
