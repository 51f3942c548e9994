#include "app/AppWindow.h"
#include "platform/navigation/BarButtonItem.h"
#include "platform/navigation/NavigationBar.h"
#include "platform/navigation/NavigationBarAppearance.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/NavigationItem.h"
#include "platform/navigation/Storyboard.h"
#include "platform/navigation/ViewController.h"
#include "support/PictureProbe.h"

#include <QLabel>
#include <QToolButton>
#include <QtTest>

namespace
{

QStringList g_events;

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// A screen that writes down every lifecycle call as "name:event".
class RecordingScreen : public ViewController
{
    Q_OBJECT
public:
    explicit RecordingScreen(const QString &name = QString()) { setObjectName(name); }

    QString preparedIdentifier;
    QPointer<ViewController> preparedDestination;
    QPointer<QObject> preparedSender;

    void prepareForSegue(const QString &identifier, ViewController *destination, QObject *sender) override
    {
        g_events << objectName() + QStringLiteral(":prepare ") + identifier + QStringLiteral(" -> ")
                + destination->objectName() + (destination->isViewLoaded() ? QStringLiteral(" (loaded)") : QString());
        preparedIdentifier = identifier;
        preparedDestination = destination;
        preparedSender = sender;
    }

protected:
    void viewDidLoad() override { g_events << objectName() + QStringLiteral(":load"); }
    void viewWillAppear(bool) override { g_events << objectName() + QStringLiteral(":willAppear"); }
    void viewDidAppear(bool) override { g_events << objectName() + QStringLiteral(":didAppear"); }
    void viewWillDisappear(bool) override { g_events << objectName() + QStringLiteral(":willDisappear"); }
    void viewDidDisappear(bool) override { g_events << objectName() + QStringLiteral(":didDisappear"); }
};

// A second class, to tell segues apart by their source's class.
class OtherScreen : public RecordingScreen
{
    Q_OBJECT
public:
    using RecordingScreen::RecordingScreen;
};

// A screen that makes its one view when it loads, as most screens do.
class BuildingScreen : public ViewController
{
    Q_OBJECT
public:
    QPointer<QWidget> made;
    std::function<void()> afterLoad;

protected:
    void viewDidLoad() override
    {
        made = new QLabel(QStringLiteral("made at load"), this);
        made->setGeometry(0, 0, 200, 40);
        if (afterLoad)
            afterLoad();
    }
};

class TestNavigation : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pushAndPopTellScreensInOrder();
    void viewLoadsOnlyWhenNeeded();
    void popToRootAndSetStack();
    void heldScreenSurvivesLeavingTheStack();
    void presentAndDismiss();
    void presentOverPresentedAndDismissTheChain();
    void presentedScreenFollowsTheAreaItCovers();
    void segueIsPreparedBeforeTheDestinationLoads();
    void segueLookup();
    void segueKinds();
    void barShowsTopItemAndBackButton();
    void barAppearanceLevels();
    void backIsDrawnAtTheRight();
    void longTitleEndsInEllipsis_data();
    void longTitleEndsInEllipsis();
    void windowRootFollowsTheWindow();
    void screenPushedWhileTheControllerShowsShowsItsViews();

private:
    NavigationController *shownNavigation(ViewController *root);
    QPointer<NavigationController> m_nav;
};

void TestNavigation::init()
{
    g_events.clear();
    Storyboard::named(QStringLiteral("Main"))->clear();
    NavigationBarAppearance::shared().reset();
}

void TestNavigation::cleanup()
{
    delete m_nav;
    flushDeletes();
}

NavigationController *TestNavigation::shownNavigation(ViewController *root)
{
    m_nav = new NavigationController(root);
    m_nav->resize(390, 844);
    m_nav->show();
    return m_nav;
}

void TestNavigation::pushAndPopTellScreensInOrder()
{
    auto *root = new RecordingScreen(QStringLiteral("root"));
    NavigationController *nav = shownNavigation(root);
    QCOMPARE(g_events,
        (QStringList {
            QStringLiteral("root:load"), QStringLiteral("root:willAppear"), QStringLiteral("root:didAppear") }));
    QCOMPARE(root->navigationController(), nav);
    QVERIFY(root->isAppeared());

    g_events.clear();
    QPointer<RecordingScreen> b = new RecordingScreen(QStringLiteral("b"));
    QVERIFY(b->navigationController() == nullptr);
    nav->pushViewController(b, true);
    QCOMPARE(g_events,
        (QStringList { QStringLiteral("b:load"), QStringLiteral("root:willDisappear"), QStringLiteral("b:willAppear"),
            QStringLiteral("root:didDisappear"), QStringLiteral("b:didAppear") }));
    QCOMPARE(nav->topViewController(), b.data());
    QCOMPARE(nav->viewControllers(), (QList<ViewController *> { root, b }));
    QCOMPARE(b->navigationController(), nav);
    QVERIFY(b->isVisible());
    QVERIFY(!root->isVisible());

    // Pushing a screen already on the stack changes nothing.
    g_events.clear();
    nav->pushViewController(b, true);
    nav->pushViewController(root, true);
    QVERIFY(g_events.isEmpty());
    QCOMPARE(nav->viewControllers().size(), 2);

    g_events.clear();
    QCOMPARE(nav->popViewController(true), b.data());
    QCOMPARE(g_events,
        (QStringList { QStringLiteral("b:willDisappear"), QStringLiteral("root:willAppear"),
            QStringLiteral("b:didDisappear"), QStringLiteral("root:didAppear") }));
    QCOMPARE(nav->viewControllers(), QList<ViewController *> { root });
    QVERIFY(root->isVisible());

    // The popped screen goes once control returns to the event loop.
    QVERIFY(b);
    flushDeletes();
    QVERIFY(!b);

    // The root never pops.
    g_events.clear();
    QCOMPARE(nav->popViewController(true), nullptr);
    QVERIFY(g_events.isEmpty());
}

void TestNavigation::viewLoadsOnlyWhenNeeded()
{
    auto *root = new RecordingScreen(QStringLiteral("root"));
    auto *b = new RecordingScreen(QStringLiteral("b"));
    m_nav = new NavigationController(root);
    m_nav->pushViewController(b, false);
    // Not shown yet: nothing loaded, nothing told.
    QVERIFY(g_events.isEmpty());
    QVERIFY(!root->isViewLoaded());

    m_nav->resize(390, 844);
    m_nav->show();
    QCOMPARE(g_events,
        (QStringList { QStringLiteral("b:load"), QStringLiteral("b:willAppear"), QStringLiteral("b:didAppear") }));
    QVERIFY(!root->isViewLoaded());

    g_events.clear();
    m_nav->popViewController(false);
    QCOMPARE(g_events,
        (QStringList { QStringLiteral("root:load"), QStringLiteral("b:willDisappear"),
            QStringLiteral("root:willAppear"), QStringLiteral("b:didDisappear"), QStringLiteral("root:didAppear") }));

    // Loading on demand happens once.
    auto *c = new RecordingScreen(QStringLiteral("c"));
    g_events.clear();
    c->loadViewIfNeeded();
    c->loadViewIfNeeded();
    QCOMPARE(g_events, QStringList { QStringLiteral("c:load") });
    delete c;

    // Hiding and showing the controller tells the top screen.
    g_events.clear();
    m_nav->hide();
    m_nav->show();
    QCOMPARE(g_events,
        (QStringList { QStringLiteral("root:willDisappear"), QStringLiteral("root:didDisappear"),
            QStringLiteral("root:willAppear"), QStringLiteral("root:didAppear") }));
}

void TestNavigation::popToRootAndSetStack()
{
    auto *root = new RecordingScreen(QStringLiteral("root"));
    NavigationController *nav = shownNavigation(root);
    QPointer<RecordingScreen> b = new RecordingScreen(QStringLiteral("b"));
    QPointer<RecordingScreen> c = new RecordingScreen(QStringLiteral("c"));
    nav->pushViewController(b);
    nav->pushViewController(c);

    g_events.clear();
    const QList<ViewController *> popped = nav->popToRootViewController(true);
    QCOMPARE(popped, (QList<ViewController *> { b, c }));
    // Only the top screen and the root are told.
    QCOMPARE(g_events,
        (QStringList { QStringLiteral("c:willDisappear"), QStringLiteral("root:willAppear"),
            QStringLiteral("c:didDisappear"), QStringLiteral("root:didAppear") }));
    QCOMPARE(nav->viewControllers(), QList<ViewController *> { root });
    flushDeletes();
    QVERIFY(!b && !c);

    // Replace the whole stack: the new top appears, the old screens go.
    QPointer<RecordingScreen> d = new RecordingScreen(QStringLiteral("d"));
    QPointer<RecordingScreen> e = new RecordingScreen(QStringLiteral("e"));
    QPointer<RecordingScreen> oldRoot = root;
    g_events.clear();
    nav->setViewControllers({ d, e });
    QCOMPARE(g_events,
        (QStringList { QStringLiteral("e:load"), QStringLiteral("root:willDisappear"), QStringLiteral("e:willAppear"),
            QStringLiteral("root:didDisappear"), QStringLiteral("e:didAppear") }));
    QCOMPARE(nav->viewControllers(), (QList<ViewController *> { d, e }));
    QCOMPARE(nav->topViewController(), e.data());
    QCOMPARE(d->navigationController(), nav);
    QVERIFY(!d->isViewLoaded()); // below the top: loads when it shows
    flushDeletes();
    QVERIFY(!oldRoot);

    // Same top: nobody is told; a screen dropped from below goes.
    g_events.clear();
    nav->setViewControllers({ e });
    QVERIFY(g_events.isEmpty());
    flushDeletes();
    QVERIFY(!d);
    QVERIFY(e);

    // Back button follows the depth.
    QVERIFY(!nav->navigationBar()->backButton()->isVisibleTo(nav));
}

void TestNavigation::heldScreenSurvivesLeavingTheStack()
{
    QPointer<RecordingScreen> main = new RecordingScreen(QStringLiteral("main"));
    NavigationController *nav = shownNavigation(main);
    auto *login = new RecordingScreen(QStringLiteral("login"));
    main->retain(login); // the login screen keeps the main page

    nav->setViewControllers({ login });
    flushDeletes();
    QVERIFY(main);
    QVERIFY(main->parentViewController() == nullptr);
    QVERIFY(!main->isAppeared());

    // After the login the main page is the only screen again.
    g_events.clear();
    nav->setViewControllers({ main });
    QCOMPARE(g_events,
        (QStringList { QStringLiteral("login:willDisappear"), QStringLiteral("main:willAppear"),
            QStringLiteral("login:didDisappear"), QStringLiteral("main:didAppear") }));
    QCOMPARE(nav->viewControllers(), QList<ViewController *> { main });
    flushDeletes(); // the login screen goes; the main page stays on the stack
    QVERIFY(main);
    QVERIFY(main->isVisible());

    // A held screen off every stack goes when its last holder goes.
    auto *holder = new QObject;
    main->retain(holder);
    nav->setViewControllers({ new RecordingScreen(QStringLiteral("other")) });
    flushDeletes();
    QVERIFY(main);
    delete holder;
    flushDeletes();
    QVERIFY(!main);
}

void TestNavigation::presentAndDismiss()
{
    auto *root = new RecordingScreen(QStringLiteral("root"));
    NavigationController *nav = shownNavigation(root);
    auto *top = new RecordingScreen(QStringLiteral("top"));
    nav->pushViewController(top, false);

    QPointer<RecordingScreen> modal = new RecordingScreen(QStringLiteral("modal"));
    bool completed = false;
    g_events.clear();
    top->presentViewController(modal, true, [&]() { completed = true; });
    QCOMPARE(g_events,
        (QStringList { QStringLiteral("modal:load"), QStringLiteral("top:willDisappear"),
            QStringLiteral("modal:willAppear"), QStringLiteral("top:didDisappear"),
            QStringLiteral("modal:didAppear") }));
    QVERIFY(completed);
    // The presenter is the outermost container: the modal covers its whole area.
    QCOMPARE(modal->presentingViewController(), nav);
    QCOMPARE(nav->presentedViewController(), modal.data());
    QCOMPARE(modal->geometry(), nav->rect());
    QVERIFY(modal->isVisible());
    QVERIFY(modal->navigationController() == nullptr);

    // A presented screen that presents nothing asks its presenter.
    g_events.clear();
    completed = false;
    modal->dismissViewController(true, [&]() { completed = true; });
    QCOMPARE(g_events,
        (QStringList { QStringLiteral("modal:willDisappear"), QStringLiteral("top:willAppear"),
            QStringLiteral("modal:didDisappear"), QStringLiteral("top:didAppear") }));
    QVERIFY(completed);
    QVERIFY(nav->presentedViewController() == nullptr);
    flushDeletes();
    QVERIFY(!modal);

    // Presenting a navigation controller: its top screen is told, and a
    // screen inside it dismisses the whole presentation.
    auto *inner = new RecordingScreen(QStringLiteral("inner"));
    QPointer<NavigationController> presentedNav = new NavigationController(inner);
    g_events.clear();
    root->presentViewController(presentedNav); // from a screen below the top
    QCOMPARE(g_events,
        (QStringList { QStringLiteral("inner:load"), QStringLiteral("top:willDisappear"),
            QStringLiteral("inner:willAppear"), QStringLiteral("top:didDisappear"),
            QStringLiteral("inner:didAppear") }));
    QCOMPARE(inner->navigationController(), presentedNav.data());
    g_events.clear();
    inner->dismissViewController();
    QCOMPARE(g_events,
        (QStringList { QStringLiteral("inner:willDisappear"), QStringLiteral("top:willAppear"),
            QStringLiteral("inner:didDisappear"), QStringLiteral("top:didAppear") }));
    flushDeletes();
    QVERIFY(!presentedNav);

    // Nothing presented: dismissing the root changes nothing but completes.
    g_events.clear();
    completed = false;
    root->dismissViewController(false, [&]() { completed = true; });
    QVERIFY(completed);
    QVERIFY(g_events.isEmpty());
    QCOMPARE(nav->viewControllers().size(), 2);
}

void TestNavigation::presentOverPresentedAndDismissTheChain()
{
    auto *root = new RecordingScreen(QStringLiteral("root"));
    NavigationController *nav = shownNavigation(root);
    QPointer<RecordingScreen> first = new RecordingScreen(QStringLiteral("first"));
    QPointer<RecordingScreen> second = new RecordingScreen(QStringLiteral("second"));
    root->presentViewController(first);
    g_events.clear();
    // Presenting again from below goes on top of what is shown.
    root->presentViewController(second);
    QCOMPARE(second->presentingViewController(), first.data());
    QCOMPARE(g_events,
        (QStringList { QStringLiteral("second:load"), QStringLiteral("first:willDisappear"),
            QStringLiteral("second:willAppear"), QStringLiteral("first:didDisappear"),
            QStringLiteral("second:didAppear") }));

    // Dismissing from the bottom takes the whole chain; only the top one and
    // the uncovered screen are told.
    g_events.clear();
    nav->dismissViewController();
    QCOMPARE(g_events,
        (QStringList { QStringLiteral("second:willDisappear"), QStringLiteral("root:willAppear"),
            QStringLiteral("second:didDisappear"), QStringLiteral("root:didAppear") }));
    flushDeletes();
    QVERIFY(!first && !second);

    // Presenting while the area is not shown: the screen loads and is told
    // of its appearance when the area shows.
    nav->hide();
    auto *later = new RecordingScreen(QStringLiteral("later"));
    g_events.clear();
    root->presentViewController(later);
    QCOMPARE(g_events, QStringList { QStringLiteral("later:load") });
    nav->show();
    QCOMPARE(g_events,
        (QStringList {
            QStringLiteral("later:load"), QStringLiteral("later:willAppear"), QStringLiteral("later:didAppear") }));
    QVERIFY(!root->isAppeared());
}

void TestNavigation::presentedScreenFollowsTheAreaItCovers()
{
    NavigationController *nav = shownNavigation(new RecordingScreen(QStringLiteral("root")));
    auto *modal = new RecordingScreen(QStringLiteral("modal"));
    nav->presentViewController(modal);
    nav->resize(300, 500);
    QCOMPARE(modal->geometry(), QRect(0, 0, 300, 500));
    // A screen already shown elsewhere is not presented again.
    auto *other = new RecordingScreen(QStringLiteral("other"));
    nav->pushViewController(other);
    g_events.clear();
    QTest::ignoreMessage(QtWarningMsg, "A screen that is already shown cannot be presented");
    modal->presentViewController(other);
    QVERIFY(g_events.isEmpty());
    QCOMPARE(other->presentingViewController(), nullptr);
}

void TestNavigation::segueIsPreparedBeforeTheDestinationLoads()
{
    Storyboard *board = Storyboard::named(QStringLiteral("Main"));
    board->registerScreen(QStringLiteral("VC_Dest"), []() { return new RecordingScreen(QStringLiteral("dest")); });
    board->registerSegue(QStringLiteral("RecordingScreen"), QStringLiteral("goDest"), QStringLiteral("VC_Dest"),
        Storyboard::SegueKind::Push);

    auto *source = new RecordingScreen(QStringLiteral("source"));
    NavigationController *nav = shownNavigation(source);
    QObject sender;
    g_events.clear();
    source->performSegue(QStringLiteral("goDest"), &sender);
    QCOMPARE(g_events,
        (QStringList { QStringLiteral("source:prepare goDest -> dest"), QStringLiteral("dest:load"),
            QStringLiteral("source:willDisappear"), QStringLiteral("dest:willAppear"),
            QStringLiteral("source:didDisappear"), QStringLiteral("dest:didAppear") }));
    QCOMPARE(source->preparedSender.data(), &sender);
    QCOMPARE(nav->topViewController(), source->preparedDestination.data());
    QCOMPARE(nav->topViewController()->storyboardIdentifier(), QStringLiteral("VC_Dest"));
    QCOMPARE(nav->topViewController()->storyboard(), board);

    // Each segue makes a new destination.
    QPointer<ViewController> firstDest = source->preparedDestination;
    nav->popViewController();
    source->performSegue(QStringLiteral("goDest"));
    QVERIFY(source->preparedDestination != firstDest);
}

void TestNavigation::segueLookup()
{
    Storyboard *board = Storyboard::named(QStringLiteral("Main"));
    board->registerScreen(QStringLiteral("VC_A"), []() { return new RecordingScreen(QStringLiteral("a")); });
    board->registerScreen(QStringLiteral("VC_B"), []() { return new RecordingScreen(QStringLiteral("b")); });
    board->registerScreen(QStringLiteral("VC_Other"), []() { return new OtherScreen(QStringLiteral("other")); });
    board->registerSegue(QStringLiteral("RecordingScreen"), QStringLiteral("go"), QStringLiteral("VC_A"));
    board->registerSegue(
        QStringLiteral("VC_Other"), QStringLiteral("go"), QStringLiteral("VC_B")); // by identifier: wins over the class
    board->registerSegue(QStringLiteral("RecordingScreen"), QStringLiteral("goMissing"), QStringLiteral("VC_Nobody"));

    QVERIFY(board->instantiateViewController(QStringLiteral("VC_Nobody")) == nullptr);
    QVERIFY(!board->hasScreen(QStringLiteral("VC_Nobody")));
    QVERIFY(board->hasScreen(QStringLiteral("VC_A")));

    ViewController *other = board->instantiateViewController(QStringLiteral("VC_Other"));
    NavigationController *nav = shownNavigation(other);
    other->performSegue(QStringLiteral("go"));
    QCOMPARE(nav->topViewController()->objectName(), QStringLiteral("b"));

    // A plain OtherScreen (no identifier) inherits its base class's segue.
    auto *plain = new OtherScreen(QStringLiteral("plain"));
    nav->pushViewController(plain);
    plain->performSegue(QStringLiteral("go"));
    QCOMPARE(nav->topViewController()->objectName(), QStringLiteral("a"));

    // Unknown segue, or a destination nobody registered: nothing happens.
    const int depth = nav->viewControllers().size();
    g_events.clear();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("No segue")));
    plain->performSegue(QStringLiteral("goNowhere"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no screen")));
    plain->performSegue(QStringLiteral("goMissing"));
    QCOMPARE(nav->viewControllers().size(), depth);
    QVERIFY(g_events.isEmpty());

    // Registering the same source and name again replaces the segue.
    board->registerSegue(QStringLiteral("RecordingScreen"), QStringLiteral("go"), QStringLiteral("VC_B"));
    QCOMPARE(board->segue(plain, QStringLiteral("go"))->destination, QStringLiteral("VC_B"));

    // The initial screen.
    QVERIFY(board->instantiateInitialViewController() == nullptr);
    board->setInitialScreen(QStringLiteral("VC_A"));
    std::unique_ptr<ViewController> initial(board->instantiateInitialViewController());
    QCOMPARE(initial->objectName(), QStringLiteral("a"));
}

void TestNavigation::segueKinds()
{
    Storyboard *board = Storyboard::named(QStringLiteral("Main"));
    board->registerScreen(QStringLiteral("VC_Dest"), []() { return new RecordingScreen(QStringLiteral("dest")); });
    board->registerSegue(QStringLiteral("RecordingScreen"), QStringLiteral("goModal"), QStringLiteral("VC_Dest"),
        Storyboard::SegueKind::Modal);
    board->registerSegue(QStringLiteral("RecordingScreen"), QStringLiteral("goPush"), QStringLiteral("VC_Dest"),
        Storyboard::SegueKind::Push);
    ViewController *customSource = nullptr;
    ViewController *customDest = nullptr;
    board->registerSegue(QStringLiteral("RecordingScreen"), QStringLiteral("goCustom"), QStringLiteral("VC_Dest"),
        [&](ViewController *s, ViewController *d) {
            customSource = s;
            customDest = d;
            delete d;
        });

    auto *source = new RecordingScreen(QStringLiteral("source"));
    NavigationController *nav = shownNavigation(source);
    source->performSegue(QStringLiteral("goModal"));
    QCOMPARE(nav->viewControllers().size(), 1);
    QCOMPARE(nav->presentedViewController()->objectName(), QStringLiteral("dest"));
    nav->dismissViewController(false);

    source->performSegue(QStringLiteral("goCustom"));
    QCOMPARE(customSource, source);
    QVERIFY(customDest != nullptr);
    QCOMPARE(source->preparedIdentifier, QStringLiteral("goCustom"));

    // A push segue from a screen without a navigation controller presents.
    auto *alone = new RecordingScreen(QStringLiteral("alone"));
    std::unique_ptr<QWidget> window(new QWidget);
    window->resize(390, 844);
    alone->setParent(window.get());
    window->show();
    alone->performSegue(QStringLiteral("goPush"));
    QVERIFY(alone->presentedViewController() != nullptr);
    QCOMPARE(alone->presentedViewController()->objectName(), QStringLiteral("dest"));
}

void TestNavigation::barShowsTopItemAndBackButton()
{
    auto *root = new RecordingScreen(QStringLiteral("root"));
    root->setTitle(QStringLiteral("خانه"));
    NavigationController *nav = shownNavigation(root);
    NavigationBar *bar = nav->navigationBar();
    QCOMPARE(bar->titleLabel()->text(), QStringLiteral("خانه"));
    QVERIFY(!bar->backButton()->isVisible());
    QVERIFY(!bar->leftButton()->isVisible());
    QVERIFY(!bar->rightButton()->isVisible());

    int rightTaps = 0;
    auto *right = new BarButtonItem(QStringLiteral("R"), [&]() { ++rightTaps; });
    root->navigationItem()->setRightBarButtonItem(right);
    QVERIFY(bar->rightButton()->isVisible());
    QCOMPARE(bar->rightButton()->text(), QStringLiteral("R"));
    QVERIFY(bar->rightButton()->x() > bar->width() / 2); // physical right, also right to left
    bar->rightButton()->click();
    QCOMPARE(rightTaps, 1);
    right->setTitle(QStringLiteral("R2"));
    QCOMPARE(bar->rightButton()->text(), QStringLiteral("R2"));

    // A second screen: its title, and the back button (which pops).
    auto *second = new RecordingScreen(QStringLiteral("second"));
    second->setTitle(QStringLiteral("پست"));
    nav->pushViewController(second);
    QCOMPARE(bar->titleLabel()->text(), QStringLiteral("پست"));
    QVERIFY(bar->backButton()->isVisible());
    QVERIFY(!bar->rightButton()->isVisible());
    // Right to left: back at the right edge, pointing right; the screen's
    // own button at the left.
    QVERIFY(bar->backButton()->x() > bar->width() / 2);
    QCOMPARE(bar->backButton()->text(), NavigationBar::backGlyph());
    auto *share = new BarButtonItem(QStringLiteral("S"));
    second->navigationItem()->setRightBarButtonItem(share);
    QVERIFY(bar->rightButton()->isVisible());
    QVERIFY(bar->rightButton()->geometry().right() < bar->width() / 2);
    second->navigationItem()->setRightBarButtonItem(nullptr);
    delete share;
    second->setTitle(QStringLiteral("پست ۲"));
    QCOMPARE(bar->titleLabel()->text(), QStringLiteral("پست ۲"));

    // A left item takes the back button's place; hiding the back button works too.
    auto *left = new BarButtonItem(QStringLiteral("L"));
    second->navigationItem()->setLeftBarButtonItem(left);
    QVERIFY(bar->leftButton()->isVisible());
    QVERIFY(!bar->backButton()->isVisible());
    second->navigationItem()->setLeftBarButtonItem(nullptr);
    QVERIFY(bar->backButton()->isVisible());
    second->navigationItem()->setHidesBackButton(true);
    QVERIFY(!bar->backButton()->isVisible());
    second->navigationItem()->setHidesBackButton(false);

    g_events.clear();
    bar->backButton()->click();
    QCOMPARE(nav->topViewController(), root);
    QCOMPARE(g_events.first(), QStringLiteral("second:willDisappear"));
    QCOMPARE(bar->titleLabel()->text(), QStringLiteral("خانه"));
    QVERIFY(bar->rightButton()->isVisible());

    // An item that goes away leaves the bar.
    delete right;
    QVERIFY(!bar->rightButton()->isVisible());

    // A screen deleted while on the stack leaves it, and the bar follows.
    auto *third = new RecordingScreen(QStringLiteral("third"));
    third->setTitle(QStringLiteral("سوم"));
    nav->pushViewController(third);
    QCOMPARE(bar->titleLabel()->text(), QStringLiteral("سوم"));
    delete third;
    QCOMPARE(nav->viewControllers(), QList<ViewController *> { root });
    QCOMPARE(bar->titleLabel()->text(), QStringLiteral("خانه"));
    QVERIFY(!bar->backButton()->isVisible());
}

// What the bar draws: on a pushed screen the back chevron's ink lies at the
// right edge, and the screen's own button's ink at the left.
void TestNavigation::backIsDrawnAtTheRight()
{
    const QColor tint("#D00000");
    const QColor shareColor("#00A000");
    auto *root = new RecordingScreen(QStringLiteral("root"));
    NavigationController *nav = shownNavigation(root);
    QVERIFY(QTest::qWaitForWindowExposed(nav));
    NavigationBar *bar = nav->navigationBar();
    bar->setBarTintColor(Qt::white);
    bar->setTintColor(tint);
    auto *second = new RecordingScreen(QStringLiteral("second"));
    auto *share = new BarButtonItem(QStringLiteral("SHARE"));
    share->setTintColor(shareColor);
    second->navigationItem()->setRightBarButtonItem(share);
    nav->pushViewController(second, false);

    const QImage picture = bar->grab().toImage();
    QCOMPARE(picture.height(), NavigationBar::Height);
    const QRect back = PictureProbe::inkBounds(picture, tint);
    QVERIFY(!back.isEmpty());
    QVERIFY2(back.left() > picture.width() * 3 / 4, qPrintable(QString::number(back.left())));
    // A chevron pointing right: its tip (the middle row) is its rightmost ink.
    const QRect own = PictureProbe::inkBounds(picture, shareColor);
    QVERIFY(!own.isEmpty());
    QVERIFY2(own.right() < picture.width() / 4, qPrintable(QString::number(own.right())));
}

void TestNavigation::longTitleEndsInEllipsis_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("cut");
    QTest::newRow("short") << QStringLiteral("پست") << false;
    QTest::newRow("long Persian") << QStringLiteral(
        "دئوی یک کتاب بلند درباره هوش مصنوعی و آینده کار در جهان امروز و فردا و پس فردا")
                                  << true;
    QTest::newRow("long Latin") << QStringLiteral(
        "A very long English title that cannot fit on one phone navigation bar at all")
                                << true;
}

// A title too long for the bar keeps its beginning and ends in an ellipsis
// (the left side of a Persian title); the item keeps the whole title.
void TestNavigation::longTitleEndsInEllipsis()
{
    QFETCH(QString, title);
    QFETCH(bool, cut);
    auto *root = new RecordingScreen(QStringLiteral("root"));
    root->setTitle(title);
    NavigationController *nav = shownNavigation(root);
    QVERIFY(QTest::qWaitForWindowExposed(nav));
    NavigationBar *bar = nav->navigationBar();
    QCOMPARE(bar->titleLabel()->text(), title);
    const QString shown = bar->shownTitle();
    if (!cut) {
        QCOMPARE(shown, title);
        return;
    }
    QVERIFY(shown.endsWith(QChar(0x2026)));
    // A letter cut before the ellipsis keeps its joining form (a zero width
    // joiner between them).
    QString kept = shown.chopped(1);
    kept.remove(QChar(0x200D));
    QVERIFY2(title.startsWith(kept.trimmed()), qPrintable(shown));
    QVERIFY(shown.size() > 5);
    QVERIFY(bar->titleLabel()->fontMetrics().horizontalAdvance(shown) <= bar->titleLabel()->width());
    // Drawn inside the label, clear of the bar's edges.
    bar->setBarTintColor(Qt::white);
    TextAttributes black;
    black.color = QColor(Qt::black);
    NavigationBarAppearance::shared().setTitleTextAttributes(black);
    const QImage picture = bar->grab().toImage();
    const QRect ink = PictureProbe::inkBounds(picture);
    QVERIFY(!ink.isEmpty());
    QVERIFY(ink.left() >= bar->titleLabel()->x());
    QVERIFY(ink.right() <= bar->titleLabel()->geometry().right());
}

void TestNavigation::barAppearanceLevels()
{
    auto *root = new RecordingScreen(QStringLiteral("root"));
    NavigationController *nav = shownNavigation(root);
    NavigationBar *bar = nav->navigationBar();
    auto *plain = new BarButtonItem(QStringLiteral("P"));
    auto *styled = new BarButtonItem(QStringLiteral("S"));
    root->navigationItem()->setLeftBarButtonItem(plain);
    root->navigationItem()->setRightBarButtonItem(styled);

    // The bar's own colours.
    bar->setBarTintColor(QColor("#1565C0"));
    bar->setTintColor(QColor("#FFFFFF"));
    bar->setTranslucent(false);
    QCOMPARE(bar->palette().color(QPalette::Window), QColor("#1565C0"));
    QCOMPARE(bar->leftButton()->palette().color(QPalette::ButtonText), QColor("#FFFFFF"));
    QVERIFY(!bar->isTranslucent());

    // The application's appearance wins over the bar's tint, and bars
    // already shown follow it.
    QFont titleFont(QStringLiteral("Noto Sans Arabic"));
    titleFont.setPointSize(17);
    NavigationBarAppearance::shared().setTitleTextAttributes(
        { titleFont, QColor("#EEEEEE"), QColor(Qt::transparent), QPointF(0, -1) });
    QFont buttonFont(QStringLiteral("Noto Sans Arabic"));
    buttonFont.setPointSize(16);
    NavigationBarAppearance::shared().setBarButtonTextAttributes({ buttonFont, QColor("#DDDDDD"), {}, {} });
    QCOMPARE(bar->titleLabel()->font(), titleFont);
    QCOMPARE(bar->titleLabel()->palette().color(QPalette::WindowText), QColor("#EEEEEE"));
    QCOMPARE(bar->leftButton()->font(), buttonFont);
    QCOMPARE(bar->leftButton()->palette().color(QPalette::ButtonText), QColor("#DDDDDD"));

    // An item's own attributes win over the appearance.
    QFont icon(QStringLiteral("FontAwesome"));
    icon.setPointSize(24);
    styled->setTitleTextAttributes({ icon, QColor("#1565C0"), {}, {} });
    QCOMPARE(bar->rightButton()->font(), icon);
    QCOMPARE(bar->rightButton()->palette().color(QPalette::ButtonText), QColor("#1565C0"));
    QCOMPARE(bar->leftButton()->font(), buttonFont);

    // The look carries over to a bar made later.
    NavigationController later(new RecordingScreen(QStringLiteral("r2")));
    QCOMPARE(later.navigationBar()->titleLabel()->font(), titleFont);
}

void TestNavigation::windowRootFollowsTheWindow()
{
    AppWindow window;
    QCOMPARE(window.size(), QSize(390, 844));
    auto *root = new RecordingScreen(QStringLiteral("root"));
    auto *nav = new NavigationController(root);
    window.setRootScreen(nav);
    QVERIFY(g_events.isEmpty()); // the window is not shown yet
    window.show();
    QCOMPARE(g_events,
        (QStringList {
            QStringLiteral("root:load"), QStringLiteral("root:willAppear"), QStringLiteral("root:didAppear") }));
    QCOMPARE(nav->width(), 390);
    QCOMPARE(nav->layoutDirection(), Qt::RightToLeft);

    // A modal over the window's navigation covers the window.
    auto *modal = new RecordingScreen(QStringLiteral("modal"));
    root->presentViewController(modal);
    QCOMPARE(modal->geometry(), nav->rect());
    QCOMPARE(modal->layoutDirection(), Qt::RightToLeft);
}

// A root screen that pushes another while it loads (the home page opening a
// push target): the controller is showing itself just then. The pushed
// screen loads before it becomes the page shown, and what it made shows;
// so does what a screen makes when it loads from its own show.
void TestNavigation::screenPushedWhileTheControllerShowsShowsItsViews()
{
    auto *root = new BuildingScreen;
    auto *pushed = new BuildingScreen;
    root->afterLoad = [this, pushed] { m_nav->pushViewController(pushed, false); };
    auto *early = new BuildingScreen;
    m_nav = new NavigationController(root);
    m_nav->resize(390, 844);
    m_nav->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_nav));

    QCOMPARE(m_nav->topViewController(), pushed);
    QVERIFY(pushed->made);
    QVERIFY(pushed->made->isVisible());
    QCOMPARE(pushed->appearance(), ViewController::Appearance::Appeared);
    // The root made its view while it showed: it shows once it is on top.
    m_nav->popViewController(false);
    QVERIFY(root->made->isVisible());

    // A screen pushed before the controller shows loads with the show.
    auto *nav = new NavigationController(new ViewController);
    nav->pushViewController(early, false);
    nav->resize(390, 844);
    nav->show();
    QVERIFY(early->made);
    QVERIFY(early->made->isVisible());
    delete nav;
}

QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
