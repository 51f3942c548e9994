// The application's file dialogs: Qt's own, right to left, in Persian, and
// within the phone-sized window they open over (their buttons on screen).
#include "platform/widgets/FileDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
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
} // namespace

class TestFileDialog : public QObject
{
    Q_OBJECT
private slots:
    void dialogs_data();
    void dialogs();
};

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
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    QVERIFY(dialog->rect().contains(QRect(name->mapTo(dialog, QPoint(0, 0)), name->size())));
    const QStringList labels = labelTexts(dialog);
    QVERIFY2(labels.contains(FileDialog::fileNameText()), qPrintable(labels.join(u'|')));
    QVERIFY2(labels.contains(FileDialog::folderText()), qPrintable(labels.join(u'|')));
    QVERIFY2(labels.contains(FileDialog::fileTypeText()), qPrintable(labels.join(u'|')));
    // The tool buttons speak Persian too.
    auto *back = dialog->findChild<QToolButton *>(QStringLiteral("backButton"));
    QVERIFY(back);
    QCOMPARE(back->toolTip(), QStringLiteral("قبلی"));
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

QTEST_MAIN(TestFileDialog)
#include "tst_filedialog.moc"
