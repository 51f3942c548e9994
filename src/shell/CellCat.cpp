/*
 * Builds the category-tree row on SideListCell: the title label takes the stretch, then a fixed
 * 24-pixel label shows the icon font's angle glyph. awakeFromNib then sets both fonts and paints
 * both labels the same grey.
 */
#include "shell/CellCat.h"

#include "core/AppSetting.h"
#include "platform/style/IconFont.h"
#include "platform/style/SiteText.h"

#include <QHBoxLayout>
#include <QLabel>

namespace
{

constexpr int IconWidth = 24;
const QColor TextColor(0x55, 0x55, 0x55);

} // namespace

CellCat::CellCat(QWidget *parent)
    : SideListCell(ReuseIdentifier, parent)
{
    // Added first, the title sits at the leading (right) edge of the right-to-left row, and the
    // arrow after it sits at the far end.
    rowLayout()->addWidget(makeTitleLabel(), 1);

    m_lblIcon = SiteText::label(this);
    m_lblIcon->setObjectName(QStringLiteral("lbl_icon"));
    m_lblIcon->setAlignment(Qt::AlignCenter);
    m_lblIcon->setFixedWidth(IconWidth);
    rowLayout()->addWidget(m_lblIcon, 0);

    awakeFromNib();
}

void CellCat::awakeFromNib()
{
    AppSetting().setAllFonts(lbl_title(), 12);
    m_lblIcon->setFont(IconFont::font(24));
    m_lblIcon->setText(IconFont::glyph(QStringLiteral("fa-angle-left")));
    for (QLabel *label : { lbl_title(), m_lblIcon }) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, TextColor);
        label->setPalette(pal);
    }
}
