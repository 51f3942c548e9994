// The sheets and the bar as a real X server shows them (no compositor, no
// window manager): a sheet covers the window it is shown over with that
// window dimmed behind its panel, a press beside the panel or Escape closes
// it, and the bar's back chevron is drawn at the right.

#include "platform/navigation/BarButtonItem.h"
#include "platform/navigation/NavigationBar.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/NavigationItem.h"
#include "platform/navigation/ViewController.h"
#include "platform/widgets/AlertSheet.h"
#include "platform/widgets/FieldStyle.h"
#include "platform/widgets/ShareSheet.h"
#include "platform/widgets/SheetBackdrop.h"
#include "platform/widgets/ToastView.h"
#include "support/PictureProbe.h"
#include "support/RealPointer.h"
#include "support/ScreenPixels.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace
{

const QColor HostColor(0x20, 0xA0, 0x20);

// What the screen shows at a point of a widget.
QColor onScreen(const QWidget *widget, const QPoint &at)
{
    return ScreenPixels::onScreen(widget, QRect(at, QSize(1, 1))).pixelColor(0, 0);
}

bool near(const QColor &a, const QColor &b, int tolerance = 24)
{
    return PictureProbe::isNear(a, b, tolerance);
}

QColor dimmed(const QColor &c)
{
    // 90 of 255 black over the colour.
    const double keep = 1.0 - 90.0 / 255.0;
    return QColor(int(c.red() * keep), int(c.green() * keep), int(c.blue() * keep));
}

// Counts the paints of the widget it watches.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *watched) { watched->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

class TestSheetsDisplay : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_host = new QWidget;
        QPalette p = m_host->palette();
        p.setColor(QPalette::Window, HostColor);
        m_host->setPalette(p);
        m_host->setAutoFillBackground(true);
        m_host->setGeometry(40, 40, 390, 700);
        m_host->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_host));
    }

    void cleanup()
    {
        for (AlertSheet *sheet : AlertSheet::openSheets())
            delete sheet;
        delete m_host;
    }

    void alertSheetCoversTheWindowAndClosesBeside_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("press beside the panel") << false;
        QTest::newRow("escape") << true;
    }

    void alertSheetCoversTheWindowAndClosesBeside()
    {
        QFETCH(bool, escape);
        int runs = 0;
        auto *sheet = new AlertSheet(m_host);
        QPointer<AlertSheet> guard(sheet);
        sheet->addButton(QStringLiteral("یک"), [&runs] { ++runs; });
        sheet->showAlert(QPixmap(), Qt::darkBlue, QStringLiteral("عنوان"), QString(), QStringLiteral("بستن"), 0);
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        QTRY_COMPARE(sheet->geometry(), QRect(m_host->mapToGlobal(QPoint(0, 0)), m_host->size()));
        // The window shows through, dimmed; the panel is light.
        QTRY_VERIFY2(near(onScreen(sheet, QPoint(sheet->width() / 2, 10)), dimmed(HostColor)),
            qPrintable(onScreen(sheet, QPoint(sheet->width() / 2, 10)).name()));
        const QPoint inPanel = sheet->panel()->geometry().topLeft() + QPoint(sheet->panel()->width() / 2, 6);
        QVERIFY(near(onScreen(sheet, inPanel), QColor(0xf7, 0xf7, 0xf7)));

        QSignalSpy dismissed(sheet, &AlertSheet::dismissed);
        if (escape) {
            sheet->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(sheet));
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : sheet, Qt::Key_Escape);
        } else {
            QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(sheet->width() / 2, sheet->panel()->y() / 2));
        }
        QCOMPARE(dismissed.size(), 1);
        QCOMPARE(runs, 0);
        QTRY_VERIFY(!guard);
    }

    void shareSheetCoversTheWindowAndCancels()
    {
        QPointer<ShareSheet> sheet
            = ShareSheet::present(m_host, { ShareSheet::Item::fromText(QStringLiteral("Share")) });
        QVERIFY(sheet);
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        QTRY_COMPARE(sheet->geometry(), QRect(m_host->mapToGlobal(QPoint(0, 0)), m_host->size()));
        QTRY_VERIFY(near(onScreen(sheet, QPoint(sheet->width() / 2, 10)), dimmed(HostColor)));
        QSignalSpy shared(sheet.data(), &ShareSheet::shared);
        QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(sheet->width() / 2, 20));
        QTRY_VERIFY(!sheet);
        QCOMPARE(shared.size(), 0);
    }

    // The post's share sheet with an address longer than the preview's line:
    // the screen shows the address broken over several lines inside the
    // panel, not one line cut at both ends. The sheet closes with a real
    // press on its cancel button.
    void sharePreviewShowsALongAddressWhole()
    {
        RealPointer pointer;
        QVERIFY2(pointer.isAvailable(), "no X display with XTest");
        const QString address = QStringLiteral("https://example.com/") + QString(200, QLatin1Char('a'));
        QPointer<ShareSheet> sheet = ShareSheet::present(
            m_host, { ShareSheet::Item::fromText(QStringLiteral("Share")), ShareSheet::Item::fromUrl(QUrl(address)) });
        QVERIFY(sheet);
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        QTRY_VERIFY(near(onScreen(sheet, QPoint(sheet->width() / 2, 10)), dimmed(HostColor)));
        auto *preview = sheet->findChild<QLabel *>(QStringLiteral("preview"));
        QVERIFY(preview);

        // At least this many lines, in whichever face the address is drawn.
        QFont latin = preview->font();
        latin.setFamilies({ FieldStyle::latinDigitsFamily() });
        const qreal advance = std::min(
            QFontMetricsF(preview->font()).horizontalAdvance(address), QFontMetricsF(latin).horizontalAdvance(address));
        const int lines = int(std::ceil(advance / preview->width())) + 1;
        QVERIFY(lines >= 4);
        const int spacing = std::min(QFontMetrics(preview->font()).lineSpacing(), QFontMetrics(latin).lineSpacing());

        // The letters on the screen over the preview, from its top to the
        // panel's bottom.
        QWidget *panel = preview->parentWidget();
        const QPoint from = preview->mapToGlobal(QPoint(0, 0));
        const QPoint to = panel->mapToGlobal(QPoint(panel->width() - 1, panel->height() - 1));
        int top = -1;
        int bottom = -1;
        const auto letters = [&] {
            const QImage shot = PictureProbe::shownAt(QRect(from, QSize(preview->width(), to.y() - from.y() + 1)));
            top = bottom = -1;
            // Rows down to the first button: the preview's own.
            for (int y = 0; y < std::min(shot.height(), preview->height()); ++y) {
                for (int x = 0; x < shot.width(); ++x) {
                    if (qGray(shot.pixel(x, y)) < 160) {
                        top = top < 0 ? y : top;
                        bottom = y;
                        break;
                    }
                }
            }
            return top >= 0 && bottom - top >= (lines - 1) * spacing;
        };
        QTRY_VERIFY2(letters(),
            qPrintable(QStringLiteral("letters on rows %1 to %2, %3 lines of %4 needed")
                           .arg(top)
                           .arg(bottom)
                           .arg(lines)
                           .arg(spacing)));
        QVERIFY(QRect(QPoint(0, 0), panel->size()).contains(preview->geometry()));

        auto *cancel = sheet->findChild<QPushButton *>(QStringLiteral("cancel"));
        QVERIFY(cancel);
        QSignalSpy shared(sheet.data(), &ShareSheet::shared);
        pointer.click(cancel->mapToGlobal(cancel->rect().center()));
        QTRY_VERIFY(!sheet);
        QCOMPARE(shared.size(), 0);
    }

    // A toast shows in its own colours over a sheet, whether the sheet came
    // before it or after it, and over the window again once the sheet goes.
    void toastStaysOverTheSheet_data()
    {
        QTest::addColumn<QString>("sheetKind");
        QTest::addColumn<bool>("toastFirst");
        QTest::newRow("action sheet, then a toast") << "alert" << false;
        QTest::newRow("a toast, then an action sheet") << "alert" << true;
        QTest::newRow("share sheet, then a toast") << "share" << false;
        QTest::newRow("a toast, then a share sheet") << "share" << true;
    }

    void toastStaysOverTheSheet()
    {
        QFETCH(QString, sheetKind);
        QFETCH(bool, toastFirst);
        const QColor toastColor(0x10, 0x30, 0xF0);
        QPointer<ToastView> toast;
        const auto showToast = [&] {
            // Shown as the screens show theirs: over the screen's window.
            toast = new ToastView(QString(), 30.0, m_host);
            toast->setBackgroundColor(toastColor);
            toast->setTextColor(Qt::white);
            toast->setGravity(ToastView::GravityTop);
            toast->setText(QStringLiteral("کد تایید ارسال شد"));
            toast->showToast();
        };
        // A point of the toast's own background, beside its text.
        const auto toastShown = [&] {
            return toast && toast->isVisible() && near(onScreen(toast, QPoint(5, toast->height() / 2)), toastColor, 12);
        };
        if (toastFirst) {
            showToast();
            QTRY_VERIFY(toastShown());
        }
        QPointer<QWidget> sheet;
        if (sheetKind == QLatin1String("alert")) {
            auto *alert = new AlertSheet(m_host);
            alert->addButton(QStringLiteral("یک"), [] {});
            alert->showAlert(QPixmap(), Qt::darkBlue, QStringLiteral("کد پیامک"), QString(), QStringLiteral("بستن"), 0);
            sheet = alert;
        } else {
            sheet = ShareSheet::present(m_host, { ShareSheet::Item::fromText(QStringLiteral("Share")) });
        }
        QVERIFY(sheet);
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        QTRY_VERIFY(near(onScreen(sheet, QPoint(sheet->width() / 2, 10)), dimmed(HostColor)));
        if (!toastFirst)
            showToast();
        QTRY_VERIFY2(toastShown(),
            qPrintable(toast ? onScreen(toast, QPoint(5, toast->height() / 2)).name() : QStringLiteral("gone")));
        // Still so once the sheet has taken new pictures of the window and
        // drawn them (it takes one every SheetBackdrop::RefreshMs): two more
        // paints, however long the machine takes to get to them.
        {
            PaintCounter counter(sheet);
            QTRY_VERIFY_WITH_TIMEOUT(counter.paints >= 2, 60000);
        }
        QVERIFY(toastShown());

        sheet->close();
        QTRY_VERIFY(!sheet || !sheet->isVisible());
        QVERIFY(toast);
        QTRY_VERIFY(toastShown());
        QCOMPARE(toast->window(), m_host);
        delete toast;
        delete sheet;
    }

    // The bar of a pushed screen as the screen shows it: the back chevron
    // at the right, the screen's own button at the left.
    void backChevronAtTheRight()
    {
        const QColor tint("#D00000");
        const QColor own("#0000D0");
        auto *root = new ViewController;
        auto *nav = new NavigationController(root, m_host);
        nav->setGeometry(m_host->rect());
        nav->show();
        nav->navigationBar()->setBarTintColor(Qt::white);
        nav->navigationBar()->setTintColor(tint);
        auto *second = new ViewController;
        auto *share = new BarButtonItem(QStringLiteral("SHARE"));
        share->setTintColor(own);
        second->navigationItem()->setRightBarButtonItem(share);
        nav->pushViewController(second, false);
        QCoreApplication::processEvents();
        NavigationBar *bar = nav->navigationBar();
        QImage shot;
        QTRY_VERIFY(!(shot = ScreenPixels::onScreen(bar)).isNull() && !PictureProbe::inkBounds(shot, tint).isEmpty());
        QVERIFY(PictureProbe::inkBounds(shot, tint).left() > shot.width() * 3 / 4);
        QVERIFY(!PictureProbe::inkBounds(shot, own).isEmpty());
        QVERIFY(PictureProbe::inkBounds(shot, own).right() < shot.width() / 4);
    }

private:
    QWidget *m_host = nullptr;
};

QTEST_MAIN(TestSheetsDisplay)
#include "tst_sheets_display.moc"
