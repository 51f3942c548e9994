/*
 * Turns a left-button press followed by a release inside the widget into clicked(). m_pressed
 * links the two events, and the propagation mode decides whether they stop here or reach QWidget's
 * handlers first.
 */
#include "platform/lists/PressableWidget.h"

#include <QMouseEvent>

PressableWidget::PressableWidget(QWidget *parent, PressPropagation propagation)
    : QWidget(parent)
    , m_propagation(propagation)
{
}

void PressableWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        if (m_propagation == PressPropagation::Consume) {
            event->accept();
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

void PressableWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside rect(), or one with no press seen, is no tap.
    const bool tapped = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (tapped && m_propagation == PressPropagation::Consume) {
        event->accept();
        emit clicked();
        return;
    }
    QWidget::mouseReleaseEvent(event);
    if (tapped)
        emit clicked();
}
