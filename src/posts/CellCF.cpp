/*
 * Makes a custom-field row: a centred right-to-left label, inset 10 on each side, painted as a
 * rounded action-coloured box through a style sheet.
 */
#include "posts/CellCF.h"

#include "core/AppSetting.h"
#include "platform/style/SiteText.h"

#include <QHBoxLayout>
#include <QLabel>

CellCF::CellCF(QWidget *parent)
    : PressableWidget(parent)
    , m_lbl(SiteText::label(this))
{
    setLayoutDirection(Qt::RightToLeft);
    setObjectName(QStringLiteral("CellCF"));
    m_lbl->setObjectName(QStringLiteral("lbl"));
    m_lbl->setAlignment(Qt::AlignCenter);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->addWidget(m_lbl);

    const AppSetting setting;
    setting.setAllFonts(this, 13);
    // HexArgb keeps the colours' alpha in the #AARRGGBB form that Qt style sheets read, so
    // translucent setting colours stay translucent.
    m_lbl->setStyleSheet(QStringLiteral("QLabel { background-color: %1; color: %2; border-radius: 3.5px; }")
                             .arg(setting.getColor(QStringLiteral("CLR_ACTBG")).name(QColor::HexArgb),
                                 setting.getColor(QStringLiteral("CLR_ACTTX")).name(QColor::HexArgb)));
}
