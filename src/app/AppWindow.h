#pragma once

#include <QPointer>
#include <QWidget>

// The application's window: phone-shaped, right to left, holding one root
// screen that fills it.
class AppWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int DefaultWidth = 390;
    static constexpr int DefaultHeight = 844;

    explicit AppWindow(QWidget *parent = nullptr);

    void setRootScreen(QWidget *screen);
    QWidget *rootScreen() const { return m_root; }

private:
    QPointer<QWidget> m_root;
};
