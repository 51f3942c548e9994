// A large picture chosen in the real photo picker on a real X server: the
// reader clicks the form's picture with the X server's pointer, types the
// file's path into the dialog and presses Enter on the X server's keyboard.
// The window must be drawn again, with the element's spinner, while the
// picture is still being read: the first screen that shows the spinner
// still shows the old picture, and no upload has been sent yet. Then the
// chosen picture shows on the screen and is uploaded. What the checks read
// is what the screen shows. The times from Enter to the dialog's leaving
// the screen, to the spinner and to the chosen picture are printed whether
// the case passes or not.

#include "support/FakeNetworkAccessManager.h"
#include "support/PictureFiles.h"
#include "support/PictureProbe.h"
#include "support/RealKeyboard.h"
#include "support/RealPointer.h"
#include "support/ScreenPixels.h"
#include "support/TestEnvironment.h"

#include "forms/FeImage.h"
#include "platform/network/ImageLoader.h"
#include "platform/widgets/ProgressIndicator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

const QString Site = QStringLiteral("http://site.test");
const QString OldUrl = Site + QStringLiteral("/old.jpg");
const QString NewUrl = Site + QStringLiteral("/uploads/1.jpg");
constexpr int ReadMs = 120000; // a loaded machine reads 900 MB of pixels slowly
const QColor SpinnerColour(255, 0, 255); // a colour no dialog shows

// Most of the picture's inside (its border aside) in colour.
bool showsColour(const QLabel *img, const QColor &colour)
{
    const QImage shot = ScreenPixels::onScreen(img);
    return PictureProbe::pixelsNear(shot, colour, 40) > shot.width() * shot.height() / 2;
}

bool spinnerShown(const ProgressIndicator *spinner)
{
    return spinner->isVisible() && PictureProbe::pixelsNear(ScreenPixels::onScreen(spinner), SpinnerColour, 60) > 8;
}

} // namespace

class TestPictureDisplay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void windowDrawnWhileLargePictureIsRead_data();
    void windowDrawnWhileLargePictureIsRead();

private:
    int uploads() const;

    TestEnvironment m_env;
    FakeNetworkAccessManager &m_net = *m_env.network();
};

void TestPictureDisplay::initTestCase()
{
    QVERIFY(RealPointer().isAvailable());
    QVERIFY(RealKeyboard().isAvailable());
    m_env.setSiteRoot(Site);
    ImageLoader::useMemorySource();
    ImageLoader::addMemoryPicture(QUrl(OldUrl), PictureFiles::flatPng(QSize(8, 8), Qt::red));
    // Held until the case has read the screen, so that the spinner stays.
    FakeReply::Answer answer = FakeNetworkAccessManager::bytes(QJsonDocument(
        QJsonObject { { QStringLiteral("status"), true },
            { QStringLiteral("url"), NewUrl } }).toJson(QJsonDocument::Compact));
    answer.mode = FakeReply::Mode::Held;
    m_net.route("POST", QStringLiteral("*/?zolvex_upload_base64"), answer);
}

void TestPictureDisplay::cleanupTestCase()
{
    m_env.restoreServiceRoots();
}

int TestPictureDisplay::uploads() const
{
    int n = 0;
    for (const FakeNetworkAccessManager::Request &request : m_net.requests()) {
        if (request.url.toString().endsWith(QStringLiteral("/?zolvex_upload_base64")))
            ++n;
    }
    return n;
}

// Pictures that take Qt a second or more to decode (the element reads them
// whole): a one-colour 15000x15000 PNG of 687 KB, an 8000x6000 GIF and a
// 16-bit 5000x3600 PNG.
void TestPictureDisplay::windowDrawnWhileLargePictureIsRead_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QColor>("colour");
    const QColor green(40, 160, 60);
    const QColor grey(128, 128, 128);
    QTest::newRow("PNG 15000x15000") << PictureFiles::flatPng(QSize(15000, 15000), green) << green;
    QTest::newRow("GIF 8000x6000") << PictureFiles::greyGif(QSize(8000, 6000)) << grey;
    QTest::newRow("16-bit PNG 5000x3600") << PictureFiles::greyPng16(QSize(5000, 3600)) << grey;
}

void TestPictureDisplay::windowDrawnWhileLargePictureIsRead()
{
    QFETCH(QByteArray, data);
    QFETCH(QColor, colour);
    QTemporaryDir dir;
    const QString path = PictureFiles::writeFile(dir, QStringLiteral("picture"), data);
    QVERIFY(!path.isEmpty());
    m_net.clearRequests();

    QWidget form;
    form.setGeometry(40, 40, 390, 700);
    auto *element = new FeImage(&form);
    element->setup(QJsonObject { { QStringLiteral("type"), QStringLiteral("file") },
        { QStringLiteral("title"), QStringLiteral("تصویر") }, { QStringLiteral("default"), OldUrl } });
    element->setGeometry(0, 0, 390, FeImage::heightFor(FormElement::Kind::Image));
    element->loading()->setColor(SpinnerColour);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QLabel *img = element->img();
    ProgressIndicator *spinner = element->loading();
    QTRY_VERIFY(showsColour(img, Qt::red));
    QVERIFY(!spinnerShown(spinner));

    // The reader taps the picture: the photo picker's dialog covers the form.
    RealPointer pointer;
    pointer.click(img->mapToGlobal(img->rect().center()));
    QFileDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = ScreenPixels::shownFileDialog()) != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QPointer<QFileDialog> guard(dialog);
    QTRY_VERIFY(!showsColour(img, Qt::red));

    // The path typed into the name field, then Enter.
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    pointer.click(name->mapToGlobal(name->rect().center()));
    QTRY_VERIFY(name->hasFocus());
    name->setText(path);
    RealKeyboard keyboard;
    QElapsedTimer sinceEnter;
    QVERIFY(keyboard.tap(Qt::Key_Return));
    sinceEnter.start();

    // The first screen on which the dialog has gone from over the picture,
    // then the first that shows the spinner.
    const bool uncovered
        = QTest::qWaitFor([&] { return showsColour(img, Qt::red) || showsColour(img, colour); }, ReadMs);
    const qint64 uncoveredMs = sinceEnter.elapsed();
    bool oldPictureWithSpinner = false;
    int sentWhenSpinning = -1;
    const bool spinning = QTest::qWaitFor(
        [&] {
            if (!spinnerShown(spinner))
                return false;
            sentWhenSpinning = uploads();
            oldPictureWithSpinner = showsColour(img, Qt::red);
            return true;
        },
        ReadMs);
    const qint64 spinnerMs = sinceEnter.elapsed();
    const bool chosenShown = QTest::qWaitFor([&] { return uploads() == 1 && showsColour(img, colour); }, ReadMs);
    const qint64 chosenShownMs = sinceEnter.elapsed();
    qInfo("%s: after Enter the dialog gone from the screen in %lld ms, the spinner on the screen in %lld ms (the "
          "old picture %s, %d uploads sent), the chosen picture on the screen in %lld ms",
        QTest::currentDataTag(), uncoveredMs, spinnerMs, oldPictureWithSpinner ? "still shown" : "gone",
        sentWhenSpinning, chosenShownMs);
    QVERIFY2(uncovered, "the window was never drawn again");
    QVERIFY(!guard || !guard->isVisible());
    QVERIFY2(spinning, "the spinner never showed");
    QVERIFY2(oldPictureWithSpinner && sentWhenSpinning == 0, "the spinner first showed after the picture was read");
    QVERIFY(chosenShown);
    QVERIFY(spinnerShown(spinner)); // the upload runs

    m_net.releaseHeld();
    QTRY_COMPARE_WITH_TIMEOUT(element->getValue(), NewUrl, ReadMs);
    QTRY_VERIFY(!spinnerShown(spinner));
    QVERIFY(showsColour(img, colour));
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TestPictureDisplay test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_picture_display.moc"
