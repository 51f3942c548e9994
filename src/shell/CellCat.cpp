#include "shell/CellCat.h"

#include "core/AppSetting.h"
#include "platform/IconFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int Margin = 12;
constexpr int IconWidth = 24;
const QColor SeparatorColor(0xE0, 0xE0, 0xE0);
const QColor TextColor(0x55, 0x55, 0x55);

} // namespace

CellCat::CellCat(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QString::fromLatin1(ReuseIdentifier));
    setFixedHeight(RowHeight);
    setLayoutDirection(Qt::RightToLeft);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(Margin, 0, Margin, 0);
    row->setSpacing(Margin);

    m_lblTitle = new QLabel(this);
    m_lblTitle->setObjectName(QStringLiteral("lbl_title"));
    m_lblTitle->setTextFormat(Qt::PlainText);
    m_lblTitle->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    m_lblTitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_lblTitle, 1);

    m_lblIcon = new QLabel(this);
    m_lblIcon->setObjectName(QStringLiteral("lbl_icon"));
    m_lblIcon->setTextFormat(Qt::PlainText);
    m_lblIcon->setAlignment(Qt::AlignCenter);
    m_lblIcon->setFixedWidth(IconWidth);
    row->addWidget(m_lblIcon, 0);

    awakeFromNib();
}

void CellCat::awakeFromNib()
{
    AppSetting().setAllFonts(m_lblTitle, 12);
    m_lblIcon->setFont(IconFont::font(24));
    m_lblIcon->setText(IconFont::glyph(QStringLiteral("fa-angle-left")));
    for (QLabel *label : {m_lblTitle, m_lblIcon}) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, TextColor);
        label->setPalette(pal);
    }
}

void CellCat::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(SeparatorColor);
    painter.drawLine(0, height() - 1, width(), height() - 1);
}

void CellCat::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    QWidget::mousePressEvent(event);
}

void CellCat::mouseReleaseEvent(QMouseEvent *event)
{
    const bool tapped = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    QWidget::mouseReleaseEvent(event);
    if (tapped)
        emit clicked();
}
