/*
 * Builds the member-list filter form from the stored registration fields and hands the filled
 * values back to the list that pushed it. The constructor lays out a scrolling stack, an apply
 * button and a hidden keyboard bar. viewDidLoad then runs BuildForm, which passes the fields
 * through filterFields and makes one element for each kept field of a usable type.
 * Application-wide focus changes drive showHideKB. Apply runs BuildRequest, which checks every
 * element, collects the non-empty values by field name and pops the screen. m_arrFE holds every
 * element made, whether shown or hidden, so hidden fields also feed the request.
 */
#include "directory/VCUserFilter.h"

#include "accounts/SettingProfRegister.h"
#include "core/AppSetting.h"
#include "directory/VCUserList.h"
#include "forms/FormElement.h"
#include "forms/FormElementFactory.h"
#include "platform/navigation/NavigationController.h"
#include "platform/widgets/ProgressIndicator.h"
#include "platform/widgets/RippleButton.h"
#include "platform/widgets/StackItem.h"
#include "platform/widgets/StackScrollView.h"

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

constexpr int IndicatorSize = 25;
// The height the keyboard bar takes while a field is edited; it is 0 otherwise.
constexpr int HideKBHeight = 44;

// Values are keyed by field name, so nameless fields are dropped, together with the account login,
// email and password fields.
bool isLeftOut(const QString &name)
{
    return name.isEmpty() || name == QLatin1String("user_login") || name == QLatin1String("user_email")
        || name == QLatin1String("user_pass");
}

// Only these four types get an element; fields of any other type stay in m_arrForm but make
// nothing.
bool isFilterType(const QString &type)
{
    return type == QLatin1String("text") || type == QLatin1String("paragraph") || type == QLatin1String("list")
        || type == QLatin1String("radio_button");
}

} // namespace

VCUserFilter::VCUserFilter(QWidget *parent)
    : ViewController(parent)
{
    setLayoutDirection(Qt::RightToLeft);
    setTitle(QStringLiteral("فیلتر کاربران"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_viewForm = new QWidget(this);
    m_viewForm->setObjectName(QStringLiteral("viewForm"));
    auto *formLayout = new QVBoxLayout(m_viewForm);
    formLayout->setContentsMargins(0, 0, 0, 0);
    m_linearLayoutView = new StackScrollView(m_viewForm);
    formLayout->addWidget(m_linearLayoutView);
    column->addWidget(m_viewForm, 1);

    m_btnSubmit = new RippleButton(QStringLiteral("اعمال فیلتر"), this);
    m_btnSubmit->setObjectName(QStringLiteral("btnSubmit"));
    m_btnSubmit->setMinimumHeight(44);
    connect(m_btnSubmit, &RippleButton::clicked, this, [this]() { clickSubmit(); });
    column->addWidget(m_btnSubmit);

    // Made without a parent here; BuildForm puts it into the stack as the last item of the form.
    m_btnHideKB = new QPushButton(QStringLiteral("بستن صفحه‌کلید"));
    m_btnHideKB->setObjectName(QStringLiteral("btnHideKB"));
    m_btnHideKB->setFlat(true);
    connect(m_btnHideKB, &QPushButton::clicked, this, [this]() { clickHideKB(); });
    // The keyboard's close bar is there only while a field is being edited.
    m_btnHideKB->setFixedHeight(0);
    m_btnHideKB->hide();
    // Any focus change in the application re-checks the bar; showHideKB itself decides whether the
    // focus lies inside the form.
    connect(qApp, &QApplication::focusChanged, this, [this] { showHideKB(); });

    m_loading = new ProgressIndicator(this);
    m_loading->setObjectName(QStringLiteral("loading"));
    m_loading->setFixedSize(IndicatorSize, IndicatorSize);
    m_loading->hide();
}

VCUserFilter::~VCUserFilter()
{
    // The focus moves while the form's widgets go: no call into a form half
    // destroyed.
    disconnect(qApp, nullptr, this, nullptr);
}

void VCUserFilter::viewDidLoad()
{
    ViewController::viewDidLoad();
    // The form is built here, after construction, and the fonts are set after it so that they also
    // reach the new elements.
    BuildForm();
    const AppSetting setting;
    setting.setAllFonts(this, 14);
    m_btnSubmit->setBackgroundColor(setting.getColor(QStringLiteral("CLR_ACTBG")));
    m_btnSubmit->setTitleColor(setting.getColor(QStringLiteral("CLR_ACTTX")));
}

QJsonArray VCUserFilter::filterFields(const QJsonArray &registrationFields)
{
    QJsonArray fields;
    for (const QJsonValue &value : registrationFields) {
        if (!value.isObject())
            continue;
        QJsonObject field = value.toObject();
        // Every kept field is made optional, so a field left blank never stands in the way of
        // applying the filter.
        field.insert(QStringLiteral("required"), QStringLiteral("0"));
        // The name check runs on each field object; a field whose name is empty or an account name
        // is skipped.
        if (isLeftOut(FormElement::textOf(field.value(QStringLiteral("name")))))
            continue;
        fields.append(field);
    }
    return fields;
}

void VCUserFilter::BuildForm()
{
    StackScrollView::UpdateBatch batch(m_linearLayoutView);
    m_arrForm = filterFields(SettingProfRegister().getFrom(false));
    for (const QJsonValue &value : std::as_const(m_arrForm)) {
        const QJsonObject field = value.toObject();
        if (!isFilterType(FormElement::textOf(field.value(QStringLiteral("type")))))
            continue;
        FormElement *element = FormElementFactory::make(field, this);
        if (!element)
            continue;
        m_arrFE.append(element);
        // Fields that registration hides are made but hidden; being in m_arrFE, their default
        // values still enter the filter in BuildRequest.
        const bool shown = FormElement::flag(field, QStringLiteral("display_register"));
        element->setDisplayed(shown);
        if (shown)
            addToForm(element);
        else
            element->hide();
    }
    // The keyboard bar goes last and without a separator, so it sits below all the fields.
    addToFormNoSep(m_btnHideKB);
}

void VCUserFilter::addToForm(QWidget *view)
{
    addToFormNoSep(view);
    auto *separator = new QFrame;
    separator->setFixedHeight(1);
    separator->setAutoFillBackground(true);
    QPalette pal = separator->palette();
    // The separator is a 1-pixel line with every channel at 70% intensity.
    pal.setColor(QPalette::Window, QColor::fromRgbF(0.7f, 0.7f, 0.7f));
    separator->setPalette(pal);
    m_linearLayoutView->addItem(
        new StackItem(separator, {}, StackItem::HorizontalAlignment::Center, StackItem::FillMode::Stretch));
}

void VCUserFilter::addToFormNoSep(QWidget *view)
{
    m_linearLayoutView->addItem(
        new StackItem(view, {}, StackItem::HorizontalAlignment::Center, StackItem::FillMode::Stretch));
}

void VCUserFilter::BuildRequest()
{
    QJsonObject filter;
    for (FormElement *element : std::as_const(m_arrFE)) {
        // The first element that refuses its value stops the whole apply: no partial filter is
        // handed over and the screen stays open.
        if (!element->isReqValid())
            return;
        const QString value = element->getValue();
        // Blank values are left out, so a blank field filters nothing; for a repeated name, the
        // later element's value replaces the earlier one.
        if (!value.isEmpty())
            filter.insert(FormElement::textOf(element->getFE().value(QStringLiteral("name"))), value);
    }
    // m_VCparent is a QPointer, so if the list is already gone the filter is dropped, but the
    // screen still pops.
    if (m_VCparent)
        m_VCparent->setFilter(filter);
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}

void VCUserFilter::showHideKB()
{
    QWidget *focused = QApplication::focusWidget();
    bool editing = false;
    // Only focus inside the form counts; focus on the apply button or outside the screen hides the
    // bar.
    if (focused && m_viewForm->isAncestorOf(focused)) {
        if (auto *line = qobject_cast<QLineEdit *>(focused))
            editing = !line->isReadOnly(); // a choice field opens its own picker
        else if (auto *text = qobject_cast<QPlainTextEdit *>(focused))
            editing = !text->isReadOnly();
    }
    // When the bar already matches the editing state, for example editing with the bar visible,
    // nothing is changed.
    if (editing == !m_btnHideKB->isHidden())
        return;
    // The height drops to 0 together with the hide, so the hidden bar takes no room in the stack.
    m_btnHideKB->setFixedHeight(editing ? HideKBHeight : 0);
    m_btnHideKB->setVisible(editing);
}

void VCUserFilter::clickHideKB()
{
    // Only focus within this screen is cleared; the focus change that follows lets showHideKB hide
    // the bar.
    if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
}
