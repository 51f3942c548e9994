#include "forms/FeImage.h"

#include "accounts/AccountReplies.h"
#include "core/AppSetting.h"
#include "core/GetData.h"
#include "core/LInkMaker.h"
#include "platform/navigation/ViewController.h"
#include "platform/network/ImageLoader.h"
#include "platform/web/WebView.h"
#include "platform/widgets/PhotoPicker.h"
#include "platform/widgets/ProgressIndicator.h"

#include <QBuffer>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

namespace
{
constexpr int PictureSide = 60;
constexpr int IndicatorSize = 25;

QPixmap placeholder()
{
    return QPixmap(QStringLiteral(":/user-avator.png"));
}
} // namespace

QString FeImage::notPictureText()
{
    return QStringLiteral("فایل انتخاب شده تصویر نیست");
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
    const QImage image = readForUpload(path, devicePixelRatioF());
    if (image.isNull() || image.height() <= 0 || image.width() <= 0) {
        showToast(notPictureText());
        return;
    }
    ImageLoader::cancel(m_img);
    m_img->setPixmap(QPixmap::fromImage(
        image.scaled(m_img->size() * devicePixelRatioF(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    upload(image);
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

QImage FeImage::readForUpload(const QString &path, qreal scale)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const QSize upright = turned ? stored.transposed() : stored;
    const QSize sent = uploadSize(upright, scale);
    // Twice the size sent leaves the last, smooth scaling something to work
    // with; a picture not larger than that in both directions is read whole.
    const QSize decoded = sent * 2;
    if (!sent.isEmpty() && decoded.width() < upright.width() && decoded.height() < upright.height())
        reader.setScaledSize(turned ? decoded.transposed() : decoded); // before the turn
    return reader.read();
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

void FeImage::upload(const QImage &image)
{
    const QImage scaled = scaledForUpload(image, devicePixelRatioF());
    const QByteArray base64 = imageToString(scaled);
    if (base64.isEmpty()) {
        showToast(notPictureText());
        showValuePicture();
        return;
    }
    delete m_upload; // only the newest choice counts
    m_upload = new GetData;
    m_upload->setGdata_delegate(this);
    m_loading->show();
    const LInkMaker links;
    m_upload->getByPost(links.getUploadImageURL(), links.getUploadImageParm(QString::fromLatin1(base64)));
}

void FeImage::endUpload()
{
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
        if (WebView::isWebUrl(QUrl(url, QUrl::TolerantMode))) {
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
