/*
 * Builds a tappable row holding one label whose look follows its picked state: setPicked restyles
 * only the label, and the constructor calls it so every new row starts unpicked.
 */
#include "shop/CellMethods.h"

#include "core/AppSetting.h"
#include "platform/style/SiteText.h"

#include <QHBoxLayout>
#include <QLabel>

CellMethods::CellMethods(QWidget *parent)
    : PressableWidget(parent)
    , m_lbl(SiteText::label(this))
{
    setLayoutDirection(Qt::RightToLeft);
    setObjectName(QStringLiteral("CellMethods"));
    m_lbl->setObjectName(QStringLiteral("lbl"));
    m_lbl->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 2, 10, 2);
    layout->addWidget(m_lbl);
    AppSetting().setAllFonts(this, 13);
    setPicked(false);
}

void CellMethods::setPicked(bool picked)
{
    m_picked = picked;
    const AppSetting setting;
    // A picked row takes the site's action colours from AppSetting; an unpicked one uses a fixed
    // light grey background with near-black text.
    const QColor background = picked ? setting.getColor(QStringLiteral("CLR_ACTBG")) : QColor(0xf2, 0xf2, 0xf2);
    const QColor text = picked ? setting.getColor(QStringLiteral("CLR_ACTTX")) : QColor(0x22, 0x22, 0x22);
    // Colours go in as #AARRGGBB, so an alpha in the site's colours carries into the style sheet.
    m_lbl->setStyleSheet(
        QStringLiteral("QLabel { background-color: %1; color: %2; border-radius: 4px; padding: 0 10px; }")
            .arg(background.name(QColor::HexArgb), text.name(QColor::HexArgb)));
}
