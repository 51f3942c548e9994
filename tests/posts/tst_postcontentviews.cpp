// The post content view (title over the HTML body, growing to the body) and
// the post slideshow (escaped picture URLs in a carousel that starts one
// second after set-up).

#include "support/TestEnvironment.h"

#include "core/AppSetting.h"
#include "core/PrefSetting.h"
#include "platform/network/ImageLoader.h"
#include "platform/style/BundledFonts.h"
#include "platform/system/PlatformClock.h"
#include "platform/system/PlatformLog.h"
#include "platform/web/WebView.h"
#include "platform/widgets/ImageCarousel.h"
#include "platform/widgets/RippleButton.h"
#include "posts/CVShowPContent.h"
#include "posts/CVShowPSlider.h"
#include "posts/VC_ShowPost.h"
#include "support/LogRecorder.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace
{

// The upper bound for waiting on the first page load, which also has to start the web engine.
constexpr int EngineStartMs = 60000;
// Written into the settings as COLOR_PRODUCTGALLERY_BG. sliderFrameAndColour expects the
// slideshow's background to be exactly this colour.
const QColor GalleryColor(0x10, 0x20, 0x30);

// Reads an expected-output fixture from the posts/data folder of the test environment.
QByteArray fixtureBytes(const QString &name)
{
    return TestEnvironment::fixture(QStringLiteral("posts/data/") + name);
}

// Encodes a 40 by 20 picture of one colour as PNG bytes, for the in-memory picture source.
QByteArray png(const QColor &color)
{
    QImage image(QSize(40, 20), QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Keeps only the recorded log lines that start with "Slideshow", so other logging does not disturb
// the comparisons of carousel events.
QStringList slideshowLines()
{
    QStringList lines;
    for (const QString &line : LogRecorder::recorded())
        if (line.startsWith(QStringLiteral("Slideshow")))
            lines << line;
    return lines;
}

} // namespace

// Tests CVShowPContent and CVShowPSlider inside one shown host window 414 pixels wide. The slider
// cases run on a virtual clock, so the one-second start delay and the slide timings can be stepped
// exactly.
class TestPostContentViews : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pageTextByteForByte();
    void setupFillsTheView();
    void growsToATallBody();

    void sliderFrameAndColour();
    void pictureUrls_data();
    void pictureUrls();
    void onePictureNeverMoves();
    void threePicturesWrap();
    void noPictureShowsNothing();
    void startBelongsToTheView();
    void tapOnlyLogs();

private:
    // Makes a slider in the host window, shows it, and only then calls setup, so each case's
    // timing counts from setup.
    std::unique_ptr<CVShowPSlider> makeSlider(const QStringList &pictures);

    // Log recording is on, so slideshowLines can read the carousel's log lines.
    TestEnvironment m_env { TestEnvironment::Log };
    // The host window, sized 414 by 600 in initTestCase. Sliders made in it take its width.
    QWidget m_host;
};

void TestPostContentViews::initTestCase()
{
    // As at the application's start: the bundled faces are there before any
    // view is laid out (adding them later changes the metrics of laid-out text).
    BundledFonts::registerAll();
    // The settings hold the gallery colour and NUM_FMAIN "2", given in the app_set array form that
    // UpdateSetting reads as JSON text.
    QVERIFY(m_env.reset());
    const QJsonArray appSet { QJsonObject { { QStringLiteral("name"), QStringLiteral("COLOR_PRODUCTGALLERY_BG") },
                                  { QStringLiteral("value"), GalleryColor.name() } },
        QJsonObject { { QStringLiteral("name"), QStringLiteral("NUM_FMAIN") },
            { QStringLiteral("value"), QStringLiteral("2") } } };
    AppSetting().UpdateSetting(
        QString::fromUtf8(QJsonDocument(QJsonObject { { QStringLiteral("app_set"), appSet } }).toJson()));
    // Pictures come from memory, so no network is used. Each case clears the cache and the list of
    // requested URLs in init.
    ImageLoader::useMemorySource();
    m_host.resize(414, 600);
    m_host.show();
    // Views are measured only once the window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&m_host));
}

void TestPostContentViews::init()
{
    // Cleared for each case, so noPictureShowsNothing sees only its own requests and no picture
    // from an earlier case is served from the cache.
    ImageLoader::clearMemoryCache();
    ImageLoader::clearRequestedUrls();
    m_env.startRecording();
}

void TestPostContentViews::cleanup()
{
    // Back to real time, so a virtual clock set by a slider case does not carry over into the next
    // case.
    PlatformClock::setVirtualTime(false);
    m_env.stopRecording();
}

// The eight lines, the family, the size and the body in place, a body that
// holds "%@", "%1" or "%%" kept as it is.
void TestPostContentViews::pageTextByteForByte()
{
    // The body holds "%@", "%1" and "%%". The fixture is compared byte for byte, so any
    // substitution or collapsing of these markers would show.
    const QString body = QStringLiteral("<p>سلام %@ و %1 و 50%% «نقل»</p>");
    // The family and the size 12 are passed in, and the fixture holds both in their places in the
    // page.
    const QString page = CVShowPContent::pageText(QStringLiteral("WebYekan"), 12, body);
    QCOMPARE(page.toUtf8(), fixtureBytes(QStringLiteral("content_page.html")));
}

void TestPostContentViews::setupFillsTheView()
{
    // The screen is 375 wide. A view made on it takes that width and InitialHeight.
    VC_ShowPost screen;
    screen.resize(375, 700);
    CVShowPContent view(&screen);
    QCOMPARE(view.size(), QSize(375, CVShowPContent::InitialHeight));
    // myVC returns the screen given to the constructor, and the view is its web view's delegate.
    QCOMPARE(view.myVC(), &screen);
    QCOMPARE(view.webv_content()->delegate(), static_cast<WebViewDelegate *>(&view));

    // The title holds markup. The label must show it as plain text, tags included.
    const QJsonObject post { { QStringLiteral("id"), 5 },
        { QStringLiteral("Post_title"), QStringLiteral("عنوان <b>نوشته</b>") },
        { QStringLiteral("Post_content"), QStringLiteral("<p>متن</p>") } };
    view.setup(post);
    QCOMPARE(view.lbl_title()->text(), QStringLiteral("عنوان <b>نوشته</b>"));
    QCOMPARE(view.lbl_title()->textFormat(), Qt::PlainText);
    // The page is built from the font in the settings, size 12 and the post's body.
    QCOMPARE(view.webv_content()->html(),
        CVShowPContent::pageText(AppSetting().getFontName(), 12, QStringLiteral("<p>متن</p>")));
    QVERIFY(!view.webv_content()->isUserInteractionEnabled());
    QVERIFY(!view.webv_content()->isOpaque());
    QVERIFY(view.lbl_cat_date()->text().isEmpty());
    view.btn_comments()->click(); // does nothing

    // A post without a text body shows an empty page; a view made without
    // a screen is not its web view's delegate.
    CVShowPContent bare;
    QCOMPARE(bare.webv_content()->delegate(), nullptr);
    // The title is a number and the content an array. Neither is text, so the title stays empty
    // and the page is built from an empty body.
    bare.setup(
        QJsonObject { { QStringLiteral("Post_title"), 7 }, { QStringLiteral("Post_content"), QJsonArray { 1 } } });
    QVERIFY(bare.lbl_title()->text().isEmpty());
    QCOMPARE(bare.webv_content()->html(), CVShowPContent::pageText(AppSetting().getFontName(), 12, QString()));
}

// After the body has loaded, the view is taller by exactly what the body
// outgrew the web view by, and the web view holds the whole body.
void TestPostContentViews::growsToATallBody()
{
    VC_ShowPost screen;
    screen.resize(375, 700);
    // With the host as parent and the view shown, the page really loads, so its content height can
    // be read.
    CVShowPContent view(&screen, &m_host);
    view.show();
    QString body;
    // Forty paragraphs make a body far taller than four initial heights, which is checked below.
    for (int i = 0; i < 40; ++i)
        body += QStringLiteral("<p>بند %1: متنی برای آزمودن بلندی بدنهٔ نوشته در نمای محتوا.</p>").arg(i);
    // The spy is attached before setup, so the finish signal cannot be missed.
    QSignalSpy loaded(view.webv_content(), &WebView::loadDidFinish);
    view.setup(QJsonObject {
        { QStringLiteral("Post_title"), QStringLiteral("بلند") }, { QStringLiteral("Post_content"), body } });
    // The sizes once the title is placed, before the body has loaded.
    const int webBefore = view.webv_content()->height();
    const int viewBefore = view.height();
    // Waits up to EngineStartMs for loadDidFinish, since this may be the first page and start the
    // engine.
    QVERIFY(loaded.wait(EngineStartMs));

    const int content = view.webv_content()->contentHeight();
    QVERIFY2(content > 4 * CVShowPContent::InitialHeight, qPrintable(QString::number(content)));
    // The view grows by exactly the body's overflow. For example, view 300, web view 200 and
    // content 1800 give a view of 300 + (1800 − 200) = 1900.
    QCOMPARE(view.height(), viewBefore + (content - webBefore));
    QCOMPARE(view.webv_content()->height(), content);
    // bottom() is height − 1, so the web view ends on the view's last pixel row. The title ends
    // above the web view's top.
    QCOMPARE(view.webv_content()->geometry().bottom(), view.height() - 1);
    QVERIFY(view.lbl_title()->geometry().bottom() < view.webv_content()->geometry().top());
}

std::unique_ptr<CVShowPSlider> TestPostContentViews::makeSlider(const QStringList &pictures)
{
    auto slider = std::make_unique<CVShowPSlider>(&m_host);
    slider->show();
    slider->setup(pictures);
    return slider;
}

void TestPostContentViews::sliderFrameAndColour()
{
    CVShowPSlider slider(&m_host);
    // The width comes from the host (414) and the height is InitialHeight. The slideshow fills the
    // whole slider.
    QCOMPARE(slider.size(), QSize(414, CVShowPSlider::InitialHeight));
    QCOMPARE(slider.slideshow()->size(), slider.size());
    QCOMPARE(slider.slideshow()->backgroundColor(), GalleryColor);
}

// Escaped first; only http and https URLs with a host are kept, in order.
void TestPostContentViews::pictureUrls_data()
{
    // texts are the raw picture strings given to setup. kept are the URLs expected in datasource,
    // fully encoded, in order.
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("kept");
    QTest::newRow("plain") << QStringList {
        QStringLiteral("https://s.example/a.png"), QStringLiteral("http://s.example/b.jpg")
    } << QStringList { QStringLiteral("https://s.example/a.png"), QStringLiteral("http://s.example/b.jpg") };
    // A space and non-ASCII letters are percent-encoded.
    QTest::newRow("spaces and Persian letters")
        << QStringList { QStringLiteral("https://s.example/عکس من.png") }
        << QStringList { QStringLiteral("https://s.example/%D8%B9%DA%A9%D8%B3%20%D9%85%D9%86.png") };
    // An already escaped URL is kept as it is: its "%" is not escaped a second time.
    QTest::newRow("escaped already") << QStringList { QStringLiteral("https://s.example/%D8%B9.png") }
                                     << QStringList { QStringLiteral("https://s.example/%D8%B9.png") };
    // An empty text, other schemes, an http URL with no host, a scheme-relative URL and a bare
    // file name are all dropped. Only the last entry survives.
    QTest::newRow("unusable dropped") << QStringList { QStringLiteral(""), QStringLiteral("ftp://s.example/a.png"),
        QStringLiteral("javascript:alert(1)"), QStringLiteral("file:///etc/hosts"), QStringLiteral("http://"),
        QStringLiteral("//s.example/a.png"), QStringLiteral("a.png"), QStringLiteral("https://s.example/ok.png") }
                                      << QStringList { QStringLiteral("https://s.example/ok.png") };
}

void TestPostContentViews::pictureUrls()
{
    QFETCH(QStringList, texts);
    QFETCH(QStringList, kept);
    // Virtual time keeps the slideshow from starting while the lists are checked.
    PlatformClock::setVirtualTime(true);
    auto slider = makeSlider(texts);
    // arr_pic keeps the raw texts, dropped ones included. Only datasource is filtered.
    QCOMPARE(slider->arr_pic(), texts);
    QStringList urls;
    for (const QUrl &url : slider->datasource())
        urls << url.toString(QUrl::FullyEncoded);
    QCOMPARE(urls, kept);
    // The carousel gets one picture for each kept URL.
    QCOMPARE(slider->slideshow()->numberOfPictures(), kept.size());
}

void TestPostContentViews::onePictureNeverMoves()
{
    PlatformClock::setVirtualTime(true);
    const QUrl red(QStringLiteral("https://s.example/red.png"));
    // The red picture is put in memory, so its pixmap can load without a network.
    ImageLoader::addMemoryPicture(red, png(Qt::red));
    auto slider = makeSlider({ red.toString() });
    // The start is pending right after setup. It has not fired at 999 ms and fires at exactly 1000
    // ms.
    QVERIFY(slider->isStartPending());
    PlatformClock::advance(999);
    QVERIFY(!slider->slideshow()->isStarted());
    PlatformClock::advance(1);
    QVERIFY(slider->slideshow()->isStarted());
    // With one picture, 20 seconds of slide time leave index 0, with no transition and no
    // slideshow log lines.
    PlatformClock::advance(20000);
    QCOMPARE(slider->slideshow()->currentIndex(), 0);
    QVERIFY(!slider->slideshow()->isMoving());
    QVERIFY(slideshowLines().isEmpty());
    // The picture loads asynchronously, so this waits until the first picture view has a pixmap.
    QTRY_VERIFY(!slider->slideshow()->pictureView(0)->pixmap().isNull());
    QCOMPARE(slider->slideshow()->contentMode(), ImageCarousel::ContentMode::AspectFit);
}

// 0 -> 1 at the start, then every four and a half seconds, wrapping.
void TestPostContentViews::threePicturesWrap()
{
    PlatformClock::setVirtualTime(true);
    auto slider = makeSlider({ QStringLiteral("https://s.example/1.png"), QStringLiteral("https://s.example/2.png"),
        QStringLiteral("https://s.example/3.png") });
    ImageCarousel *carousel = slider->slideshow();
    // A delay of 4 s and a transition of 0.5 s make one step every 4.5 s. The slideshow starts
    // moving at 1000 ms and reaches 1 at 1500, 2 at 6000, and wraps to 0 at 10500.
    QCOMPARE(carousel->slideshowDelay(), 4.0);
    QCOMPARE(carousel->transitionDuration(), 0.5);
    QCOMPARE(carousel->transitionType(), ImageCarousel::TransitionType::HorizontalSlide);
    PlatformClock::advance(1000);
    QVERIFY(carousel->isMoving());
    PlatformClock::advance(500);
    QCOMPARE(carousel->currentIndex(), 1);
    PlatformClock::advance(4500);
    QCOMPARE(carousel->currentIndex(), 2);
    PlatformClock::advance(4500);
    QCOMPARE(carousel->currentIndex(), 0);
    // Each move logs a "will show next" line with the index it leaves and a "did show next" line
    // with the index it reaches.
    QCOMPARE(slideshowLines(),
        (QStringList { QStringLiteral("Slideshow will show next: 0"), QStringLiteral("Slideshow did show next: 1"),
            QStringLiteral("Slideshow will show next: 1"), QStringLiteral("Slideshow did show next: 2"),
            QStringLiteral("Slideshow will show next: 2"), QStringLiteral("Slideshow did show next: 0") }));
}

void TestPostContentViews::noPictureShowsNothing()
{
    PlatformClock::setVirtualTime(true);
    // An empty list: no pictures and no picture requests, even after 10 s.
    auto slider = makeSlider({});
    PlatformClock::advance(10000);
    QCOMPARE(slider->slideshow()->numberOfPictures(), 0);
    // pictureView(0) is null when there are no pictures, and nothing was asked of the loader.
    QVERIFY(slider->slideshow()->pictureView(0) == nullptr);
    QVERIFY(ImageLoader::requestedUrls().isEmpty());
    QVERIFY(slideshowLines().isEmpty());
}

// A view gone before its start is never started; a view set up again
// starts one second after the last set-up.
void TestPostContentViews::startBelongsToTheView()
{
    PlatformClock::setVirtualTime(true);
    const QStringList three { QStringLiteral("https://s.example/1.png"), QStringLiteral("https://s.example/2.png"),
        QStringLiteral("https://s.example/3.png") };
    // This slider is destroyed 500 ms into its one-second wait. The next 10 s log nothing, so its
    // pending start did not run on the freed view.
    auto gone = makeSlider(three);
    PlatformClock::advance(500);
    gone.reset();
    PlatformClock::advance(10000);
    QVERIFY(slideshowLines().isEmpty());

    // Set up again at 700 ms. At 1400 ms (700 after the second setup) it is still pending, and at
    // 1700 ms (1000 after) it has started. The first setup's start would have fallen at 1000 ms.
    auto again = makeSlider(three);
    PlatformClock::advance(700);
    again->setup(three);
    PlatformClock::advance(700);
    QVERIFY(!again->slideshow()->isStarted());
    QVERIFY(again->isStartPending());
    PlatformClock::advance(300);
    QVERIFY(again->slideshow()->isStarted());
    QVERIFY(!again->isStartPending());
}

void TestPostContentViews::tapOnlyLogs()
{
    PlatformClock::setVirtualTime(true);
    // With two pictures, the first move ends at 1500 ms on index 1.
    auto slider = makeSlider({ QStringLiteral("https://s.example/1.png"), QStringLiteral("https://s.example/2.png") });
    PlatformClock::advance(1500);
    QCOMPARE(slider->slideshow()->currentIndex(), 1);
    // The log is cleared, so only the click's line is compared.
    LogRecorder::clearRecorded();
    // A click logs the current index. It neither moves the carousel nor starts a transition.
    QTest::mouseClick(slider->slideshow(), Qt::LeftButton, {}, QPoint(100, 100));
    QCOMPARE(slideshowLines(), QStringList { QStringLiteral("Slideshow clicked: 1") });
    QCOMPARE(slider->slideshow()->currentIndex(), 1);
    QVERIFY(!slider->slideshow()->isMoving());
}

int main(int argc, char *argv[])
{
    // Set before the QApplication is made, as Qt requires for shared OpenGL contexts, which the
    // web view depends on.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // A full QApplication, since widgets and a web view are shown.
    QApplication app(argc, argv);
    TestPostContentViews test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_postcontentviews.moc"
