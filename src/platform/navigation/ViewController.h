#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class NavigationController;
class NavigationItem;
class Storyboard;

// A screen. Its view is the widget itself; viewDidLoad runs once, the first
// time the screen is needed (before it first shows, or on
// loadViewIfNeeded()), so whoever makes a screen sets its properties before
// it loads.
//
// Appearance: a screen on a navigation stack or presented by another is told
// by its container (viewWillAppear, viewDidAppear, viewWillDisappear,
// viewDidDisappear); any other screen (the window's root, a screen inside a
// plain widget) follows its own showing and hiding.
//
// Lifetime: containers own the screens they show. A screen that leaves its
// container (popped, replaced, dismissed) is deleted once control returns to
// the event loop, unless something holds it (retain); a held screen is
// deleted when its last holder releases it or dies while no container has it.
class ViewController : public QWidget
{
    Q_OBJECT
public:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    explicit ViewController(QWidget *parent = nullptr);
    ~ViewController() override;

    bool isViewLoaded() const { return m_viewLoaded; }
    void loadViewIfNeeded();

    // The title shown in the navigation bar (the navigation item's).
    QString title() const;
    void setTitle(const QString &title);
    NavigationItem *navigationItem() const { return m_navigationItem; }

    // The nearest navigation controller among the containers of this screen.
    NavigationController *navigationController() const;
    ViewController *parentViewController() const { return m_parentController; }
    QList<ViewController *> childViewControllers() const;
    // Links a screen shown inside this one (the caller places its widget).
    void addChildViewController(ViewController *child);
    void removeFromParentViewController();

    // The storyboard and identifier this screen was made from, if any.
    Storyboard *storyboard() const { return m_storyboard; }
    QString storyboardIdentifier() const { return m_storyboardIdentifier; }

    // Makes the segue's destination from the storyboard (this screen's own,
    // else "Main"), lets prepareForSegue fill it, then shows it: pushed on
    // the navigation controller, or presented (also for a push segue from a
    // screen that has no navigation controller).
    void performSegue(const QString &identifier, QObject *sender = nullptr);
    virtual void prepareForSegue(const QString &identifier, ViewController *destination, QObject *sender);

    // Shows the screen over the whole area of this screen's outermost
    // container (the navigation controller, for a screen on its stack).
    // When that area already presents a screen, the new one goes on top.
    void presentViewController(ViewController *screen, bool animated = true, std::function<void()> completion = {});
    // Dismisses what this screen presents (with whatever that presents in
    // turn); a presented screen that presents nothing asks its presenter to
    // dismiss it; a screen inside a presented container dismisses that.
    virtual void dismissViewController(bool animated = true, std::function<void()> completion = {});
    ViewController *presentingViewController() const { return m_presenting; }
    ViewController *presentedViewController() const { return m_presented; }

    Appearance appearance() const { return m_appearance; }
    bool isAppeared() const { return m_appearance == Appearance::Appeared; }

    // Containers drive their screens' appearance with these. Returns true
    // when a transition began (a screen already appearing is not told again).
    virtual bool beginAppearanceTransition(bool appearing, bool animated);
    virtual void endAppearanceTransition();

    void retain(QObject *holder);
    void release(QObject *holder);
    bool isRetained() const;

signals:
    // Emitted first in the destructor, while the screen is still a
    // ViewController (QObject::destroyed comes once it is only a QWidget).
    void destroying();

protected:
    virtual void viewDidLoad() { }
    virtual void viewWillAppear(bool animated) { Q_UNUSED(animated) }
    virtual void viewDidAppear(bool animated) { Q_UNUSED(animated) }
    virtual void viewWillDisappear(bool animated) { Q_UNUSED(animated) }
    virtual void viewDidDisappear(bool animated) { Q_UNUSED(animated) }

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    friend class NavigationController;
    friend class Storyboard;

    // Set by a container that tells this screen of its appearance itself.
    void setContainer(ViewController *container, bool managesAppearance);
    // Called when a container lets this screen go: unparent, then discard
    // unless held.
    void leaveContainer();
    void discardIfUnowned();
    bool followsOwnVisibility() const;
    ViewController *topmostPresented();
    ViewController *outermostContainer();
    void dismissPresented(bool animated, std::function<void()> completion);

    NavigationItem *m_navigationItem = nullptr;
    bool m_viewLoaded = false;
    bool m_loading = false;
    Appearance m_appearance = Appearance::Disappeared;
    bool m_transitionAnimated = false;
    bool m_managedByContainer = false;
    QPointer<ViewController> m_parentController;
    QList<QPointer<ViewController>> m_children;
    QPointer<ViewController> m_presenting;
    QPointer<ViewController> m_presented;
    QObject *m_frameTracker = nullptr;
    Storyboard *m_storyboard = nullptr;
    QString m_storyboardIdentifier;
    struct Holder {
        QPointer<QObject> object;
        QMetaObject::Connection connection;
    };
    QList<Holder> m_holders;
};
