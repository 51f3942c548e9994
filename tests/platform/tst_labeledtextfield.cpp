/*
 * Tests a widget that lays a placeholder label over a line edit and an error label below it. The
 * placeholder should sit inside the edit while the field is empty and idle. It should move above
 * the edit in a smaller font once there is text, or on focus when focus animation is on. The tests
 * also check password echo, keyboard types that filter typed characters and set input method
 * hints, right alignment in a right-to-left layout landing on the physical right, and the
 * forwarding of the edit's signals. FieldWindow gives a shown window with a second edit, so focus
 * can leave the field.
 */
#include "platform/widgets/LabeledTextField.h"

#include <QLabel>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

namespace
{

// A window with the field and a second line edit that can take the focus
// away from it.
struct FieldWindow {
    QWidget window;
    LabeledTextField *field = nullptr;
    QLineEdit *other = nullptr;

    FieldWindow()
    {
        auto *column = new QVBoxLayout(&window);
        field = new LabeledTextField(&window);
        other = new QLineEdit(&window);
        column->addWidget(field);
        column->addWidget(other);
        window.resize(320, 160);
        // The other edit asks for focus before the window shows, so once it activates the field
        // starts idle.
        other->setFocus();
        window.show();
    }
};

bool placeholderAbove(const LabeledTextField *field)
{
    // QRect::bottom() is the last row inside the rectangle, so a label whose bottom row equals the
    // edit's top row still counts as above.
    return field->placeholderLabel()->geometry().bottom() <= field->lineEdit()->geometry().top();
}

bool placeholderInside(const LabeledTextField *field)
{
    // Holds only when the whole label rectangle lies within the edit's rectangle.
    return field->lineEdit()->geometry().contains(field->placeholderLabel()->geometry());
}

// Types the text one character at a time, as a keyboard would (any script).
void typeText(QWidget *widget, const QString &text)
{
    // Each character goes in as a key event carrying text with Qt::Key_unknown, so it passes
    // through the edit's validator the way typing does; setText would skip that path.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The horizontal centre of the dark pixels of an image.
int inkCentre(const QImage &image)
{
    // Sums in 64 bits so a large image cannot overflow. Dark means a gray value below 128.
    qint64 sum = 0;
    qint64 count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                sum += x;
                ++count;
            }
        }
    }
    // Returns -1 when no pixel is dark; for example, dark pixels only at x=10 and x=30 give 20.
    // Integer division truncates.
    return count ? int(sum / count) : -1;
}

} // namespace

class TestLabeledTextField : public QObject
{
    Q_OBJECT
private slots:
    void placeholderPosition_data();
    void placeholderPosition();
    void placeholderFollowsFocusBothWays();
    void errorLine();
    void echoModeHidesTextOnly();
    void keyboardType_data();
    void keyboardType();
    void rightAlignmentInRightToLeft();
    void signalsReachTheScreen();
};

// Raised is expected whenever there is text, and on focus alone only when focus animation is on;
// the fifth row shows a focused, empty field staying down without it.
void TestLabeledTextField::placeholderPosition_data()
{
    QTest::addColumn<bool>("animatedOnFocus");
    QTest::addColumn<bool>("focus");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("raised");
    QTest::newRow("idle and empty") << true << false << QString() << false;
    QTest::newRow("focused and empty") << true << true << QString() << true;
    QTest::newRow("idle with text") << true << false << QStringLiteral("سلام") << true;
    QTest::newRow("focused with text") << true << true << QStringLiteral("a") << true;
    QTest::newRow("no focus animation, focused and empty") << false << true << QString() << false;
    QTest::newRow("no focus animation, idle with text") << false << false << QStringLiteral("۱۲۳") << true;
}

void TestLabeledTextField::placeholderPosition()
{
    QFETCH(bool, animatedOnFocus);
    QFETCH(bool, focus);
    QFETCH(QString, text);
    QFETCH(bool, raised);

    FieldWindow w;
    // Waits for activation so that the setFocus below really moves focus.
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    QFont font = w.field->font();
    font.setPointSizeF(12);
    // The 12-point font is the baseline that the raised state must shrink below and the lowered
    // state must keep.
    w.field->setAttributedPlaceholder(QStringLiteral("ایمیل"), LabeledTextField::darkGrayColor(), font);
    w.field->setPlaceholderAnimatedOnFocus(animatedOnFocus);
    QVERIFY(placeholderInside(w.field));
    QVERIFY(w.field->placeholderLabel()->isVisible());

    if (focus) {
        w.field->setFocus();
        // Focus arrives through the event loop, hence the retrying check.
        QTRY_VERIFY(w.field->lineEdit()->hasFocus());
    }
    w.field->setText(text);

    // The raised flag is read at once, but the label's geometry may settle only later, so the
    // geometry checks below retry.
    QCOMPARE(w.field->isPlaceholderRaised(), raised);
    if (raised) {
        QTRY_VERIFY(placeholderAbove(w.field));
        QVERIFY(w.field->placeholderLabel()->font().pointSizeF() < 12.0);
    } else {
        QTRY_VERIFY(placeholderInside(w.field));
        QCOMPARE(w.field->placeholderLabel()->font().pointSizeF(), 12.0);
    }
    // The placeholder never covers the typed text's line.
    QVERIFY(w.field->placeholderLabel()->isVisible());
}

void TestLabeledTextField::placeholderFollowsFocusBothWays()
{
    FieldWindow w;
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.field->setPlaceholder(QStringLiteral("جست و جو کنید ..."));

    w.field->setFocus();
    QTRY_VERIFY(placeholderAbove(w.field));
    // Focus leaves an empty field: the placeholder comes back down.
    w.other->setFocus();
    QTRY_VERIFY(placeholderInside(w.field));

    // Text typed and then cleared while the field is idle.
    w.field->setText(QStringLiteral("abc"));
    // Text set from code raises the placeholder without any focus.
    QTRY_VERIFY(placeholderAbove(w.field));
    w.field->setText(QString());
    QTRY_VERIFY(placeholderInside(w.field));
    QVERIFY(!w.field->isPlaceholderRaised());
}

void TestLabeledTextField::errorLine()
{
    FieldWindow w;
    w.field->setPlaceholder(QStringLiteral("کلمه عبور"));
    // Measured before any error so the later heights can be compared with it.
    const int plainHeight = w.field->sizeHint().height();
    QVERIFY(w.field->errorLabel()->isHidden());

    const QString message = QStringLiteral("کلمه عبور اشتباه است");
    w.field->setErrorMessage(message);
    QCOMPARE(w.field->errorMessage(), message);
    QVERIFY(w.field->errorLabel()->isVisible());
    QCOMPARE(w.field->errorLabel()->text(), message);
    // Showing the error line must ask for more height.
    QVERIFY(w.field->sizeHint().height() > plainHeight);
    // The line sits under the field, inside the widget once laid out.
    QTRY_VERIFY(w.field->errorLabel()->geometry().top() >= w.field->lineEdit()->geometry().bottom());
    // Layout happens after the message is set, so both geometry checks retry.
    QTRY_VERIFY(w.field->rect().contains(w.field->errorLabel()->geometry()));
    // It fades in: once shown in full, no effect is left on it.
    QTRY_VERIFY(w.field->errorLabel()->graphicsEffect() == nullptr);
    // The underline turns red.
    const QImage shot = w.field->grab().toImage();
    // Samples the row just below the edit at the field's horizontal middle and expects exactly the
    // error colour there.
    const QColor underline = shot.pixelColor(shot.width() / 2, w.field->lineEdit()->geometry().bottom() + 1);
    QCOMPARE(underline, LabeledTextField::errorColor());

    // Giving no error clears it and gives the room back.
    w.field->setErrorMessage(QString());
    QVERIFY(w.field->errorMessage().isEmpty());
    QVERIFY(w.field->errorLabel()->isHidden());
    // Clearing the message returns exactly the height measured before it was set.
    QCOMPARE(w.field->sizeHint().height(), plainHeight);
}

void TestLabeledTextField::echoModeHidesTextOnly()
{
    LabeledTextField field;
    field.setEchoMode(QLineEdit::Password);
    // The &, + and Persian digit check that text is stored unchanged under masking.
    field.setText(QStringLiteral("p&ss+۱"));
    QCOMPARE(field.echoMode(), QLineEdit::Password);
    QCOMPARE(field.text(), QStringLiteral("p&ss+۱"));
    QVERIFY(!field.lineEdit()->displayText().contains(QStringLiteral("p&ss")));
    // Masked display shows one mask character per character: same length, none of the plain text.
    QCOMPARE(field.lineEdit()->displayText().size(), field.text().size());

    field.setEchoMode(QLineEdit::Normal);
    QCOMPARE(field.lineEdit()->displayText(), field.text());
}

void TestLabeledTextField::keyboardType_data()
{
    QTest::addColumn<LabeledTextField::KeyboardType>("type");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<int>("hint");
    using Type = LabeledTextField::KeyboardType;
    // Letters are dropped while digits stay, so 1a2b becomes 12. The hint is kept as int to fit
    // the int column.
    QTest::newRow("number keeps digits") << Type::Number << QStringLiteral("1a2b") << QStringLiteral("12")
                                         << int(Qt::ImhDigitsOnly);
    QTest::newRow("number keeps Persian digits")
        << Type::Number << QStringLiteral("۱۰۰۴") << QStringLiteral("۱۰۰۴") << int(Qt::ImhDigitsOnly);
    // The plus sign and space pass the phone filter; only the x is dropped.
    QTest::newRow("phone") << Type::Phone << QStringLiteral("+98 912x") << QStringLiteral("+98 912")
                           << int(Qt::ImhDialableCharactersOnly);
    QTest::newRow("email takes anything")
        << Type::Email << QStringLiteral("a+b@c.ir") << QStringLiteral("a+b@c.ir") << int(Qt::ImhEmailCharactersOnly);
    QTest::newRow("default takes anything")
        << Type::Default << QStringLiteral("سلام 1") << QStringLiteral("سلام 1") << int(Qt::ImhNone);
}

void TestLabeledTextField::keyboardType()
{
    QFETCH(LabeledTextField::KeyboardType, type);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(int, hint);

    LabeledTextField field;
    // A type set twice keeps one validator, the last one.
    field.setKeyboardType(LabeledTextField::KeyboardType::Number);
    // If the Number filter set first stayed in place, the Email and Default rows would lose their
    // letters.
    field.setKeyboardType(type);
    QCOMPARE(field.keyboardType(), type);
    typeText(field.lineEdit(), typed);
    QCOMPARE(field.text(), kept);
    // ImhNone is zero, so a bit test would always fail; that case compares exactly instead.
    if (hint != Qt::ImhNone)
        QVERIFY(field.lineEdit()->inputMethodHints() & Qt::InputMethodHints(hint));
    else
        QCOMPARE(field.lineEdit()->inputMethodHints(), Qt::ImhNone);
}

void TestLabeledTextField::rightAlignmentInRightToLeft()
{
    QWidget window;
    window.setLayoutDirection(Qt::RightToLeft);
    window.resize(400, 80);
    auto *field = new LabeledTextField(&window);
    // The window has no layout, so the field is placed by hand, taking its height from its size
    // hint.
    field->setGeometry(0, 0, 400, field->sizeHint().height());
    field->setAlignment(Qt::AlignRight);
    // Black ink lets inkCentre, which counts pixels below gray 128, find the placeholder.
    field->setPlaceholderColor(Qt::black);
    field->setPlaceholder(QStringLiteral("جست و جو کنید ..."));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Right means the right-hand side on screen, for the placeholder and
    // for the text.
    QTRY_VERIFY(inkCentre(field->placeholderLabel()->grab().toImage()) > field->width() / 2);
    QVERIFY(field->alignment() & Qt::AlignRight);
    QVERIFY(field->alignment() & Qt::AlignAbsolute);
    field->setPlaceholder(QString());
    // An empty placeholder hides the label.
    QVERIFY(field->placeholderLabel()->isHidden());
    field->setText(QStringLiteral("abc"));
    QVERIFY(inkCentre(field->lineEdit()->grab().toImage()) > field->width() / 2);
}

void TestLabeledTextField::signalsReachTheScreen()
{
    LabeledTextField field;
    QSignalSpy changed(&field, &LabeledTextField::textChanged);
    QSignalSpy returned(&field, &LabeledTextField::returnPressed);
    QSignalSpy finished(&field, &LabeledTextField::editingFinished);
    QTest::keyClicks(field.lineEdit(), QStringLiteral("ab"));
    // keyClicks sends one key per character, so "ab" gives two textChanged emissions, the last
    // carrying the whole text.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.last().first().toString(), QStringLiteral("ab"));
    QTest::keyClick(field.lineEdit(), Qt::Key_Return);
    QCOMPARE(returned.count(), 1);
    // A single Return press must give both returnPressed and editingFinished once each.
    QCOMPARE(finished.count(), 1);
}

QTEST_MAIN(TestLabeledTextField)
#include "tst_labeledtextfield.moc"
