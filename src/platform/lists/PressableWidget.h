#pragma once

#include <QWidget>

// A widget that reports a tap: the left button pressed on it and released
// inside it. Rows and tiles of the lists derive from it for their clicked()
// signal.
//
// How the mouse events travel on is chosen when the widget is made:
// Consume keeps the left-button press and the tapping release to the widget
// itself; PassToParent hands every press and release on as a plain QWidget
// does (so whatever holds the widget sees them too) and reports the tap
// after the release has been handed on.
class PressableWidget : public QWidget
{
    Q_OBJECT
public:
    enum class PressPropagation { Consume, PassToParent };

    explicit PressableWidget(QWidget *parent = nullptr, PressPropagation propagation = PressPropagation::Consume);

    PressPropagation pressPropagation() const { return m_propagation; }

signals:
    // A tap: pressed and released inside the widget.
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    PressPropagation m_propagation;
    bool m_pressed = false;
};
