/*
 * Draws a busy spinner or a filling ring. A QTimer advances m_step through kSteps phases while a
 * Busy indicator is visible. setType() and the show and hide events all go through updateTimer(),
 * so the timer runs only in that case. paintEvent() draws from the type, the style, the colour,
 * the step and the progress, and every setter only stores its value and schedules a repaint.
 */
#include "platform/widgets/ProgressIndicator.h"

#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kSteps = 12;
// 12 steps of 80 ms make one turn in about a second.
constexpr int kFrameMs = 80;
} // namespace

ProgressIndicator::ProgressIndicator(QWidget *parent)
    : QWidget(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(kFrameMs);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // Wraps from 11 back to 0.
        m_step = (m_step + 1) % kSteps;
        update();
    });
    // Only the drawing is shown; the parent shows through around it.
    setAttribute(Qt::WA_TranslucentBackground);
}

void ProgressIndicator::setType(Type type)
{
    m_type = type;
    updateTimer();
    update();
}

void ProgressIndicator::setTypeCode(int code)
{
    setType(code == 1 ? Type::Determinate : Type::Busy);
}

void ProgressIndicator::setIndicatorStyle(int code)
{
    m_style = code;
    update();
}

void ProgressIndicator::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void ProgressIndicator::setCircularSize(qreal size)
{
    // A negative size becomes 0, which means as large as the widget allows.
    m_circularSize = std::max<qreal>(0, size);
    updateGeometry();
    update();
}

void ProgressIndicator::setProgress(double fraction)
{
    // NaN would come out of std::clamp unchanged, so it is mapped to 0 first.
    if (std::isnan(fraction))
        fraction = 0;
    m_progress = std::clamp(fraction, 0.0, 1.0);
    update();
}

bool ProgressIndicator::isAnimating() const
{
    return m_timer->isActive();
}

QSize ProgressIndicator::sizeHint() const
{
    // Keeps the same 4 px margin that paintEvent() takes off: a size of 24.5 gives 29, and no size
    // gives 40.
    const int side = m_circularSize > 0 ? int(std::ceil(m_circularSize)) + 4 : 40;
    return { side, side };
}

void ProgressIndicator::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateTimer();
}

void ProgressIndicator::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    updateTimer();
}

void ProgressIndicator::updateTimer()
{
    if (m_type == Type::Busy && isVisible())
        m_timer->start();
    else
        m_timer->stop();
}

void ProgressIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // For example, a 50×30 widget gives 26, further capped by a set circular size.
    qreal side = std::min(width(), height()) - 4;
    if (m_circularSize > 0)
        side = std::min(side, m_circularSize);
    if (side <= 0)
        return;
    const QRectF circle((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    // A tenth of the side, at least 2: 40 gives 4 and 12 gives 2.
    const qreal pen = std::max<qreal>(2.0, side / 10.0);

    if (m_type == Type::Determinate) {
        QColor track = m_color;
        track.setAlphaF(track.alphaF() * 0.25f);
        painter.setPen(QPen(track, pen));
        // Inset by half the pen so the stroke stays inside the circle.
        const QRectF ring = circle.adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
        painter.drawEllipse(ring);
        painter.setPen(QPen(m_color, pen, Qt::SolidLine, Qt::RoundCap));
        // Angles are in sixteenths of a degree. The arc starts at 12 o'clock (90°) and a negative
        // span runs clockwise, so 0.25 gives -1440, a quarter turn.
        painter.drawArc(ring, 90 * 16, -int(std::round(m_progress * 360 * 16)));
        return;
    }

    if (m_style == 1) {
        const qreal dot = side / 8.0;
        const QPointF centre = circle.center();
        const qreal radius = side / 2.0 - dot;
        for (int i = 0; i < kSteps; ++i) {
            QColor c = m_color;
            // The dot at the current step has age 0 and full alpha, and each earlier dot fades by
            // a twelfth. At step 3, dot 1 has age 2 and keeps 10/12 of the alpha.
            const int age = (m_step - i + kSteps) % kSteps;
            c.setAlphaF(c.alphaF() * float(1.0 - age / double(kSteps)));
            // Measured clockwise from 12 o'clock, hence sin for x and minus cos for y.
            const double angle = 2 * M_PI * i / kSteps;
            const QPointF at(centre.x() + radius * std::sin(angle), centre.y() - radius * std::cos(angle));
            painter.setPen(Qt::NoPen);
            painter.setBrush(c);
            painter.drawEllipse(at, dot / 2, dot / 2);
        }
        return;
    }

    painter.setPen(QPen(m_color, pen, Qt::SolidLine, Qt::RoundCap));
    const QRectF ring = circle.adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
    // A 270° arc with a 90° gap, whose start moves 30° clockwise at each step.
    painter.drawArc(ring, -m_step * (360 / kSteps) * 16, 270 * 16);
}
