/*
 * Shared base of every form element. The constructor lays out a fixed-height right-to-left column:
 * a title row (title label plus a hidden red "*") above an empty body whose horizontal layout each
 * kind fills. setup stores the field and shows the title and the star. checkRequired and showToast
 * give each kind the shared required rule and toast, both reading the stored field.
 */
#include "forms/FormElement.h"

#include "core/AppSetting.h"
#include "core/Values.h"
#include "platform/style/SiteText.h"
#include "platform/widgets/LabeledTextField.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

QString FormElement::requiredMessage(const QString &title)
{
    return QStringLiteral("%1 را وارد کنید").arg(SiteText::isolated(title));
}

bool FormElement::flag(const QJsonObject &field, const QString &key)
{
    const QJsonValue v = field.value(key);
    // A number 1 or a boolean true is not a string, so it does not count.
    return v.isString() && v.toString() == QLatin1String("1");
}

QString FormElement::textOf(const QJsonValue &value)
{
    // Null, undefined, arrays and objects all become an empty string.
    if (value.isString() || value.isDouble() || value.isBool())
        return Values::describe(value);
    return {};
}

int FormElement::heightFor(Kind kind)
{
    switch (kind) {
    case Kind::Paragraph:
        return 200;
    case Kind::Image:
        return 85;
    case Kind::Text:
    case Kind::SingleSelect:
    case Kind::Map:
        break;
    }
    // Text, single-select and map share this height. Listing them keeps the switch covering every
    // Kind.
    return 55;
}

FormElement::FormElement(Kind kind, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
{
    setLayoutDirection(Qt::RightToLeft);
    setFixedHeight(heightFor(kind));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 2, 12, 4);
    column->setSpacing(0);

    m_titleRow = new QHBoxLayout;
    m_titleRow->setSpacing(4);
    m_lblTitle = SiteText::label(this);
    m_lblTitle->setObjectName(QStringLiteral("lblTitle"));
    m_lblReq = new QLabel(QStringLiteral("*"), this);
    m_lblReq->setObjectName(QStringLiteral("lblReq"));
    m_lblReq->setStyleSheet(QStringLiteral("color: #d32f2f;"));
    m_lblReq->hide();
    // The title in the grey of a raised placeholder, as on the other forms.
    m_lblTitle->setStyleSheet(QStringLiteral("color: %1;").arg(LabeledTextField::darkGrayColor().name()));
    m_titleRow->addWidget(m_lblTitle);
    m_titleRow->addWidget(m_lblReq);
    m_titleRow->addStretch(1);
    column->addLayout(m_titleRow);

    m_body = new QWidget(this);
    m_body->setLayout(new QHBoxLayout);
    m_body->layout()->setContentsMargins(0, 0, 0, 0);
    // Stretch factor 1 gives the body all the height the title row does not use.
    column->addWidget(m_body, 1);
}

void FormElement::setup(const QJsonObject &field)
{
    m_dicFe = field;
    m_lblTitle->setText(textOf(field.value(QLatin1String("title"))));
    m_lblReq->setVisible(flag(field, QStringLiteral("required")));
}

bool FormElement::checkRequired(const QString &value) const
{
    // Passes when the element is hidden, when there is a value, or when the field is not required.
    // Only a shown, empty, required field gets the toast.
    if (!m_displayed || !value.isEmpty() || !flag(m_dicFe, QStringLiteral("required")))
        return true;
    showToast(requiredMessage(textOf(m_dicFe.value(QLatin1String("title")))));
    return false;
}

void FormElement::showToast(const QString &text) const
{
    // Over the form's own window, whatever window is active (a closing
    // dialog, for one).
    QWidget *form = window();
    // A form window that is not visible is passed as null instead.
    AppSetting().showToast(text, false, form->isVisible() ? form : nullptr);
}
