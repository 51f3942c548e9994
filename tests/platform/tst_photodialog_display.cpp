// The photo picker's dialog as a real X server shows it, where the desktop
// theme asks for icons on a dialog's buttons: thirty openings, each without
// a red cross on cancel or any icon on its buttons, without a size grip,
// with its title as a heading on screen, the file type readable in its box,
// and, with no pictures folder, starting in home with an empty name field.
// The tool buttons above the files (back, forward, up, new folder) of the
// photo and save dialogs show the icon font's glyphs, no desktop pictures,
// and answer the X server's pointer.

#include "support/PictureProbe.h"
#include "support/RealPointer.h"
#include "support/ScreenPixels.h"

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
#include <QSizeGrip>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace
{

// Pixels of a strong colour (an icon's red or blue), not the greys and
// black of words on a plain button.
int colouredPixels(const QImage &image)
{
    return PictureProbe::countPixels(image, [](QRgb pixel) {
        const QColor c(pixel);
        return c.hsvSaturation() > 120 && c.value() > 60;
    });
}

// Pixels of words: darker than a button's or the dialog's face (a disabled
// button's grey words count).
int inkPixels(const QImage &image, int below = 180)
{
    return PictureProbe::countPixels(image, [below](QRgb pixel) { return qGray(pixel) < below; });
}

// Pixels that stand out from the face around them (its corner's colour):
// a glyph, grey as it may be on a disabled button.
int markPixels(const QImage &image)
{
    if (image.isNull())
        return 0;
    const int face = qGray(image.pixel(1, 1));
    return PictureProbe::countPixels(image, [face](QRgb pixel) { return qAbs(qGray(pixel) - face) > 40; });
}

} // namespace

class TestPhotoDialogDisplay : public QObject
{
    Q_OBJECT

private slots:
    void thirtyOpenings();
    void toolButtons_data();
    void toolButtons();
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
        QTRY_VERIFY((dialog = ScreenPixels::shownFileDialog()) != nullptr);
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
                QTRY_VERIFY(inkPixels(shot = ScreenPixels::onScreen(button)) > 10);
            else
                shot = ScreenPixels::onScreen(button);
            QVERIFY2(colouredPixels(shot) < 4, qPrintable(button->text()));
        }
        for (QSizeGrip *grip : dialog->findChildren<QSizeGrip *>())
            QVERIFY(!grip->isVisible());

        auto *heading = dialog->findChild<QLabel *>(QStringLiteral("dialogHeading"));
        QVERIFY(heading);
        QCOMPARE(heading->text(), QStringLiteral("انتخاب تصویر"));
        QVERIFY(heading->mapTo(dialog, QPoint(0, 0)).y() < 20);
        QTRY_VERIFY(inkPixels(ScreenPixels::onScreen(heading), 96) > 30);

        auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        QVERIFY(types);
        QCOMPARE(types->currentText(), QStringLiteral("تصویر"));
        QVERIFY(types->sizeHint().width() <= types->width());

        dialog->reject();
        QTRY_VERIFY(!guard);
    }
}

void TestPhotoDialogDisplay::toolButtons_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("photo") << false;
    QTest::newRow("save") << true;
}

void TestPhotoDialogDisplay::toolButtons()
{
    QFETCH(bool, save);
    RealPointer pointer;
    QVERIFY(pointer.isAvailable());
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString inner = QDir(folder.path()).filePath(QStringLiteral("عکس‌ها"));
    QVERIFY(QDir().mkpath(inner));

    QWidget host;
    host.setGeometry(40, 40, 390, 780);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QFileDialog *dialog = save ? FileDialog::make(&host, FileDialog::Mode::Save, QStringLiteral("ذخیره"), inner)
                               : FileDialog::make(&host, FileDialog::Mode::Open, QStringLiteral("انتخاب تصویر"), inner,
                                   PhotoPicker::nameFilter());
    QPointer<QFileDialog> guard(dialog);
    dialog->open();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));

    for (const char *name : { "backButton", "forwardButton", "toParentButton", "newFolderButton" }) {
        auto *button = dialog->findChild<QToolButton *>(QLatin1String(name));
        QVERIFY2(button && button->isVisible(), name);
        // Its glyph drawn (grey while disabled), in no picture's colours.
        QImage shot;
        QTRY_VERIFY2(markPixels(shot = ScreenPixels::onScreen(button)) > 10, name);
        QVERIFY2(colouredPixels(shot) < 4, name);
    }

    // Up, then back again, with the pointer.
    auto *up = dialog->findChild<QToolButton *>(QStringLiteral("toParentButton"));
    pointer.click(up->mapToGlobal(up->rect().center()));
    QTRY_COMPARE(dialog->directory().absolutePath(), QDir(folder.path()).absolutePath());
    auto *back = dialog->findChild<QToolButton *>(QStringLiteral("backButton"));
    QTRY_VERIFY(back->isEnabled());
    QTRY_VERIFY(colouredPixels(ScreenPixels::onScreen(back)) < 4 && inkPixels(ScreenPixels::onScreen(back), 96) > 10);
    pointer.click(back->mapToGlobal(back->rect().center()));
    QTRY_COMPARE(dialog->directory().absolutePath(), QDir(inner).absolutePath());

    dialog->reject();
    QTRY_VERIFY(!guard);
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
