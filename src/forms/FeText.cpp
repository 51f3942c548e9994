/*
 * One-line text element. setup fills the line edit from "default", enables it only when "active"
 * is "1", and lets setValidateType pick the keyboard hints (and password echo) from "validate".
 * isReqValid runs the required check on empty text and otherwise the format check for email, phone
 * or number. On failure it toasts the first failing rule's message, built from the field title.
 */
#include "forms/FeText.h"

#include "core/AppSetting.h"
#include "platform/style/SiteText.h"
#include "platform/widgets/FieldStyle.h"

#include <QHBoxLayout>
#include <QLineEdit>

namespace
{

// True when every character is an ASCII digit 0 to 9. Persian or Arabic-Indic digits fail, and an
// empty text passes.
bool onlyEnglishDigits(const QString &text)
{
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace

QString FeText::emailMessage(const QString &title)
{
    // Each message passes the title through SiteText::isolated before placing it in the
    // right-to-left template.
    return QStringLiteral("فرمت ایمیل برای %1 صحیح نیست").arg(SiteText::isolated(title));
}

QString FeText::phoneLengthMessage(const QString &title)
{
    return QStringLiteral("فرمت تلفن برای %1 باید ۱۱ رقم باشد").arg(SiteText::isolated(title));
}

QString FeText::phoneDigitsMessage(const QString &title)
{
    return QStringLiteral("فرمت تلفن برای %1 صحیح نیست ٬ اعداد را انگلیسی وارد کنید").arg(SiteText::isolated(title));
}

QString FeText::numberMessage(const QString &title)
{
    return QStringLiteral("فرمت عددی برای %1 صحیح نیست اعداد را انگلیسی وارد کنید").arg(SiteText::isolated(title));
}

FeText::FeText(QWidget *parent)
    : FormElement(Kind::Text, parent)
{
    m_txtText = new QLineEdit(body());
    m_txtText->setObjectName(QStringLiteral("txtText"));
    m_txtText->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter); // Latin text too
    FieldStyle::apply(m_txtText);
    body()->layout()->addWidget(m_txtText);
    connect(m_txtText, &QLineEdit::returnPressed, this, &FeText::doneKeyboard);
}

void FeText::setup(const QJsonObject &field)
{
    FormElement::setup(field);
    m_txtText->setText(textOf(field.value(QLatin1String("default"))));
    // Disabling, unlike the paragraph's read-only mode, also blocks focus.
    m_txtText->setEnabled(flag(field, QStringLiteral("active")));
    setValidateType();
}

void FeText::setValidateType()
{
    // An unknown or missing "validate" matches no branch and leaves the hints as they were.
    const QString kind = textOf(m_dicFe.value(QLatin1String("validate")));
    if (kind == QLatin1String("email")) {
        m_txtText->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    } else if (kind == QLatin1String("phone")) {
        m_txtText->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    } else if (kind == QLatin1String("number")) {
        m_txtText->setInputMethodHints(Qt::ImhDigitsOnly);
    } else if (kind == QLatin1String("password")) {
        m_txtText->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
        m_txtText->setEchoMode(QLineEdit::Password);
    } else if (kind == QLatin1String("general")) {
        m_txtText->setInputMethodHints(Qt::ImhNone);
    }
    // Applied after whichever branch matched, for every field that readsLatin accepts.
    if (readsLatin())
        FieldStyle::showLatinDigits(m_txtText);
}

bool FeText::readsLatin() const
{
    const QString kind = textOf(m_dicFe.value(QLatin1String("validate")));
    // For example, "number" returns true here, while "general" falls through to the name test,
    // which is true only for "user_login".
    for (const char *latin : { "email", "phone", "number", "password" }) {
        if (kind == QLatin1String(latin))
            return true;
    }
    return textOf(m_dicFe.value(QLatin1String("name"))) == QLatin1String("user_login");
}

void FeText::doneKeyboard()
{
    m_txtText->clearFocus();
}

QString FeText::getValue() const
{
    return m_txtText->text();
}

bool FeText::isReqValid()
{
    const QString text = m_txtText->text();
    const QString title = textOf(m_dicFe.value(QLatin1String("title")));
    if (text.isEmpty()) {
        // An empty optional field passes with no toast.
        if (!flag(m_dicFe, QStringLiteral("required")))
            return true;
        // Compared with toString, so only the text "0" in both keys counts. A number 0 converts to
        // an empty string, and the check goes on.
        if (m_dicFe.value(QLatin1String("display_register")).toString() == QLatin1String("0")
            && m_dicFe.value(QLatin1String("display_edit")).toString() == QLatin1String("0"))
            return true;
        return checkRequired(text);
    }
    const QString kind = textOf(m_dicFe.value(QLatin1String("validate")));
    QString message;
    // Rules are tried in order and only the first failure is reported. For a phone, length comes
    // before digits, so "0912" gets the length message although it is all digits.
    if (kind == QLatin1String("email") && !AppSetting::IsValidEmail(text))
        message = emailMessage(title);
    else if (kind == QLatin1String("phone") && text.size() != 11)
        message = phoneLengthMessage(title);
    else if (kind == QLatin1String("phone") && !onlyEnglishDigits(text))
        message = phoneDigitsMessage(title);
    else if (kind == QLatin1String("number") && !onlyEnglishDigits(text))
        message = numberMessage(title);
    // No message means the text passed, or "validate" has no format check.
    if (message.isEmpty())
        return true;
    showToast(message);
    return false;
}
