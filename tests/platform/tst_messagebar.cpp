#include "support/MessageBarRecorder.h"

#include "platform/widgets/MessageBar.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QWidget>
#include <QtTest>

namespace
{

// The child of the window drawn on top at a point (presses may pass through
// it to what lies beneath).
QWidget *topChildAt(const QWidget &window, const QPoint &at)
{
    const QObjectList children = window.children();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        auto *child = qobject_cast<QWidget *>(*it);
        if (child && child->isVisible() && child->geometry().contains(at))
            return child;
    }
    return nullptr;
}

} // namespace

class TestMessageBar : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        MessageBarRecorder::stopRecording();
        MessageBar::setHostWindow(nullptr);
    }

    void withoutWindowOnlyRecords()
    {
        MessageBarRecorder::startRecording();
        MessageBar::show(QStringLiteral("خطای اتصال"), QStringLiteral("اتصال به اینترنت را چک کنید"));
        const QList<MessageBar::Shown> expected { { QStringLiteral("خطای اتصال"),
            QStringLiteral("اتصال به اینترنت را چک کنید"), QColor(Qt::red) } };
        QCOMPARE(MessageBarRecorder::recorded(), expected);
    }

    // Bars sit over the bottom of the window, the newest lowest, the action
    // title in its colour, and go away by themselves.
    void barsOverTheBottomOfTheWindow()
    {
        QWidget window;
        window.resize(390, 844);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        MessageBar::setHostWindow(&window);

        MessageBar::show(QStringLiteral("کد:0"), QStringLiteral("خطا در اتصال به سرور"), Qt::red);
        MessageBar::show(QStringLiteral("کد:404"), QStringLiteral("خطا در اتصال به سرور"), Qt::red);
        const auto bars = window.findChildren<MessageBar *>();
        QCOMPARE(bars.size(), 2);
        MessageBar *older = bars.at(0);
        MessageBar *newer = bars.at(1);
        QCOMPARE(older->text(), QStringLiteral("کد:0"));
        QCOMPARE(newer->text(), QStringLiteral("کد:404"));
        QVERIFY(newer->isVisible());
        QCOMPARE(newer->geometry().bottom(), window.rect().bottom());
        QCOMPARE(newer->width(), window.width());
        QCOMPARE(older->geometry().bottom(), newer->geometry().top() - 1);

        QLabel *action = nullptr;
        for (QLabel *label : newer->findChildren<QLabel *>())
            if (label->text() == QStringLiteral("خطا در اتصال به سرور"))
                action = label;
        QVERIFY(action);
        QCOMPARE(action->palette().color(QPalette::WindowText), QColor(Qt::red));

        window.resize(300, 600);
        QTRY_COMPARE(newer->geometry().bottom(), 599);
        QCOMPARE(newer->width(), 300);

        QTRY_VERIFY_WITH_TIMEOUT(window.findChildren<MessageBar *>().isEmpty(), MessageBar::DurationMs + 60000);
    }

    // Many requests failing together: the same bar is not stacked again (the
    // observer still hears of each one); a different bar stacks as before.
    void theSameBarShowsOnce()
    {
        QWidget window;
        window.resize(390, 844);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        MessageBar::setHostWindow(&window);
        MessageBarRecorder::startRecording();

        for (int i = 0; i < 50; ++i)
            MessageBar::show(QStringLiteral("کد:0"), QStringLiteral("خطا در اتصال به سرور"), Qt::red);
        MessageBar::show(QStringLiteral("کد:0"), QStringLiteral("خطا در اتصال به سرور"), Qt::blue);
        MessageBar::show(QStringLiteral("خطای اتصال"), QStringLiteral("اتصال به اینترنت را چک کنید"), Qt::red);
        QCOMPARE(MessageBarRecorder::recorded().size(), 52);

        const auto bars = window.findChildren<MessageBar *>();
        QCOMPARE(bars.size(), 3);
        QCOMPARE(bars.at(0)->text(), QStringLiteral("کد:0"));
        QCOMPARE(bars.at(2)->text(), QStringLiteral("خطای اتصال"));
        QCOMPARE(bars.at(2)->geometry().bottom(), window.rect().bottom());
        QCOMPARE(bars.at(0)->geometry().bottom(), bars.at(1)->geometry().top() - 1);
        QTRY_VERIFY_WITH_TIMEOUT(window.findChildren<MessageBar *>().isEmpty(), MessageBar::DurationMs + 60000);
    }

    // The bar has no action: a press on it reaches the button beneath (a
    // form's submit button after a failed request), the bar staying shown.
    void pressesReachWhatIsBeneath_data()
    {
        QTest::addColumn<int>("bars");
        QTest::addColumn<int>("over"); // the bar over the button, oldest first
        QTest::newRow("one bar") << 1 << 0;
        QTest::newRow("two bars, the newer one") << 2 << 1;
        QTest::newRow("two bars, the older one") << 2 << 0;
    }

    void pressesReachWhatIsBeneath()
    {
        QFETCH(int, bars);
        QFETCH(int, over);
        QWidget window;
        window.resize(390, 844);
        auto *button = new QPushButton(QStringLiteral("ثبت"), &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        MessageBar::setHostWindow(&window);
        for (int i = 0; i < bars; ++i)
            MessageBar::show(QStringLiteral("کد:%1").arg(500 + i), QStringLiteral("خطا در اتصال به سرور"), Qt::red);
        const auto shown = window.findChildren<MessageBar *>();
        QCOMPARE(shown.size(), bars);
        MessageBar *bar = shown.at(over);
        button->setGeometry(bar->geometry().adjusted(20, 4, -20, -4));
        QCOMPARE(topChildAt(window, button->geometry().center()), bar);

        QSignalSpy clicked(button, &QPushButton::clicked);
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, button->geometry().center());
        QCOMPARE(clicked.size(), 1);
        QVERIFY(bar->isVisible());
        MessageBar::setHostWindow(nullptr);
    }

    // A bar shown while the window holds one screen stays over the screen
    // that takes its place (start-up: the splash, then the home page), and
    // the same bar asked for again is the one on top.
    void barStaysOverALaterView()
    {
        QWidget window;
        window.resize(390, 844);
        auto *first = new QWidget(&window);
        first->setGeometry(window.rect());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        MessageBar::setHostWindow(&window);

        MessageBar::show(QStringLiteral("خطای اتصال"), QStringLiteral("اتصال به اینترنت را چک کنید"), Qt::red);
        const auto bars = window.findChildren<MessageBar *>();
        QCOMPARE(bars.size(), 1);
        MessageBar *bar = bars.first();

        auto *later = new QWidget;
        later->setAutoFillBackground(true);
        later->setParent(&window);
        later->setGeometry(window.rect());
        later->show();
        delete first;
        const QPoint inBar = bar->geometry().center();
        QTRY_COMPARE(topChildAt(window, inBar), bar);

        MessageBar::show(QStringLiteral("خطای اتصال"), QStringLiteral("اتصال به اینترنت را چک کنید"), Qt::red);
        QCOMPARE(window.findChildren<MessageBar *>().size(), 1);
        QCOMPARE(topChildAt(window, inBar), bar);
        MessageBar::setHostWindow(nullptr);
    }
};

QTEST_MAIN(TestMessageBar)
#include "tst_messagebar.moc"
