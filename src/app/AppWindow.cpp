/*
 * A right-to-left window whose margin-free layout holds the single root screen set by
 * setRootScreen.
 */
#include "app/AppWindow.h"

#include "platform/store/Bundle.h"

#include <QVBoxLayout>

AppWindow::AppWindow(QWidget *parent)
    : QWidget(parent)
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(Bundle::infoValue(QStringLiteral("CFBundleName")).toString());
    resize(DefaultWidth, DefaultHeight);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void AppWindow::setRootScreen(QWidget *screen)
{
    if (m_root == screen)
        return;
    // The old root is deleted only once control returns to the event loop, so it can be replaced
    // from its own code. A null screen leaves the window empty.
    if (m_root) {
        layout()->removeWidget(m_root);
        m_root->deleteLater();
    }
    m_root = screen;
    if (screen) {
        screen->setParent(this);
        layout()->addWidget(screen);
        screen->show();
    }
}
