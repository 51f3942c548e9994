#pragma once

#include "core/GetDataDelegate.h"
#include "forms/FormElement.h"
#include "platform/navigation/ViewController.h"

#include <QFutureWatcher>
#include <QImage>
#include <QPointer>

class GetData;
class ProgressIndicator;

// A picture ("file" fields): shows the picture at the field's "default" URL;
// a tap opens the photo picker; the chosen picture is read, scaled to a
// height of 250 points and encoded (JPEG, Base64) on a worker thread, with
// the spinner shown from the moment of the choice, so that the window goes
// on drawing however large the picture; then it shows and is sent to the
// site; the URL the site answers becomes the value. Only the newest choice
// is sent: a new choice drops the read of an earlier one, and once read it
// cancels an upload in flight.
//
// While a picture is read or uploaded the required check answers false with
// a toast, so a form is not sent with the old picture. A failed upload (no
// answer, a false "status", no usable "url") leaves the value as it was and
// shows its picture again. A file that is not a picture, a picture too large to read
// and a damaged one change nothing; each has its own toast.
class FeImage : public FormElement, public GetDataDelegate
{
    Q_OBJECT
public:
    static constexpr int UploadHeight = 250;
    // The widest picture sent, in pixels (a long strip is sent this wide).
    static constexpr int MaxUploadWidth = 4096;
    // The most memory one picture may take decoded whole (a format that
    // cannot be decoded straight to a smaller size), in MiB.
    static constexpr int MaxDecodeMegabytes = 1024;

    // Why a chosen file gives no picture.
    enum class ReadProblem { None, NotPicture, TooLarge, Damaged };

    // What a chosen picture file gives: the upload's text (the JPEG in
    // Base64) and the picture the element shows, or why there is none.
    struct Prepared {
        ReadProblem problem = ReadProblem::None;
        QByteArray base64;
        QImage shown;
    };

    explicit FeImage(QWidget *parent = nullptr);
    ~FeImage() override;

    void setup(const QJsonObject &field) override;
    void setVcParent(ViewController *vcParent) { m_vcParent = vcParent; }

    QString getValue() const override { return m_valueURL; }
    bool isReqValid() override;

    // Opens the photo picker.
    void clickImage();
    // A picture file was chosen: shows the spinner and starts reading it on
    // the worker; the picture shows and is sent once it has been read.
    void pickedFile(const QString &path);
    // A chosen picture is being read or sent.
    bool isUploading() const { return isReading() || m_upload != nullptr; }
    // A chosen picture is being read (not yet sent).
    bool isReading() const { return m_reading != nullptr; }

    void onCompleteData(const FetchedReply &reply) override;
    void onError(int code) override;

    QLabel *img() const { return m_img; }
    ProgressIndicator *loading() const { return m_loading; }

    // The size a picture of size is sent at: height UploadHeight x scale
    // pixels, width cut toward zero in proportion; a width past
    // MaxUploadWidth is MaxUploadWidth, the height then in proportion. Empty
    // for a picture too narrow or too flat to keep a pixel.
    static QSize uploadSize(const QSize &size, qreal scale);
    // The picture as sent (uploadSize). A null or flat picture gives a null
    // image.
    static QImage scaledForUpload(const QImage &image, qreal scale);
    // Reads a picture file for the upload at scale. A picture much larger
    // than what is sent is decoded straight to a smaller size where its
    // format can (JPEG); any other may be decoded whole, past Qt's memory
    // limit up to what its size needs, at most MaxDecodeMegabytes: into a
    // picture of its size handed to the reader, or, for a format that does
    // not tell what it decodes to (GIF), with the process's limit raised for
    // that one read. Any thread. Null, with the reason in problem, when the file is
    // not a picture, too large, or damaged (its data cut short: a JPEG
    // without its end, which Qt would fill with grey).
    static QImage readForUpload(const QString &path, qreal scale, ReadProblem *problem = nullptr);
    // True when JPEG data stops before its end marker.
    static bool isCutJpeg(const QByteArray &data);
    // JPEG at full quality, then Base64 (padded, no line breaks).
    static QByteArray imageToString(const QImage &image);
    // All the work a choice takes before its upload (readForUpload,
    // scaledForUpload, imageToString, and the picture shown scaled to fit
    // shownSize): what the worker runs. Any thread.
    static Prepared prepareUpload(const QString &path, qreal scale, const QSize &shownSize);
    // Waits until the worker has read every picture chosen so far (tests and
    // benchmarks); false when msecs passed first.
    static bool waitForReads(int msecs = -1);

    static QString notPictureText(); // a chosen file that is not a picture
    static QString tooLargeText(); // a picture too large to read
    static QString damagedText(); // a picture whose data is damaged or cut short
    static QString problemText(ReadProblem problem);
    static QString uploadFailedText(); // a failure without a message of the site's
    static QString uploadingText(); // a submit while the upload runs

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void pictureRead();
    void dropReading();
    void upload(const QByteArray &base64);
    void showValuePicture();
    void endUpload();

    QString m_valueURL;
    QPointer<ViewController> m_vcParent;
    QLabel *m_img = nullptr;
    ProgressIndicator *m_loading = nullptr;
    GetData *m_upload = nullptr;
    QFutureWatcher<Prepared> *m_reading = nullptr;
};
