// The application's file dialogs: Qt's own, right to left, in Persian, and
// within the phone-sized window they open over (their buttons on screen),
// under a heading, without a desktop's button icons (the tool buttons show
// the icon font's glyphs) or size grip; a missing
// start folder; the photo picker's filter.
#include "platform/style/IconFont.h"
#include "platform/widgets/FileDialog.h"
#include "platform/widgets/PhotoPicker.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace
{
// Where a look at the dialogs is saved when SCREENSHOT_DIR is set.
void save(QWidget *widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("SCREENSHOT_DIR");
    if (!folder.isEmpty())
        widget->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

QStringList labelTexts(const QWidget *dialog)
{
    QStringList texts;
    for (const QLabel *label : dialog->findChildren<QLabel *>()) {
        if (label->isVisible())
            texts << label->text();
    }
    return texts;
}
// A desktop whose style puts icons on a dialog's buttons (a red cross on
// cancel, a floppy on save), as most desktop themes do.
class IconButtonsStyle : public QProxyStyle
{
public:
    int styleHint(
        StyleHint hint, const QStyleOption *option, const QWidget *widget, QStyleHintReturn *returnData) const override
    {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

class TestFileDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void dialogs_data();
    void dialogs();
    void missingFolder_data();
    void missingFolder();
    void photoFilter();
};

void TestFileDialog::initTestCase()
{
    QApplication::setStyle(new IconButtonsStyle);
}

void TestFileDialog::dialogs_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("accept");
    QTest::newRow("open") << false << FileDialog::openText();
    QTest::newRow("save") << true << FileDialog::saveText();
}

void TestFileDialog::dialogs()
{
    QFETCH(bool, save);
    QFETCH(QString, accept);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("عکس‌ها")));

    QWidget window;
    window.setGeometry(40, 40, 390, 844);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QFileDialog *dialog = FileDialog::make(&window, save ? FileDialog::Mode::Save : FileDialog::Mode::Open,
        QStringLiteral("انتخاب"), folder.path(), QStringLiteral("تصویر (*.jpg *.png)"));
    QPointer<QFileDialog> guard(dialog);
    if (save)
        dialog->selectFile(QStringLiteral("سند.txt"));
    dialog->open();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));

    QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
    QCOMPARE(dialog->layoutDirection(), Qt::RightToLeft);
    // It covers the window, and everything it needs lies inside it.
    QCOMPARE(dialog->geometry(), window.geometry());
    QVERIFY2(dialog->layout()->minimumSize().width() <= window.width(),
        qPrintable(QString::number(dialog->layout()->minimumSize().width())));
    auto *buttons = dialog->findChild<QDialogButtonBox *>();
    QVERIFY(buttons);
    QStringList buttonTexts;
    for (QAbstractButton *button : buttons->buttons()) {
        buttonTexts << button->text();
        const QRect inDialog(button->mapTo(dialog, QPoint(0, 0)), button->size());
        QVERIFY2(dialog->rect().contains(inDialog), qPrintable(button->text()));
    }
    buttonTexts.sort();
    QStringList expected { accept, FileDialog::cancelText() };
    expected.sort();
    QCOMPARE(buttonTexts, expected);
    for (QAbstractButton *button : buttons->buttons())
        QVERIFY2(button->icon().isNull(), qPrintable(button->text()));
    QVERIFY(!dialog->isSizeGripEnabled());
    // The title as a heading at the top, since no title bar shows it.
    auto *heading = dialog->findChild<QLabel *>(QStringLiteral("dialogHeading"));
    QVERIFY(heading);
    QVERIFY(heading->isVisible());
    QCOMPARE(heading->text(), QStringLiteral("انتخاب"));
    auto *lookIn = dialog->findChild<QComboBox *>(QStringLiteral("lookInCombo"));
    QVERIFY(lookIn);
    QVERIFY(heading->mapTo(dialog, QPoint(0, heading->height())).y() <= lookIn->mapTo(dialog, QPoint(0, 0)).y());
    QVERIFY(dialog->rect().contains(QRect(heading->mapTo(dialog, QPoint(0, 0)), heading->size())));
    // The file type reads whole in its box.
    auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    QVERIFY(types);
    QCOMPARE(types->currentText(), QStringLiteral("تصویر"));
    QVERIFY2(types->sizeHint().width() <= types->width(),
        qPrintable(QStringLiteral("%1 > %2").arg(types->sizeHint().width()).arg(types->width())));
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    QVERIFY(dialog->rect().contains(QRect(name->mapTo(dialog, QPoint(0, 0)), name->size())));
    const QStringList labels = labelTexts(dialog);
    QVERIFY2(labels.contains(FileDialog::fileNameText()), qPrintable(labels.join(u'|')));
    QVERIFY2(labels.contains(FileDialog::folderText()), qPrintable(labels.join(u'|')));
    QVERIFY2(labels.contains(FileDialog::fileTypeText()), qPrintable(labels.join(u'|')));
    // The tool buttons speak Persian too (Qt's own words), and show the
    // icon font's glyphs, no desktop pictures.
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    for (const char *tool : { "backButton", "forwardButton", "toParentButton", "newFolderButton" }) {
        auto *button = dialog->findChild<QToolButton *>(QLatin1String(tool));
        QVERIFY2(button, tool);
        QVERIFY2(!button->toolTip().isEmpty() && !button->toolTip().contains(latin), qPrintable(button->toolTip()));
        QVERIFY2(button->icon().isNull(), tool);
        QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextOnly);
        QCOMPARE(button->font().family(), IconFont::family());
        QCOMPARE(button->text().size(), 1);
    }
    auto *back = dialog->findChild<QToolButton *>(QStringLiteral("backButton"));
    QCOMPARE(back->text(), IconFont::glyph(QStringLiteral("fa-arrow-right"))); // right to left
    // Where Qt's Persian says a folder is a file, the dialog's own words.
    QCOMPARE(QCoreApplication::translate(
                 "QFileDialog", "%1\nDirectory not found.\nPlease verify the correct directory name was given."),
        QStringLiteral("%1\nپوشه پیدا نشد.\nنام پوشه را بررسی کنید."));
    if (save)
        QCOMPARE(name->text(), QStringLiteral("سند.txt"));
    // Right to left: the file name's label stands right of its field.
    auto *nameLabel = dialog->findChild<QLabel *>(QStringLiteral("fileNameLabel"));
    QVERIFY(nameLabel);
    QVERIFY(nameLabel->mapTo(dialog, QPoint(0, 0)).x() > name->mapTo(dialog, QPoint(0, 0)).x());

    ::save(dialog, save ? QStringLiteral("dialog-save") : QStringLiteral("dialog-open"));
    dialog->reject();
    QTRY_VERIFY(!guard); // it deletes itself once closed
}

// A start folder that does not exist opens the nearest folder above it, with
// nothing typed in the name field (not the missing folder's name).
void TestFileDialog::missingFolder_data()
{
    QTest::addColumn<QString>("below"); // the start folder, under a folder that exists
    QTest::addColumn<bool>("home");
    QTest::newRow("missing folder") << "Pictures" << false;
    QTest::newRow("two levels missing") << "a/Pictures" << false;
    QTest::newRow("existing folder") << "" << false;
    QTest::newRow("relative path") << "relative" << true;
}

void TestFileDialog::missingFolder()
{
    QFETCH(QString, below);
    QFETCH(bool, home);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString start = home ? below : (below.isEmpty() ? folder.path() : QDir(folder.path()).filePath(below));
    const QString expected = home ? QDir::homePath() : folder.path();

    QWidget window;
    window.setGeometry(40, 40, 390, 844);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QFileDialog *dialog = FileDialog::make(
        &window, FileDialog::Mode::Open, QStringLiteral("انتخاب تصویر"), start, PhotoPicker::nameFilter());
    dialog->open();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    QCOMPARE(name->text(), QString());
    QCOMPARE(dialog->directory().absolutePath(), expected);
    QCOMPARE(FileDialog::existingFolder(start), expected);
    ::save(dialog, QStringLiteral("dialog-photo"));
    dialog->reject();
}

// The photo picker offers the picture formats this machine can read, and
// only those: each pattern's format reads a picture written in it.
void TestFileDialog::photoFilter()
{
    const QString filter = PhotoPicker::nameFilter();
    QVERIFY2(filter.startsWith(QStringLiteral("تصویر (*.")) && filter.endsWith(u')'), qPrintable(filter));
    const QList<QByteArray> readable = QImageReader::supportedImageFormats();
    const QStringList patterns = filter.mid(filter.indexOf(u'(') + 1).chopped(1).split(u' ');
    QStringList formats;
    for (const QString &pattern : patterns) {
        QVERIFY(pattern.startsWith(QStringLiteral("*.")));
        const QByteArray format = pattern.mid(2).toLatin1();
        QVERIFY2(readable.contains(format), format.constData());
        formats << QString::fromLatin1(format);
    }
    QCOMPARE(formats.contains(QStringLiteral("webp")), readable.contains("webp"));
    for (const char *always : { "jpg", "jpeg", "png", "gif", "bmp" })
        QVERIFY2(formats.contains(QLatin1String(always)), always);
}

QTEST_MAIN(TestFileDialog)
#include "tst_filedialog.moc"
