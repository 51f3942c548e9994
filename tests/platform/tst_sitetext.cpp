// A site's text among the application's words: a direction override in it
// reverses nothing (neither its own letters after it nor the words that
// follow it), and an embedding or isolate it opens ends with it. Checked on
// the drawn text: the message (a form's toast, a screen's title in the bar)
// with the hostile title draws as the one with the plain title.
#include "forms/FeText.h"
#include "forms/FormElement.h"
#include "platform/navigation/NavigationBar.h"
#include "platform/navigation/NavigationItem.h"
#include "platform/style/SiteText.h"
#include "platform/widgets/BreakingLabel.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QtTest>

#include <functional>

namespace
{

// The text as a toast or label draws it: one line, in the direction of its
// first strong letter.
QImage drawn(const QString &text)
{
    QImage image(900, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
    painter.setLayoutDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    painter.drawText(image.rect(), Qt::AlignCenter, text);
    return image;
}

using Message = std::function<QString(const QString &)>;
using MakeLabel = std::function<QLabel *(QWidget *)>;

} // namespace

Q_DECLARE_METATYPE(Message)
Q_DECLARE_METATYPE(MakeLabel)

class TestSiteText : public QObject
{
    Q_OBJECT
private slots:
    void isolated_data();
    void isolated();
    void messagesKeepTheirOrder_data();
    void messagesKeepTheirOrder();
    void barTitles_data();
    void barTitles();
    void labelsShowMarkupAsWritten_data();
    void labelsShowMarkupAsWritten();
};

void TestSiteText::isolated_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("expected");
    const QString fsi(QChar(0x2068));
    const QString pdi(QChar(0x2069));
    QTest::newRow("no control: as it is") << QStringLiteral("نام Name 12") << QStringLiteral("نام Name 12");
    QTest::newRow("marks are no controls") << QStringLiteral("a\u200Fb\u200E") << QStringLiteral("a\u200Fb\u200E");
    QTest::newRow("right-to-left override dropped") << QStringLiteral("ab\u202Ecd") << QStringLiteral("abcd");
    QTest::newRow("left-to-right override dropped, its end isolated")
        << QStringLiteral("\u202Dنام\u202C") << fsi + QStringLiteral("نام\u202C") + pdi;
    QTest::newRow("open embedding isolated") << QStringLiteral("ab\u202B") << fsi + QStringLiteral("ab\u202B") + pdi;
    QTest::newRow("open isolate isolated") << QStringLiteral("\u2067ab") << fsi + QStringLiteral("\u2067ab") + pdi;
    QTest::newRow("stray end of isolate isolated")
        << QStringLiteral("ab\u2069") << fsi + QStringLiteral("ab\u2069") + pdi;
}

void TestSiteText::isolated()
{
    QFETCH(QString, site);
    QFETCH(QString, expected);
    QCOMPARE(SiteText::isolated(site), expected);
    // The toast reads its direction inside the isolate.
    const QString inside = expected.startsWith(QChar(0x2068)) ? expected.mid(1).chopped(1) : expected;
    QCOMPARE(SiteText::withoutIsolate(expected).toString(), inside);
}

void TestSiteText::messagesKeepTheirOrder_data()
{
    QTest::addColumn<Message>("message");
    QTest::addColumn<QString>("hostile");
    QTest::addColumn<QString>("plain");
    const Message required = &FormElement::requiredMessage;
    const Message email = &FeText::emailMessage;
    const Message alone = [](const QString &site) { return SiteText::isolated(site); };
    const Message withCount
        = [](const QString &site) { return SiteText::isolated(site) + QStringLiteral(": 12 of 30"); };
    QTest::newRow("required title with a right-to-left override")
        << required << QStringLiteral("Mobile \u202Enumber") << QStringLiteral("Mobile number");
    QTest::newRow("required title with a left-to-right override")
        << required << QStringLiteral("\u202Dشماره همراه") << QStringLiteral("شماره همراه");
    QTest::newRow("e-mail title with an override")
        << email << QStringLiteral("\u202Eایمیل Email") << QStringLiteral("ایمیل Email");
    QTest::newRow("a site's message alone")
        << alone << QStringLiteral("Sent \u202E12 of 30 files") << QStringLiteral("Sent 12 of 30 files");
    QTest::newRow("a count after a site's text")
        << withCount << QStringLiteral("files \u202Ehere") << QStringLiteral("files here");
}

void TestSiteText::messagesKeepTheirOrder()
{
    QFETCH(Message, message);
    QFETCH(QString, hostile);
    QFETCH(QString, plain);
    QVERIFY(drawn(message(hostile)) == drawn(message(plain)));
}

void TestSiteText::barTitles_data()
{
    QTest::addColumn<QString>("hostile");
    QTest::addColumn<QString>("plain");
    QTest::newRow("a category's name") << QStringLiteral("News \u202E2024 of the site")
                                       << QStringLiteral("News 2024 of the site");
    QTest::newRow("too long for the bar")
        << QStringLiteral("\u202Dاخبار ").repeated(20) << QStringLiteral("اخبار ").repeated(20);
}

// A screen's title (a category's, a menu item's) draws in the bar as it
// would without the override; the title itself is kept as given.
void TestSiteText::barTitles()
{
    QFETCH(QString, hostile);
    QFETCH(QString, plain);
    QImage shots[2];
    for (int i = 0; i < 2; ++i) {
        NavigationBar bar;
        bar.resize(390, NavigationBar::Height);
        NavigationItem item;
        item.setTitle(i == 0 ? plain : hostile);
        bar.setItem(&item, false);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QCOMPARE(bar.titleLabel()->text(), i == 0 ? plain : hostile);
        shots[i] = bar.grab().toImage();
        bar.setItem(nullptr, false);
    }
    QVERIFY(shots[1] == shots[0]);
}

void TestSiteText::labelsShowMarkupAsWritten_data()
{
    QTest::addColumn<MakeLabel>("make");
    QTest::addColumn<bool>("measuresItsText"); // a breaking label has a width of its own
    QTest::newRow("a label") << MakeLabel([](QWidget *parent) { return SiteText::label(parent); }) << true;
    QTest::newRow("a class of label") << MakeLabel([](QWidget *parent) {
        return SiteText::label<BreakingLabel>(parent);
    }) << false;
}

// A site's markup is drawn as the letters it is made of: a bold tag is no
// bold and takes its room.
void TestSiteText::labelsShowMarkupAsWritten()
{
    QFETCH(MakeLabel, make);
    QFETCH(bool, measuresItsText);
    QWidget parent;
    QLabel *label = make(&parent);
    QCOMPARE(label->parent(), &parent);
    const QString markup = QStringLiteral("<b>نام</b>");
    label->setText(markup);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    if (measuresItsText)
        QVERIFY(label->sizeHint().width() >= label->fontMetrics().horizontalAdvance(markup));
}

QTEST_MAIN(TestSiteText)
#include "tst_sitetext.moc"
