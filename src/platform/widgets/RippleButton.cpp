/*
 * A flat QPushButton painted by hand instead of by the style. paintEvent() fills a rounded
 * background, lays a dark veil over it while the button is down or checked, and centres the icon
 * and the title as one group. Colours left invalid fall back through titleColor() and
 * backgroundColor(). sizeHint() pads the measured text and icon.
 */
#include "platform/widgets/RippleButton.h"

#include <QPainter>
#include <QPainterPath>

RippleButton::RippleButton(QWidget *parent)
    : QPushButton(parent)
{
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
}

RippleButton::RippleButton(const QString &title, QWidget *parent)
    : RippleButton(parent)
{
    setText(title);
}

void RippleButton::setTitleColor(const QColor &color)
{
    m_titleColor = color;
    update();
}

QColor RippleButton::titleColor() const
{
    // An invalid colour means unset, and the palette's ButtonText is used.
    return m_titleColor.isValid() ? m_titleColor : palette().color(QPalette::ButtonText);
}

void RippleButton::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    update();
}

QColor RippleButton::backgroundColor() const
{
    // An unset background is transparent, so paintEvent() skips the fill.
    return m_backgroundColor.isValid() ? m_backgroundColor : QColor(Qt::transparent);
}

void RippleButton::setCornerRadius(qreal radius)
{
    m_cornerRadius = qMax<qreal>(0, radius);
    update();
}

QSize RippleButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // An empty title is measured as one space, so the height still holds a line.
    QSize content = metrics.size(Qt::TextShowMnemonic, text().isEmpty() ? QStringLiteral(" ") : text());
    if (!icon().isNull())
        content.rwidth() += iconSize().width() + 4;
    // 12 px each side and 8 px above and below.
    return { content.width() + 24, qMax(content.height(), iconSize().height()) + 16 };
}

void RippleButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);

    const QColor background = backgroundColor();
    if (background.alpha() > 0)
        painter.fillPath(shape, background);
    // Translucent black over the background, for the pressed or checked look.
    if (isDown() || isChecked())
        painter.fillPath(shape, QColor(0, 0, 0, 40));

    QColor title = titleColor();
    // A disabled title keeps 40% of its alpha.
    if (!isEnabled())
        title.setAlphaF(title.alphaF() * 0.4f);

    QRect area = rect().adjusted(4, 2, -4, -2);
    if (!icon().isNull()) {
        const QSize iconArea = iconSize();
        const QFontMetrics metrics(font());
        const int textWidth = text().isEmpty() ? 0 : metrics.horizontalAdvance(text()) + 4;
        const int total = iconArea.width() + textWidth;
        // The icon and the text are centred together, with 4 px between them.
        const int left = area.left() + (area.width() - total) / 2;
        const QRect iconRect(
            left, area.top() + (area.height() - iconArea.height()) / 2, iconArea.width(), iconArea.height());
        icon().paint(&painter, iconRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        // The text then starts after the icon, aligned left.
        area.setLeft(iconRect.right() + 4);
        if (text().isEmpty())
            return;
    }
    painter.setPen(title);
    painter.setFont(font());
    painter.drawText(
        area, (icon().isNull() ? Qt::AlignCenter : Qt::AlignVCenter | Qt::AlignLeft) | Qt::TextShowMnemonic, text());
}
