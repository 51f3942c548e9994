/*
 * Keeps a stack of screens as guarded pointers, each adopted into a stacked widget whose current
 * page is the top screen, under a navigation bar. Every change to the stack (push, pop, pop to
 * root, replace all) ends in replaceTop, which loads the new top, brackets the switch with
 * appearance transitions while the controller is shown, drops leaving pages, refreshes the bar and
 * only then lets the leaving screens leave. A screen deleted while stacked drops out through its
 * destroying signal. The controller's own appearance transitions are passed on to its top screen.
 */
#include "platform/navigation/NavigationController.h"

#include "platform/navigation/NavigationBar.h"
#include "platform/system/PlatformLog.h"

#include <QStackedWidget>
#include <QVBoxLayout>

NavigationController::NavigationController(ViewController *root, QWidget *parent)
    : ViewController(parent)
{
    // The bar and the screens inherit this right-to-left direction unless they set their own.
    setLayoutDirection(Qt::RightToLeft);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_bar = new NavigationBar(this);
    m_stackWidget = new QStackedWidget(this);
    layout->addWidget(m_bar);
    // Stretch 1 gives the stacked widget all the height the bar leaves.
    layout->addWidget(m_stackWidget, 1);
    connect(m_bar, &NavigationBar::backRequested, this, [this]() { popViewController(true); });
    // With a root, setViewControllers adopts it and its replaceTop refreshes the bar; without one,
    // the bar is given no item directly.
    if (root)
        setViewControllers({ root }, false);
    else
        updateBar();
}

NavigationController::~NavigationController()
{
    // The destroying handlers installed by adopt are cut first, so that screens deleted along with
    // the controller do not edit m_stack or update the bar during its destruction.
    for (const auto &vc : std::as_const(m_stack)) {
        if (vc)
            disconnect(vc, nullptr, this, nullptr);
    }
    // Held screens outlive the stack; the others go with it.
    for (const auto &vc : std::as_const(m_stack)) {
        // A retained screen is taken out of the stacked widget and unparented, so the controller's
        // destruction does not delete it.
        if (vc && vc->isRetained()) {
            m_stackWidget->removeWidget(vc);
            vc->hide();
            vc->removeFromParentViewController();
            vc->setParent(nullptr);
        }
    }
}

QList<ViewController *> NavigationController::viewControllers() const
{
    QList<ViewController *> out;
    // Entries of screens already deleted read as null and are skipped.
    for (const auto &vc : m_stack) {
        if (vc)
            out.append(vc);
    }
    return out;
}

ViewController *NavigationController::topViewController() const
{
    // Scans from the end so that a deleted top gives way to the live screen below it.
    for (auto it = m_stack.crbegin(); it != m_stack.crend(); ++it) {
        if (*it)
            return *it;
    }
    return nullptr;
}

bool NavigationController::isShownOrShowing() const
{
    return appearance() == Appearance::Appearing || appearance() == Appearance::Appeared;
}

void NavigationController::updateBar()
{
    ViewController *top = topViewController();
    // The back flag counts only live screens; with an empty stack the bar gets a null item.
    m_bar->setItem(top ? top->navigationItem() : nullptr, viewControllers().size() > 1);
}

void NavigationController::adopt(ViewController *screen)
{
    screen->setContainer(this, true);
    m_stackWidget->addWidget(screen);
    // A screen deleted while on the stack simply leaves it (the stacked
    // widget shows the one below; that screen is not told it appears).
    connect(screen, &ViewController::destroying, this, [this, screen]() {
        // Also prunes any entry already nulled, so after this the stack holds only live screens.
        m_stack.removeIf([screen](const QPointer<ViewController> &p) { return p.isNull() || p.data() == screen; });
        updateBar();
        emit viewControllersChanged();
    });
}

void NavigationController::replaceTop(
    ViewController *oldTop, ViewController *newTop, bool animated, const QList<ViewController *> &leaving)
{
    QPointer<ViewController> oldP(oldTop);
    QPointer<ViewController> newP(newTop);
    // No transitions when the top does not change: setViewControllers on [A, B] with [X, B] keeps
    // B on top, so B is not told it disappears and reappears.
    const bool shown = isShownOrShowing() && oldTop != newTop;
    // A screen loads before it becomes the page on show: views it makes
    // while it is already shown would stay hidden. That includes a screen
    // pushed while the controller itself is being shown (from the load of
    // its root screen).
    if (newP && (shown || isVisible()))
        newP->loadViewIfNeeded();
    // The old top begins disappearing before the new one begins appearing.
    if (shown) {
        if (oldP)
            oldP->beginAppearanceTransition(false, animated);
        if (newP)
            newP->beginAppearanceTransition(true, animated);
    }
    // The new page is made current before the leaving pages are removed, so removing the old
    // current page does not let the stacked widget pick some other page.
    if (newP)
        m_stackWidget->setCurrentWidget(newP);
    // Kept as guarded pointers because the transition calls below may delete a leaving screen.
    QList<QPointer<ViewController>> gone;
    for (ViewController *vc : leaving) {
        m_stackWidget->removeWidget(vc);
        gone.append(vc);
    }
    updateBar();
    if (shown) {
        if (oldP)
            oldP->endAppearanceTransition();
        // While the controller itself is still Appearing, the new top's transition stays open; the
        // controller's own endAppearanceTransition ends it later.
        if (newP && appearance() == Appearance::Appeared)
            newP->endAppearanceTransition();
    }
    for (const auto &vc : std::as_const(gone)) {
        if (vc) {
            // Disconnected before leaving so that its destroying handler does not touch a stack it
            // is no longer on.
            disconnect(vc, nullptr, this, nullptr);
            vc->leaveContainer();
        }
    }
    emit viewControllersChanged();
}

void NavigationController::pushViewController(ViewController *screen, bool animated)
{
    if (!screen || screen == this || m_stack.contains(screen))
        return;
    if (screen->parentViewController() || screen->presentingViewController()) {
        qCWarning(lcNavigation, "A screen that is already shown cannot be pushed");
        return;
    }
    ViewController *oldTop = topViewController();
    // Adopted before replaceTop, because setCurrentWidget needs the screen to be a page of the
    // stacked widget.
    adopt(screen);
    m_stack.append(screen);
    replaceTop(oldTop, screen, animated, {});
}

ViewController *NavigationController::popViewController(bool animated)
{
    // With [A, B, C]: C is taken off, B becomes the top and C is the only leaving screen; with one
    // screen or none nothing changes.
    const QList<ViewController *> screens = viewControllers();
    if (screens.size() < 2)
        return nullptr;
    ViewController *top = screens.last();
    m_stack.removeAll(QPointer<ViewController>(top));
    replaceTop(top, screens.at(screens.size() - 2), animated, { top });
    return top;
}

QList<ViewController *> NavigationController::popToRootViewController(bool animated)
{
    const QList<ViewController *> screens = viewControllers();
    if (screens.size() < 2)
        return {};
    // With [A, B, C], B and C both leave and only C and A go through the transition; B is never
    // told it appears or disappears.
    const QList<ViewController *> leaving = screens.mid(1);
    m_stack = { screens.first() };
    replaceTop(screens.last(), screens.first(), animated, leaving);
    return leaving;
}

void NavigationController::setViewControllers(const QList<ViewController *> &screens, bool animated)
{
    // Null, this controller, duplicates and screens already shown elsewhere are dropped: current
    // [A, B] and screens [B, C, C, null] give next [B, C], with A leaving and only C newly
    // adopted. An empty list empties the stack and every current screen leaves.
    QList<ViewController *> next;
    const QList<ViewController *> current = viewControllers();
    for (ViewController *vc : screens) {
        if (!vc || vc == this || next.contains(vc))
            continue;
        if (!current.contains(vc) && (vc->parentViewController() || vc->presentingViewController())) {
            qCWarning(lcNavigation, "A screen that is already shown cannot join a navigation stack");
            continue;
        }
        next.append(vc);
    }
    QList<ViewController *> leaving;
    for (ViewController *vc : current) {
        if (!next.contains(vc))
            leaving.append(vc);
    }
    ViewController *oldTop = topViewController();
    m_stack.clear();
    for (ViewController *vc : next) {
        if (!current.contains(vc))
            adopt(vc);
        m_stack.append(vc);
    }
    replaceTop(oldTop, next.isEmpty() ? nullptr : next.last(), animated, leaving);
}

void NavigationController::viewDidLoad()
{
    // The controller's view holds its top screen's.
    if (ViewController *top = topViewController())
        top->loadViewIfNeeded();
}

bool NavigationController::beginAppearanceTransition(bool appearing, bool animated)
{
    // The top screen is told only when the controller's own transition was accepted.
    if (!ViewController::beginAppearanceTransition(appearing, animated))
        return false;
    if (ViewController *top = topViewController())
        top->beginAppearanceTransition(appearing, animated);
    return true;
}

void NavigationController::endAppearanceTransition()
{
    // The state is read before the base call, so that only an end closing a begin (Appearing or
    // Disappearing) is passed on to the top; another end would close the top's transition twice.
    const Appearance before = appearance();
    ViewController::endAppearanceTransition();
    if (before != Appearance::Appearing && before != Appearance::Disappearing)
        return;
    if (ViewController *top = topViewController())
        top->endAppearanceTransition();
}
