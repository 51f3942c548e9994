/*
 * Runs the password change screen: loading the view builds the widgets, then sets their fonts and
 * colors, then stacks them in a scrolling form, in that order because each step uses what the one
 * before made. A press of the change button checks the fields and sends one request through a
 * GetData made on first use; both delegate callbacks first hide the indicator and re-enable the
 * button.
 */
#include "signin/VCChangePass.h"

#include "accounts/LinkMakerProfRegister.h"
#include "accounts/UserSetting.h"
#include "core/AppSetting.h"
#include "core/GetData.h"
#include "platform/navigation/NavigationController.h"
#include "platform/widgets/LabeledTextField.h"
#include "platform/widgets/ProgressIndicator.h"
#include "platform/widgets/RippleButton.h"
#include "platform/widgets/StackItem.h"
#include "platform/widgets/StackScrollView.h"

#include <QApplication>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

constexpr int FieldWidth = 300;
constexpr int ButtonHeight = 44;
constexpr int IndicatorSize = 25;

// Only these six ASCII characters count as white space here, unlike QString::trimmed, which also
// drops other Unicode white space.
bool isAsciiSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

// The text without ASCII white space at either end.
QString trimmedAscii(const QString &text)
{
    // Walks both ends inward to the first non-space; " 1\r\n" gives from 1 and to 2, so "1", and
    // an all-space text gives an empty result.
    qsizetype from = 0, to = text.size();
    while (from < to && isAsciiSpace(text.at(from)))
        ++from;
    while (to > from && isAsciiSpace(text.at(to - 1)))
        --to;
    return text.mid(from, to - from);
}

} // namespace

VCChangePass::VCChangePass(QWidget *parent)
    : ViewController(parent)
{
    setObjectName(QStringLiteral("VCChangePass"));
}

VCChangePass::~VCChangePass() = default;

void VCChangePass::viewDidLoad()
{
    ViewController::viewDidLoad();
    setTitle(QStringLiteral("تغییر رمز عبور"));
    buildViews();
    prepareFontColors();
    setLinerForm();
}

void VCChangePass::buildViews()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The holder takes all spare height (stretch 1), so the change button stays at the bottom.
    m_viewHolder = new QWidget(this);
    m_viewHolder->setObjectName(QStringLiteral("viewHolder"));
    column->addWidget(m_viewHolder, 1);

    m_btnChange = new RippleButton(QStringLiteral("تغییر رمز"), this);
    m_btnChange->setObjectName(QStringLiteral("btnChange"));
    m_btnChange->setFixedHeight(ButtonHeight + 6);
    column->addWidget(m_btnChange);

    // The fields are made without a parent; setLinerForm places them in the form only after their
    // fonts and colors are set.
    m_email = new LabeledTextField;
    m_email->setObjectName(QStringLiteral("txtEmail"));
    m_current = new LabeledTextField;
    m_current->setObjectName(QStringLiteral("txtCPass"));
    m_pass = new LabeledTextField;
    m_pass->setObjectName(QStringLiteral("txtPass"));
    m_pass2 = new LabeledTextField;
    m_pass2->setObjectName(QStringLiteral("txtPass2"));
    for (LabeledTextField *field : { m_current, m_pass, m_pass2 })
        field->setEchoMode(QLineEdit::Password);
    for (LabeledTextField *field : { m_email, m_current, m_pass, m_pass2 })
        connect(field, &LabeledTextField::returnPressed, this, [this] { hideKB(); });
    // A transparent, borderless 300 by 120 button under the fields; a tap on that blank area
    // dismisses the keyboard.
    m_btnHideKB = new QPushButton;
    m_btnHideKB->setObjectName(QStringLiteral("btnHideKB"));
    m_btnHideKB->setFlat(true);
    m_btnHideKB->setFixedSize(FieldWidth, 120);
    m_btnHideKB->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"));

    m_loading = new ProgressIndicator(this);
    m_loading->setObjectName(QStringLiteral("loading"));
    m_loading->setFixedSize(IndicatorSize + 8, IndicatorSize + 8);

    connect(m_btnChange, &QPushButton::clicked, this, [this] { clickChange(); });
    connect(m_btnHideKB, &QPushButton::clicked, this, [this] { hideKB(); });
}

void VCChangePass::prepareFontColors()
{
    const AppSetting setting;
    m_loading->hide();
    setting.setAllFonts(this, 12);
    // The fields have no parent yet, so each is given its fonts on its own.
    for (LabeledTextField *field : { m_email, m_current, m_pass, m_pass2 })
        setting.setAllFonts(field, 12);
    m_btnChange->setFont(setting.getFont(15));

    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, setting.getColor(QStringLiteral("CLR_MBG")));
    setPalette(pal);

    m_btnChange->setBackgroundColor(setting.getColor(QStringLiteral("CLR_ACTBG")));
    m_btnChange->setTitleColor(setting.getColor(QStringLiteral("CLR_ACTTX")));
    m_loading->setColor(setting.getColor(QStringLiteral("CLR_ACTBG")));
    m_loading->setCircularSize(IndicatorSize);

    for (LabeledTextField *field : { m_email, m_current, m_pass, m_pass2 }) {
        field->setTintColor(LabeledTextField::greenColor());
        field->setTextColor(LabeledTextField::veryDarkGrayColor());
        field->setPlaceholderColor(LabeledTextField::darkGrayColor());
        field->setPlaceholderAnimatedOnFocus(true);
        field->setAlignment(Qt::AlignRight);
        field->setPlaceholderFont(setting.getFont(12));
    }
    m_email->setPlaceholder(QStringLiteral("ایمیل"));
    m_current->setPlaceholder(QStringLiteral("رمز عبور فعلی"));
    m_pass->setPlaceholder(QStringLiteral("رمز عبور جدید"));
    m_pass2->setPlaceholder(QStringLiteral("تکرار رمز"));
    m_email->setKeyboardType(LabeledTextField::KeyboardType::Email);
    m_pass2->setKeyboardType(LabeledTextField::KeyboardType::Email);
    // Sizes are fitted only after fonts and placeholders are set, since both change a field's size
    // hint.
    fitFields();
}

void VCChangePass::fitFields()
{
    // The form keeps each view's own size: a field takes the height it
    // needs for its text and its error line.
    for (LabeledTextField *field : { m_email, m_current, m_pass, m_pass2 })
        field->resize(FieldWidth, field->sizeHint().height());
}

void VCChangePass::setLinerForm()
{
    m_form = new StackScrollView(m_viewHolder);
    m_form->setObjectName(QStringLiteral("linearForm"));
    auto *holderLayout = new QVBoxLayout(m_viewHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->addWidget(m_form);
    m_form->setShowsVerticalScrollIndicator(false);
    // Held until the function returns, so all five additions fall under one update batch of the
    // form.
    StackScrollView::UpdateBatch batch(m_form);
    m_form->addItem(new StackItem(m_email, { 30, 0, 0, 0 }));
    for (QWidget *view : std::initializer_list<QWidget *> { m_current, m_pass, m_pass2, m_btnHideKB })
        m_form->addItem(new StackItem(view));
    // The indicator floats over the form.
    m_loading->setParent(m_viewHolder);
    m_loading->raise();
}

void VCChangePass::hideKB()
{
    // Focus is cleared only when it lies inside this screen; a focused widget elsewhere keeps it.
    if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
}

void VCChangePass::clickChange()
{
    if (m_requestOut)
        return; // one change at a time: the button is disabled meanwhile
    // The e-mail and current password checks only note a refusal, so both error lines are set or
    // cleared on the same press before anything returns.
    bool refused = false;
    if (m_email->text().isEmpty()) {
        m_email->setErrorMessage(QStringLiteral("ایمیل را وارد کنید"));
        refused = true;
    } else {
        m_email->setErrorMessage(QString());
    }
    if (m_current->text().isEmpty()) {
        m_current->setErrorMessage(QStringLiteral("رمز فعلی را وارد کنید"));
        refused = true;
    } else {
        m_current->setErrorMessage(QString());
    }
    // A mismatch returns at once, leaving the other two error lines as just set; for new "abc" and
    // repeat "abd" the error shows on the new password field, never on the repeat field.
    if (m_pass->text().isEmpty() || m_pass->text() != m_pass2->text()) {
        m_pass->setErrorMessage(QStringLiteral("رمز عبور یکسان نیست"));
        // Refitted after each change of an error line so the field grows or shrinks with it.
        fitFields();
        return;
    }
    m_pass->setErrorMessage(QString());
    fitFields();
    if (refused)
        return;

    // Centred across the holder, 8 pixels below its top, computed at each press because the
    // holder's width can change.
    m_loading->move((m_viewHolder->width() - m_loading->width()) / 2, 8);
    m_loading->show();
    // What this request sends is what its reply stores, whatever is typed
    // meanwhile.
    m_sentName = m_email->text();
    m_sentPassword = m_pass->text();
    setRequestOut(true);
    // Made on the first sent change only and reused by every later one.
    if (!m_getData) {
        m_getData = new GetData(this);
        m_getData->setGdata_delegate(this);
    }
    // The current password is read here and not kept, since only the name and new password matter
    // when the reply comes.
    m_getData->get(LinkMakerProfRegister().getChangePass(m_sentName, m_current->text(), m_sentPassword));
}

bool VCChangePass::isSessionAccount(const QString &name) const
{
    const UserSetting user;
    if (!user.hasLogin())
        return false;
    const QString wanted = name.trimmed();
    const QJsonValue email = user.getEmail();
    return (email.isString() && email.toString().trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
        || user.getUsername().trimmed().compare(wanted, Qt::CaseInsensitive) == 0;
}

void VCChangePass::setRequestOut(bool out)
{
    m_requestOut = out;
    m_btnChange->setEnabled(!out);
}

void VCChangePass::onCompleteData(const FetchedReply &reply)
{
    m_loading->hide();
    setRequestOut(false);
    // Only the trimmed text "1" counts as success; any other reply shows the error toast and keeps
    // every field as typed.
    if (trimmedAscii(reply.text) != QLatin1String("1")) {
        AppSetting().showToast(QStringLiteral("خطایی رخ داده ورودی ها را چک کنید"), false);
        return;
    }
    AppSetting().showToast(QStringLiteral("رمز با موفقیت تغییر کرد"), true);
    // The name compared is the one sent, not what the e-mail field holds now.
    if (isSessionAccount(m_sentName))
        UserSetting().setPassword(m_sentPassword);
    // Pops only while this screen is on top, so a screen pushed over it meanwhile is not removed.
    if (NavigationController *nav = navigationController(); nav && nav->topViewController() == this)
        nav->popViewController(true);
}

void VCChangePass::onError(int)
{
    // The code is not used: no toast is shown and the fields stay, only the sending state is
    // undone.
    m_loading->hide();
    setRequestOut(false);
}
