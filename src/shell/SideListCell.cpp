/*
 * Supplies the shared frame of side-list rows. The constructor fixes the height and direction and
 * makes an empty horizontal layout with 12-pixel margins and spacing; each subclass then adds the
 * once-made title label and its icon. paintEvent fills the stored background and draws a one-pixel
 * separator.
 */
#include "shell/SideListCell.h"

#include "platform/style/SiteText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace
{

constexpr int Margin = 12;
const QColor SeparatorColor(0xE0, 0xE0, 0xE0);

} // namespace

SideListCell::SideListCell(const char *reuseIdentifier, QWidget *parent)
    : PressableWidget(parent, PressPropagation::PassToParent)
{
    setObjectName(QString::fromLatin1(reuseIdentifier));
    setFixedHeight(RowHeight);
    setLayoutDirection(Qt::RightToLeft);

    m_rowLayout = new QHBoxLayout(this);
    m_rowLayout->setContentsMargins(Margin, 0, Margin, 0);
    m_rowLayout->setSpacing(Margin);
}

QLabel *SideListCell::makeTitleLabel()
{
    // Repeated calls return the same label, so a row never makes two titles.
    if (m_lblTitle)
        return m_lblTitle;
    m_lblTitle = SiteText::label(this);
    m_lblTitle->setObjectName(QStringLiteral("lbl_title"));
    m_lblTitle->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    // The Ignored horizontal policy lets a long title shrink with the row instead of pushing the
    // row's layout wider.
    m_lblTitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return m_lblTitle;
}

void SideListCell::setBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}

void SideListCell::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    // The separator under the row.
    painter.setPen(SeparatorColor);
    // height() - 1 is the last pixel row inside the widget; with RowHeight 48 the line is drawn at
    // y = 47.
    painter.drawLine(0, height() - 1, width(), height() - 1);
}
