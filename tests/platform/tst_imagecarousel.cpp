#include "support/EventQueue.h"
#include "support/TestEnvironment.h"

#include "platform/network/ImageLoader.h"
#include "platform/system/PlatformClock.h"
#include "platform/widgets/ImageCarousel.h"
#include "platform/widgets/ImageCarouselDataSource.h"
#include "platform/widgets/ImageCarouselDelegate.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QTimer>
#include <QtTest>

namespace
{

class Slides : public ImageCarouselDataSource
{
public:
    QList<QUrl> urls;
    int numberOfPictures(ImageCarousel *) override { return int(urls.size()); }
    QUrl pictureUrl(ImageCarousel *, int index) override { return urls.value(index); }
};

// Records every call with the carousel's current index at that moment.
class Recorder : public ImageCarouselDelegate
{
public:
    QStringList events;
    void carouselWillShowNext(ImageCarousel *c) override { record("willNext", c->currentIndex()); }
    void carouselWillShowPrevious(ImageCarousel *c) override { record("willPrevious", c->currentIndex()); }
    void carouselDidShowNext(ImageCarousel *c) override { record("didNext", c->currentIndex()); }
    void carouselDidShowPrevious(ImageCarousel *c) override { record("didPrevious", c->currentIndex()); }
    void carouselDidClick(ImageCarousel *, int index) override { record("click", index); }
    QStringList take() { return std::exchange(events, {}); }

private:
    void record(const char *name, int index) { events << QStringLiteral("%1@%2").arg(QLatin1String(name)).arg(index); }
};

QList<QUrl> picturesUrls(int count, const QString &name = QStringLiteral("s"))
{
    QList<QUrl> urls;
    for (int i = 0; i < count; ++i)
        urls << QUrl(QStringLiteral("http://127.0.0.1:9/img/%1%2.png").arg(name).arg(i));
    return urls;
}

} // namespace

class TestImageCarousel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fewerThanTwoPicturesNeverMove_data();
    void fewerThanTwoPicturesNeverMove();
    void timedMovesAdvanceAndWrap_data();
    void timedMovesAdvanceAndWrap();
    void swipes_data();
    void swipes();
    void tapReportsTheCurrentIndex();
    void noMoveOutsideAWindow();
    void oneMoveAtATime();
    void picturesLoadWithoutPlaceholder();
    void runsInRealTime();

private:
    void makeCarousel(int count, bool show = true, const QString &name = QStringLiteral("s"));
    void drag(QPoint from, QPoint to);

    TestEnvironment m_env;
    std::unique_ptr<ImageCarousel> m_carousel;
    Slides m_slides;
    Recorder m_recorder;
};

void TestImageCarousel::initTestCase()
{
    QVERIFY(m_env.reset());
    ImageLoader::useMemorySource();
}

void TestImageCarousel::init()
{
    PlatformClock::setVirtualTime(true);
    ImageLoader::clearMemoryCache();
    ImageLoader::clearRequestedUrls();
    m_recorder.events.clear();
}

void TestImageCarousel::cleanup()
{
    m_carousel.reset();
    PlatformClock::setVirtualTime(false);
}

void TestImageCarousel::makeCarousel(int count, bool show, const QString &name)
{
    m_slides.urls = picturesUrls(count, name);
    m_carousel = std::make_unique<ImageCarousel>();
    m_carousel->resize(320, 160);
    if (show)
        m_carousel->show();
    m_carousel->setDelegate(&m_recorder);
    m_carousel->setDataSource(&m_slides);
    // What the home slider sets.
    m_carousel->setSlideshowDelay(4.0);
    m_carousel->setTransitionDuration(0.5);
    m_carousel->setTransitionType(ImageCarousel::TransitionType::HorizontalSlide);
    m_carousel->setContentMode(ImageCarousel::ContentMode::AspectFill);
    m_carousel->setGestureSet(ImageCarousel::GestureSet::SwipeAndTap);
}

void TestImageCarousel::drag(QPoint from, QPoint to)
{
    QTest::mousePress(m_carousel.get(), Qt::LeftButton, {}, from);
    QTest::mouseMove(m_carousel.get(), to);
    QTest::mouseRelease(m_carousel.get(), Qt::LeftButton, {}, to);
}

void TestImageCarousel::fewerThanTwoPicturesNeverMove_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
}

void TestImageCarousel::fewerThanTwoPicturesNeverMove()
{
    QFETCH(int, count);
    makeCarousel(count);
    m_carousel->start();
    QVERIFY(!m_carousel->isMoving());
    QVERIFY(!m_carousel->showNext());
    QVERIFY(!m_carousel->showPrevious());
    drag({ 250, 80 }, { 50, 80 });
    drag({ 50, 80 }, { 250, 80 });
    PlatformClock::advance(60'000);
    QCOMPARE(m_carousel->currentIndex(), 0);
    QVERIFY(!m_carousel->hasPendingTimedMove());
    // A tap on a lone picture is still reported; with no picture there is
    // nothing to report.
    QTest::mouseClick(m_carousel.get(), Qt::LeftButton, {}, { 100, 80 });
    QCOMPARE(m_recorder.take(), count == 1 ? QStringList { QStringLiteral("click@0") } : QStringList {});
}

void TestImageCarousel::timedMovesAdvanceAndWrap_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("two") << 2;
    QTest::newRow("three") << 3;
}

void TestImageCarousel::timedMovesAdvanceAndWrap()
{
    QFETCH(int, count);
    makeCarousel(count);
    QCOMPARE(m_carousel->currentIndex(), 0);
    QVERIFY(m_carousel->pictureView(0)->isVisible());

    // The start moves at once; each later move starts 4 s after the previous
    // transition ended, and each transition takes 0.5 s.
    m_carousel->start();
    for (int move = 0; move <= count; ++move) {
        const int from = move % count;
        const int to = (move + 1) % count;
        if (move > 0) {
            PlatformClock::advance(3999);
            QVERIFY2(m_recorder.events.isEmpty(), qPrintable(m_recorder.events.join(QLatin1Char(','))));
            PlatformClock::advance(1);
        }
        QCOMPARE(m_recorder.take(), QStringList { QStringLiteral("willNext@%1").arg(from) });
        QVERIFY(m_carousel->isMoving());
        PlatformClock::advance(499);
        QCOMPARE(m_carousel->currentIndex(), from);
        PlatformClock::advance(1);
        QCOMPARE(m_recorder.take(), QStringList { QStringLiteral("didNext@%1").arg(to) });
        QVERIFY(!m_carousel->isMoving());
        QVERIFY(m_carousel->hasPendingTimedMove());
        QVERIFY(m_carousel->pictureView(to)->isVisible());
        QVERIFY(!m_carousel->pictureView(from)->isVisible());
    }
}

void TestImageCarousel::swipes_data()
{
    QTest::addColumn<int>("startIndex");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<int>("index");

    QTest::newRow("left shows the next") << 0 << QPoint(250, 80) << QPoint(150, 90)
                                         << QStringList { QStringLiteral("willNext@0"), QStringLiteral("didNext@1") }
                                         << 1;
    QTest::newRow("right shows the previous")
        << 1 << QPoint(50, 80) << QPoint(150, 70)
        << QStringList { QStringLiteral("willPrevious@1"), QStringLiteral("didPrevious@0") } << 0;
    QTest::newRow("right from the first wraps")
        << 0 << QPoint(50, 80) << QPoint(150, 80)
        << QStringList { QStringLiteral("willPrevious@0"), QStringLiteral("didPrevious@2") } << 2;
    QTest::newRow("left from the last wraps")
        << 2 << QPoint(250, 80) << QPoint(150, 80)
        << QStringList { QStringLiteral("willNext@2"), QStringLiteral("didNext@0") } << 0;
    QTest::newRow("too short") << 1 << QPoint(150, 80) << QPoint(135, 80) << QStringList {} << 1;
    QTest::newRow("mostly vertical") << 1 << QPoint(150, 10) << QPoint(110, 150) << QStringList {} << 1;
}

void TestImageCarousel::swipes()
{
    QFETCH(int, startIndex);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QStringList, events);
    QFETCH(int, index);

    makeCarousel(3);
    for (int i = 0; i < startIndex; ++i) {
        QVERIFY(m_carousel->showNext());
        PlatformClock::advance(500);
    }
    m_recorder.events.clear();

    drag(from, to);
    // A swipe moves quickly: 0.25 s.
    PlatformClock::advance(249);
    QCOMPARE(m_carousel->currentIndex(), startIndex);
    PlatformClock::advance(1);
    QCOMPARE(m_recorder.take(), events);
    QCOMPARE(m_carousel->currentIndex(), index);
    // The carousel was never started: a swipe does not start timed moves.
    QVERIFY(!m_carousel->hasPendingTimedMove());

    // The next move takes the set duration again.
    QVERIFY(m_carousel->showNext());
    PlatformClock::advance(250);
    QVERIFY(m_carousel->isMoving());
    PlatformClock::advance(250);
    QVERIFY(!m_carousel->isMoving());
}

void TestImageCarousel::tapReportsTheCurrentIndex()
{
    makeCarousel(3);
    m_carousel->start();
    PlatformClock::advance(500);
    QCOMPARE(m_carousel->currentIndex(), 1);
    m_recorder.events.clear();
    QTest::mouseClick(m_carousel.get(), Qt::LeftButton, {}, { 160, 80 });
    QCOMPARE(m_recorder.take(), QStringList { QStringLiteral("click@1") });
    QCOMPARE(m_carousel->currentIndex(), 1);
    QVERIFY(!m_carousel->isMoving());
    // A tap changes nothing in the timing: the next move is still due 4 s
    // after the transition.
    PlatformClock::advance(4000);
    QCOMPARE(m_recorder.take(), QStringList { QStringLiteral("willNext@1") });
}

void TestImageCarousel::noMoveOutsideAWindow()
{
    // Started while off screen: nothing moves, nothing is scheduled.
    makeCarousel(3, false);
    m_carousel->start();
    QVERIFY(!m_carousel->isMoving());
    QVERIFY(!m_carousel->hasPendingTimedMove());
    m_carousel->show();
    PlatformClock::advance(10'000);
    QVERIFY(m_recorder.events.isEmpty());

    // A manual move on screen arms the timed moves.
    QVERIFY(m_carousel->showNext());
    PlatformClock::advance(500);
    QVERIFY(m_carousel->hasPendingTimedMove());

    // Hidden (another screen on top) when the move falls due: it does
    // nothing and schedules nothing, also after the carousel shows again.
    m_carousel->hide();
    m_recorder.events.clear();
    PlatformClock::advance(4000);
    QVERIFY(!m_carousel->hasPendingTimedMove());
    m_carousel->show();
    PlatformClock::advance(60'000);
    QVERIFY(m_recorder.events.isEmpty());
    QCOMPARE(m_carousel->currentIndex(), 1);

    // A swipe sets it going again.
    drag({ 250, 80 }, { 100, 80 });
    PlatformClock::advance(250);
    PlatformClock::advance(4000);
    QCOMPARE(m_recorder.take(),
        (QStringList { QStringLiteral("willNext@1"), QStringLiteral("didNext@2"), QStringLiteral("willNext@2") }));
}

void TestImageCarousel::oneMoveAtATime()
{
    makeCarousel(3);
    QVERIFY(m_carousel->showNext());
    QVERIFY(!m_carousel->showNext());
    QVERIFY(!m_carousel->showPrevious());
    drag({ 250, 80 }, { 100, 80 });
    PlatformClock::advance(500);
    QCOMPARE(m_recorder.take(), (QStringList { QStringLiteral("willNext@0"), QStringLiteral("didNext@1") }));
}

void TestImageCarousel::picturesLoadWithoutPlaceholder()
{
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");

    // Names of its own, so that no transfer of another test is still waiting.
    const QList<QUrl> urls = picturesUrls(4, QStringLiteral("load"));
    ImageLoader::addMemoryPicture(urls[0], png);
    makeCarousel(4, true, QStringLiteral("load"));
    // Picture 0 is asked for at once, with its neighbours on either side.
    const QList<QUrl> asked = ImageLoader::requestedUrls();
    QCOMPARE(asked.value(0), urls[0]);
    QVERIFY(asked.contains(urls[1]));
    QVERIFY(asked.contains(urls[3]));
    QVERIFY(!asked.contains(urls[2]));
    QTRY_VERIFY(!m_carousel->pictureView(0)->pixmap().isNull());
    // A picture that cannot be had stays blank: no placeholder.
    EventQueue::drain();
    QVERIFY(m_carousel->pictureView(1)->pixmap().isNull());

    // Reloading reads the data source again and shows picture 0.
    m_carousel->start();
    PlatformClock::advance(500);
    QCOMPARE(m_carousel->currentIndex(), 1);
    m_slides.urls = picturesUrls(2);
    m_carousel->reloadData();
    QCOMPARE(m_carousel->numberOfPictures(), 2);
    QCOMPARE(m_carousel->currentIndex(), 0);
    QVERIFY(m_carousel->pictureView(0)->isVisible());
    QVERIFY(m_carousel->hasPendingTimedMove());
}

void TestImageCarousel::runsInRealTime()
{
    constexpr int DelayMs = 20;
    constexpr int TransitionMs = 30;
    PlatformClock::setVirtualTime(false);
    makeCarousel(3);
    for (auto type : { ImageCarousel::TransitionType::Fade, ImageCarousel::TransitionType::VerticalSlide,
             ImageCarousel::TransitionType::HorizontalSlide }) {
        m_carousel->setTransitionType(type);
        m_carousel->setSlideshowDelay(DelayMs / 1000.0);
        m_carousel->setTransitionDuration(TransitionMs / 1000.0);
        m_recorder.events.clear();
        m_carousel->start();
        // Round the three pictures, back to the first.
        QTRY_VERIFY(m_recorder.events.contains(QStringLiteral("didNext@0")));
        QVERIFY(m_recorder.events.contains(QStringLiteral("didNext@2")));
    }
    // Destroyed with a move pending: nothing runs afterwards. No event tells
    // that nothing ran, but timers fall due in order: once a timer armed now
    // for longer than the whole move (delay and transition) has run, every
    // timer and animation frame the carousel could have left behind has had
    // its turn, however late the machine let it run.
    m_carousel.reset();
    bool later = false;
    QTimer barrier;
    barrier.setSingleShot(true);
    barrier.setTimerType(Qt::PreciseTimer);
    connect(&barrier, &QTimer::timeout, this, [&later] { later = true; });
    barrier.start(2 * (DelayMs + TransitionMs));
    QTRY_VERIFY(later);
}

QTEST_MAIN(TestImageCarousel)
#include "tst_imagecarousel.moc"
