#pragma once

#include <QColor>
#include <QPushButton>

// The button of the screens, used as a plain button: a title (and an
// optional icon) over a background colour with rounded corners. A press
// darkens it. Colours left unset follow the palette.
class RippleButton : public QPushButton
{
    Q_OBJECT
public:
    explicit RippleButton(QWidget *parent = nullptr);
    explicit RippleButton(const QString &title, QWidget *parent = nullptr);

    void setTitleColor(const QColor &color);
    QColor titleColor() const;
    void setBackgroundColor(const QColor &color);
    QColor backgroundColor() const;
    void setCornerRadius(qreal radius);
    qreal cornerRadius() const { return m_cornerRadius; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_titleColor;
    QColor m_backgroundColor;
    qreal m_cornerRadius = 0;
};
