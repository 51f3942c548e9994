#include "forms/FeImage.h"

#include "accounts/AccountReplies.h"
#include "core/AppSetting.h"
#include "core/GetData.h"
#include "core/LInkMaker.h"
#include "platform/navigation/ViewController.h"
#include "platform/network/ImageLoader.h"
#include "platform/network/WebAddress.h"
#include "platform/widgets/PhotoPicker.h"
#include "platform/widgets/ProgressIndicator.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QMutex>
#include <QPainter>
#include <QPromise>
#include <QThreadPool>
#include <QUrl>

#include <memory>

namespace
{
constexpr int PictureSide = 60;
constexpr int IndicatorSize = 25;

QPixmap placeholder()
{
    return QPixmap(QStringLiteral(":/user-avator.png"));
}

// The one thread on which chosen pictures are read: one at a time, so that
// two large pictures never take their memory at once. It belongs to the
// application, whose end waits for a read that is running.
QThreadPool &readers()
{
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setObjectName(QStringLiteral("PictureReader"));
        pool->setMaxThreadCount(1);
    }
    return *pool;
}

// Qt's allocation limit is one for the process: reads that must raise it
// take turns.
QMutex &limitRaise()
{
    static QMutex mutex;
    return mutex;
}
} // namespace

QString FeImage::notPictureText()
{
    return QStringLiteral("فایل انتخاب شده تصویر نیست");
}

QString FeImage::tooLargeText()
{
    return QStringLiteral("تصویر انتخاب شده بیش از اندازه بزرگ است");
}

QString FeImage::damagedText()
{
    return QStringLiteral("فایل تصویر انتخاب شده آسیب دیده است");
}

QString FeImage::problemText(ReadProblem problem)
{
    switch (problem) {
    case ReadProblem::TooLarge:
        return tooLargeText();
    case ReadProblem::Damaged:
        return damagedText();
    case ReadProblem::NotPicture:
    case ReadProblem::None:
        break;
    }
    return notPictureText();
}

QString FeImage::uploadFailedText()
{
    return QStringLiteral("ارسال تصویر انجام نشد");
}

QString FeImage::uploadingText()
{
    return QStringLiteral("لطفا تا پایان ارسال تصویر صبر کنید");
}

FeImage::FeImage(QWidget *parent)
    : FormElement(Kind::Image, parent)
{
    m_img = new QLabel(body());
    m_img->setObjectName(QStringLiteral("img"));
    m_img->setFixedSize(PictureSide, PictureSide);
    m_img->setScaledContents(true);
    m_img->setStyleSheet(QStringLiteral("border: 1px solid #cccccc;"));
    m_loading = new ProgressIndicator(body());
    m_loading->setObjectName(QStringLiteral("loading"));
    m_loading->setFixedSize(IndicatorSize + 8, IndicatorSize + 8);
    m_loading->setCircularSize(IndicatorSize);
    m_loading->setColor(AppSetting().getColor(QStringLiteral("CLR_ACTBG")));
    m_loading->hide();
    body()->layout()->addWidget(m_img);
    body()->layout()->addWidget(m_loading);
    static_cast<QBoxLayout *>(body()->layout())->addStretch(1);
    setCursor(Qt::PointingHandCursor);
}

FeImage::~FeImage()
{
    dropReading();
    delete m_upload;
}

void FeImage::setup(const QJsonObject &field)
{
    FormElement::setup(field);
    m_valueURL = textOf(field.value(QLatin1String("default")));
    showValuePicture();
}

void FeImage::showValuePicture()
{
    // Tolerant parsing escapes what a URL may not hold (spaces, letters)
    // and keeps escapes already there.
    ImageLoader::setImageWithURL(m_img, QUrl(m_valueURL, QUrl::TolerantMode), placeholder());
}

bool FeImage::isReqValid()
{
    if (isUploading()) {
        showToast(uploadingText());
        return false;
    }
    return checkRequired(m_valueURL);
}

void FeImage::clickImage()
{
    PhotoPicker::pick(m_vcParent ? static_cast<QWidget *>(m_vcParent) : window(), this,
        [this](const QString &path) { pickedFile(path); });
}

void FeImage::pickedFile(const QString &path)
{
    dropReading(); // only the newest choice is read
    m_loading->show();
    auto promise = std::make_shared<QPromise<Prepared>>();
    m_reading = new QFutureWatcher<Prepared>(this);
    connect(m_reading, &QFutureWatcherBase::finished, this, &FeImage::pictureRead);
    m_reading->setFuture(promise->future());
    promise->start();
    const qreal scale = devicePixelRatioF();
    const QSize shown = m_img->size() * scale;
    readers().start([promise, path, scale, shown] {
        if (!promise->isCanceled())
            promise->addResult(prepareUpload(path, scale, shown));
        promise->finish();
    });
}

bool FeImage::waitForReads(int msecs)
{
    return readers().waitForDone(msecs);
}

void FeImage::dropReading()
{
    if (!m_reading)
        return;
    m_reading->disconnect(this);
    m_reading->cancel(); // skipped when it has not started; its result unread
    m_reading->deleteLater();
    m_reading = nullptr;
}

void FeImage::pictureRead()
{
    const QFuture<Prepared> future = m_reading->future();
    m_reading->deleteLater();
    m_reading = nullptr;
    Prepared prepared;
    if (future.resultCount() > 0)
        prepared = future.result();
    else
        prepared.problem = ReadProblem::NotPicture;
    if (prepared.problem != ReadProblem::None || prepared.base64.isEmpty()) {
        showToast(problemText(prepared.problem));
        if (!m_upload)
            m_loading->hide();
        return;
    }
    ImageLoader::cancel(m_img);
    m_img->setPixmap(QPixmap::fromImage(prepared.shown));
    upload(prepared.base64);
}

FeImage::Prepared FeImage::prepareUpload(const QString &path, qreal scale, const QSize &shownSize)
{
    Prepared prepared;
    const QImage image = readForUpload(path, scale, &prepared.problem);
    if (image.isNull() || image.height() <= 0 || image.width() <= 0) {
        if (prepared.problem == ReadProblem::None)
            prepared.problem = ReadProblem::NotPicture;
        return prepared;
    }
    prepared.base64 = imageToString(scaledForUpload(image, scale));
    if (prepared.base64.isEmpty()) {
        prepared.problem = ReadProblem::NotPicture;
        return prepared;
    }
    prepared.shown = image.scaled(shownSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return prepared;
}

QSize FeImage::uploadSize(const QSize &size, qreal scale)
{
    if (size.height() <= 0 || size.width() <= 0)
        return {};
    const double factor = double(UploadHeight) / size.height();
    const int width = int(size.width() * factor);
    if (width <= 0)
        return {};
    QSize sent(qRound(width * scale), qRound(UploadHeight * scale));
    if (sent.width() > MaxUploadWidth)
        sent = QSize(MaxUploadWidth, int(double(size.height()) * MaxUploadWidth / size.width()));
    return sent.height() > 0 ? sent : QSize();
}

QImage FeImage::scaledForUpload(const QImage &image, qreal scale)
{
    const QSize sent = uploadSize(image.size(), scale);
    if (image.isNull() || sent.isEmpty())
        return {};
    return image.scaled(sent, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage FeImage::readForUpload(const QString &path, qreal scale, ReadProblem *problem)
{
    ReadProblem ignored;
    ReadProblem &why = problem ? *problem : ignored;
    why = ReadProblem::None;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        why = ReadProblem::NotPicture;
        return {};
    }
    QImageReader reader(&file);
    reader.setAutoTransform(true);
    if (!reader.canRead()) {
        why = ReadProblem::NotPicture;
        return {};
    }
    const QByteArray format = reader.format();
    const bool jpeg = format == "jpeg" || format == "jpg";
    const QSize stored = reader.size();
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const QSize upright = turned ? stored.transposed() : stored;
    const QSize sent = uploadSize(upright, scale);
    // Twice the size sent leaves the last, smooth scaling something to work
    // with; a picture not larger than that in both directions is read whole.
    const QSize decoded = sent * 2;
    const bool smaller = !sent.isEmpty() && decoded.width() < upright.width() && decoded.height() < upright.height();
    if (smaller)
        reader.setScaledSize(turned ? decoded.transposed() : decoded); // before the turn

    // Only JPEG decodes straight to a smaller size; any other format (PNG,
    // GIF, ...; PNG too, though it takes a scaled size) may be decoded whole
    // first: Qt's limit (128 MiB) refuses a 16-bit 5000x3600 PNG. Such a
    // read is let past the limit up to what its size needs.
    qint64 needed = 0; // MiB past Qt's limit
    if (stored.isValid() && !(smaller && jpeg)) {
        const int depth = QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel();
        const qint64 bytesPerPixel = depth > 0 ? qMax(1, depth / 8) : 8;
        const qint64 megabytes = (qint64(stored.width()) * stored.height() * bytesPerPixel >> 20) + 1;
        if (megabytes > MaxDecodeMegabytes) {
            why = ReadProblem::TooLarge;
            return {};
        }
        const int limit = QImageReader::allocationLimit();
        if (limit > 0 && megabytes > limit)
            needed = megabytes;
    }
    QImage image;
    bool read = false;
    if (needed == 0) {
        read = reader.read(&image);
    } else if (const QImage::Format decodedAs = reader.imageFormat(); decodedAs != QImage::Format_Invalid) {
        // Handed a picture of the size and format it decodes to, the reader
        // fills it in place, past the limit, which stays as it is for every
        // other read of the process (this one runs on a worker). Its pages
        // are only touched where the format does decode whole.
        image = QImage(stored, decodedAs);
        if (image.isNull()) {
            why = ReadProblem::TooLarge;
            return {};
        }
        read = reader.read(&image);
    } else {
        // A format that does not say what it decodes to (GIF): the limit is
        // raised for this one read.
        const QMutexLocker lock(&limitRaise());
        const int limitBefore = QImageReader::allocationLimit();
        QImageReader::setAllocationLimit(int(qMax<qint64>(limitBefore, needed)));
        read = reader.read(&image);
        QImageReader::setAllocationLimit(limitBefore);
    }
    if (!read)
        image = QImage();
    if (image.isNull()) {
        why = ReadProblem::Damaged; // the header read, the picture did not
        return {};
    }
    if (jpeg) {
        const uchar *mapped = file.map(0, file.size());
        const QByteArray data = mapped ? QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), file.size())
                                       : (file.seek(0) ? file.readAll() : QByteArray());
        if (isCutJpeg(data)) {
            why = ReadProblem::Damaged;
            return {};
        }
    }
    return image;
}

bool FeImage::isCutJpeg(const QByteArray &data)
{
    // Walks the segments: each marker's length is skipped; after a start of
    // scan the entropy-coded data runs to the next marker that is neither a
    // stuffed 0xFF00 nor a restart. Only an end-of-image marker ends well.
    const auto *p = reinterpret_cast<const uchar *>(data.constData());
    const qsizetype size = data.size();
    if (size < 4 || p[0] != 0xff || p[1] != 0xd8)
        return true;
    qsizetype at = 2;
    while (at + 1 < size) {
        if (p[at] != 0xff)
            return true; // no marker where one must be
        const uchar marker = p[at + 1];
        if (marker == 0xff) {
            ++at; // fill byte
            continue;
        }
        if (marker == 0xd9)
            return false;
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {
            at += 2;
            continue;
        }
        if (at + 3 >= size)
            return true;
        const qsizetype length = (qsizetype(p[at + 2]) << 8) | p[at + 3];
        if (length < 2)
            return true;
        at += 2 + length;
        if (marker != 0xda)
            continue;
        // The scan's data.
        while (at + 1 < size && !(p[at] == 0xff && p[at + 1] != 0x00 && (p[at + 1] < 0xd0 || p[at + 1] > 0xd7)))
            ++at;
    }
    return true;
}

QByteArray FeImage::imageToString(const QImage &image)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // JPEG has no transparency: put the picture on white first.
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    {
        QPainter painter(&opaque);
        painter.drawImage(0, 0, image);
    }
    if (!opaque.save(&buffer, "JPEG", 100))
        return {};
    return jpeg.toBase64();
}

void FeImage::upload(const QByteArray &base64)
{
    delete m_upload; // only the newest choice counts
    m_upload = new GetData;
    m_upload->setGdata_delegate(this);
    m_loading->show();
    const LInkMaker links;
    m_upload->getByPost(links.getUploadImageURL(), links.getUploadImageParm(QString::fromLatin1(base64)));
}

void FeImage::endUpload()
{
    if (!isReading()) // a newer choice is still being read
        m_loading->hide();
    if (m_upload) {
        m_upload->deleteLater();
        m_upload = nullptr;
    }
}

void FeImage::onCompleteData(const FetchedReply &reply)
{
    endUpload();
    const QJsonObject answer = reply.json.toObject();
    if (AccountReplies::isTrue(answer.value(QLatin1String("status")))) {
        const QString url = textOf(answer.value(QLatin1String("url")));
        if (WebAddress::isWebUrl(QUrl(url, QUrl::TolerantMode))) {
            m_valueURL = url;
            return;
        }
        showToast(uploadFailedText());
    } else {
        const QJsonValue msg = answer.value(QLatin1String("msg"));
        const QString text = textOf(msg);
        showToast(text.isEmpty() || msg.isBool() ? uploadFailedText() : text);
    }
    showValuePicture();
}

void FeImage::onError(int code)
{
    Q_UNUSED(code)
    endUpload();
    showValuePicture();
}

void FeImage::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        clickImage();
    FormElement::mouseReleaseEvent(event);
}
