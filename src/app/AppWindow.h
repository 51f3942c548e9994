#pragma once

#include "platform/navigation/DefaultScreen.h"

#include <QPointer>
#include <QWidget>

// The application's window: phone-shaped, right to left, holding one root
// screen that fills it.
class AppWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int DefaultWidth = DefaultScreen::Width;
    static constexpr int DefaultHeight = DefaultScreen::Height;

    explicit AppWindow(QWidget *parent = nullptr);

    void setRootScreen(QWidget *screen);
    QWidget *rootScreen() const { return m_root; }

private:
    QPointer<QWidget> m_root;
};
