// The comment list's parts without a site: the model over a reply, the
// date text, the row and the list that builds rows only for what is in
// view.

#include "support/TestEnvironment.h"

#include "core/Values.h"
#include "platform/lists/RowListView.h"
#include "platform/navigation/BarButtonItem.h"
#include "platform/widgets/BreakingLabel.h"
#include "posts/CellComment.h"
#include "posts/CommentListModel.h"
#include "posts/VCComment.h"
#include "posts/VCCommentText.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QtTest>

#include <cstdlib>
#include <ctime>

namespace
{

QString fixture(const QString &name)
{
    return TestEnvironment::fixtureText(QStringLiteral("posts/data/") + name);
}

QJsonObject comment(const QString &author, const QString &content)
{
    return QJsonObject { { QStringLiteral("Comment_author"), author },
        { QStringLiteral("Comment_date"), QStringLiteral("2024-03-20 12:00:00") },
        { QStringLiteral("Comment_content"), content } };
}

// A long Persian paragraph of n sentences.
QString paragraph(int n)
{
    QStringList sentences;
    for (int i = 0; i < n; ++i)
        sentences << QStringLiteral(
            "این جمله‌ای نسبتاً بلند برای آزمودن شکستن خط‌ها در فهرست "
            "نظرها "
            "است.");
    return sentences.join(u' ');
}

// The widths of the two runs of ink on either side of the widest blank
// column gap of a picture, left run first.
QPair<int, int> inkRuns(const QImage &image)
{
    QList<bool> inked(image.width(), false);
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height() && !inked[x]; ++y)
            inked[x] = qGray(image.pixel(x, y)) < 160;
    const int first = int(inked.indexOf(true));
    const int last = int(inked.lastIndexOf(true));
    if (first < 0)
        return { 0, 0 };
    int gapStart = first, gapEnd = first;
    for (int x = first; x <= last;) {
        if (inked[x]) {
            ++x;
            continue;
        }
        int end = x;
        while (end <= last && !inked[end])
            ++end;
        if (end - x > gapEnd - gapStart) {
            gapStart = x;
            gapEnd = end;
        }
        x = end;
    }
    return { gapStart - first, last + 1 - gapEnd };
}

// The comment list's table over a model, shown at a size.
struct CommentTable {
    CommentTable(CommentListModel *model, int width, int height)
    {
        view.setLayoutDirection(Qt::RightToLeft);
        VCComment::setUpTable(&view, model);
        view.resize(width, height);
        view.show();
    }
    CellComment *cell(int row) const { return qobject_cast<CellComment *>(view.visibleRow(row)); }
    RowListView view;
};

} // namespace

class TestCommentList : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void reply_data();
    void reply();
    void replyReplacesRows();
    void persianTime_data();
    void persianTime();
    void dateReadWhateverTheLocale_data();
    void dateReadWhateverTheLocale();
    void rowShowsPlainTextRightToLeft();
    void rowsWrapToTheirText();
    void onlyRowsInViewAreBuilt();
    void longCommentIsCut_data();
    void longCommentIsCut();
    void wholeTextInPieces_data();
    void wholeTextInPieces();
    void wordsWiderThanTheLineBreak_data();
    void wordsWiderThanTheLineBreak();
    void wholeTextReadsAsWritten();
    void wholeTextCanBeCopied();
    void selectAllTakesTheWholeComment_data();
    void selectAllTakesTheWholeComment();
    void namesStandAtTheLeadingEdge_data();
    void namesStandAtTheLeadingEdge();
    void hugeNamesAreCut();

private:
    TestEnvironment m_env;
};

void TestCommentList::initTestCase()
{
    QVERIFY(m_env.reset());
}

// Any reply shape: the rows are the dictionaries of "comments", or none.
void TestCommentList::reply_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("authors");
    QTest::addColumn<QStringList>("times");
    QTest::newRow("two comments") << fixture(QStringLiteral("comments_two.json"))
                                  << QStringList { QStringLiteral("علی <b>ر</b>"), QStringLiteral("7") }
                                  << QStringList { QStringLiteral("۱۴۰۲/۱۰/۲۵   18:30"),
                                         QStringLiteral("۱۳۴۸/۱۰/۱۱   00:00") };
    QTest::newRow("no comments") << QStringLiteral("{\"comments\": []}") << QStringList() << QStringList();
    QTest::newRow("empty object") << QStringLiteral("{}") << QStringList() << QStringList();
    QTest::newRow("not json") << QStringLiteral("<html>500</html>") << QStringList() << QStringList();
    QTest::newRow("cut off") << fixture(QStringLiteral("comments_two.json")).left(120) << QStringList()
                             << QStringList();
    QTest::newRow("null text (bytes not UTF-8)") << QString() << QStringList() << QStringList();
    QTest::newRow("comments a text") << QStringLiteral("{\"comments\": \"x\"}") << QStringList() << QStringList();
    QTest::newRow("comments an object") << QStringLiteral("{\"comments\": {\"0\": {}}}") << QStringList()
                                        << QStringList();
    QTest::newRow("a number in the list") << QStringLiteral("{\"comments\": [1]}") << QStringList() << QStringList();
    QTest::newRow("a dictionary and a text")
        << QStringLiteral("{\"comments\": [{\"Comment_author\": \"a\"}, \"b\"]}") << QStringList() << QStringList();
    QTest::newRow("keys missing or of other kinds")
        << QStringLiteral("{\"comments\": [{}, {\"Comment_author\": null, \"Comment_date\": 5, "
                          "\"Comment_content\": [1]}]}")
        << QStringList { QString(), QString() } << QStringList { QString(), QString() };
    QTest::newRow("a list at the top") << QStringLiteral("[{\"comments\": []}]") << QStringList() << QStringList();
}

void TestCommentList::reply()
{
    QFETCH(QString, text);
    QFETCH(QStringList, authors);
    QFETCH(QStringList, times);

    CommentListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setReply(text);
    QCOMPARE(model.rowCount(), authors.size());
    QCOMPARE(model.comments().size(), authors.size());
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, 0);
        QCOMPARE(index.data(CommentListModel::AuthorRole).toString(), authors.at(row));
        QCOMPARE(index.data(CommentListModel::TimeRole).toString(), times.at(row));
    }
}

// A second reply replaces the rows, a broken one empties the list.
void TestCommentList::replyReplacesRows()
{
    CommentListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setReply(fixture(QStringLiteral("comments_two.json")));
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.index(0, 0).data(CommentListModel::ContentRole).toString(),
        QStringLiteral("سلام <a href=\"file:///etc/passwd\">پیوند</a> & 1+1=2"));
    QCOMPARE(model.index(1, 0).data(CommentListModel::DateRole).toString(), QStringLiteral("1970-01-01 00:00:00"));

    model.setComments(QJsonArray { comment(QStringLiteral("x"), QStringLiteral("y")) });
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.index(0, 0).data(Qt::DisplayRole).toString(), QStringLiteral("y"));
    model.setReply(QStringLiteral("not json"));
    QCOMPARE(model.rowCount(), 0);
}

// Gregorian "yyyy-MM-dd HH:mm:ss" read in the device's zone (UTC unless
// the row names one), shown as the short Persian date, three spaces and the
// time.
void TestCommentList::persianTime_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("zone");
    QTest::newRow("winter evening") << QStringLiteral("2024-01-15 18:30:00") << QStringLiteral("۱۴۰۲/۱۰/۲۵   18:30")
                                    << QByteArray("UTC");
    QTest::newRow("new year's day") << QStringLiteral("2024-03-20 12:00:00") << QStringLiteral("۱۴۰۳/۱/۱   12:00")
                                    << QByteArray("UTC");
    QTest::newRow("last second of a day")
        << QStringLiteral("2024-01-02 23:59:59") << QStringLiteral("۱۴۰۲/۱۰/۱۲   23:59") << QByteArray("UTC");
    QTest::newRow("empty") << QString() << QString() << QByteArray("UTC");
    QTest::newRow("ISO form") << QStringLiteral("2024-01-15T18:30:00") << QString() << QByteArray("UTC");
    QTest::newRow("date alone") << QStringLiteral("2024-01-15") << QString() << QByteArray("UTC");
    QTest::newRow("month 13") << QStringLiteral("2024-13-01 10:00:00") << QString() << QByteArray("UTC");
    QTest::newRow("text after") << QStringLiteral("2024-01-15 18:30:00 x") << QString() << QByteArray("UTC");
    QTest::newRow("Persian digits") << QStringLiteral("۲۰۲۴-۰۱-۱۵ ۱۸:۳۰:۰۰") << QStringLiteral("۱۴۰۲/۱۰/۲۵   18:30")
                                    << QByteArray("UTC");
    // Clocks in Berlin go from 02:00 to 03:00 that night: the first moment after the gap.
    QTest::newRow("inside a daylight-saving gap")
        << QStringLiteral("2024-03-31 02:30:00") << QStringLiteral("۱۴۰۳/۱/۱۲   03:00") << QByteArray("Europe/Berlin");
}

void TestCommentList::persianTime()
{
    QFETCH(QString, date);
    QFETCH(QString, shown);
    QFETCH(QByteArray, zone);
    qputenv("TZ", zone);
    tzset();
    const QString text = CommentListModel::persianTime(date);
    qputenv("TZ", "UTC");
    tzset();
    QCOMPARE(text, shown);
}

// The site's dates are Gregorian whatever the device's language and
// calendar; the time is written in the device's digits.
void TestCommentList::dateReadWhateverTheLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("shown");
    QTest::newRow("Persian (Iran)") << QLocale(QLocale::Persian, QLocale::Iran) << QStringLiteral("۱۴۰۲/۱۰/۲۵   ۱۸:۳۰");
    QTest::newRow("Arabic (Saudi Arabia)") << QLocale(QLocale::Arabic, QLocale::SaudiArabia) << QString();
    QTest::newRow("Thai") << QLocale(QLocale::Thai, QLocale::Thailand) << QString();
    QTest::newRow("English (US)") << QLocale(QLocale::English, QLocale::UnitedStates)
                                  << QStringLiteral("۱۴۰۲/۱۰/۲۵   18:30");
}

void TestCommentList::dateReadWhateverTheLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, shown);
    const QLocale before;
    QLocale::setDefault(locale);
    const QString text = CommentListModel::persianTime(QStringLiteral("2024-01-15 18:30:00"));
    QLocale::setDefault(before);
    QVERIFY(text.startsWith(QStringLiteral("۱۴۰۲/۱۰/۲۵   ")));
    if (!shown.isEmpty())
        QCOMPARE(text, shown);
}

// Names and texts from the site are shown as they are, never as markup;
// the name stands at the right, the time at the left.
void TestCommentList::rowShowsPlainTextRightToLeft()
{
    CellComment cell;
    const QString content = QStringLiteral("سلام <img src=\"file:///etc/hosts\"> <b>پررنگ</b> & 1+1");
    cell.setComment(QStringLiteral("<i>مریم</i>"), QStringLiteral("۱۴۰۲/۱۰/۲۵   18:30"), content);
    // A row without a time shows no mark.
    CellComment undated;
    undated.setComment(QStringLiteral("x"), QString(), QStringLiteral("y"));
    QVERIFY(undated.lbl_time()->text().isEmpty());
    cell.resize(360, cell.heightForWidth(360));
    cell.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cell));
    for (QLabel *label : { cell.lbl_name(), cell.lbl_time(), cell.lbl_content() }) {
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->openExternalLinks(), false);
    }
    QCOMPARE(cell.lbl_name()->text(), QStringLiteral("<i>مریم</i>"));
    QCOMPARE(cell.lbl_content()->text(), content);
    QCOMPARE(cell.lbl_time()->text(), QStringLiteral("\u200F۱۴۰۲/۱۰/۲۵   18:30"));
    QCOMPARE(cell.lbl_name()->font().pointSizeF(), 16.0);
    QCOMPARE(cell.lbl_time()->font().pointSizeF(), 12.0);
    QCOMPARE(cell.lbl_content()->font().pointSizeF(), 13.0);

    QVERIFY(cell.lbl_name()->geometry().right() > cell.width() * 3 / 4);
    QVERIFY(cell.lbl_time()->geometry().left() < cell.width() / 4);
    QVERIFY(!cell.lbl_name()->geometry().intersects(cell.lbl_time()->geometry()));
    QVERIFY(cell.lbl_content()->geometry().top() >= cell.lbl_name()->geometry().bottom());
    QVERIFY(cell.rect().contains(cell.lbl_content()->geometry()));
    QVERIFY(cell.lbl_time()->geometry().width() >= cell.lbl_time()->sizeHint().width());

    // The date (the wider run) reads first, at the right; the time at the left.
    QPalette black = cell.lbl_time()->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    black.setColor(QPalette::Window, Qt::white);
    cell.lbl_time()->setPalette(black);
    cell.lbl_time()->setAutoFillBackground(true);
    const QPair<int, int> runs = inkRuns(cell.lbl_time()->grab().toImage());
    QVERIFY2(runs.second > runs.first, qPrintable(QStringLiteral("%1 %2").arg(runs.first).arg(runs.second)));
}

// A long text wraps over several lines and its row grows with it; a
// narrower list makes taller rows.
void TestCommentList::rowsWrapToTheirText()
{
    CommentListModel model;
    model.setComments(QJsonArray { comment(QStringLiteral("کوتاه"), QStringLiteral("سپاس")),
        comment(QStringLiteral("بلند"), paragraph(6)), comment(QStringLiteral("خالی"), QString()) });
    CommentTable table(&model, 400, 700);
    RowListView &view = table.view;
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    const int oneLine = view.rectForRow(0).height();
    QVERIFY(view.rectForRow(1).height() > 3 * table.cell(1)->lbl_content()->fontMetrics().height());
    QVERIFY(view.rectForRow(2).height() < oneLine);
    QCOMPARE(view.rectForRow(1).top(), view.rectForRow(0).bottom() + 1);
    // The whole text fits its row.
    CellComment *tall = table.cell(1);
    QCOMPARE(tall->height(), view.rectForRow(1).height());
    QVERIFY(tall->lbl_content()->geometry().bottom() < tall->height());
    QVERIFY(tall->lbl_content()->height() >= tall->lbl_content()->heightForWidth(tall->lbl_content()->width()));

    const int wide = view.rectForRow(1).height();
    view.resize(250, 700);
    QTRY_VERIFY(view.rectForRow(1).height() > wide);
    QCOMPARE(table.cell(1)->height(), view.rectForRow(1).height());
}

// 500 comments: rows exist only for those in view, and scrolling reuses them.
void TestCommentList::onlyRowsInViewAreBuilt()
{
    QJsonArray list;
    for (int i = 0; i < 500; ++i)
        list.append(comment(QStringLiteral("نویسنده %1").arg(i), paragraph(1 + i % 4)));
    CommentListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setComments(list);
    CommentTable table(&model, 400, 600);
    RowListView &view = table.view;
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    QCOMPARE(view.rowCount(), 500);
    const QList<int> first = view.visibleRows();
    QVERIFY(!first.isEmpty());
    QCOMPARE(first.first(), 0);
    QVERIFY(view.builtRowCount() < 20);
    QVERIFY(view.rectForRow(first.last()).bottom() >= view.viewport()->height() - 1 || first.size() == 500);
    // Only the rows that have been in view are measured.
    for (int row : first)
        QVERIFY(view.isRowMeasured(row));
    QVERIFY(!view.isRowMeasured(250));

    // Dragged to the end, the list stays at its end while the last rows
    // are measured.
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    const QList<int> last = view.visibleRows();
    QCOMPARE(last.last(), 499);
    QCOMPARE(table.cell(499)->lbl_name()->text(), QStringLiteral("نویسنده 499"));
    QCOMPARE(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());
    QCOMPARE(view.rectForRow(499).bottom(), view.contentHeight() - 1);
    QVERIFY(view.builtRowCount() < 20);
    QCOMPARE(view.contentHeight() - view.verticalScrollBar()->maximum(), view.viewport()->height());
    QVERIFY(!view.isRowMeasured(250));

    // A new reply empties the list at once.
    model.setReply(QStringLiteral("{}"));
    QCOMPARE(view.rowCount(), 0);
    QVERIFY(view.visibleRows().isEmpty());
    QCOMPARE(view.verticalScrollBar()->maximum(), 0);
}

// A very long comment, in characters or in lines, is shown cut at a word's
// end with the mark; the row stays short whatever the length.
void TestCommentList::longCommentIsCut_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<QString>("shownStart");
    QTest::newRow("short") << paragraph(2) << false << paragraph(2);
    QTest::newRow("exactly the length") << QString(CellComment::ShownCharacters, QChar(0x0628)) << false
                                        << QString(CellComment::ShownCharacters, QChar(0x0628));
    QTest::newRow("one longer") << QString(CellComment::ShownCharacters + 1, QChar(0x0628)) << true
                                << QString(CellComment::ShownCharacters, QChar(0x0628));
    QTest::newRow("ten megabytes of sentences") << paragraph(120000) << true << QString();
    QTest::newRow("many short lines") << QStringLiteral("خط\n").repeated(
        500) << true << QStringLiteral("خط\n").repeated(CellComment::ShownLines - 1) + QStringLiteral("خط");
    QTest::newRow("eleven lines") << QStringLiteral("خط\n").repeated(CellComment::ShownLines - 1) << false
                                  << QStringLiteral("خط\n").repeated(CellComment::ShownLines - 1);
    // An emoji (two UTF-16 units) across the cut is not split.
    QTest::newRow("emoji at the cut") << QString(CellComment::ShownCharacters - 1, QLatin1Char('x'))
            + QStringLiteral("\U0001F600") + QStringLiteral("yyy")
                                      << true << QString(CellComment::ShownCharacters - 1, QLatin1Char('x'));
}

void TestCommentList::longCommentIsCut()
{
    QFETCH(QString, content);
    QFETCH(bool, cut);
    QFETCH(QString, shownStart);
    CellComment cell;
    cell.setComment(QStringLiteral("x"), QString(), content);
    QCOMPARE(cell.isCut(), cut);
    QCOMPARE(CellComment::needsCut(content), cut);
    const QString shown = cell.lbl_content()->text();
    if (!cut) {
        QCOMPARE(shown, content);
        return;
    }
    QVERIFY(shown.endsWith(CellComment::cutMark()));
    const QString start = shown.chopped(CellComment::cutMark().size());
    QVERIFY(content.startsWith(start));
    QVERIFY(start.size() <= CellComment::ShownCharacters);
    QVERIFY(start.count(QLatin1Char('\n')) < CellComment::ShownLines);
    if (!shownStart.isEmpty())
        QCOMPARE(start, shownStart);
    else
        QVERIFY(start.size() > CellComment::ShownCharacters * 4 / 5 && !start.back().isSpace());
    // The row is a few lines high at a phone's width.
    QVERIFY(cell.heightForWidth(360) < 40 * cell.lbl_content()->fontMetrics().height());
}

// The whole text of a long comment is shown in pieces: its paragraphs, and
// a long paragraph broken at a blank (or, without one, at the length, never
// inside a surrogate pair).
void TestCommentList::wholeTextInPieces_data()
{
    const int n = VCCommentText::PieceLength;
    const QString x(n - 10, QLatin1Char('x'));
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("pieces");
    QTest::newRow("paragraphs") << QStringLiteral("الف\nب")
                                << QStringList { QStringLiteral("الف"), QStringLiteral("ب") };
    QTest::newRow("blank lines kept between paragraphs") << QStringLiteral(
        "\nالف\n\n  \nب\n\n") << QStringList { QStringLiteral("الف"), QString(), QString(), QStringLiteral("ب") };
    QTest::newRow("long run of blank lines") << QStringLiteral("الف") + QStringLiteral("\n").repeated(1000)
            + QStringLiteral("ب") << QStringList { QStringLiteral("الف"), QString(), QString(), QStringLiteral("ب") };
    QTest::newRow("windows line ends") << QStringLiteral("الف\r\n\r\nب\r\n")
                                       << QStringList { QStringLiteral("الف"), QString(), QStringLiteral("ب") };
    QTest::newRow("no blank") << QString(2 * n + 5, QLatin1Char('x'))
                              << QStringList { QString(n, QLatin1Char('x')), QString(n, QLatin1Char('x')),
                                     QString(5, QLatin1Char('x')) };
    QTest::newRow("at the last blank") << x + QStringLiteral(" ") + QString(100, QLatin1Char('y'))
                                       << QStringList { x, QString(100, QLatin1Char('y')) };
    QTest::newRow("emoji at the length") << QString(n - 1, QLatin1Char('x')) + QStringLiteral("\U0001F600z")
                                         << QStringList { QString(n - 1, QLatin1Char('x')),
                                                QStringLiteral("\U0001F600z") };
}

void TestCommentList::wholeTextInPieces()
{
    QFETCH(QString, text);
    QFETCH(QStringList, pieces);
    QCOMPARE(VCCommentText::inPieces(text), pieces);
}

// A word wider than the line (a long address, letters without a blank) is
// broken where the line ends, in a row and in the whole text: every letter
// is shown, each line within the label's width.
void TestCommentList::wordsWiderThanTheLineBreak_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("whole"); // in the whole text rather than a row
    const QString url = QStringLiteral("https://example.com/") + QStringLiteral("path-segment/").repeated(12)
        + QStringLiteral("?q=") + QString(60, QLatin1Char('z'));
    QTest::newRow("address in a row") << QStringLiteral("ببینید ") + url + QStringLiteral(" پایان") << false;
    QTest::newRow("600 letters in a row") << QString(CellComment::ShownCharacters, QChar(0x0628)) << false;
    QTest::newRow("600 Latin letters in a row") << QString(CellComment::ShownCharacters, QLatin1Char('w')) << false;
    QTest::newRow("2000-letter word in the whole text") << QString(2000, QChar(0x0633)) << true;
    QTest::newRow("address in the whole text") << url << true;
}

void TestCommentList::wordsWiderThanTheLineBreak()
{
    QFETCH(QString, text);
    QFETCH(bool, whole);
    constexpr int Width = 360;
    QLabel *label = nullptr;
    CellComment cell;
    VCCommentText screen;
    if (whole) {
        screen.setComment(QStringLiteral("x"), text);
        screen.resize(Width, 700);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QTRY_VERIFY(screen.tableV()->visibleRow(0));
        label = qobject_cast<QLabel *>(screen.tableV()->visibleRow(0));
    } else {
        cell.setComment(QStringLiteral("x"), QString(), text);
        cell.resize(Width, cell.heightForWidth(Width));
        label = cell.lbl_content();
    }
    QVERIFY(label);
    QCOMPARE(label->text(), text);
    const QFontMetrics metrics = label->fontMetrics();
    const QMargins margins = label->contentsMargins();
    const int lineWidth = label->width() - margins.left() - margins.right();
    // Tall enough for all of it: a plain word-wrapping label keeps such a
    // word on one line and cuts it at its edge.
    const int lines = metrics.horizontalAdvance(text) / lineWidth;
    QVERIFY2(lines >= 2, qPrintable(QString::number(lines)));
    QVERIFY2(label->heightForWidth(label->width()) >= lines * metrics.height(),
        qPrintable(QStringLiteral("%1 < %2").arg(label->heightForWidth(label->width())).arg(lines * metrics.height())));
    auto *breaking = qobject_cast<BreakingLabel *>(label);
    QVERIFY(breaking);
    const QStringList shown = breaking->shownLines(label->width());
    QVERIFY(shown.size() > lines);
    QCOMPARE(shown.join(QString()), QString(text).replace(QLatin1Char('\n'), QChar::LineSeparator));
    // A piece of joined letters measured alone may take another form at its
    // ends: a letter's width of slack.
    const int slack = 2 * metrics.horizontalAdvance(text.at(text.size() / 2));
    for (const QString &line : shown)
        QVERIFY2(metrics.horizontalAdvance(line.trimmed()) <= lineWidth + slack, qPrintable(line));
    // The row is as tall as its text.
    if (!whole)
        QVERIFY(cell.heightForWidth(Width) >= label->heightForWidth(label->width()));
}

// The whole text keeps the comment's blank lines as lines of their own and
// puts nothing between the pieces of one paragraph.
void TestCommentList::wholeTextReadsAsWritten()
{
    const QString longParagraph = paragraph(60);
    QVERIFY(longParagraph.size() > 2 * VCCommentText::PieceLength);
    VCCommentText screen;
    screen.setComment(QStringLiteral("x"), QStringLiteral("الف\n\nب\n") + longParagraph);
    screen.resize(360, 4000);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    const QStringList pieces = screen.pieces();
    QVERIFY(pieces.size() >= 5);
    QCOMPARE(pieces.mid(0, 3), (QStringList { QStringLiteral("الف"), QString(), QStringLiteral("ب") }));
    RowListView *view = screen.tableV();
    QTRY_VERIFY(view->visibleRow(int(pieces.size()) - 1));
    auto *first = qobject_cast<QLabel *>(view->visibleRow(0));
    auto *blank = qobject_cast<QLabel *>(view->visibleRow(1));
    auto *third = qobject_cast<QLabel *>(view->visibleRow(2));
    QVERIFY(first && blank && third);
    // The blank line is as tall as a line of text.
    QCOMPARE(view->rectForRow(1).height(), view->rectForRow(2).height());
    for (int row = 1; row + 1 < pieces.size(); ++row) {
        auto *label = qobject_cast<QLabel *>(view->visibleRow(row));
        QVERIFY(label);
        QCOMPARE(label->contentsMargins().top(), 0);
        QCOMPARE(label->contentsMargins().bottom(), 0);
    }
    QVERIFY(first->contentsMargins().top() > 0);
    QVERIFY(qobject_cast<QLabel *>(view->visibleRow(int(pieces.size()) - 1))->contentsMargins().bottom() > 0);
}

// The whole text can be selected with the mouse, or all of a piece with
// the keys, and copied; a row reused for another piece has no selection.
void TestCommentList::wholeTextCanBeCopied()
{
    VCCommentText screen;
    screen.setComment(QStringLiteral("x"), QStringLiteral("first piece of text\n") + QString(900, QLatin1Char('w')));
    screen.resize(360, 600);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    QTRY_VERIFY(screen.tableV()->visibleRow(1));
    auto *first = qobject_cast<BreakingLabel *>(screen.tableV()->visibleRow(0));
    auto *second = qobject_cast<BreakingLabel *>(screen.tableV()->visibleRow(1));
    QVERIFY(first && second && first->isSelectable());

    // A drag from the left end to the right end of the first line.
    const int y = first->contentsRect().top() + first->fontMetrics().height() / 2;
    QTest::mousePress(first, Qt::LeftButton, {}, QPoint(1, y));
    QMouseEvent move(QEvent::MouseMove, QPointF(first->width() - 1, y),
        first->mapToGlobal(QPointF(first->width() - 1, y)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(first, &move);
    QTest::mouseRelease(first, Qt::LeftButton, {}, QPoint(first->width() - 1, y));
    QCOMPARE(first->selectedText(), QStringLiteral("first piece of text"));
    QTest::keySequence(first, QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("first piece of text"));

    // Select-all takes the whole comment, every piece of it.
    second->setFocus();
    QTest::keySequence(second, QKeySequence::SelectAll);
    QTest::keySequence(second, QKeySequence::Copy);
    QCOMPARE(
        QGuiApplication::clipboard()->text(), QStringLiteral("first piece of text\n") + QString(900, QLatin1Char('w')));

    // Another text in the same label starts without a selection.
    second->setText(QStringLiteral("other"));
    QVERIFY(second->selectedText().isEmpty());
}

// Select-all, by its keys or the menu of any piece, selects the whole
// comment: every piece shows selected, those that come into view later too,
// and copy gives the comment as it was written, not the one piece of
// PieceLength characters that had the focus. A press in a piece starts a
// selection of its own again.
void TestCommentList::selectAllTakesTheWholeComment_data()
{
    QTest::addColumn<bool>("menu");
    QTest::addColumn<int>("row");
    QTest::newRow("keys, first piece") << false << 0;
    QTest::newRow("keys, a long paragraph's piece") << false << 4;
    QTest::newRow("menu, a long paragraph's piece") << true << 4;
}

void TestCommentList::selectAllTakesTheWholeComment()
{
    QFETCH(bool, menu);
    QFETCH(int, row);
    const QString content = QStringLiteral("الف\n\n\nب\n") + paragraph(90) + QStringLiteral("\n\nپایان\n");
    VCCommentText screen;
    screen.setComment(QStringLiteral("x"), content);
    const QStringList pieces = screen.pieces();
    QVERIFY(pieces.size() >= 7);
    QVERIFY(pieces.at(4).size() > VCCommentText::PieceLength / 2);
    screen.resize(360, 600);
    screen.show();
    screen.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    RowListView *view = screen.tableV();
    QTRY_VERIFY(view->visibleRow(row));
    const auto piece = [&](int r) { return qobject_cast<BreakingLabel *>(view->visibleRow(r)); };
    BreakingLabel *asked = piece(row);
    QVERIFY(asked);
    QTest::mouseClick(asked, Qt::LeftButton, {}, QPoint(asked->width() / 2, asked->contentsRect().top() + 4));
    QVERIFY(asked->hasFocus());

    // Chooses an item of the piece's menu, as the reader does.
    // The menu runs its own loop: the item is chosen from within it, and a
    // menu without it (or with it disabled) is closed again.
    const auto choose = [&](BreakingLabel *label, const QString &item) {
        bool chosen = false;
        QTimer::singleShot(0, label, [&]() {
            auto *open = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!open)
                return;
            for (QAction *action : open->actions()) {
                if (action->text() == item && action->isEnabled()) {
                    open->setActiveAction(action);
                    QTest::keyClick(open, Qt::Key_Return);
                    chosen = true;
                }
            }
            if (open->isVisible())
                open->close();
        });
        const QPoint at(label->width() / 2, label->contentsRect().top() + 4);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, label->mapToGlobal(at));
        QApplication::sendEvent(label, &event);
        return chosen;
    };
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    if (menu) {
        QVERIFY(choose(asked, QStringLiteral("انتخاب همه")));
        QVERIFY(choose(asked, QStringLiteral("کپی")));
    } else {
        QTest::keySequence(asked, QKeySequence::SelectAll);
        QTest::keySequence(asked, QKeySequence::Copy);
    }
    QCOMPARE(QGuiApplication::clipboard()->text(), content);

    // Every piece in view shows selected, drawn in the highlight.
    const auto highlighted = [](BreakingLabel *label) {
        const QImage image = label->grab().toImage();
        const QColor highlight = label->palette().color(QPalette::Active, QPalette::Highlight);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == highlight)
                    return true;
        return false;
    };
    for (int r = 0; r < pieces.size() && piece(r); ++r) {
        QCOMPARE(piece(r)->selectedText(), content);
        QVERIFY2(highlighted(piece(r)), qPrintable(QString::number(r)));
    }
    // So does a piece that comes into view later; copy from it takes the
    // whole comment too.
    const int last = int(pieces.size()) - 1;
    QVERIFY(!piece(last));
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    QTRY_VERIFY(piece(last));
    QCOMPARE(piece(last)->selectedText(), content);
    QVERIFY(highlighted(piece(last)));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    piece(last)->setFocus();
    QTest::keySequence(piece(last), QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(), content);

    // A press in a piece ends it: nothing is selected, nothing copied.
    QTest::mouseClick(piece(last), Qt::LeftButton, {}, QPoint(4, piece(last)->contentsRect().top() + 4));
    for (int r = 0; r <= last; ++r) {
        if (piece(r))
            QVERIFY2(piece(r)->selectedText().isEmpty(), qPrintable(QString::number(r)));
    }
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keySequence(piece(last), QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

// A name stands at the row's leading edge (the right) whatever its own
// direction: a Latin name too, not beside the time at the left.
void TestCommentList::namesStandAtTheLeadingEdge_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("Persian") << QStringLiteral("مریم");
    QTest::newRow("Latin") << QStringLiteral("John");
    QTest::newRow("Latin then Persian") << QStringLiteral("Ali رضا");
    QTest::newRow("digits") << QStringLiteral("12345");
}

void TestCommentList::namesStandAtTheLeadingEdge()
{
    QFETCH(QString, name);
    CellComment cell;
    cell.setComment(name, QStringLiteral("۱۴۰۲/۱۰/۲۵   18:30"), QStringLiteral("سلام"));
    cell.resize(400, cell.heightForWidth(400));
    cell.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cell));
    QLabel *label = cell.lbl_name();
    QPalette black = label->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    black.setColor(QPalette::Window, Qt::white);
    label->setPalette(black);
    label->setAutoFillBackground(true);
    const QImage image = label->grab().toImage();
    int rightmost = -1;
    int leftmost = image.width();
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 160) {
                rightmost = std::max(rightmost, x);
                leftmost = std::min(leftmost, x);
            }
    QVERIFY(rightmost >= 0);
    const qreal ratio = image.devicePixelRatio();
    QVERIFY2(rightmost >= image.width() - 6 * ratio,
        qPrintable(QStringLiteral("ink %1..%2 of %3").arg(leftmost).arg(rightmost).arg(image.width())));
    QVERIFY(label->geometry().right() > cell.width() * 3 / 4);
}

// A name of any length costs a row no more than a long one: it is cut to a
// few lines ending in an ellipsis, and the whole text's title to one line.
void TestCommentList::hugeNamesAreCut()
{
    const QString huge = QString(2000000, QChar(0x0645));
    CellComment cell;
    cell.setComment(huge, QStringLiteral("۱۴۰۲/۱۰/۲۵   18:30"), QStringLiteral("سلام"));
    QVERIFY(cell.lbl_name()->text().size() <= CellComment::NameCharacters + 1);
    QVERIFY(cell.lbl_name()->text().endsWith(QChar(0x2026)));
    auto *name = qobject_cast<BreakingLabel *>(cell.lbl_name());
    QVERIFY(name);
    const QStringList lines = name->shownLines(360);
    QCOMPARE(lines.size(), CellComment::NameLines);
    // The ellipsis, or three dots where the face has no ellipsis.
    QVERIFY(lines.last().contains(QChar(0x2026)) || lines.last().contains(QStringLiteral("...")));
    QVERIFY(cell.heightForWidth(360) < 6 * cell.lbl_name()->fontMetrics().height());

    // A name of many short lines shows two of them.
    CellComment lined;
    lined.setComment(QStringLiteral("سطر\n").repeated(50), QString(), QString());
    QCOMPARE(qobject_cast<BreakingLabel *>(lined.lbl_name())->shownLines(360).size(), CellComment::NameLines);

    VCCommentText screen;
    screen.setComment(QStringLiteral("نام\n") + huge, QStringLiteral("متن"));
    QVERIFY(screen.title().size() <= CellComment::TitleCharacters + 1);
    QVERIFY(!screen.title().contains(QLatin1Char('\n')));
    QVERIFY(screen.title().endsWith(QChar(0x2026)));

    // A list holding such a row shows it.
    CommentListModel model;
    model.setComments(QJsonArray { comment(huge, QStringLiteral("سلام")), comment(QStringLiteral("b"), QString()) });
    CommentTable table(&model, 400, 600);
    QVERIFY(QTest::qWaitForWindowExposed(&table.view));
    QTRY_VERIFY(table.cell(1));
    QVERIFY(table.view.rectForRow(0).height() < 10 * table.cell(0)->lbl_name()->fontMetrics().height());
}

int main(int argc, char *argv[])
{
    qputenv("TZ", "UTC");
    tzset();
    QApplication app(argc, argv);
    TestCommentList test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_commentlist.moc"
