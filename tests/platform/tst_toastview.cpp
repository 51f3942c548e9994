/*
 * Checks a toast widget's placement, how it cuts long texts, that it removes itself after its
 * duration, and what it does when no window is shown. Each GUI case first shows a 390 x 844 window
 * and waits until it is exposed, because showToast is expected to attach the parentless toast to
 * that window. Most cases never delete the toast. Instead they watch it go by itself through a
 * QPointer or the destroyed signal, or leave it to be destroyed with the window it was attached
 * to. The last case brackets showToast between ToastRecorder's start and stop calls and then
 * checks what was recorded.
 */
#include "support/ToastRecorder.h"

#include "platform/widgets/ToastView.h"

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QPointer>
#include <QtTest>

class TestToastView : public QObject
{
    Q_OBJECT
private slots:
    void placement_data();
    void placement();
    void longTextsAreCut_data();
    void longTextsAreCut();
    void goesAwayAfterItsDuration();
    void withoutWindowOnlyRecorded();
};

void TestToastView::placement_data()
{
    // Each row pairs a gravity value with the place the toast is expected to take: 48 top, 80
    // bottom, 16 and 17 middle, and 0 bottom.
    QTest::addColumn<int>("gravity");
    QTest::addColumn<QString>("place");
    QTest::newRow("48 top") << 48 << "top";
    QTest::newRow("80 bottom") << 80 << "bottom";
    QTest::newRow("16 middle") << 16 << "middle";
    QTest::newRow("17 centre") << 17 << "middle";
    QTest::newRow("0 bottom") << 0 << "bottom";
}

void TestToastView::placement()
{
    QFETCH(int, gravity);
    QFETCH(QString, place);
    QWidget window;
    window.resize(390, 844);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The toast has no parent here, and the check below expects showToast to make the shown window
    // its parent.
    auto *toast = new ToastView(QString(), ToastView::LongDuration);
    toast->setGravity(gravity);
    toast->setText(QStringLiteral("یک پیام کوتاه"));
    toast->showToast();
    QCOMPARE(toast->parentWidget(), &window);
    QVERIFY(toast->isVisible());

    const QRect box = toast->geometry();
    QVERIFY(window.rect().contains(box));
    // One pixel of slack covers the integer halving of the widths.
    QVERIFY(qAbs(box.center().x() - window.width() / 2) <= 1);
    const int y = box.center().y();
    // For the 844-pixel window, top means a centre above 281, bottom means below 562 (1688 / 3),
    // and middle means within one pixel of 422.
    if (place == QLatin1String("top"))
        QVERIFY(y < window.height() / 3);
    else if (place == QLatin1String("bottom"))
        QVERIFY(y > window.height() * 2 / 3);
    else
        QVERIFY(qAbs(y - window.height() / 2) <= 1);

    // A long text wraps inside the window; an endless word is clipped.
    QStringList words;
    // Sixty words do not fit on one line of a 390-pixel window, so the toast must grow taller than
    // the one-line box while staying inside.
    for (int i = 0; i < 60; ++i)
        words << QStringLiteral("پیام");
    toast->setText(words.join(u' '));
    QVERIFY(window.rect().contains(toast->geometry()));
    QVERIFY(toast->height() > box.height());
    // Four hundred copies of one letter offer no break point, yet the toast must still fit within
    // the window rather than widen past it.
    toast->setText(QString(400, QChar(u'ب')));
    QVERIFY(window.rect().contains(toast->geometry()));
}

void TestToastView::longTextsAreCut_data()
{
    QTest::addColumn<QString>("text");
    QStringList words;
    // The rows are 5000 words, 200 short lines, a 20000-character word, 5 MiB of one character (10
    // MiB as UTF-16), and 3000 surrogate pairs, so a cut can fall inside a pair.
    for (int i = 0; i < 5000; ++i)
        words << QStringLiteral("پیام");
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QStringLiteral("خط %1").arg(i);
    QTest::newRow("many words") << words.join(u' ');
    QTest::newRow("many short lines") << lines.join(u'\n');
    QTest::newRow("one endless word") << QString(20000, QChar(u'ب'));
    QTest::newRow("ten megabytes") << QString(5 * 1024 * 1024, QChar(u'x'));
    QTest::newRow("surrogate pairs across the cut") << QString::fromUcs4(U"\U0001F600").repeated(3000);
}

// A text longer than a toast shows is cut to a few lines in the window,
// the last ending with an ellipsis; what is kept is bounded, whatever came.
void TestToastView::longTextsAreCut()
{
    QFETCH(QString, text);
    QWidget window;
    window.resize(390, 844);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *toast = new ToastView(QString(), ToastView::LongDuration);
    toast->setGravity(ToastView::GravityTop);
    toast->setText(text);
    toast->showToast();
    // At most one character beyond MaxChars is kept, and the text must not end on a lone high
    // surrogate, so a pair is never split by the cut.
    QVERIFY(toast->text().size() <= ToastView::MaxChars + 1);
    QVERIFY(!toast->text().back().isHighSurrogate());
    QVERIFY(window.rect().contains(toast->geometry()));
    const QStringList shown = toast->shownText().split(u'\n');
    // Exactly MaxLines lines are shown, and the last ends with U+2026, the horizontal ellipsis.
    QCOMPARE(shown.size(), ToastView::MaxLines);
    QVERIFY2(shown.last().endsWith(QChar(0x2026)), qPrintable(shown.last()));
    const QFontMetrics metrics(toast->textFont());
    // The height is bounded by MaxLines line spacings of the toast's own font plus 40 pixels of
    // slack.
    QVERIFY(toast->height() <= ToastView::MaxLines * metrics.lineSpacing() + 40);
    for (const QString &line : shown)
        QVERIFY2(metrics.horizontalAdvance(line) <= toast->width(), qPrintable(line));
    delete toast;
}

void TestToastView::goesAwayAfterItsDuration()
{
    QWidget window;
    window.resize(390, 844);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The QPointer turns null once the toast deletes itself, which is what the timed wait below
    // watches for.
    QPointer<ToastView> toast = new ToastView(QStringLiteral("short"), ToastView::ShortDuration);
    QElapsedTimer shown;
    qint64 goneAfterMs = -1;
    // The timer starts just before showToast, so the time captured at destruction counts from the
    // showing.
    connect(toast, &QObject::destroyed, this, [&] { goneAfterMs = shown.elapsed(); });
    shown.start();
    toast->showToast();
    QVERIFY(toast->isVisible());
    // However slowly the machine runs, a toast never goes before its 2 s
    // are up; how much later it goes depends on the load, so only its going
    // is waited for.
    QTRY_VERIFY_WITH_TIMEOUT(!toast, 60000);
    // ShortDuration is in seconds, so it is scaled to milliseconds before being compared.
    QVERIFY2(goneAfterMs >= qint64(ToastView::ShortDuration * 1000), qPrintable(QString::number(goneAfterMs)));
}

void TestToastView::withoutWindowOnlyRecorded()
{
    // With no window shown, showToast is expected to record the request, including its text
    // colour, instead of displaying it.
    ToastRecorder::startRecording();
    QPointer<ToastView> toast = new ToastView(QStringLiteral("x"), ToastView::ShortDuration);
    toast->setTextColor(Qt::yellow);
    toast->showToast();
    ToastRecorder::stopRecording();
    QCOMPARE(ToastRecorder::recorded().size(), 1);
    QCOMPARE(ToastRecorder::recorded().first().textColor, QColor(Qt::yellow));
    // Even though it was never shown, the toast is still expected to delete itself.
    QTRY_VERIFY(!toast);
}

QTEST_MAIN(TestToastView)
#include "tst_toastview.moc"
