/*
 * Shows a one-line search field beside a search button on a plain background. The button runs
 * clickSearch. A phrase that is long enough goes to AppSetting::goFilterPost with the current
 * navigation controller; a shorter one brings up a toast instead. The background and button
 * colours and the field's font come from AppSetting when the view loads, while the field's own
 * colours are fixed.
 */
#include "shell/VC_Search.h"

#include "core/AppSetting.h"
#include "platform/IconFont.h"
#include "platform/RippleButton.h"

#include <QHBoxLayout>
#include <QJsonValue>
#include <QLineEdit>
#include <QVBoxLayout>

namespace
{

constexpr int Margin = 16;
constexpr int ButtonSize = 44;

const QString ShortPhraseMessage = QStringLiteral("عبارت کوتاه است حداقل ۳ حرف وارد کنید");
const QString Placeholder = QStringLiteral("جست و جو کنید ...");

} // namespace

// These colours are fixed, not read from settings. The tint is the field's selection highlight and
// also its underline.
QColor VC_Search::fieldTintColor()
{
    return QColor(0x1A, 0xBC, 0x9C);
}

QColor VC_Search::fieldTextColor()
{
    return QColor(0x33, 0x33, 0x33);
}

QColor VC_Search::fieldPlaceholderColor()
{
    return QColor(0x80, 0x80, 0x80);
}

VC_Search::VC_Search(QWidget *parent)
    : ViewController(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(Margin, Margin, Margin, Margin);
    column->setSpacing(0);
    // The field stretches and the button stays square; the stretch added below keeps the row at
    // the top.
    auto *row = new QHBoxLayout;
    row->setSpacing(Margin / 2);
    m_txtSearch = new QLineEdit(this);
    m_txtSearch->setObjectName(QStringLiteral("txtSearch"));
    m_txtSearch->setMinimumHeight(ButtonSize);
    row->addWidget(m_txtSearch, 1);
    m_btnSearch = new RippleButton(this);
    m_btnSearch->setObjectName(QStringLiteral("btn_search"));
    m_btnSearch->setFixedSize(ButtonSize, ButtonSize);
    row->addWidget(m_btnSearch, 0);
    column->addLayout(row);
    column->addStretch(1);

    connect(m_btnSearch, &RippleButton::clicked, this, [this]() { clickSearch(); });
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
    QPalette fieldPalette = m_txtSearch->palette();
    fieldPalette.setColor(QPalette::Text, fieldTextColor());
    fieldPalette.setColor(QPalette::PlaceholderText, fieldPlaceholderColor());
    fieldPalette.setColor(QPalette::Highlight, fieldTintColor());
    fieldPalette.setColor(QPalette::Base, Qt::white);
    m_txtSearch->setPalette(fieldPalette);
    m_txtSearch->setPlaceholderText(Placeholder);
    // AlignAbsolute keeps the text at the right edge whatever the layout direction.
    m_txtSearch->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    m_txtSearch->setFrame(false);
    // With the frame off, this style sheet draws only a 2-pixel bottom line in the tint colour,
    // with 6 pixels of padding at the sides.
    m_txtSearch->setStyleSheet(
        QStringLiteral("QLineEdit { border: none; border-bottom: 2px solid %1; padding: 0 6px; }")
            .arg(fieldTintColor().name()));
}

void VC_Search::clickSearch()
{
    // The phrase as typed, counted in UTF-16 code units.
    const QString phrase = m_txtSearch->text();
    const AppSetting setting;
    if (phrase.size() >= MinimumPhraseLength) {
        // Only the phrase and the navigation controller carry values. The three other filters are
        // passed as undefined values and the first argument as an empty string.
        const QJsonValue none(QJsonValue::Undefined);
        setting.goFilterPost(QString(), none, none, none, phrase, navigationController());
    } else {
        setting.showToast(ShortPhraseMessage, false);
    }
}
