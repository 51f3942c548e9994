/*
 * Tests SideMenuContainer through Page, a subclass that records the sizes its left and right
 * layout hooks receive, and RecordingScreen, which logs each lifecycle call it gets. Each test
 * shows a page, sets side screens with setSideViewController and opens or closes sides with
 * toggleSide. The tests check side frames in both layout directions, the cover laid over the root,
 * the sideVisibilityChanged signal, taps on the cover, its tint, the appear and disappear order,
 * and how a replaced screen is deleted or kept by retain. They also check the sizes the layout
 * hooks get before and after the page shows.
 */
#include "platform/navigation/SideMenuContainer.h"

#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

using Side = SideMenuContainer::Side;
// Needed so QTest::addColumn<Side> and QFETCH can carry the enum through a QVariant.
Q_DECLARE_METATYPE(SideMenuContainer::Side)

namespace
{

// A side screen that records what it is told.
class RecordingScreen : public ViewController
{
public:
    // Filled in call order, so a test can compare the whole sequence at once.
    QStringList calls;

protected:
    void viewDidLoad() override { calls << QStringLiteral("load"); }
    void viewWillAppear(bool) override { calls << QStringLiteral("willAppear"); }
    void viewDidAppear(bool) override { calls << QStringLiteral("didAppear"); }
    void viewWillDisappear(bool) override { calls << QStringLiteral("willDisappear"); }
    void viewDidDisappear(bool) override { calls << QStringLiteral("didDisappear"); }
};

// A page that, like the home page, makes its side screens fill the area
// given to them after the container's own step.
class Page : public SideMenuContainer
{
public:
    QList<QSize> leftSizes;
    QList<QSize> rightSizes;

protected:
    // The base hook runs first and then the screen's geometry is set, so whatever the container
    // placed is overwritten with a frame at the origin of the given size.
    void leftViewWillLayoutSubviewsWithSize(const QSize &size) override
    {
        SideMenuContainer::leftViewWillLayoutSubviewsWithSize(size);
        leftSizes << size;
        if (ViewController *screen = sideViewController(Side::Left))
            screen->setGeometry(QRect(QPoint(0, 0), size));
    }
    void rightViewWillLayoutSubviewsWithSize(const QSize &size) override
    {
        SideMenuContainer::rightViewWillLayoutSubviewsWithSize(size);
        rightSizes << size;
        if (ViewController *screen = sideViewController(Side::Right))
            screen->setGeometry(QRect(QPoint(0, 0), size));
    }
};

} // namespace

class TestSideMenuContainer : public QObject
{
    Q_OBJECT
private slots:
    void toggle_data();
    void toggle();
    void sideWithoutScreenNeverShows();
    void coverTapClosesTheSide();
    void coverColour();
    void sideScreenLifecycle();
    void replacedScreenLeaves();
    void layoutHooks();
};

void TestSideMenuContainer::toggle_data()
{
    // The frames hold no matter the direction: for 360 wide, a side is 288 (80 %) wide, and the
    // right side starts at 360 − 288 = 72.
    QTest::addColumn<Side>("side");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<QRect>("sideFrame");

    // 360 wide: the side views are 288 wide, at their own physical edge.
    QTest::newRow("left") << Side::Left << Qt::LeftToRight << QRect(0, 0, 288, 640);
    QTest::newRow("right") << Side::Right << Qt::LeftToRight << QRect(72, 0, 288, 640);
    // Right to left gives the same frames as left to right, so a side stays at its physical edge
    // and is not mirrored.
    QTest::newRow("left, right to left") << Side::Left << Qt::RightToLeft << QRect(0, 0, 288, 640);
    QTest::newRow("right, right to left") << Side::Right << Qt::RightToLeft << QRect(72, 0, 288, 640);
}

void TestSideMenuContainer::toggle()
{
    QFETCH(Side, side);
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(QRect, sideFrame);
    // The other side also gets a screen, so the test can check that opening one side leaves the
    // other closed.
    const Side other = side == Side::Left ? Side::Right : Side::Left;

    Page page;
    page.setLayoutDirection(direction);
    page.resize(360, 640);
    page.show();
    auto *screen = new RecordingScreen;
    auto *otherScreen = new RecordingScreen;
    page.setSideViewController(side, screen);
    page.setSideViewController(other, otherScreen);
    QSignalSpy changes(&page, &SideMenuContainer::sideVisibilityChanged);

    QVERIFY(!page.isSideVisible(side));
    QVERIFY(!screen->isVisible());
    page.toggleSide(side);
    QVERIFY(page.isSideVisible(side));
    QVERIFY(!page.isSideVisible(other));
    QVERIFY(screen->isVisible());
    QVERIFY(!otherScreen->isVisible());
    // The side view holds the frame, and the screen inside it is moved to the origin by Page's
    // hook.
    QCOMPARE(page.sideView(side)->geometry(), sideFrame);
    QCOMPARE(screen->geometry(), QRect(QPoint(0, 0), sideFrame.size()));
    QVERIFY(page.coverView(side)->isVisible());
    QCOMPARE(page.coverView(side)->geometry(), page.rootView()->geometry());

    page.toggleSide(side);
    QVERIFY(!page.isSideVisible(side));
    QVERIFY(!screen->isVisible());
    QVERIFY(!page.coverView(side)->isVisible());
    // One open and one close, two signals; the second argument carries whether the side is now
    // shown.
    QCOMPARE(changes.count(), 2);
    QCOMPARE(changes.at(0).at(1).toBool(), true);
    QCOMPARE(changes.at(1).at(1).toBool(), false);
}

void TestSideMenuContainer::sideWithoutScreenNeverShows()
{
    Page page;
    page.resize(360, 640);
    page.show();
    QSignalSpy changes(&page, &SideMenuContainer::sideVisibilityChanged);
    // With no screen on the right, toggling changes nothing and sends no signal.
    page.toggleSide(Side::Right);
    QVERIFY(!page.isSideVisible(Side::Right));
    QVERIFY(!page.coverView(Side::Right)->isVisible());
    QCOMPARE(changes.count(), 0);

    // Removing an open side's screen closes the side.
    page.setSideViewController(Side::Left, new RecordingScreen);
    page.toggleSide(Side::Left);
    // Setting null while the side is open must close it and hide its view, not leave an empty
    // panel shown.
    page.setSideViewController(Side::Left, nullptr);
    QVERIFY(!page.isSideVisible(Side::Left));
    QVERIFY(!page.sideView(Side::Left)->isVisible());
}

void TestSideMenuContainer::coverTapClosesTheSide()
{
    Page page;
    page.resize(360, 640);
    page.show();
    page.setSideViewController(Side::Left, new RecordingScreen);
    page.toggleSide(Side::Left);

    // A tap on the side itself leaves it open; a tap on the uncovered strip
    // of the root closes it.
    QTest::mouseClick(page.sideViewController(Side::Left), Qt::LeftButton, {}, QPoint(100, 300));
    QVERIFY(page.isSideVisible(Side::Left));
    // x = 330 is past the 288-wide side, in the 72-wide strip where the cover lies over the root,
    // so the cover is the widget hit there.
    QWidget *hit = page.childAt(QPoint(330, 300));
    QCOMPARE(hit, page.coverView(Side::Left));
    QTest::mouseClick(hit, Qt::LeftButton, {}, QPoint(330, 300));
    QVERIFY(!page.isSideVisible(Side::Left));
    QVERIFY(!page.coverView(Side::Left)->isVisible());
    // Once closed, the cover no longer takes the point, and the root gets it.
    QCOMPARE(page.childAt(QPoint(330, 300)), page.rootView());
}

void TestSideMenuContainer::coverColour()
{
    Page page;
    page.resize(360, 640);
    QPalette white = page.palette();
    white.setColor(QPalette::Window, Qt::white);
    page.setPalette(white);
    page.show();
    auto *screen = new RecordingScreen;
    page.setSideViewController(Side::Right, screen);
    // Red over a white window: red stays 255, while green and blue fall by the same amount, to
    // between 120 and 190 by the checks below.
    page.setRootViewCoverColor(Side::Right, Qt::red);
    QCOMPARE(page.rootViewCoverColor(Side::Right), QColor(Qt::red));
    page.toggleSide(Side::Right);

    // The root shows through, tinted with the cover colour.
    const QColor tinted = page.grab().toImage().pixelColor(20, 300);
    QCOMPARE(tinted.red(), 255);
    QVERIFY2(tinted.green() > 120 && tinted.green() < 190, qPrintable(tinted.name()));
    QCOMPARE(tinted.green(), tinted.blue());
}

void TestSideMenuContainer::sideScreenLifecycle()
{
    Page page;
    page.resize(360, 640);
    page.show();
    auto *screen = new RecordingScreen;
    // The screen loads as soon as it is set, before it ever shows.
    page.setSideViewController(Side::Right, screen);
    // Only load is logged; no appear call comes until the side opens.
    QCOMPARE(screen->calls, QStringList { QStringLiteral("load") });
    QCOMPARE(page.sideViewController(Side::Right), screen);
    QCOMPARE(screen->parentViewController(), &page);
    QVERIFY(page.childViewControllers().contains(screen));

    // Three toggles mean open, close, open, so the log holds seven entries and the screen ends up
    // appeared.
    page.toggleSide(Side::Right);
    page.toggleSide(Side::Right);
    page.toggleSide(Side::Right);
    QCOMPARE(screen->calls,
        (QStringList { QStringLiteral("load"), QStringLiteral("willAppear"), QStringLiteral("didAppear"),
            QStringLiteral("willDisappear"), QStringLiteral("didDisappear"), QStringLiteral("willAppear"),
            QStringLiteral("didAppear") }));
    QVERIFY(screen->isAppeared());

    // The whole page going away takes the open side with it.
    page.hide();
    // Hiding the page logs willDisappear and didDisappear after the seven entries, though
    // toggleSide was not called.
    QCOMPARE(screen->calls.mid(7), (QStringList { QStringLiteral("willDisappear"), QStringLiteral("didDisappear") }));
}

void TestSideMenuContainer::replacedScreenLeaves()
{
    Page page;
    page.resize(360, 640);
    page.show();
    QPointer<RecordingScreen> first = new RecordingScreen;
    page.setSideViewController(Side::Right, first);
    page.toggleSide(Side::Right);

    // Replacing the open side's screen: the old one disappears and goes, the
    // new one shows in its place.
    auto *second = new RecordingScreen;
    page.setSideViewController(Side::Right, second);
    // mid(3) skips load, willAppear and didAppear from the first opening.
    QCOMPARE(first->calls.mid(3), (QStringList { QStringLiteral("willDisappear"), QStringLiteral("didDisappear") }));
    QVERIFY(!first->parentViewController());
    QVERIFY(!page.childViewControllers().contains(first.data()));
    QVERIFY(page.isSideVisible(Side::Right));
    QCOMPARE(second->calls,
        (QStringList { QStringLiteral("load"), QStringLiteral("willAppear"), QStringLiteral("didAppear") }));
    // The old screen is deleted only through deferred deletion, so it becomes null only after
    // those events are sent.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.isNull());

    // A screen that someone holds survives its replacement.
    QObject holder;
    QPointer<RecordingScreen> held = second;
    // While retained, the replaced screen loses its parent but is not deleted.
    held->retain(&holder);
    page.setSideViewController(Side::Right, new RecordingScreen);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!held.isNull());
    QVERIFY(!held->parent());
    held->release(&holder);
    // After release, the next pass of deferred deletions removes it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(held.isNull());
}

void TestSideMenuContainer::layoutHooks()
{
    Page page;
    page.resize(360, 640);
    auto *left = new RecordingScreen;
    page.setSideViewController(Side::Left, left);
    // The hook already runs before the page shows: 288 × 640 for the 360 × 640 page.
    QCOMPARE(page.leftSizes.last(), QSize(288, 640));
    QCOMPARE(left->geometry(), QRect(0, 0, 288, 640));

    page.show();
    // The page is shown now, so the new layout follows the resize event; QTRY waits for it.
    page.resize(500, 700);
    // 80 % of 500 is more than the widest side view.
    QTRY_COMPARE(page.leftSizes.last(), QSize(320, 700));
    QCOMPARE(page.rightSizes.last(), QSize(320, 700));
    QCOMPARE(left->geometry(), QRect(0, 0, 320, 700));
    // 500 − 320 = 180 puts the right side at the right edge, and the root keeps the whole page.
    QCOMPARE(page.sideView(Side::Right)->geometry(), QRect(180, 0, 320, 700));
    QCOMPARE(page.rootView()->geometry(), QRect(0, 0, 500, 700));
}

QTEST_MAIN(TestSideMenuContainer)
#include "tst_sidemenucontainer.moc"
