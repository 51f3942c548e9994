/*
 * A row of the played-files history: a square picture beside a word-wrapped title laid out right
 * to left. The constructor builds the row and then calls awakeFromNib for the title's font.
 * paintEvent draws a faint separator under the row; taps come through PressableWidget.
 */
#include "media/CellPlayerHistory.h"

#include "core/AppSetting.h"
#include "platform/style/SiteText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

CellPlayerHistory::CellPlayerHistory(QWidget *parent)
    : PressableWidget(parent)
{
    setObjectName(QStringLiteral("CellPlayerHistory"));
    setLayoutDirection(Qt::RightToLeft);
    setCursor(Qt::PointingHandCursor);
    m_img = new QLabel(this);
    m_img->setObjectName(QStringLiteral("img"));
    m_img->setScaledContents(true);
    // The picture is RowHeight less the 6-pixel top and bottom margins: 60 by 60.
    m_img->setFixedSize(RowHeight - 12, RowHeight - 12);
    m_lbl = SiteText::label(this);
    m_lbl->setObjectName(QStringLiteral("lbl"));
    m_lbl->setWordWrap(true);
    m_lbl->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(10);
    row->addWidget(m_img);
    row->addWidget(m_lbl, 1);
    // Called last, once the label it styles exists.
    awakeFromNib();
}

void CellPlayerHistory::awakeFromNib()
{
    AppSetting().setAllFonts(m_lbl, 13);
}

void CellPlayerHistory::paintEvent(QPaintEvent *event)
{
    PressableWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QColor(0, 0, 0, 30));
    // Drawn after the base painting so the line lies on top, along the bottom pixel row.
    painter.drawLine(0, height() - 1, width(), height() - 1);
}
