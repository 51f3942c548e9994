// The picture element: scaling and encoding for the upload, the site's
// replies, and the upload answered by the fake network (the body checked by
// decoding it as a site does), its failures, a second choice during an upload,
// pictures far larger than memory allows to decode whole, and a choice made
// in the real file dialog.

#include "core/ServiceRoots.h"
#include "forms/FeImage.h"
#include "platform/network/ImageLoader.h"
#include "platform/network/NetworkAccess.h"
#include "platform/widgets/MessageBar.h"
#include "platform/widgets/PhotoPicker.h"
#include "platform/widgets/ProgressIndicator.h"
#include "platform/widgets/ToastView.h"
#include "support/FakeNetworkAccessManager.h"
#include "support/MessageBarRecorder.h"
#include "support/PictureFiles.h"
#include "support/ScreenPixels.h"
#include "support/TestEnvironment.h"
#include "support/ToastRecorder.h"

#include <QApplication>
#include <QBuffer>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkReply>
#include <QPushButton>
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

// A picture whose read takes a moment (Qt decodes it to 8 bytes a pixel),
// written in dir; empty when it could not be written.
QString deepPicture(const QTemporaryDir &dir)
{
    return PictureFiles::writeFile(dir, QStringLiteral("deep.png"), PictureFiles::greyPng16(QSize(5000, 3600)));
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

// photo.png as a JPEG (with extra bytes after its end, as some cameras
// write), and the same cut short.
QByteArray photoJpeg()
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImage(QStringLiteral(TESTS_SOURCE_DIR "/forms/data/photo.png")).save(&buffer, "JPEG", 90);
    return jpeg;
}

const QString Site = QStringLiteral("http://site.test");

QByteArray fetch(const QString &url)
{
    std::unique_ptr<QNetworkReply> reply(NetworkAccess::manager()->get(QNetworkRequest(QUrl(url))));
    QSignalSpy done(reply.get(), &QNetworkReply::finished);
    if (!done.wait(10000))
        return {};
    return reply->readAll();
}

// The picture an upload request sent: its "in" field decoded as a site
// decodes a form ("+" is a space), then the Base64 of "base".
QByteArray sentPicture(const FakeNetworkAccessManager::Request &request)
{
    const QJsonObject in
        = QJsonDocument::fromJson(FakeNetworkAccessManager::formValue(request.body, "in").toUtf8()).object();
    return QByteArray::fromBase64(in.value(QStringLiteral("base")).toString().toLatin1());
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
    void newerChoiceWhileReading();
    void closedWhileReading();
    void bigPictures_data();
    void bigPictures();
    void otherLargeFormats_data();
    void otherLargeFormats();
    void cutJpegs_data();
    void cutJpegs();
    void choiceInTheRealDialog();

private:
    std::unique_ptr<FeImage> makeElement();
    // The upload requests made, oldest first.
    QList<FakeNetworkAccessManager::Request> uploads() const;
    // Uploads stored and served back ("/uploads/<n>.jpg"), unless a case
    // answers them otherwise.
    void routeUploads();
    // Uploads stored as routeUploads does, their answers held until
    // m_net.releaseHeld().
    void holdUploads();
    // Stores an upload's picture and answers with its new address.
    FakeReply::Answer storeUpload(const FakeNetworkAccessManager::Request &request);

    TestEnvironment m_env { TestEnvironment::Toasts | TestEnvironment::MessageBars };
    FakeNetworkAccessManager &m_net = *m_env.network();
    QList<QByteArray> m_stored;
};

QList<FakeNetworkAccessManager::Request> TestFeImage::uploads() const
{
    QList<FakeNetworkAccessManager::Request> made;
    for (const FakeNetworkAccessManager::Request &request : m_net.requests()) {
        if (request.url.toString().endsWith(QStringLiteral("/?zolvex_upload_base64")))
            made.append(request);
    }
    return made;
}

void TestFeImage::routeUploads()
{
    m_net.clearRoutes();
    m_stored.clear();
    m_net.route("POST", QStringLiteral("*/?zolvex_upload_base64"),
        [this](const FakeNetworkAccessManager::Request &r) { return storeUpload(r); });
    m_net.route("GET", QStringLiteral("*/uploads/*.jpg"), [this](const FakeNetworkAccessManager::Request &r) {
        const int n = r.url.fileName().section(QLatin1Char('.'), 0, 0).toInt();
        if (n < 1 || n > m_stored.size())
            return FakeNetworkAccessManager::bytes(QByteArray(), 404);
        return FakeNetworkAccessManager::bytes(m_stored.at(n - 1));
    });
}

void TestFeImage::holdUploads()
{
    m_net.route("POST", QStringLiteral("*/?zolvex_upload_base64"), [this](const FakeNetworkAccessManager::Request &r) {
        FakeReply::Answer answer = storeUpload(r);
        answer.mode = FakeReply::Mode::Held;
        return answer;
    });
}

FakeReply::Answer TestFeImage::storeUpload(const FakeNetworkAccessManager::Request &request)
{
    m_stored.append(sentPicture(request));
    const QString url = Site + QStringLiteral("/uploads/%1.jpg").arg(m_stored.size());
    return FakeNetworkAccessManager::bytes(QJsonDocument(
        QJsonObject { { QStringLiteral("status"), true },
            { QStringLiteral("url"), url } }).toJson(QJsonDocument::Compact));
}

void TestFeImage::initTestCase()
{
    QVERIFY(m_env.reset());
    m_env.setSiteRoot(Site);
    ImageLoader::useMemorySource();
    ImageLoader::addMemoryPicture(QUrl(OldUrl), PictureFiles::flatPng(QSize(8, 8), Qt::red));
    m_env.startRecording();
}

void TestFeImage::init()
{
    routeUploads();
    m_net.clearRequests();
    ToastRecorder::clearRecorded();
    MessageBarRecorder::clearRecorded();
    ImageLoader::clearRequestedUrls();
}

void TestFeImage::cleanup()
{
    PhotoPicker::setChooser({});
    QVERIFY(FeImage::waitForReads(30000));
}

void TestFeImage::cleanupTestCase()
{
    m_env.restoreServiceRoots();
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
    QTest::newRow("strip is capped") << QSize(30000, 40) << 1.0 << QSize(FeImage::MaxUploadWidth, 5);
    QTest::newRow("strip at scale 2") << QSize(30000, 40) << 2.0 << QSize(FeImage::MaxUploadWidth, 5);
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
    element->onCompleteData(FetchedReply::fromData(reply));
    QCOMPARE(element->getValue(), value);
    QCOMPARE(toasts(), toast.isEmpty() ? QStringList() : QStringList { toast });
    QVERIFY(!element->loading()->isVisible());
    // after a failure the picture of the value shows again
    QCOMPARE(showsOldPicture(*element), !toast.isEmpty());
}

// A choice shows the spinner at once; while the picture is read and while
// it uploads the form may not be sent; once read the chosen picture shows;
// the site receives exactly the JPEG of the scaled picture, and the URL it
// answers becomes the value and serves that JPEG.
void TestFeImage::uploadReachesTheSite()
{
    holdUploads();
    auto element = makeElement();
    PhotoPicker::setChooser([] { return fixture("photo.png"); });
    element->clickImage();
    QTRY_VERIFY(element->isUploading());
    QVERIFY(element->loading()->isVisible()); // at once, while the picture is read
    QVERIFY(!element->isReqValid());
    QCOMPARE(toasts(), QStringList { FeImage::uploadingText() });

    QTRY_COMPARE(uploads().size(), 1);
    QVERIFY(!element->isReading());
    QVERIFY(!showsOldPicture(*element)); // the chosen picture, while it is sent
    QVERIFY(element->loading()->isVisible());
    QVERIFY(!element->isReqValid());
    m_net.releaseHeld();
    QTRY_VERIFY_WITH_TIMEOUT(!element->isUploading(), 10000);
    QVERIFY(!element->loading()->isVisible());
    const QString url = element->getValue();
    QVERIFY2(url.startsWith(Site + QStringLiteral("/uploads/")), qPrintable(url));
    QVERIFY(element->isReqValid());

    const QList<FakeNetworkAccessManager::Request> log = uploads();
    QCOMPARE(log.size(), 1);
    QCOMPARE(log.first().method, QByteArray("POST"));
    // decoded the way a site decodes forms ("+" is a space): still the same bytes
    const QByteArray sent = sentPicture(log.first());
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
    QTest::addColumn<FakeReply::Answer>("answer");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<QString>("bar");
    QTest::newRow("status 500") << FakeNetworkAccessManager::bytes(
        "<html><body><h1>500 Internal Server Error</h1></body></html>", 500)
                                << ""
                                << "کد:500";
    QTest::newRow("broken JSON") << FakeNetworkAccessManager::bytes(R"({"status":true,"url":"http://site.te)")
                                 << FeImage::uploadFailedText() << "";
    QTest::newRow("empty body") << FakeNetworkAccessManager::bytes(QByteArray()) << FeImage::uploadFailedText() << "";
}

void TestFeImage::uploadFailures()
{
    QFETCH(FakeReply::Answer, answer);
    answer.mode = FakeReply::Mode::Held;
    m_net.route("POST", QStringLiteral("*/?zolvex_upload_base64"), answer);
    auto element = makeElement();
    element->pickedFile(fixture("photo.png"));
    QVERIFY(element->isUploading());
    QTRY_COMPARE(uploads().size(), 1);
    QVERIFY(!showsOldPicture(*element));
    m_net.releaseHeld();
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
    QTRY_COMPARE(toasts(), QStringList { FeImage::notPictureText() });
    QVERIFY(!element->isUploading());
    QVERIFY(!element->loading()->isVisible());
    QCOMPARE(element->getValue(), OldUrl);
    QVERIFY(m_net.settle());
    QVERIFY(m_net.requests().isEmpty());
}

// A second choice while the first still uploads: the value is the second
// picture's, whatever order the replies would come in.
void TestFeImage::newestChoiceWins()
{
    // The first upload's answer is held back until after the second's.
    int upload = 0;
    m_net.route("POST", QStringLiteral("*/?zolvex_upload_base64"),
        [this, upload](const FakeNetworkAccessManager::Request &r) mutable {
            FakeReply::Answer answer = storeUpload(r);
            if (upload++ == 0)
                answer.mode = FakeReply::Mode::Held;
            return answer;
        });
    auto element = makeElement();
    element->pickedFile(fixture("photo.png"));
    QTRY_COMPARE(uploads().size(), 1);
    QTemporaryDir dir;
    const QString second = dir.filePath(QStringLiteral("mirrored.png"));
    QVERIFY(QImage(fixture("photo.png")).mirrored(true, false).save(second));
    element->pickedFile(second);
    QTRY_VERIFY_WITH_TIMEOUT(!element->isUploading(), 10000);
    QCOMPARE(uploads().size(), 2);
    m_net.releaseHeld(); // the first answer, if it is still awaited
    QVERIFY(m_net.settle());
    QVERIFY(!element->isUploading());
    QCOMPARE(element->getValue(), Site + QStringLiteral("/uploads/2.jpg"));
    QCOMPARE(fetch(element->getValue()), expectedJpeg(second));
    QVERIFY(expectedJpeg(second) != expectedJpeg(fixture("photo.png")));
}

// A second choice while the first is still being read: the first is never
// shown or sent, whenever its read ends; the second is.
void TestFeImage::newerChoiceWhileReading()
{
    QTemporaryDir dir;
    const QString slow = deepPicture(dir);
    QVERIFY(!slow.isEmpty());
    auto element = makeElement();
    element->pickedFile(slow);
    QVERIFY(element->isReading());
    QVERIFY(element->loading()->isVisible());
    QVERIFY(showsOldPicture(*element)); // until the picture has been read
    element->pickedFile(fixture("photo.png"));
    QVERIFY(element->loading()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!element->isUploading(), 20000);
    QVERIFY(FeImage::waitForReads(20000));
    QVERIFY(m_net.settle());
    QCOMPARE(uploads().size(), 1);
    QCOMPARE(sentPicture(uploads().first()), expectedJpeg(fixture("photo.png")));
    QCOMPARE(element->getValue(), Site + QStringLiteral("/uploads/1.jpg"));
    QVERIFY(!element->loading()->isVisible());
    QVERIFY(toasts().isEmpty());
}

// A form closed while its picture is read: the read ends on the worker and
// nothing is shown or sent.
void TestFeImage::closedWhileReading()
{
    QTemporaryDir dir;
    const QString slow = deepPicture(dir);
    QVERIFY(!slow.isEmpty());
    auto element = makeElement();
    element->pickedFile(slow);
    QVERIFY(element->isReading());
    element.reset();
    QVERIFY(FeImage::waitForReads(20000));
    QVERIFY(m_net.settle());
    QVERIFY(uploads().isEmpty());
    QVERIFY(toasts().isEmpty());
}

// Pictures Qt will not decode whole (past its allocation limit) or whose
// scaled width no JPEG can hold: read straight to a smaller size, scaled,
// encoded and uploaded like any other.
void TestFeImage::bigPictures_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<bool>("tooLargeWhole");
    QTest::addColumn<QSize>("sent");
    QTest::newRow("12000x9000") << QSize(12000, 9000) << true << QSize(333, 250);
    QTest::newRow("30000x40 strip") << QSize(30000, 40) << false << QSize(FeImage::MaxUploadWidth, 5);
    QTest::newRow("400x30000 column") << QSize(400, 30000) << false << QSize(3, 250);
}

void TestFeImage::bigPictures()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, sent);
    QTemporaryDir dir;
    const QString path = PictureFiles::writeFile(dir, QStringLiteral("big.jpg"), PictureFiles::flatJpeg(picture));
    QVERIFY(!path.isEmpty());
    QImageReader probe(path);
    QCOMPARE(probe.size(), picture);
    QFETCH(bool, tooLargeWhole);
    if (tooLargeWhole)
        QVERIFY(probe.read().isNull()); // the fault this guards against

    auto element = makeElement();
    element->pickedFile(path);
    QVERIFY(toasts().isEmpty());
    QVERIFY(element->isUploading());
    QTRY_VERIFY_WITH_TIMEOUT(!element->isUploading(), 10000);
    QVERIFY2(element->getValue().startsWith(Site), qPrintable(element->getValue()));
    const QList<FakeNetworkAccessManager::Request> log = uploads();
    QCOMPARE(log.size(), 1);
    const QImage uploaded = QImage::fromData(sentPicture(log.first()));
    QCOMPARE(uploaded.size(), sent);
    // Flat grey it was, flat grey it stays.
    QVERIFY(qAbs(qGray(uploaded.pixel(0, 0)) - 128) <= 2);
    QVERIFY(qAbs(qGray(uploaded.pixel(sent.width() - 1, sent.height() - 1)) - 128) <= 2);
}

// Formats Qt decodes whole before any scaling, past its 128 MiB limit: read
// within a limit raised for that read; past what a picture may take, "too
// large", never "not a picture"; data cut short, "damaged".
void TestFeImage::otherLargeFormats_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("toast"); // empty: uploaded
    QTest::addColumn<QSize>("sent");
    QTest::newRow("16-bit PNG 5000x3600") << PictureFiles::greyPng16(QSize(5000, 3600)) << QString() << QSize(347, 250);
    QTest::newRow("GIF 8000x6000") << PictureFiles::greyGif(QSize(8000, 6000)) << QString() << QSize(333, 250);
    QTest::newRow("16-bit PNG of 40000x40000")
        << PictureFiles::greyPng16(QSize(40000, 40000), false) << FeImage::tooLargeText() << QSize();
    QTest::newRow("PNG cut short") << PictureFiles::greyPng16(QSize(300, 200), false) << FeImage::damagedText()
                                   << QSize();
    QTest::newRow("JPEG cut short") << photoJpeg().left(photoJpeg().size() / 2) << FeImage::damagedText() << QSize();
    QTest::newRow("JPEG with bytes after its end") << photoJpeg() + QByteArray(100, 'x') << QString() << QSize(-1, 250);
}

void TestFeImage::otherLargeFormats()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, toast);
    QFETCH(QSize, sent);
    QTemporaryDir dir;
    const QString path = PictureFiles::writeFile(dir, QStringLiteral("picture"), data);
    QVERIFY(!path.isEmpty());
    const int limitBefore = QImageReader::allocationLimit();
    auto element = makeElement();
    element->pickedFile(path);
    QTRY_VERIFY_WITH_TIMEOUT(!element->isReading(), 10000);
    QCOMPARE(QImageReader::allocationLimit(), limitBefore); // raised for that read only
    if (!toast.isEmpty()) {
        QCOMPARE(toasts(), QStringList { toast });
        QVERIFY(!element->isUploading());
        QCOMPARE(element->getValue(), OldUrl);
        QVERIFY(showsOldPicture(*element));
        QVERIFY(m_net.settle());
        QVERIFY(uploads().isEmpty());
        return;
    }
    QVERIFY2(toasts().isEmpty(), qPrintable(toasts().join(u'|')));
    QTRY_VERIFY_WITH_TIMEOUT(!element->isUploading(), 10000);
    QVERIFY2(element->getValue().startsWith(Site), qPrintable(element->getValue()));
    QCOMPARE(uploads().size(), 1);
    const QImage uploaded = QImage::fromData(sentPicture(uploads().first()));
    QCOMPARE(uploaded.height(), sent.height());
    if (sent.width() > 0) {
        QCOMPARE(uploaded.size(), sent);
        QVERIFY(qAbs(qGray(uploaded.pixel(sent.width() / 2, sent.height() / 2)) - 128) <= 2);
    }
}

// Where a JPEG's data ends: only an end marker after the last scan ends it
// well; a thumbnail's end marker inside the header does not.
void TestFeImage::cutJpegs_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("cut");
    const QByteArray whole = photoJpeg();
    QTest::newRow("whole") << whole << false;
    QTest::newRow("bytes after the end") << whole + QByteArray(10, '\0') << false;
    QTest::newRow("flat 12000x9000") << PictureFiles::flatJpeg(QSize(12000, 9000)) << false;
    QTest::newRow("end marker missing") << whole.chopped(2) << true;
    QTest::newRow("half") << whole.left(whole.size() / 2) << true;
    QTest::newRow("header only") << whole.left(20) << true;
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("not a JPEG") << QByteArray("GIF89a") << true;
    // A thumbnail (with its own end marker) in an APP1 segment, the main
    // picture cut.
    const QByteArray thumbnail = whole;
    QByteArray withThumbnail = whole.left(2) + QByteArray("\xff\xe1", 2);
    const int length = int(thumbnail.size()) + 2;
    withThumbnail += char((length >> 8) & 0xff);
    withThumbnail += char(length & 0xff);
    withThumbnail += thumbnail + whole.mid(2);
    QTest::newRow("thumbnail, whole") << withThumbnail << false;
    QTest::newRow("thumbnail, cut") << withThumbnail.left(thumbnail.size() + 6 + (whole.size() / 2)) << true;
}

void TestFeImage::cutJpegs()
{
    QFETCH(QByteArray, data);
    QTEST(FeImage::isCutJpeg(data), "cut");
}

// The real photo picker: the choice reaches the element once the dialog has
// closed, and its toast stands over the form's window, not the dialog.
void TestFeImage::choiceInTheRealDialog()
{
    QWidget form;
    form.setWindowTitle(QStringLiteral("form"));
    form.resize(390, 700);
    auto *element = new FeImage(&form);
    element->setup(QJsonObject { { QStringLiteral("type"), QStringLiteral("file") },
        { QStringLiteral("title"), QStringLiteral("تصویر") }, { QStringLiteral("default"), OldUrl } });
    element->setGeometry(0, 0, 390, FeImage::heightFor(FormElement::Kind::Image));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    ToastRecorder::clearRecorded();

    QTest::mouseClick(element, Qt::LeftButton, {}, QPoint(20, 20));
    QFileDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = ScreenPixels::shownFileDialog()) != nullptr);
    QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
    QCOMPARE(dialog->layoutDirection(), Qt::RightToLeft);
    QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
    QVERIFY(dialog->width() <= form.width());
    QPointer<QFileDialog> closing(dialog);
    dialog->selectFile(fixture("not-a-picture.jpg"));
    dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open)->click();
    QVERIFY(toasts().isEmpty()); // not from inside the dialog's accept
    QTRY_COMPARE(toasts(), QStringList { FeImage::notPictureText() });
    QVERIFY(!closing || !closing->isVisible());
    ToastView *toast = form.findChild<ToastView *>();
    QVERIFY(toast);
    QCOMPARE(toast->window(), &form);
    QVERIFY(toast->isVisible());
    QCOMPARE(toast->text(), FeImage::notPictureText());
    QCOMPARE(element->getValue(), OldUrl);

    // A picture chosen the same way is uploaded.
    QTest::mouseClick(element, Qt::LeftButton, {}, QPoint(20, 20));
    dialog = nullptr;
    QTRY_VERIFY((dialog = ScreenPixels::shownFileDialog()) != nullptr);
    dialog->selectFile(fixture("photo.png"));
    dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open)->click();
    QTRY_VERIFY(element->isUploading());
    QTRY_VERIFY_WITH_TIMEOUT(!element->isUploading(), 10000);
    QVERIFY(element->getValue().startsWith(Site + QStringLiteral("/uploads/")));
}

QTEST_MAIN(TestFeImage)
#include "tst_feimage.moc"
