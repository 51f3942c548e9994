// The photo picker's dialog as a real X server shows it, where the desktop
// theme asks for icons on a dialog's buttons: thirty openings, each without
// a red cross on cancel or any icon on its buttons, without a size grip,
// with its title as a heading on screen, the file type readable in its box,
// and, with no pictures folder, starting in home with an empty name field.

#include "platform/widgets/FileDialog.h"
#include "platform/widgets/PhotoPicker.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSizeGrip>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// What the screen shows over a widget.
QImage onScreen(const QWidget *widget)
{
    const QPoint at = widget->mapToGlobal(QPoint(0, 0));
    return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), widget->width(), widget->height()).toImage();
}

// Pixels of a strong colour (an icon's red or blue), not the greys and
// black of words on a plain button.
int colouredPixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.hsvSaturation() > 120 && c.value() > 60)
                ++n;
        }
    }
    return n;
}

// Pixels of words: darker than a button's or the dialog's face (a disabled
// button's grey words count).
int inkPixels(const QImage &image, int below = 180)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < below)
                ++n;
        }
    }
    return n;
}

QFileDialog *openDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QFileDialog *>(w); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

} // namespace

class TestPhotoDialogDisplay : public QObject
{
    Q_OBJECT

private slots:
    void thirtyOpenings();
};

void TestPhotoDialogDisplay::thirtyOpenings()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    QVERIFY2(!QFileInfo(pictures).exists(), qPrintable(pictures)); // set up by main()
    QCOMPARE(PhotoPicker::startFolder(), QDir::homePath());

    QWidget host;
    host.setGeometry(40, 40, 390, 780);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QObject context;
    for (int round = 0; round < 30; ++round) {
        PhotoPicker::pick(&host, &context, [](const QString &) {});
        QFileDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = openDialog()) != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QPointer<QFileDialog> guard(dialog);

        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        QCOMPARE(name->text(), QString());
        QCOMPARE(dialog->directory().absolutePath(), QDir::homePath());

        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        QVERIFY(buttons);
        QCOMPARE(buttons->buttons().size(), 2);
        for (QAbstractButton *button : buttons->buttons()) {
            QVERIFY2(button->icon().isNull(), qPrintable(button->text()));
            // Drawn (an enabled button's words show), and without an icon's colours.
            QImage shot;
            if (button->isEnabled())
                QTRY_VERIFY(inkPixels(shot = onScreen(button)) > 10);
            else
                shot = onScreen(button);
            QVERIFY2(colouredPixels(shot) < 4, qPrintable(button->text()));
        }
        for (QSizeGrip *grip : dialog->findChildren<QSizeGrip *>())
            QVERIFY(!grip->isVisible());

        auto *heading = dialog->findChild<QLabel *>(QStringLiteral("dialogHeading"));
        QVERIFY(heading);
        QCOMPARE(heading->text(), QStringLiteral("انتخاب تصویر"));
        QVERIFY(heading->mapTo(dialog, QPoint(0, 0)).y() < 20);
        QTRY_VERIFY(inkPixels(onScreen(heading), 96) > 30);

        auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        QVERIFY(types);
        QCOMPARE(types->currentText(), QStringLiteral("تصویر"));
        QVERIFY(types->sizeHint().width() <= types->width());

        dialog->reject();
        QTRY_VERIFY(!guard);
    }
}

int main(int argc, char *argv[])
{
    // A home without a pictures folder.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qunsetenv("XDG_PICTURES_DIR");
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    QApplication app(argc, argv);
    TestPhotoDialogDisplay test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_photodialog_display.moc"
