#pragma once

#include <QColor>
#include <QWidget>

class QTimer;

// The busy and progress indicator of the screens. Of type Busy it is a
// spinner that turns while it is shown; of type Determinate it is a ring
// that fills with the fraction the application sets. Shown and hidden with
// show() and hide().
class ProgressIndicator : public QWidget
{
    Q_OBJECT
public:
    enum class Type { Busy = 0, Determinate = 1 };

    explicit ProgressIndicator(QWidget *parent = nullptr);

    void setType(Type type);
    // The type by its code: 1 is Determinate, every other code Busy.
    void setTypeCode(int code);
    Type type() const { return m_type; }

    // The look of the spinner: 1 draws a ring of dots, any other code a
    // turning arc.
    void setIndicatorStyle(int code);
    int indicatorStyle() const { return m_style; }

    void setColor(const QColor &color);
    QColor color() const { return m_color; }

    // The diameter of the indicator's circle (0: as large as the widget allows).
    void setCircularSize(qreal size);
    qreal circularSize() const { return m_circularSize; }

    // The fraction shown by a Determinate indicator, clamped to 0..1.
    void setProgress(double fraction);
    double progress() const { return m_progress; }

    // Whether the spinner is turning (a shown Busy indicator).
    bool isAnimating() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void updateTimer();

    Type m_type = Type::Busy;
    int m_style = 0;
    QColor m_color = QColor(0x80, 0x80, 0x80);
    qreal m_circularSize = 0;
    double m_progress = 0;
    int m_step = 0;
    QTimer *m_timer;
};
