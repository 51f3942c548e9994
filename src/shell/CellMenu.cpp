#include "shell/CellMenu.h"

#include "core/AppSetting.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int Margin = 12;
const QColor SeparatorColor(0xE0, 0xE0, 0xE0);

} // namespace

CellMenu::CellMenu(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QString::fromLatin1(ReuseIdentifier));
    setFixedHeight(RowHeight);
    setLayoutDirection(Qt::RightToLeft);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(Margin, 0, Margin, 0);
    row->setSpacing(Margin);

    m_imgIcon = new QLabel(this);
    m_imgIcon->setObjectName(QStringLiteral("img_icon"));
    m_imgIcon->setFixedSize(IconSize, IconSize);
    m_imgIcon->setScaledContents(true);
    row->addWidget(m_imgIcon, 0, Qt::AlignVCenter);

    m_lblTitle = new QLabel(this);
    m_lblTitle->setObjectName(QStringLiteral("lbl_title"));
    m_lblTitle->setTextFormat(Qt::PlainText);
    m_lblTitle->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    m_lblTitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_lblTitle, 1);

    awakeFromNib();
}

void CellMenu::awakeFromNib()
{
    AppSetting().setAllFonts(m_lblTitle, 12);
}

void CellMenu::setBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}

void CellMenu::setTitleColor(const QColor &color)
{
    QPalette pal = m_lblTitle->palette();
    pal.setColor(QPalette::WindowText, color);
    m_lblTitle->setPalette(pal);
}

void CellMenu::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    // The separator under the row.
    painter.setPen(SeparatorColor);
    painter.drawLine(0, height() - 1, width(), height() - 1);
}

void CellMenu::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    QWidget::mousePressEvent(event);
}

void CellMenu::mouseReleaseEvent(QMouseEvent *event)
{
    const bool tapped = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    QWidget::mouseReleaseEvent(event);
    if (tapped)
        emit clicked();
}
