/*
 * Builds the side-menu row: a fixed square icon label that scales its pixmap, then the stretching
 * title, whose font awakeFromNib sets; the menu recolours the title through setTitleColor.
 */
#include "shell/CellMenu.h"

#include "core/AppSetting.h"

#include <QHBoxLayout>
#include <QLabel>

CellMenu::CellMenu(QWidget *parent)
    : SideListCell(ReuseIdentifier, parent)
{
    m_imgIcon = new QLabel(this);
    m_imgIcon->setObjectName(QStringLiteral("img_icon"));
    m_imgIcon->setFixedSize(IconSize, IconSize);
    // Scaled contents makes any pixmap set on it fill the IconSize square.
    m_imgIcon->setScaledContents(true);
    rowLayout()->addWidget(m_imgIcon, 0, Qt::AlignVCenter);

    rowLayout()->addWidget(makeTitleLabel(), 1);

    awakeFromNib();
}

void CellMenu::awakeFromNib()
{
    AppSetting().setAllFonts(lbl_title(), 12);
}

void CellMenu::setTitleColor(const QColor &color)
{
    QLabel *title = lbl_title();
    QPalette pal = title->palette();
    pal.setColor(QPalette::WindowText, color);
    title->setPalette(pal);
}
