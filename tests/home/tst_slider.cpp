/*
 * Checks the home page's slider block, CVSlider, under a virtual clock: its frame size, that each
 * slide keeps its picture, caption and tap at one index, its timed and manual moves, and what a
 * tap opens. init turns virtual time on, empties the image cache and the list of requested
 * pictures, and sets up a HomePageFixture whose page parents every slider; cleanup tears that
 * fixture down and restores real time. makeSlider shows the slider before calling setup unless
 * show is false, which notInAWindowAtTheStart uses to start a slider outside any window. Slide
 * lists are read by name from the slides.json fixture.
 */
#include "support/TestEnvironment.h"

#include "support/HomePageFixture.h"

#include "core/ParseData.h"
#include "home/BlockPictureView.h"
#include "home/CVSlider.h"
#include "platform/network/ImageLoader.h"
#include "platform/system/PlatformClock.h"
#include "platform/system/PlatformLog.h"
#include "platform/widgets/ImageCarousel.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace
{

QJsonObject fixture()
{
    // The fixture file is read and parsed again on every call.
    return QJsonDocument::fromJson(TestEnvironment::fixture(QStringLiteral("home/data/slides.json"))).object();
}

QJsonArray slides(const QString &name)
{
    return fixture().value(name).toArray();
}

// Encodes a solid-colour image as PNG bytes, for adding pictures to the loader's memory source.
QByteArray png(const QColor &color, QSize size = QSize(40, 20))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class TestSlider : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void frameIsHalfTheScreenWidth_data();
    void frameIsHalfTheScreenWidth();
    void everySlideKeepsItsPlace();
    void slideWithoutPictureShowsThePlaceholder();
    void startsAfterOneSecondThenEveryFourAndAHalf();
    void oneSlideNeverMoves();
    void captionFollowsSwipesAndTheNextControl();
    void notInAWindowAtTheStart();
    void tapOpensTheSlideContent_data();
    void tapOpensTheSlideContent();

private:
    std::unique_ptr<CVSlider> makeSlider(const QJsonArray &list, bool show = true);
    void swipe(CVSlider *slider, bool toTheLeft);

    TestEnvironment m_env;
    HomePageFixture m_home;
};

void TestSlider::initTestCase()
{
    QVERIFY(m_env.reset());
    ImageLoader::useMemorySource();
}

void TestSlider::init()
{
    PlatformClock::setVirtualTime(true);
    ImageLoader::clearMemoryCache();
    ImageLoader::clearRequestedUrls();
    m_home.setUp();
}

void TestSlider::cleanup()
{
    m_home.tearDown();
    PlatformClock::setVirtualTime(false);
}

// The slider is shown before setup, so setup already finds it in a window. With show false it is
// set up while hidden.
std::unique_ptr<CVSlider> TestSlider::makeSlider(const QJsonArray &list, bool show)
{
    auto slider = std::make_unique<CVSlider>(m_home.page);
    if (show)
        slider->show();
    slider->setup(list);
    return slider;
}

// Drags across the middle row of the carousel between 40 pixels inside each edge. On a carousel
// 390 wide, a left swipe goes from x = 350 to x = 40.
void TestSlider::swipe(CVSlider *slider, bool toTheLeft)
{
    ImageCarousel *carousel = slider->slideshow();
    const int y = carousel->height() / 2;
    const QPoint from(toTheLeft ? carousel->width() - 40 : 40, y);
    const QPoint to(toTheLeft ? 40 : carousel->width() - 40, y);
    QTest::mousePress(carousel, Qt::LeftButton, {}, from);
    QTest::mouseMove(carousel, to);
    QTest::mouseRelease(carousel, Qt::LeftButton, {}, to);
}

// Expected height is half the width, rounded up: 375 / 2 = 187.5 gives 188.
void TestSlider::frameIsHalfTheScreenWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QSize>("size");
    QTest::newRow("320") << 320 << QSize(320, 160);
    QTest::newRow("375 (a half point rounds up)") << 375 << QSize(375, 188);
    QTest::newRow("390") << 390 << QSize(390, 195);
    QTest::newRow("414") << 414 << QSize(414, 207);
}

void TestSlider::frameIsHalfTheScreenWidth()
{
    QFETCH(int, width);
    QFETCH(QSize, size);
    // The slider is made after the resize, and the carousel is checked to take the same size.
    m_home.nav->resize(width, 700);
    CVSlider slider(m_home.page);
    QCOMPARE(slider.size(), size);
    QCOMPARE(slider.slideshow()->size(), size);
}

// Whatever a slide holds, it has one picture entry at its own index, so the
// caption and the tap shown with a picture are that slide's; pictures are
// escaped leniently and only web pictures are fetched.
void TestSlider::everySlideKeepsItsPlace()
{
    const QJsonArray list = slides(QStringLiteral("broken"));
    QVERIFY(!list.isEmpty());
    auto slider = makeSlider(list);

    // Every slide, however broken, keeps one data entry and one picture entry.
    QCOMPARE(slider->arr().size(), list.size());
    QCOMPARE(slider->slideshow()->numberOfPictures(), int(list.size()));
    QStringList urls;
    // Addresses are compared in fully encoded form against the fixture's brokenUrls.
    for (const QUrl &url : slider->datasource())
        urls << url.toString(QUrl::FullyEncoded);
    QStringList expectedUrls;
    for (const QJsonValue &v : fixture().value(QStringLiteral("brokenUrls")).toArray())
        expectedUrls << v.toString();
    QCOMPARE(urls, expectedUrls);

    // Walk once round; every caption belongs to the slide on screen.
    QStringList captions;
    // Each step is clickNext plus 500 ms, the carousel's transition time. A hidden title
    // background is recorded as an empty caption.
    for (int i = 0; i < list.size(); ++i) {
        QCOMPARE(slider->slideshow()->currentIndex(), i);
        captions << (slider->vTitleBG()->isHidden() ? QString() : slider->lblTitle()->text());
        slider->clickNext();
        PlatformClock::advance(500);
    }
    // After list.size() steps, the carousel has wrapped back to the first slide.
    QCOMPARE(slider->slideshow()->currentIndex(), 0);
    QStringList expectedCaptions;
    for (const QJsonValue &v : fixture().value(QStringLiteral("brokenCaptions")).toArray())
        expectedCaptions << v.toString();
    QCOMPARE(captions, expectedCaptions);

    // Taps on slides that are not objects open nothing.
    for (int i = 0; i < list.size(); ++i) {
        // In the broken list, no slide's tap opens anything.
        QTest::mouseClick(slider->slideshow(), Qt::LeftButton, {}, QPoint(100, 60));
        slider->clickNext();
        PlatformClock::advance(500);
    }
    QCOMPARE(HomePageFixture::opened(), QStringList());

    // A set, so neither the order nor repeated requests affect the comparison, and only these
    // three web addresses count.
    QSet<QString> asked;
    for (const QUrl &url : ImageLoader::requestedUrls())
        asked << url.toString(QUrl::FullyEncoded);
    QCOMPARE(asked,
        (QSet<QString> { QStringLiteral("http://127.0.0.1:9/img/a%20b.png"),
            QStringLiteral("http://127.0.0.1:9/img/%D8%B9%DA%A9%D8%B3.png"),
            QStringLiteral("http://127.0.0.1:9/img/c%20d.png") }));
}

// A slide with no picture shows the placeholder in its place; the next
// slide shows its own picture over it.
void TestSlider::slideWithoutPictureShowsThePlaceholder()
{
    const QUrl red(QStringLiteral("http://127.0.0.1:9/img/red.png"));
    // The red picture is preloaded under its address; the first slide is null, so it has no
    // picture.
    ImageLoader::addMemoryPicture(red, png(Qt::red));
    auto slider
        = makeSlider(QJsonArray { QJsonValue::Null, QJsonObject { { QStringLiteral("pic"), red.toString() } } });
    QTRY_VERIFY(!ImageLoader::cachedImage(red).isNull());

    // The reference is what the placeholder looks like in a block of the slider's size, drawn the
    // same way.
    BlockPictureView reference;
    reference.setPixmap(ImageLoader::placeholderImage());
    reference.resize(slider->size());
    const QImage expected = reference.grab().toImage();
    const QList<QPoint> probes { { 60, 40 }, { 200, 20 }, { 300, 120 } };

    QImage shot = slider->grab().toImage();
    for (const QPoint &p : probes)
        QCOMPARE(QColor(shot.pixel(p)), QColor(expected.pixel(p)));

    slider->clickNext();
    PlatformClock::advance(500);
    QCOMPARE(slider->slideshow()->currentIndex(), 1);
    shot = slider->grab().toImage();
    for (const QPoint &p : probes)
        QCOMPARE(QColor(shot.pixel(p)), QColor(Qt::red));
}

void TestSlider::startsAfterOneSecondThenEveryFourAndAHalf()
{
    auto slider = makeSlider(slides(QStringLiteral("three")));
    ImageCarousel *carousel = slider->slideshow();

    // Picture 0 at once, with its caption.
    QCOMPARE(carousel->currentIndex(), 0);
    QVERIFY(!slider->vTitleBG()->isHidden());
    QCOMPARE(slider->lblTitle()->text(), QStringLiteral("A"));
    QVERIFY(slider->isStartPending());
    // A 4-second delay plus the 0.5-second transition makes the 4.5-second cycle after the start.
    QCOMPARE(carousel->slideshowDelay(), 4.0);
    QCOMPARE(carousel->transitionDuration(), 0.5);
    QCOMPARE(carousel->transitionType(), ImageCarousel::TransitionType::HorizontalSlide);
    QCOMPARE(carousel->contentMode(), ImageCarousel::ContentMode::AspectFill);
    QCOMPARE(carousel->gestureSet(), ImageCarousel::GestureSet::SwipeAndTap);

    PlatformClock::advance(999);
    QVERIFY(!carousel->isMoving());
    // The first move starts at exactly 1000 ms, not at 999.
    PlatformClock::advance(1); // 1.0 s: the start
    QVERIFY(carousel->isMoving());
    QCOMPARE(carousel->currentIndex(), 0);
    PlatformClock::advance(500); // 1.5 s
    QCOMPARE(carousel->currentIndex(), 1);
    QVERIFY(slider->vTitleBG()->isHidden()); // the empty title
    QVERIFY(slider->lblTitle()->isHidden());

    // 1.5 + 3.999 = 5.499 s. The next move is due 4.0 s after the previous one arrived, at 5.5 s.
    PlatformClock::advance(3999); // 5.499 s
    QVERIFY(!carousel->isMoving());
    PlatformClock::advance(1); // 5.5 s
    QVERIFY(carousel->isMoving());
    PlatformClock::advance(500); // 6.0 s
    QCOMPARE(carousel->currentIndex(), 2);
    QVERIFY(slider->vTitleBG()->isHidden()); // no title at all

    // The next move starts at 10.0 s and arrives at 10.5 s, wrapping from index 2 to 0.
    PlatformClock::advance(4500); // 10.5 s: round to the first again
    QCOMPARE(carousel->currentIndex(), 0);
    QVERIFY(!slider->vTitleBG()->isHidden());
    QCOMPARE(slider->lblTitle()->text(), QStringLiteral("A"));
}

void TestSlider::oneSlideNeverMoves()
{
    auto slider = makeSlider(QJsonArray { slides(QStringLiteral("three")).at(0) });
    // The timer, clickNext, the button and swipes both ways are all tried, and none moves a single
    // slide.
    PlatformClock::advance(1000);
    slider->clickNext();
    QTest::mouseClick(slider->btnNext(), Qt::LeftButton);
    swipe(slider.get(), true);
    swipe(slider.get(), false);
    PlatformClock::advance(60'000);
    QCOMPARE(slider->slideshow()->currentIndex(), 0);
    QVERIFY(!slider->slideshow()->isMoving());
    QCOMPARE(slider->lblTitle()->text(), QStringLiteral("A"));
    QVERIFY(!slider->vTitleBG()->isHidden());
}

void TestSlider::captionFollowsSwipesAndTheNextControl()
{
    auto slider = makeSlider(slides(QStringLiteral("three")));
    // The button works even while the start is still pending.
    QTest::mouseClick(slider->btnNext(), Qt::LeftButton); // before the start
    PlatformClock::advance(500);
    QCOMPARE(slider->slideshow()->currentIndex(), 1);
    QVERIFY(slider->vTitleBG()->isHidden());

    // A swipe move takes 0.25 s, half the timed transition.
    swipe(slider.get(), false); // back to the first, in a quick 0.25 s
    PlatformClock::advance(250);
    QCOMPARE(slider->slideshow()->currentIndex(), 0);
    QVERIFY(!slider->vTitleBG()->isHidden());
    QCOMPARE(slider->lblTitle()->text(), QStringLiteral("A"));

    swipe(slider.get(), false); // backwards round the end
    PlatformClock::advance(250);
    QCOMPARE(slider->slideshow()->currentIndex(), 2);
    QVERIFY(slider->vTitleBG()->isHidden());

    swipe(slider.get(), true);
    PlatformClock::advance(250);
    QCOMPARE(slider->slideshow()->currentIndex(), 0);
    QCOMPARE(slider->lblTitle()->text(), QStringLiteral("A"));
}

// The start finds the block off screen: nothing moves until the reader
// moves it, and from then on the timed moves run.
void TestSlider::notInAWindowAtTheStart()
{
    auto slider = makeSlider(slides(QStringLiteral("three")), false);
    // At 1000 ms the start finds no window and is dropped, so no pending start remains.
    PlatformClock::advance(1000);
    QVERIFY(!slider->isStartPending());
    QVERIFY(!slider->slideshow()->isMoving());
    PlatformClock::advance(20'000);
    QCOMPARE(slider->slideshow()->currentIndex(), 0);

    slider->show();
    // Showing the slider alone does not restart the timer.
    PlatformClock::advance(20'000);
    QCOMPARE(slider->slideshow()->currentIndex(), 0);

    // A manual move starts the timed moves: 500 ms later index 1, and 4500 ms after that index 2.
    slider->clickNext();
    PlatformClock::advance(500);
    QCOMPARE(slider->slideshow()->currentIndex(), 1);
    PlatformClock::advance(4500);
    QCOMPARE(slider->slideshow()->currentIndex(), 2);
}

void TestSlider::tapOpensTheSlideContent_data()
{
    QTest::addColumn<QString>("slide");
    QTest::addColumn<QStringList>("opened");
    // Rows with an empty list assert that the tap opens nothing.
    const QStringList nothing;
    QTest::newRow("post, number") << QStringLiteral(R"({"action": 1, "value": 7})")
                                  << QStringList { QStringLiteral("post id=7") };
    QTest::newRow("post, text of digits")
        << QStringLiteral(R"({"action": 1, "value": "7"})") << QStringList { QStringLiteral("post id=7") };
    QTest::newRow("category, text") << R"({"action": 2, "value": "12"})"
                                    << QStringList { QStringLiteral("list cat=[12] post=- tag=- sort= search=") };
    QTest::newRow("category, action as text")
        << R"({"action": "2", "value": 12})"
        << QStringList { QStringLiteral("list cat=[12] post=- tag=- sort= search=") };
    // Category 0 opens the list with no category filter.
    QTest::newRow("category 0: every post")
        << R"({"action": 2, "value": "0"})" << QStringList { QStringLiteral("list cat=- post=- tag=- sort= search=") };
    QTest::newRow("link") << R"({"action": 3, "value": "http://127.0.0.1:9/page"})"
                          << QStringList { QStringLiteral("web http://127.0.0.1:9/page type=1") };
    QTest::newRow("link, https") << R"({"action": 3, "value": "https://example.org/a?b=1"})"
                                 << QStringList { QStringLiteral("web https://example.org/a?b=1 type=1") };
    QTest::newRow("link that is a number") << R"({"action": 3, "value": 5})" << nothing;
    QTest::newRow("link, file") << R"({"action": 3, "value": "file:///etc/passwd"})" << nothing;
    QTest::newRow("link, script") << R"j({"action": 3, "value": "javascript:alert(1)"})j" << nothing;
    QTest::newRow("link, null") << R"({"action": 3, "value": null})" << nothing;
    QTest::newRow("other code") << R"({"action": 7, "value": 1})" << nothing;
    QTest::newRow("null action") << R"({"action": null, "value": 7})" << nothing;
    QTest::newRow("no action") << R"({"value": 7})" << nothing;
    QTest::newRow("action a list") << R"({"action": [1], "value": 7})" << nothing;
}

void TestSlider::tapOpensTheSlideContent()
{
    QFETCH(QString, slide);
    QFETCH(QStringList, opened);
    // The row's text is parsed into a slide. The object check stops a mistyped row from passing
    // for the wrong reason.
    const QJsonValue item = ParseData().toDic(slide);
    QVERIFY(item.isObject());
    // The tapped slide is the second: the tap belongs to the slide shown.
    auto slider = makeSlider(
        QJsonArray { QJsonObject { { QStringLiteral("action"), 1 }, { QStringLiteral("value"), 99 } }, item });
    slider->clickNext();
    PlatformClock::advance(500);
    QCOMPARE(slider->slideshow()->currentIndex(), 1);

    // The tap lands on the second slide, now current after clickNext and the 500 ms transition.
    QTest::mouseClick(slider->slideshow(), Qt::LeftButton, {}, QPoint(100, 60));
    QCOMPARE(HomePageFixture::opened(), opened);
}

QTEST_MAIN(TestSlider)
#include "tst_slider.moc"
