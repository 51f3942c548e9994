#pragma once

#include <QWidget>

class QLabel;

// One site of the demo catalogue: its picture over its name. A tap on the
// cell emits tapped().
class CellDemoApps : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Width = 110;
    static constexpr int Height = 156;
    static constexpr int PictureSide = 80;

    explicit CellDemoApps(QWidget *parent = nullptr);

    QLabel *img() const { return m_img; }
    QLabel *lbl() const { return m_lbl; }

signals:
    void tapped();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QLabel *m_img = nullptr;
    QLabel *m_lbl = nullptr;
    bool m_pressed = false;
};
