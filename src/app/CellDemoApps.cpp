/*
 * A fixed-size cell with a square picture centred over a word-wrapped name in a light font. The
 * press and release handlers together decide what counts as a tap.
 */
#include "app/CellDemoApps.h"

#include "core/AppSetting.h"
#include "platform/style/SiteText.h"

#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

CellDemoApps::CellDemoApps(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CellDemoApps"));
    setCursor(Qt::PointingHandCursor);
    resize(Width, Height);

    m_img = new QLabel(this);
    m_img->setObjectName(QStringLiteral("img"));
    m_img->setFixedSize(PictureSide, PictureSide);
    m_img->setScaledContents(true);

    m_lbl = SiteText::label(this);
    m_lbl->setObjectName(QStringLiteral("lbl"));
    m_lbl->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_lbl->setWordWrap(true);
    QFont font(QStringLiteral("IRANSansMobileFaNum-Light"), 12);
    // The fallback family draws the characters the first family lacks.
    font.setFamilies({ QStringLiteral("IRANSansMobileFaNum-Light"), AppSetting::fallbackFontFamily() });
    m_lbl->setFont(font);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 8, 6, 4);
    layout->setSpacing(6);
    layout->addWidget(m_img, 0, Qt::AlignHCenter);
    layout->addWidget(m_lbl, 1);
}

void CellDemoApps::mousePressEvent(QMouseEvent *event)
{
    // Any other button clears the flag, so only a left press can start a tap.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void CellDemoApps::mouseReleaseEvent(QMouseEvent *event)
{
    // A tap needs a left press and a left release inside the cell, so sliding off before releasing
    // cancels it.
    const bool tap = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (tap)
        emit tapped();
}
