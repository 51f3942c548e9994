#include "posts/VC_SendComment.h"

#include "accounts/AccountReplies.h"
#include "core/AppSetting.h"
#include "core/GetData.h"
#include "core/LInkMaker.h"
#include "core/ParseData.h"
#include "core/Values.h"
#include "platform/lists/ScrollIndicator.h"
#include "platform/navigation/NavigationController.h"
#include "platform/widgets/LabeledTextField.h"
#include "platform/widgets/ProgressIndicator.h"
#include "platform/widgets/RippleButton.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTextOption>
#include <QVBoxLayout>

namespace
{

constexpr int Margin = 16;
constexpr int Spacing = 14;
constexpr int MessageHeight = 180;
constexpr int ButtonHeight = 44;
constexpr int IndicatorSide = 30;

const QString Title = QStringLiteral("ارسال نظر");
const QString SendTitle = QStringLiteral("ارسال نظر");
const QString EmailPlaceholder = QStringLiteral("ایمیل خود را وارد کنید");
const QString NamePlaceholder = QStringLiteral("نام خود را وارد کنید");
const QString SentMessage = QStringLiteral("نظر شما ثبت و پس از بازبینی منتشر میشود");
const QString FailedMessage = QStringLiteral("خطایی پیش آمده است");

void styleField(LabeledTextField *field, const QString &placeholder, LabeledTextField::KeyboardType keyboard)
{
    field->setTintColor(LabeledTextField::greenColor());
    field->setTextColor(LabeledTextField::veryDarkGrayColor());
    field->setPlaceholderColor(LabeledTextField::darkGrayColor());
    field->setPlaceholderAnimatedOnFocus(true);
    field->setAttributedPlaceholder(placeholder, LabeledTextField::darkGrayColor(), AppSetting().getFont(12));
    field->setAlignment(Qt::AlignRight);
    field->setKeyboardType(keyboard);
}

// The whole reply as one JSON value: its object or list, else the bare
// number, text, true, false or null it is (as the account routes answer "0"
// or "1"); nothing for a body that is not JSON.
QJsonValue replyValue(const FetchedReply &reply)
{
    if (!reply.json.isUndefined() || reply.data.isEmpty())
        return reply.json;
    const QJsonValue wrapped = ParseData().toDic('[' + reply.data + ']');
    if (!wrapped.isArray() || wrapped.toArray().size() != 1)
        return QJsonValue(QJsonValue::Undefined);
    return wrapped.toArray().first();
}

// The site's refusal of a comment it answered with a 2xx status, read by the
// rule of the account replies (AccountReplies::isTrue: false, 0, "0",
// "false", ... refuse): an object by its "success", a bare value by itself,
// a list by its first element. A reply with nothing to read (an object
// without a "success", or with a null or a container there; null; an empty
// list; a body that is not JSON) counts as sent. An object's "error" text,
// trimmed, is what the reader is told (empty when it gave none).
bool isRefusal(QJsonValue reply, QString *error)
{
    while (reply.isArray()) {
        const QJsonArray list = reply.toArray();
        if (list.isEmpty())
            return false;
        reply = list.first();
    }
    const auto given = [](const QJsonValue &value) { return value.isBool() || value.isDouble() || value.isString(); };
    if (!reply.isObject())
        return given(reply) && !AccountReplies::isTrue(reply);
    const QJsonValue success = Values::get(reply, QStringLiteral("success"));
    if (!given(success) || AccountReplies::isTrue(success))
        return false;
    *error = Values::text(Values::get(reply, QStringLiteral("error"))).trimmed();
    return true;
}

} // namespace

VC_SendComment::VC_SendComment(QWidget *parent)
    : ViewController(parent)
{
    setLayoutDirection(Qt::RightToLeft);
    m_scrollview = new QScrollArea(this);
    m_scrollview->setObjectName(QStringLiteral("scrollview"));
    m_scrollview->setFrameShape(QFrame::NoFrame);
    m_scrollview->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollview->setWidgetResizable(true);
    // On a short window the form scrolls under a thin floating indicator, as
    // on a phone: no desktop bar takes width from it.
    m_scrollview->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_indicator = new ScrollIndicator(m_scrollview, QStringLiteral("formIndicator"));

    m_form = new QWidget;
    m_form->setObjectName(QStringLiteral("form"));
    m_txtName = new LabeledTextField(m_form);
    m_txtName->setObjectName(QStringLiteral("txtName"));
    m_txtEmail = new LabeledTextField(m_form);
    m_txtEmail->setObjectName(QStringLiteral("txtEmail"));
    m_txtMSG = new QPlainTextEdit(m_form);
    m_txtMSG->setObjectName(QStringLiteral("txtMSG"));
    m_txtMSG->setFixedHeight(MessageHeight);
    m_txtMSG->setTabChangesFocus(true);
    m_btnSend = new RippleButton(m_form);
    m_btnSend->setObjectName(QStringLiteral("btn_send"));
    m_btnSend->setMinimumHeight(ButtonHeight);
    m_btnSend->setCornerRadius(4);
    m_loading = new ProgressIndicator(m_form);
    m_loading->setObjectName(QStringLiteral("loading"));
    m_loading->setFixedSize(IndicatorSide, IndicatorSide);
    m_loading->hide();

    auto *sendRow = new QHBoxLayout;
    sendRow->setSpacing(Spacing);
    sendRow->addWidget(m_btnSend, 1);
    sendRow->addWidget(m_loading, 0, Qt::AlignVCenter);

    auto *column = new QVBoxLayout(m_form);
    column->setContentsMargins(Margin, Margin, Margin, Margin);
    column->setSpacing(Spacing);
    column->addWidget(m_txtName);
    column->addWidget(m_txtEmail);
    column->addWidget(m_txtMSG);
    column->addLayout(sendRow);
    column->addStretch(1);
    m_scrollview->setWidget(m_form);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scrollview);

    connect(m_btnSend, &QAbstractButton::clicked, this, &VC_SendComment::send);
}

VC_SendComment::~VC_SendComment() = default;

void VC_SendComment::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    m_indicator->place();
}

void VC_SendComment::viewDidLoad()
{
    ViewController::viewDidLoad();
    setTitle(Title);
    setAppreance();
    m_gd = new GetData(this);
    m_gd->setGdata_delegate(this);
}

void VC_SendComment::setAppreance()
{
    const AppSetting setting;
    const QColor background = setting.getColor(QStringLiteral("CLR_MBG"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, background);
    setPalette(pal);
    setAutoFillBackground(true);
    m_scrollview->viewport()->setPalette(pal);
    m_form->setPalette(pal);
    m_form->setAutoFillBackground(true);
    setting.setAllFonts(this, 12);

    m_btnSend->setText(SendTitle);
    m_btnSend->setBackgroundColor(setting.getColor(QStringLiteral("CLR_ACTBG")));
    m_btnSend->setTitleColor(setting.getColor(QStringLiteral("CLR_ACTTX")));
    m_loading->setIndicatorStyle(1);
    m_loading->setColor(setting.getColor(QStringLiteral("CLR_ACTBG")));

    styleField(m_txtEmail, EmailPlaceholder, LabeledTextField::KeyboardType::Email);
    styleField(m_txtName, NamePlaceholder, LabeledTextField::KeyboardType::Default);

    // The comment's text: a framed box on the screen's colour.
    QPalette messagePalette = m_txtMSG->palette();
    messagePalette.setColor(QPalette::Base, background);
    messagePalette.setColor(QPalette::Text, LabeledTextField::veryDarkGrayColor());
    messagePalette.setColor(QPalette::Highlight, LabeledTextField::greenColor());
    messagePalette.setColor(QPalette::HighlightedText, Qt::white);
    m_txtMSG->setPalette(messagePalette);
    m_txtMSG->setStyleSheet(QStringLiteral("QPlainTextEdit#txtMSG { background: %1; color: %2;"
                                           " border: 1px solid %3; border-radius: 2px; padding: 4px; }")
                                .arg(background.name(QColor::HexArgb), LabeledTextField::veryDarkGrayColor().name(),
                                    LabeledTextField::darkGrayColor().name()));
    m_txtMSG->setFont(setting.getFont(12));
    QTextOption option = m_txtMSG->document()->defaultTextOption();
    option.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    option.setTextDirection(Qt::RightToLeft);
    m_txtMSG->document()->setDefaultTextOption(option);
    m_txtMSG->setPlainText(QString());

    m_form->setMinimumHeight(ContentHeight);
}

void VC_SendComment::send()
{
    if (m_sending || !m_gd)
        return;
    const QString pid = QString::number(m_postId);
    const QString url = LInkMaker().sendComments(
        m_txtEmail->text(), m_txtName->text(), m_txtMSG->toPlainText(), pid, QStringLiteral("0"));
    m_sending = true;
    m_gd->get(url);
    m_loading->show();
}

void VC_SendComment::clickHKB()
{
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
}

void VC_SendComment::mousePressEvent(QMouseEvent *event)
{
    clickHKB();
    ViewController::mousePressEvent(event);
}

void VC_SendComment::onCompleteData(const FetchedReply &reply)
{
    const int status = m_gd->status();
    if (status < 200 || status > 299) {
        failed();
        return;
    }
    QString error;
    if (isRefusal(replyValue(reply), &error)) {
        failed(error);
        return;
    }
    m_sending = false;
    m_loading->hide();
    AppSetting().showToast(SentMessage, true);
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}

void VC_SendComment::onError(int)
{
    failed();
}

void VC_SendComment::failed(const QString &siteMessage)
{
    m_sending = false;
    m_loading->hide();
    // A toast draws its text as it is: markup in the site's text is not read.
    AppSetting().showToast(siteMessage.isEmpty() ? FailedMessage : siteMessage, true);
}
