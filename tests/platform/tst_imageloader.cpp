/*
 * Tests the loader that puts a picture fetched by URL into a QLabel, shows an optional placeholder
 * meanwhile, keeps pictures in a memory cache and a disk cache, and reports each finished transfer
 * through loaded(url, ok). Most tests use the memory source with replies held. A request is only
 * recorded, and the view changes only when deliverHeld hands the replies over, so each test can
 * inspect the view between the two steps. Only the last test uses the network, against a local
 * server.
 */
#include "platform/network/ImageLoader.h"
#include "platform/network/NetworkAccess.h"
#include "platform/store/AppPaths.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnvironment.h"

#include <QBuffer>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

namespace
{

// Encodes a square of one colour as PNG bytes, so a test can tell which picture a view shows by a
// single pixel.
QByteArray png(const QColor &colour, int side = 4)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Returns the colour of the top-left pixel, or an invalid QColor when the label has no pixmap, so
// a blank view never compares equal to a colour.
QColor shown(const QLabel &label)
{
    const QPixmap pixmap = label.pixmap();
    return pixmap.isNull() ? QColor() : pixmap.toImage().pixelColor(0, 0);
}

} // namespace

class TestImageLoader : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void placeholderUntilPictureArrives();
    void noPlaceholderClearsTheView();
    void failureKeepsPlaceholder();
    void cacheHitShowsAtOnce();
    void staleReplyNotApplied();
    void destroyedViewGetsNothing();
    void sameUrlSharesOneTransfer();
    void notFetched_data();
    void notFetched();
    void network();

private:
    TestEnvironment m_env;
    QPixmap m_placeholder;
    const QUrl m_red { QStringLiteral("https://site.example/red.png") };
    const QUrl m_blue { QStringLiteral("https://site.example/blue.png") };
    // No picture is added for this URL in init; failureKeepsPlaceholder gives it bytes that are
    // not a picture.
    const QUrl m_missing { QStringLiteral("https://site.example/missing.png") };
};

void TestImageLoader::init()
{
    QVERIFY(m_env.reset());
    ImageLoader::clearMemoryCache();
    ImageLoader::useMemorySource();
    ImageLoader::addMemoryPicture(m_red, png(Qt::red));
    ImageLoader::addMemoryPicture(m_blue, png(Qt::blue));
    // With replies held, a request waits until deliverHeld, whose return value is the number of
    // replies delivered.
    ImageLoader::setHoldingReplies(true);
    ImageLoader::clearRequestedUrls();
    m_placeholder = ImageLoader::placeholderImage();
    QVERIFY(!m_placeholder.isNull());
}

void TestImageLoader::cleanup()
{
    // Held replies are delivered first, so none can reach a view during the next test.
    ImageLoader::deliverHeld();
    ImageLoader::useNetwork();
    ImageLoader::clearMemoryCache();
}

void TestImageLoader::placeholderUntilPictureArrives()
{
    QLabel view;
    QSignalSpy loaded(ImageLoader::instance(), &ImageLoader::loaded);
    ImageLoader::setImageWithURL(&view, m_red, m_placeholder);
    QCOMPARE(view.pixmap().toImage(), m_placeholder.toImage());
    QCOMPARE(ImageLoader::requestedUrls(), QList<QUrl> { m_red });

    QCOMPARE(ImageLoader::deliverHeld(), 1);
    QCOMPARE(shown(view), QColor(Qt::red));
    QCOMPARE(loaded.size(), 1);
    QCOMPARE(loaded[0][0].toUrl(), m_red);
    // The loaded signal carries the URL and a success flag; here the flag is true.
    QCOMPARE(loaded[0][1].toBool(), true);
}

void TestImageLoader::noPlaceholderClearsTheView()
{
    QLabel view;
    view.setPixmap(m_placeholder);
    // Without a placeholder the view is emptied at once rather than keeping the picture it had
    // before.
    ImageLoader::setImageWithURLString(&view, m_blue.toString());
    QVERIFY(view.pixmap().isNull());
    ImageLoader::deliverHeld();
    QCOMPARE(shown(view), QColor(Qt::blue));
}

void TestImageLoader::failureKeepsPlaceholder()
{
    QLabel view;
    QSignalSpy loaded(ImageLoader::instance(), &ImageLoader::loaded);
    // These bytes do not decode as a picture, so the transfer fails: loaded reports false, the
    // placeholder stays and nothing is cached.
    ImageLoader::addMemoryPicture(m_missing, QByteArray("<html>not a picture</html>"));
    ImageLoader::setImageWithURL(&view, m_missing, m_placeholder);
    ImageLoader::deliverHeld();
    QCOMPARE(view.pixmap().toImage(), m_placeholder.toImage());
    QCOMPARE(loaded.size(), 1);
    QCOMPARE(loaded[0][1].toBool(), false);
    QVERIFY(ImageLoader::cachedImage(m_missing).isNull());
}

void TestImageLoader::cacheHitShowsAtOnce()
{
    {
        QLabel first;
        // The first label lives in its own scope, so only the caches carry the red picture on to
        // the later labels.
        ImageLoader::setImageWithURL(&first, m_red, m_placeholder);
        ImageLoader::deliverHeld();
    }
    ImageLoader::clearRequestedUrls();

    // From memory: shown before the call returns, nothing asked.
    QLabel second;
    ImageLoader::setImageWithURLString(&second, m_red.toString(), m_placeholder);
    QCOMPARE(shown(second), QColor(Qt::red));

    // From disk, as after a restart.
    ImageLoader::clearMemoryCache();
    QLabel third;
    ImageLoader::setImageWithURL(&third, m_red, m_placeholder);
    // After the memory cache is cleared, the picture comes from disk with no request, under an
    // images folder in the cache directory.
    QCOMPARE(shown(third), QColor(Qt::red));
    QVERIFY(ImageLoader::requestedUrls().isEmpty());
    QVERIFY(QDir(AppPaths::cacheDir()).exists(QStringLiteral("images")));

    // With both caches emptied the picture is asked for again.
    ImageLoader::clearMemoryCache();
    ImageLoader::clearDiskCache();
    QLabel fourth;
    ImageLoader::setImageWithURL(&fourth, m_red, m_placeholder);
    QCOMPARE(fourth.pixmap().toImage(), m_placeholder.toImage());
    QCOMPARE(ImageLoader::requestedUrls(), QList<QUrl> { m_red });
}

void TestImageLoader::staleReplyNotApplied()
{
    // A reused view: red is asked first, then blue, which fails. The late red
    // picture must not appear in the view.
    QLabel view;
    ImageLoader::setImageWithURL(&view, m_red, m_placeholder);
    ImageLoader::setImageWithURL(&view, m_missing, m_placeholder);
    // Both replies arrive, red first. The view now belongs to the later URL, so the red picture is
    // dropped and the failed one leaves the placeholder.
    QCOMPARE(ImageLoader::deliverHeld(), 2);
    QCOMPARE(view.pixmap().toImage(), m_placeholder.toImage());

    // The red picture was still cached for others.
    QLabel other;
    ImageLoader::setImageWithURL(&other, m_red);
    QCOMPARE(shown(other), QColor(Qt::red));

    // A view given an unfetchable URL after a request drops the reply too.
    QLabel reused;
    ImageLoader::setImageWithURL(&reused, m_blue, m_placeholder);
    // A URL that is not fetched still takes the view over, so the blue reply that arrives later is
    // not applied.
    ImageLoader::setImageWithURLString(&reused, QStringLiteral("file:///etc/passwd"), m_placeholder);
    ImageLoader::deliverHeld();
    QCOMPARE(reused.pixmap().toImage(), m_placeholder.toImage());

    // And a cancelled view.
    QLabel cancelled;
    ImageLoader::clearMemoryCache();
    ImageLoader::clearDiskCache();
    // The caches are emptied so that blue is requested again rather than shown at once; cancel
    // then detaches the view before delivery.
    ImageLoader::setImageWithURL(&cancelled, m_blue, m_placeholder);
    ImageLoader::cancel(&cancelled);
    ImageLoader::deliverHeld();
    QCOMPARE(cancelled.pixmap().toImage(), m_placeholder.toImage());
}

void TestImageLoader::destroyedViewGetsNothing()
{
    QSignalSpy loaded(ImageLoader::instance(), &ImageLoader::loaded);
    auto *view = new QLabel;
    QPointer<QLabel> watch(view);
    ImageLoader::setImageWithURL(view, m_red, m_placeholder);
    // The view is deleted before its reply arrives. The reply is still delivered, loaded is still
    // emitted and the picture is cached, while the QPointer confirms the view is gone.
    delete view;
    QCOMPARE(ImageLoader::deliverHeld(), 1);
    QVERIFY(!watch);
    QCOMPARE(loaded.size(), 1);
    QVERIFY(!ImageLoader::cachedImage(m_red).isNull());
}

void TestImageLoader::sameUrlSharesOneTransfer()
{
    QLabel a, b;
    ImageLoader::setImageWithURL(&a, m_blue, m_placeholder);
    ImageLoader::setImageWithURL(&b, m_blue);
    // A second view asking for a URL already in flight adds no request; one reply fills both
    // views.
    QCOMPARE(ImageLoader::requestedUrls().size(), 1);
    ImageLoader::deliverHeld();
    QCOMPARE(shown(a), QColor(Qt::blue));
    QCOMPARE(shown(b), QColor(Qt::blue));
}

void TestImageLoader::notFetched_data()
{
    QTest::addColumn<QString>("text");
    // A URL object is made by the caller; only the text entry point reads
    // a text that forms no valid URL.
    QTest::addColumn<bool>("asUrlToo");
    QTest::newRow("empty") << "" << true;
    QTest::newRow("local file") << "file:///etc/passwd" << true;
    QTest::newRow("resource") << "qrc:/placeholder.png" << true;
    QTest::newRow("data") << "data:image/png;base64,iVBORw0KGgo=" << true;
    QTest::newRow("ftp") << "ftp://site.example/a.png" << true;
    QTest::newRow("no scheme") << "site.example/a.png" << true;
    QTest::newRow("space") << "https://site.example/a b.png" << false;
    QTest::newRow("no host") << "https:///a.png" << true;
    QTest::newRow("NULL") << "NULL" << true;
}

void TestImageLoader::notFetched()
{
    QFETCH(QString, text);
    QFETCH(bool, asUrlToo);
    QLabel byText, byUrl;
    // Any scheme other than the plain web ones, a missing scheme or host, or text that is no URL
    // at all leaves no request and keeps the placeholder.
    ImageLoader::setImageWithURLString(&byText, text, m_placeholder);
    QVERIFY(ImageLoader::requestedUrls().isEmpty());
    QCOMPARE(byText.pixmap().toImage(), m_placeholder.toImage());
    if (!asUrlToo)
        return;
    ImageLoader::setImageWithURL(&byUrl, QUrl(text), m_placeholder);
    QVERIFY(ImageLoader::requestedUrls().isEmpty());
    QCOMPARE(byUrl.pixmap().toImage(), m_placeholder.toImage());
}

void TestImageLoader::network()
{
    ImageLoader::useNetwork();
    LocalHttpServer server;
    QVERIFY(server.start());
    // Only /pic.png is routed; /gone.png has no route, so that transfer fails and keeps its
    // placeholder.
    server.route(QStringLiteral("/pic.png"), LocalHttpServer::Answer::bytes(png(Qt::red), "image/png"));
    QSignalSpy loaded(ImageLoader::instance(), &ImageLoader::loaded);

    QLabel view, missing;
    ImageLoader::setImageWithURL(&view, QUrl(server.url(QStringLiteral("/pic.png"))), m_placeholder);
    ImageLoader::setImageWithURL(&missing, QUrl(server.url(QStringLiteral("/gone.png"))), m_placeholder);
    // The real transfers finish asynchronously, so the test waits until both have reported.
    QTRY_COMPARE(loaded.size(), 2);
    QCOMPARE(shown(view), QColor(Qt::red));
    QCOMPARE(missing.pixmap().toImage(), m_placeholder.toImage());

    // The picture is now on disk; a new start reads it without a transfer.
    ImageLoader::clearMemoryCache();
    // The server's request count is taken before and compared after, which shows the second view
    // was filled from disk.
    const qsizetype hits = server.requests().size();
    QLabel again;
    ImageLoader::setImageWithURL(&again, QUrl(server.url(QStringLiteral("/pic.png"))));
    QCOMPARE(shown(again), QColor(Qt::red));
    QCOMPARE(server.requests().size(), hits);
    // The real manager's connections to the server go before the server does.
    NetworkAccess::resetManager();
}

QTEST_MAIN(TestImageLoader)
#include "tst_imageloader.moc"
