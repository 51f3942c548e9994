/*
 * Implements the screen base class: lazy loading of its view, container links, modal presentation
 * chains, appearance state and lifetime through holders. A screen joins a container through
 * setContainer. It can also be presented over the topmost screen of its outermost container.
 * m_presenting and m_presented then form a chain that dismissPresented tears down from the top.
 * Appearance moves through Disappeared, Appearing, Appeared and Disappearing in begin/end pairs.
 * Containers drive those pairs, or the screen's own show and hide events do when it follows its
 * own visibility. A screen with no parent widget, no presenter and no live holder is deleted later
 * by discardIfUnowned.
 */
#include "platform/navigation/ViewController.h"

#include "platform/navigation/NavigationController.h"
#include "platform/navigation/NavigationItem.h"
#include "platform/navigation/Storyboard.h"
#include "platform/system/PlatformLog.h"

#include <QEvent>
#include <QHideEvent>
#include <QShowEvent>

namespace
{

// Keeps a presented screen over the whole area of its presenter.
class PresentationFrame : public QObject
{
public:
    // The frame is parented to the screen, so it goes with the screen, but it watches the host's
    // events. Deleting it stops the resizing.
    PresentationFrame(QWidget *screen, QWidget *host)
        : QObject(screen)
        , m_screen(screen)
    {
        host->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize) {
            auto *host = static_cast<QWidget *>(watched);
            m_screen->setGeometry(host->rect());
        }
        // Returns false so the host still handles its own resize.
        return false;
    }

private:
    QWidget *m_screen;
};

// A screen still appearing counts as showing, and one disappearing counts as hidden. This lets
// beginAppearanceTransition refuse repeats.
bool isShowing(ViewController::Appearance a)
{
    return a == ViewController::Appearance::Appearing || a == ViewController::Appearance::Appeared;
}

} // namespace

ViewController::ViewController(QWidget *parent)
    : QWidget(parent)
    , m_navigationItem(new NavigationItem(this))
{
    setAutoFillBackground(true);
}

ViewController::~ViewController()
{
    emit destroying();
    // Cuts the holders' destroyed connections, so a holder that dies later runs no lambda that
    // captured this screen.
    for (const Holder &h : std::as_const(m_holders))
        QObject::disconnect(h.connection);
}

void ViewController::loadViewIfNeeded()
{
    if (m_viewLoaded)
        return;
    // Set before viewDidLoad, so a call back into this method from viewDidLoad returns at once
    // instead of loading twice.
    m_viewLoaded = true;
    const bool shownAlready = isVisible();
    // This snapshot lets the loop below touch only widgets that viewDidLoad created.
    const QObjectList before = children();
    viewDidLoad();
    // A view loaded while the screen already shows (a screen shown before
    // its load, loading from its own show) would keep the views it made
    // hidden: Qt shows only the children a widget has when it is shown.
    // They show now, as they would have with the screen, unless hidden on
    // purpose.
    if (!shownAlready)
        return;
    for (QObject *object : children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (!child || child->isWindow() || before.contains(object))
            continue;
        // WA_WState_ExplicitShowHide marks a child on which hide() or show() was called, so a
        // child hidden on purpose stays hidden.
        if (child->isHidden() && !child->testAttribute(Qt::WA_WState_ExplicitShowHide))
            child->show();
    }
}

QString ViewController::title() const
{
    return m_navigationItem->title();
}

void ViewController::setTitle(const QString &title)
{
    m_navigationItem->setTitle(title);
}

NavigationController *ViewController::navigationController() const
{
    // Walks container links, not widget parents. A presented screen has no parent controller, so
    // it gets nullptr unless a navigation controller contains it.
    for (ViewController *p = m_parentController; p; p = p->m_parentController) {
        if (auto *nav = qobject_cast<NavigationController *>(p))
            return nav;
    }
    return nullptr;
}

QList<ViewController *> ViewController::childViewControllers() const
{
    QList<ViewController *> out;
    for (const auto &c : m_children) {
        // An entry becomes null when its child is deleted without leaving; such entries are
        // skipped here, not removed.
        if (c)
            out.append(c);
    }
    return out;
}

void ViewController::addChildViewController(ViewController *child)
{
    // Ignores null, itself and an existing child, so m_children never lists a child twice.
    if (!child || child == this || child->m_parentController == this)
        return;
    // Unlinks the child from any former container first, so a screen is in at most one m_children
    // list.
    child->removeFromParentViewController();
    // false: the caller places the child's widget, and the child still takes its appearance from
    // its own show and hide events.
    child->setContainer(this, false);
}

void ViewController::removeFromParentViewController()
{
    if (m_parentController)
        m_parentController->m_children.removeAll(QPointer<ViewController>(this));
    m_parentController = nullptr;
    // Once unlinked, the screen follows its own visibility again.
    m_managedByContainer = false;
}

void ViewController::setContainer(ViewController *container, bool managesAppearance)
{
    m_parentController = container;
    container->m_children.append(this);
    m_managedByContainer = managesAppearance;
}

void ViewController::leaveContainer()
{
    // Hidden while still marked as managed, so its hideEvent leaves appearance to the container.
    hide();
    removeFromParentViewController();
    // Without a parent widget, discardIfUnowned below can delete the screen.
    setParent(nullptr);
    discardIfUnowned();
}

void ViewController::discardIfUnowned()
{
    // deleteLater rather than delete, because callers such as release or a holder's destroyed
    // handler are still running inside this screen.
    if (!isRetained() && !parent() && m_presenting.isNull())
        deleteLater();
}

bool ViewController::followsOwnVisibility() const
{
    // Asked from hide events, also while the presenter is being destroyed
    // (its widgets hide their children): only whether the pointer is set is
    // read, never the object, which is no longer a ViewController by then.
    return m_presenting.isNull() && !m_managedByContainer;
}

ViewController *ViewController::topmostPresented()
{
    ViewController *vc = this;
    // Follows the chain to its end. When A presents B and B presents C, calls on A, B or C all
    // return C.
    while (vc->m_presented)
        vc = vc->m_presented;
    return vc;
}

ViewController *ViewController::outermostContainer()
{
    ViewController *vc = this;
    while (vc->m_parentController)
        vc = vc->m_parentController;
    return vc;
}

void ViewController::performSegue(const QString &identifier, QObject *sender)
{
    // A screen not made from a storyboard has no identifier, so segue() falls back to its class
    // names in "Main".
    Storyboard *board = m_storyboard ? m_storyboard : Storyboard::named(QStringLiteral("Main"));
    const std::optional<Storyboard::Segue> segue = board->segue(this, identifier);
    if (!segue) {
        qCWarning(lcNavigation, "No segue \"%s\" from %s", qPrintable(identifier), metaObject()->className());
        return;
    }
    ViewController *destination = board->instantiateViewController(segue->destination);
    if (!destination) {
        qCWarning(
            lcNavigation, "Segue \"%s\": no screen \"%s\"", qPrintable(identifier), qPrintable(segue->destination));
        return;
    }
    // Runs before the destination is shown, so values set here are in place when the destination
    // first appears.
    prepareForSegue(identifier, destination, sender);
    switch (segue->kind) {
    case Storyboard::SegueKind::Push:
        if (NavigationController *nav = navigationController()) {
            nav->pushViewController(destination, true);
            return;
        }
        // A push segue from a screen with no navigation controller is presented instead.
        presentViewController(destination, true);
        return;
    case Storyboard::SegueKind::Modal:
        presentViewController(destination, true);
        return;
    case Storyboard::SegueKind::Custom:
        if (segue->performer)
            segue->performer(this, destination);
        return;
    }
}

void ViewController::prepareForSegue(const QString &identifier, ViewController *destination, QObject *sender)
{
    Q_UNUSED(identifier)
    Q_UNUSED(destination)
    Q_UNUSED(sender)
}

void ViewController::presentViewController(ViewController *screen, bool animated, std::function<void()> completion)
{
    if (!screen || screen == this)
        return;
    // A screen already presented or inside a container is refused; it must be dismissed or removed
    // first.
    if (screen->m_presenting || screen->m_parentController) {
        qCWarning(lcNavigation, "A screen that is already shown cannot be presented");
        return;
    }
    // Presentation goes on the top of the outermost container's chain. If navigation controller N
    // holds this screen and already presents P, the new screen goes over P.
    ViewController *host = outermostContainer()->topmostPresented();
    // Refuses a screen that contains the host, which would become its own widget ancestor.
    if (host == screen || screen->isAncestorOf(host))
        return;
    // Read before showing. Only a showing host and the screen get appearance calls here. Otherwise
    // the host's later show reaches the screen through topmostPresented.
    const bool shown = isShowing(host->m_appearance);

    // Loaded before it gets a parent, so viewDidLoad runs while the screen is not yet visible.
    screen->loadViewIfNeeded();
    // Set before show(), so the screen's showEvent finds it not following its own visibility and
    // leaves the appearance calls to this method.
    screen->m_presenting = host;
    host->m_presented = screen;
    screen->setParent(host);
    screen->setGeometry(host->rect());
    screen->m_frameTracker = new PresentationFrame(screen, host);

    // The order is host will-disappear, screen will-appear, show, host did-disappear, then screen
    // did-appear.
    if (shown) {
        host->beginAppearanceTransition(false, animated);
        screen->beginAppearanceTransition(true, animated);
    }
    // Raised so it sits above the host's other child widgets.
    screen->raise();
    screen->show();
    if (shown) {
        host->endAppearanceTransition();
        screen->endAppearanceTransition();
    }
    // The completion runs synchronously; animated reaches only the appearance callbacks.
    if (completion)
        completion();
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion)
{
    if (m_presented) {
        dismissPresented(animated, std::move(completion));
        return;
    }
    // A presented screen that presents nothing asks its presenter, which then takes the first
    // branch and dismisses it.
    if (m_presenting) {
        m_presenting->dismissViewController(animated, std::move(completion));
        return;
    }
    // A screen inside a container passes the request up. At the root with nothing presented, only
    // the completion runs.
    if (m_parentController) {
        m_parentController->dismissViewController(animated, std::move(completion));
        return;
    }
    if (completion)
        completion();
}

void ViewController::dismissPresented(bool animated, std::function<void()> completion)
{
    // Collected in presentation order as QPointers, so a screen deleted during the callbacks below
    // is skipped rather than used.
    QList<QPointer<ViewController>> chain;
    for (ViewController *vc = m_presented; vc; vc = vc->m_presented)
        chain.append(vc);
    // Only called with m_presented set, so the chain has at least one entry.
    QPointer<ViewController> top = chain.last();
    // Only the top screen and this one are told. Screens in between were covered when the next
    // screen was presented and get no calls.
    const bool shown = isShowing(top->m_appearance);

    if (shown) {
        top->beginAppearanceTransition(false, animated);
        beginAppearanceTransition(true, animated);
    }
    // Hides from the top of the chain down.
    for (auto it = chain.crbegin(); it != chain.crend(); ++it) {
        if (*it)
            (*it)->hide();
    }
    if (shown) {
        if (top)
            top->endAppearanceTransition();
        endAppearanceTransition();
    }
    for (auto it = chain.crbegin(); it != chain.crend(); ++it) {
        ViewController *vc = *it;
        if (!vc)
            continue;
        // Clears the presenter's link only if it still points at this screen.
        if (vc->m_presenting && vc->m_presenting->m_presented == vc)
            vc->m_presenting->m_presented = nullptr;
        vc->m_presenting = nullptr;
        // Deleting the frame ends its watching of the old host's resizes.
        delete vc->m_frameTracker;
        vc->m_frameTracker = nullptr;
        // Unparented so that discardIfUnowned deletes it later unless something holds it.
        vc->setParent(nullptr);
        vc->discardIfUnowned();
    }
    if (completion)
        completion();
}

bool ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    if (appearing) {
        // A screen already appearing or appeared is not told again. The false return lets callers
        // skip endAppearanceTransition.
        if (isShowing(m_appearance))
            return false;
        // Loads the view before viewWillAppear, so the callback can rely on what viewDidLoad
        // built.
        loadViewIfNeeded();
        m_appearance = Appearance::Appearing;
        // Kept for endAppearanceTransition, which takes no animated argument.
        m_transitionAnimated = animated;
        viewWillAppear(animated);
        return true;
    }
    if (!isShowing(m_appearance))
        return false;
    m_appearance = Appearance::Disappearing;
    m_transitionAnimated = animated;
    viewWillDisappear(animated);
    return true;
}

void ViewController::endAppearanceTransition()
{
    // Acts only on a pending transition; on a settled state it does nothing.
    if (m_appearance == Appearance::Appearing) {
        m_appearance = Appearance::Appeared;
        viewDidAppear(m_transitionAnimated);
    } else if (m_appearance == Appearance::Disappearing) {
        m_appearance = Appearance::Disappeared;
        viewDidDisappear(m_transitionAnimated);
    }
}

void ViewController::retain(QObject *holder)
{
    if (!holder)
        return;
    // A holder already on the list is not added twice, so one release undoes it.
    for (const Holder &h : std::as_const(m_holders)) {
        if (h.object == holder)
            return;
    }
    Holder h;
    h.object = holder;
    // The screen is the context object, so the connection drops if the screen is deleted first.
    // The lambda only compares the holder pointer and never dereferences it.
    h.connection = connect(holder, &QObject::destroyed, this, [this, holder]() {
        // Matches either a nulled entry or the raw holder address, whichever state the QPointer is
        // in when destroyed arrives.
        m_holders.removeIf([holder](const Holder &e) { return e.object.isNull() || e.object == holder; });
        discardIfUnowned();
    });
    m_holders.append(h);
}

void ViewController::release(QObject *holder)
{
    // Removes only the first match, which is enough because retain keeps entries unique.
    for (qsizetype i = 0; i < m_holders.size(); ++i) {
        if (m_holders.at(i).object == holder) {
            QObject::disconnect(m_holders.at(i).connection);
            m_holders.removeAt(i);
            break;
        }
    }
    // Runs even when the holder was not on the list, so releasing an unknown holder can still
    // discard an unowned screen.
    discardIfUnowned();
}

bool ViewController::isRetained() const
{
    for (const Holder &h : m_holders) {
        // Entries whose holder has died do not count.
        if (!h.object.isNull())
            return true;
    }
    return false;
}

void ViewController::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    loadViewIfNeeded();
    // Spontaneous events come from the window system, such as minimizing. Appearance tracks only
    // the application's own show and hide.
    if (event->spontaneous() || !followsOwnVisibility())
        return;
    // The topmost presented screen is told. When a root that presents B shows again, B appears
    // while the root stays disappeared.
    ViewController *target = topmostPresented();
    // Begin and end come together, with no animation.
    if (target->beginAppearanceTransition(true, false))
        target->endAppearanceTransition();
}

void ViewController::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous() || !followsOwnVisibility())
        return;
    ViewController *target = topmostPresented();
    if (target->beginAppearanceTransition(false, false))
        target->endAppearanceTransition();
}
