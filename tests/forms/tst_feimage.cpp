// The picture element: scaling and encoding for the upload, the site's
// replies, and the upload against the sample site (the body checked by
// decoding it at the site), its failures and a second choice during an
// upload.

#include "core/ServiceRoots.h"
#include "forms/FeImage.h"
#include "platform/AppPaths.h"
#include "platform/ImageLoader.h"
#include "platform/MessageBar.h"
#include "platform/NetworkAccess.h"
#include "platform/PhotoPicker.h"
#include "platform/ProgressIndicator.h"
#include "platform/ToastView.h"
#include "platform/UserDefaults.h"
#include "support/MessageBarRecorder.h"
#include "support/SampleSite.h"
#include "support/ToastRecorder.h"

#include <QBuffer>
#include <QImageReader>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace
{

const QString OldUrl = QStringLiteral("http://127.0.0.1:9/old.jpg");

QString fixture(const char *name)
{
    return QStringLiteral(TESTS_SOURCE_DIR "/forms/data/") + QLatin1String(name);
}

QByteArray redPng()
{
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    return bytes;
}

// True when the element shows the value's (red) picture.
bool showsOldPicture(const FeImage &element)
{
    const QImage shown = element.img()->pixmap().toImage();
    return !shown.isNull() && shown.pixelColor(0, 0) == QColor(Qt::red);
}

QStringList toasts()
{
    QStringList texts;
    for (const ToastView::Record &r : ToastRecorder::recorded())
        texts.append(r.text);
    return texts;
}

// The JPEG the element sends for a picture file, before Base64.
QByteArray expectedJpeg(const QString &path)
{
    return QByteArray::fromBase64(FeImage::imageToString(FeImage::scaledForUpload(QImage(path), 1.0)));
}

QByteArray fetch(const QString &url)
{
    QNetworkAccessManager manager;
    std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(QUrl(url))));
    QSignalSpy done(reply.get(), &QNetworkReply::finished);
    if (!done.wait(10000))
        return {};
    return reply->readAll();
}

} // namespace

class TestFeImage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void scaling_data();
    void scaling();
    void encoding();
    void replies_data();
    void replies();
    void uploadReachesTheSite();
    void uploadFailures_data();
    void uploadFailures();
    void notAPicture();
    void newestChoiceWins();

private:
    std::unique_ptr<FeImage> makeElement();

    SampleSite m_site;
    QTemporaryDir m_dir;
};

void TestFeImage::initTestCase()
{
    QVERIFY(m_dir.isValid());
    AppPaths::setDataDir(m_dir.path());
    UserDefaults::resetStandard();
    QVERIFY(m_site.start());
    ServiceRoots::setSite(m_site.baseUrl());
    ImageLoader::useMemorySource();
    ImageLoader::addMemoryPicture(QUrl(OldUrl), redPng());
    ToastRecorder::startRecording();
    MessageBarRecorder::startRecording();
}

void TestFeImage::init()
{
    m_site.reset();
    ToastRecorder::clearRecorded();
    MessageBarRecorder::clearRecorded();
    ImageLoader::clearRequestedUrls();
}

void TestFeImage::cleanup()
{
    PhotoPicker::setChooser({});
}

void TestFeImage::cleanupTestCase()
{
    ServiceRoots::reset();
}

std::unique_ptr<FeImage> TestFeImage::makeElement()
{
    auto element = std::make_unique<FeImage>();
    element->setup(QJsonObject { { QStringLiteral("type"), QStringLiteral("file") },
        { QStringLiteral("title"), QStringLiteral("تصویر") }, { QStringLiteral("required"), QStringLiteral("1") },
        { QStringLiteral("default"), OldUrl } });
    element->resize(375, FeImage::heightFor(FormElement::Kind::Image));
    element->show();
    if (!QTest::qWaitFor([&] { return showsOldPicture(*element); }, 5000))
        qWarning("the value's picture did not show");
    return element;
}

// Height 250 points, the width in proportion and cut toward zero; pixels
// follow the screen's scale.
void TestFeImage::scaling_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QSize>("sent");
    QTest::newRow("portrait") << QSize(3000, 4000) << 1.0 << QSize(187, 250);
    QTest::newRow("landscape") << QSize(4000, 3000) << 1.0 << QSize(333, 250);
    QTest::newRow("tall") << QSize(1080, 1920) << 1.0 << QSize(140, 250);
    QTest::newRow("small is enlarged") << QSize(100, 50) << 1.0 << QSize(500, 250);
    QTest::newRow("scale 2") << QSize(3000, 4000) << 2.0 << QSize(374, 500);
    QTest::newRow("too narrow") << QSize(1, 1000) << 1.0 << QSize();
}

void TestFeImage::scaling()
{
    QFETCH(QSize, picture);
    QFETCH(qreal, scale);
    QImage image(picture, QImage::Format_Grayscale8);
    image.fill(128);
    const QImage scaled = FeImage::scaledForUpload(image, scale);
    QTEST(scaled.isNull() ? QSize() : scaled.size(), "sent");
}

// Base64 without line breaks, padded, of a JPEG of the scaled size.
void TestFeImage::encoding()
{
    const QImage scaled = FeImage::scaledForUpload(QImage(fixture("photo.png")), 1.0);
    const QByteArray text = FeImage::imageToString(scaled);
    QVERIFY(!text.contains('\n') && !text.contains('\r'));
    QCOMPARE(text.size() % 4, 0);
    const auto bytes = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    QVERIFY(bytes);
    QBuffer buffer(const_cast<QByteArray *>(&*bytes));
    QImageReader reader(&buffer);
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    QCOMPARE(reader.size(), QSize(187, 250));
}

// What the element makes of a reply: the value after it and the toast.
void TestFeImage::replies_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("toast");
    const QString failed = FeImage::uploadFailedText();
    QTest::newRow("true") << QByteArray(R"({"status":true,"url":"http://h/new.jpg"})") << "http://h/new.jpg"
                          << "";
    QTest::newRow("text 1") << QByteArray(R"({"status":"1","url":"https://h/n.jpg"})") << "https://h/n.jpg"
                            << "";
    QTest::newRow("number") << QByteArray(R"({"status":2,"url":"http://h/n.jpg"})") << "http://h/n.jpg"
                            << "";
    QTest::newRow("false with msg") << QByteArray(R"({"status":false,"msg":"فایل نامعتبر است"})") << OldUrl
                                    << "فایل نامعتبر است";
    QTest::newRow("false, no msg") << QByteArray(R"({"status":false})") << OldUrl << failed;
    QTest::newRow("false, msg null") << QByteArray(R"({"status":0,"msg":null})") << OldUrl << failed;
    QTest::newRow("true, no url") << QByteArray(R"({"status":true})") << OldUrl << failed;
    QTest::newRow("true, empty url") << QByteArray(R"({"status":true,"url":""})") << OldUrl << failed;
    QTest::newRow("true, not web url") << QByteArray(R"({"status":true,"url":"file:///etc/passwd"})") << OldUrl
                                       << failed;
    QTest::newRow("true, url a number") << QByteArray(R"({"status":true,"url":5})") << OldUrl << failed;
    QTest::newRow("not JSON") << QByteArray("<html>oops") << OldUrl << failed;
}

void TestFeImage::replies()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, value);
    QFETCH(QString, toast);
    auto element = makeElement();
    QPixmap chosen(8, 8);
    chosen.fill(Qt::green);
    element->img()->setPixmap(chosen); // the picture just chosen
    element->onCompleteData(reply, QString::fromUtf8(reply));
    QCOMPARE(element->getValue(), value);
    QCOMPARE(toasts(), toast.isEmpty() ? QStringList() : QStringList { toast });
    QVERIFY(!element->loading()->isVisible());
    // after a failure the picture of the value shows again
    QCOMPARE(showsOldPicture(*element), !toast.isEmpty());
}

// A chosen picture shows at once; while it uploads the form may not be
// sent; the site receives exactly the JPEG of the scaled picture, and the
// URL it answers becomes the value and serves that JPEG.
void TestFeImage::uploadReachesTheSite()
{
    auto element = makeElement();
    PhotoPicker::setChooser([] { return fixture("photo.png"); });
    element->clickImage();
    QTRY_VERIFY(element->isUploading());
    QVERIFY(!showsOldPicture(*element)); // the chosen picture, at once
    QVERIFY(element->loading()->isVisible());
    QVERIFY(!element->isReqValid());
    QCOMPARE(toasts(), QStringList { FeImage::uploadingText() });

    QTRY_VERIFY_WITH_TIMEOUT(!element->isUploading(), 10000);
    QVERIFY(!element->loading()->isVisible());
    const QString url = element->getValue();
    QVERIFY2(url.startsWith(m_site.baseUrl() + QStringLiteral("/uploads/")), qPrintable(url));
    QVERIFY(element->isReqValid());

    const QList<QJsonObject> log = m_site.requestLog(QStringLiteral("upload"));
    QCOMPARE(log.size(), 1);
    QCOMPARE(log.first().value(QStringLiteral("method")).toString(), QStringLiteral("POST"));
    // decoded the way the site decodes forms ("+" is a space): still the same bytes
    const QByteArray sent
        = QByteArray::fromBase64(log.first().value(QStringLiteral("in"))[QStringLiteral("base")].toString().toLatin1());
    const QByteArray jpeg = expectedJpeg(fixture("photo.png"));
    QVERIFY(!jpeg.isEmpty());
    QVERIFY(jpeg.toBase64().contains('+')); // the character a form decoder would turn into a space
    QCOMPARE(sent, jpeg);
    QCOMPARE(fetch(url), jpeg);
    QCOMPARE(QImage::fromData(jpeg).size(), QSize(187, 250));
}

// Failed uploads leave the value, hide the spinner and show the value's
// picture again.
void TestFeImage::uploadFailures_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<QString>("bar");
    QTest::newRow("status 500") << "error"
                                << ""
                                << "کد:500";
    QTest::newRow("broken JSON") << "badjson" << FeImage::uploadFailedText() << "";
    QTest::newRow("empty body") << "empty" << FeImage::uploadFailedText() << "";
}

void TestFeImage::uploadFailures()
{
    QFETCH(QString, mode);
    QVERIFY(m_site.setSwitch(QStringLiteral("upload"), mode, 500));
    auto element = makeElement();
    element->pickedFile(fixture("photo.png"));
    QVERIFY(element->isUploading());
    QVERIFY(!showsOldPicture(*element));
    QTRY_VERIFY_WITH_TIMEOUT(!element->isUploading(), 10000);
    QCOMPARE(element->getValue(), OldUrl);
    QVERIFY(!element->loading()->isVisible());
    QTRY_VERIFY(showsOldPicture(*element));
    QFETCH(QString, toast);
    QCOMPARE(toasts(), toast.isEmpty() ? QStringList() : QStringList { toast });
    QFETCH(QString, bar);
    QStringList bars;
    for (const MessageBar::Shown &shown : MessageBarRecorder::recorded())
        bars.append(shown.text);
    QCOMPARE(bars, bar.isEmpty() ? QStringList() : QStringList { bar });
    QVERIFY(element->isReqValid());
}

// A file that is not a picture: a toast, no request, nothing changed.
void TestFeImage::notAPicture()
{
    auto element = makeElement();
    element->pickedFile(fixture("not-a-picture.jpg"));
    QCOMPARE(toasts(), QStringList { FeImage::notPictureText() });
    QVERIFY(!element->isUploading());
    QCOMPARE(element->getValue(), OldUrl);
    QVERIFY(m_site.requestLog(QStringLiteral("upload")).isEmpty());
}

// A second choice while the first still uploads: the value is the second
// picture's, whatever order the replies would come in.
void TestFeImage::newestChoiceWins()
{
    QVERIFY(m_site.setSwitch(QJsonObject { { QStringLiteral("route"), QStringLiteral("upload") },
        { QStringLiteral("mode"), QStringLiteral("delay") }, { QStringLiteral("delay_ms"), 800 },
        { QStringLiteral("times"), 1 } }));
    auto element = makeElement();
    element->pickedFile(fixture("photo.png"));
    QTemporaryDir dir;
    const QString second = dir.filePath(QStringLiteral("mirrored.png"));
    QVERIFY(QImage(fixture("photo.png")).mirrored(true, false).save(second));
    element->pickedFile(second);
    QTRY_VERIFY_WITH_TIMEOUT(!element->isUploading(), 10000);
    QCOMPARE(fetch(element->getValue()), expectedJpeg(second));
    QVERIFY(expectedJpeg(second) != expectedJpeg(fixture("photo.png")));
}

QTEST_MAIN(TestFeImage)
#include "tst_feimage.moc"
