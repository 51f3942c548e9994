#include "posts/VC_Search.h"

#include "core/AppSetting.h"
#include "platform/style/IconFont.h"
#include "platform/widgets/FieldStyle.h"
#include "platform/widgets/LabeledTextField.h"
#include "platform/widgets/RippleButton.h"

#include <QHBoxLayout>
#include <QJsonValue>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

constexpr int Margin = 16;
constexpr int ButtonSize = 44;

const QString ShortPhraseMessage = QStringLiteral("عبارت کوتاه است حداقل ۳ حرف وارد کنید");
const QString Placeholder = QStringLiteral("جست و جو کنید ...");
// The bar's title, of the screen and of the list it opens.
const QString Title = QStringLiteral("جستجو");

} // namespace

VC_Search::VC_Search(QWidget *parent)
    : ViewController(parent)
{
    setTitle(Title);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(Margin, Margin, Margin, Margin);
    column->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setSpacing(Margin / 2);
    m_txtSearch = new LabeledTextField(this);
    m_txtSearch->setObjectName(QStringLiteral("txtSearch"));
    row->addWidget(m_txtSearch, 1, Qt::AlignTop);
    m_btnSearch = new RippleButton(this);
    m_btnSearch->setObjectName(QStringLiteral("btn_search"));
    m_btnSearch->setFixedSize(ButtonSize, ButtonSize);
    // The button stands beside the text line, whether or not an error line
    // shows under it.
    m_buttonColumn = new QVBoxLayout;
    m_buttonColumn->setContentsMargins(0, 0, 0, 0);
    m_buttonColumn->addWidget(m_btnSearch);
    m_buttonColumn->addStretch(1);
    row->addLayout(m_buttonColumn, 0);
    column->addLayout(row);
    column->addStretch(1);

    connect(m_btnSearch, &RippleButton::clicked, this, [this]() { clickSearch(); });
    // Enter in the field searches as the button does.
    connect(m_txtSearch, &LabeledTextField::returnPressed, this, [this]() { clickSearch(); });
}

void VC_Search::viewDidLoad()
{
    ViewController::viewDidLoad();
    setAppreance();
}

void VC_Search::setAppreance()
{
    const AppSetting setting;

    QPalette pal = palette();
    pal.setColor(QPalette::Window, setting.getColor(QStringLiteral("CLR_MBG")));
    setPalette(pal);
    setAutoFillBackground(true);

    m_btnSearch->setText(IconFont::glyph(QStringLiteral("fa-search")));
    m_btnSearch->setFont(IconFont::font(24));
    m_btnSearch->setBackgroundColor(setting.getColor(QStringLiteral("CLR_ACTBG")));
    m_btnSearch->setTitleColor(setting.getColor(QStringLiteral("CLR_ACTTX")));

    setting.setAllFonts(m_txtSearch, 12);
    m_txtSearch->setTintColor(LabeledTextField::greenColor());
    m_txtSearch->setTextColor(LabeledTextField::veryDarkGrayColor());
    m_txtSearch->setPlaceholderColor(LabeledTextField::darkGrayColor());
    m_txtSearch->setPlaceholderAnimatedOnFocus(true);
    m_txtSearch->setAttributedPlaceholder(Placeholder, LabeledTextField::darkGrayColor(), setting.getFont(12));
    m_txtSearch->setAlignment(Qt::AlignRight);
    // The site's face draws Latin digits as Persian ones, and the site finds
    // "2024" and "۲۰۲۴" apart: the field shows the digits that were typed.
    FieldStyle::showLatinDigits(m_txtSearch->lineEdit());
    const QRect line = m_txtSearch->lineRect();
    m_buttonColumn->setContentsMargins(0, std::max(0, line.center().y() - ButtonSize / 2), 0, 0);
}

void VC_Search::clickSearch()
{
    // The phrase as typed, counted in UTF-16 code units.
    const QString phrase = m_txtSearch->text();
    const AppSetting setting;
    if (phrase.size() >= MinimumPhraseLength) {
        const QJsonValue none(QJsonValue::Undefined);
        setting.goFilterPost(QString(), none, none, none, phrase, navigationController(), Title);
    } else {
        setting.showToast(ShortPhraseMessage, false);
    }
}
