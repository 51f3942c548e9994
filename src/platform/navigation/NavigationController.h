#pragma once

#include "platform/navigation/ViewController.h"

#include <QList>

class NavigationBar;
class QStackedWidget;

// A stack of screens under a navigation bar. Only the top screen shows; the
// bar shows the top screen's navigation item, with a back button (which
// pops) when a screen lies below and the top screen has no left item.
// Screens on the stack belong to the controller; a screen that leaves the
// stack is discarded unless held (see ViewController). Changes are
// immediate: the animated flags are accepted and not drawn.
class NavigationController : public ViewController
{
    Q_OBJECT
public:
    explicit NavigationController(ViewController *root = nullptr, QWidget *parent = nullptr);
    ~NavigationController() override;

    void pushViewController(ViewController *screen, bool animated = true);
    // The screen taken off, or nullptr when only the root is left. The
    // screen is discarded once control returns to the event loop unless held.
    ViewController *popViewController(bool animated = true);
    QList<ViewController *> popToRootViewController(bool animated = true);
    // The stack becomes exactly these screens, the last on top.
    void setViewControllers(const QList<ViewController *> &screens, bool animated = false);

    QList<ViewController *> viewControllers() const;
    ViewController *topViewController() const;

    NavigationBar *navigationBar() const { return m_bar; }

    bool beginAppearanceTransition(bool appearing, bool animated) override;
    void endAppearanceTransition() override;

signals:
    void viewControllersChanged();

protected:
    void viewDidLoad() override;

private:
    bool isShownOrShowing() const;
    void updateBar();
    void adopt(ViewController *screen);
    void replaceTop(
        ViewController *oldTop, ViewController *newTop, bool animated, const QList<ViewController *> &leaving);

    NavigationBar *m_bar = nullptr;
    QStackedWidget *m_stackWidget = nullptr;
    QList<QPointer<ViewController>> m_stack;
};
