#include "platform/widgets/AlertSheet.h"
#include "platform/widgets/AlertSheetInput.h"

#include <QLabel>
#include <QLineEdit>

#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

class TestAlertSheet : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        for (AlertSheet *sheet : AlertSheet::openSheets())
            delete sheet;
    }

    // Buttons stack in the order added, with the look set before or after
    // they were added; a press closes the sheet, then runs that action only.
    void buttonsAndPress()
    {
        QWidget host;
        host.resize(360, 640);
        host.show();
        QStringList ran;
        auto *sheet = new AlertSheet(&host);
        QPointer<AlertSheet> guard(sheet);
        sheet->setButtonTitleColor(QColor("#ff0000"));
        sheet->addButton(QStringLiteral("یک"), [&] {
            ran << QStringLiteral("one");
            QVERIFY(AlertSheet::openSheets().isEmpty()); // closed before the action
        });
        sheet->addButton(QStringLiteral("دو"), [&] { ran << QStringLiteral("two"); });
        sheet->setButtonBackgroundColor(QColor("#0000ff"));
        sheet->setButtonFont(QFont(QStringLiteral("Noto Sans Arabic"), 15));
        sheet->showAlert(QPixmap(), QColor(QStringLiteral("#123456")), QStringLiteral("عنوان"),
            QStringLiteral("زیرعنوان"), QString(), 0);

        QCOMPARE(sheet->buttonTitles(), (QStringList { QStringLiteral("یک"), QStringLiteral("دو") }));
        QVERIFY(sheet->isWindow());
        QVERIFY(sheet->isVisible());
        QVERIFY(sheet->buttons()[0]->geometry().top() < sheet->buttons()[1]->geometry().top());
        for (QPushButton *b : sheet->buttons()) {
            QCOMPARE(b->font().pointSize(), 15);
            QVERIFY(b->styleSheet().contains(QStringLiteral("#ffff0000")));
            QVERIFY(b->styleSheet().contains(QStringLiteral("#ff0000ff")));
        }
        QVERIFY(!sheet->closeButton());
        QCOMPARE(AlertSheet::openSheets(), QList<AlertSheet *> { sheet });

        QSignalSpy dismissed(sheet, &AlertSheet::dismissed);
        sheet->buttons()[0]->click();
        QCOMPARE(ran, QStringList { QStringLiteral("one") });
        QCOMPARE(dismissed.size(), 1);
        QTRY_VERIFY(!guard); // deleted once closed
    }

    // Duration 0 stays until a button; a duration closes by itself; a close
    // button only closes.
    void closing()
    {
        auto *stays = new AlertSheet;
        stays->addButton(QStringLiteral("a"), [] {});
        stays->showAlert(QPixmap(), Qt::gray, QString(), QString(), QString(), 0);
        auto *timed = new AlertSheet;
        QPointer<AlertSheet> timedGuard(timed);
        timed->showAlert(QPixmap(), Qt::gray, QStringLiteral("t"), QString(), QString(), 0.2);
        QTRY_VERIFY(!timedGuard);
        QVERIFY(stays->isVisible());

        int runs = 0;
        auto *withClose = new AlertSheet;
        QPointer<AlertSheet> closeGuard(withClose);
        withClose->addButton(QStringLiteral("a"), [&runs] { ++runs; });
        withClose->showAlert(QPixmap(), Qt::gray, QString(), QString(), QStringLiteral("بستن"), 0);
        QVERIFY(withClose->closeButton());
        QCOMPARE(withClose->closeButton()->text(), QString(QStringLiteral("بستن")));
        withClose->closeButton()->click();
        QTRY_VERIFY(!closeGuard);
        QCOMPARE(runs, 0);
        QCOMPARE(AlertSheet::openSheets(), QList<AlertSheet *> { stays });
    }

    // Escape, or a press on the dimmed window beside the panel, closes the
    // sheet as its close button would: no action runs. A press on the panel
    // itself between the buttons leaves it open.
    void escapeAndPressBesideClose_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("escape") << QStringLiteral("escape");
        QTest::newRow("escape in the input") << QStringLiteral("escape in input");
        QTest::newRow("press above the panel") << QStringLiteral("press");
    }

    void escapeAndPressBesideClose()
    {
        QFETCH(QString, how);
        QWidget host;
        host.resize(390, 700);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        int runs = 0;
        auto *sheet = new AlertSheet(&host);
        QPointer<AlertSheet> guard(sheet);
        auto *input = new AlertSheetInput(QStringLiteral("کد"));
        sheet->addInput(input);
        sheet->addButton(QStringLiteral("یک"), [&runs] { ++runs; });
        sheet->showAlert(QPixmap(), Qt::gray, QStringLiteral("عنوان"), QString(), QStringLiteral("بستن"), 0);
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        // The sheet covers the window; its panel sits at the bottom.
        QCOMPARE(sheet->size(), host.size());
        QCOMPARE(sheet->panel()->geometry().bottom(), sheet->rect().bottom());
        QVERIFY(sheet->panel()->y() > 0);
        QSignalSpy dismissed(sheet, &AlertSheet::dismissed);

        QTest::mouseClick(sheet->panel(), Qt::LeftButton, {}, QPoint(sheet->panel()->width() / 2, 4));
        QVERIFY(guard);
        QCOMPARE(dismissed.size(), 0);

        if (how == QLatin1String("escape"))
            QTest::keyClick(sheet, Qt::Key_Escape);
        else if (how == QLatin1String("escape in input"))
            QTest::keyClick(input->lineEdit(), Qt::Key_Escape);
        else
            QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(sheet->width() / 2, sheet->panel()->y() / 2));
        QCOMPARE(dismissed.size(), 1);
        QCOMPARE(runs, 0);
        QTRY_VERIFY(!guard);
    }

    // An input row sits above the buttons; its text is still there when a
    // pressed button's action runs, and the sheet goes after that.
    void inputReadInAction()
    {
        QWidget host;
        host.resize(360, 640);
        host.show();
        auto *sheet = new AlertSheet(&host);
        QPointer<AlertSheet> guard(sheet);
        auto *input = new AlertSheetInput(QStringLiteral("کد پیامکی"));
        QPointer<AlertSheetInput> inputGuard(input);
        sheet->addInput(input);
        QString read;
        sheet->addButton(QStringLiteral("تایید"), [&] { read = input->text(); });
        sheet->showAlert(QPixmap(), Qt::blue, QString(), QStringLiteral("subtitle"), QStringLiteral("انصراف"), 0);
        QCOMPARE(sheet->inputs(), QList<AlertSheetInput *> { input });
        QVERIFY(sheet->isAncestorOf(input)); // the sheet owns it
        QCOMPARE(input->label()->text(), QStringLiteral("کد پیامکی"));
        QVERIFY(input->geometry().bottom() < sheet->buttons().first()->geometry().top());

        QTest::keyClicks(input->lineEdit(), QStringLiteral("4821"));
        sheet->buttons().first()->click();
        QCOMPARE(read, QStringLiteral("4821"));
        QTRY_VERIFY(!guard);
        QVERIFY(!inputGuard);
    }
};

QTEST_MAIN(TestAlertSheet)
#include "tst_alertsheet.moc"
