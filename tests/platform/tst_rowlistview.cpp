// The row list that every list view of the application uses: rows built
// only for what is in view, a real tap on a row that shrinks the list under
// it, the row that asks its model for the next page, rows of their own
// heights measured as they come into view, and busy rows kept out of view.

#include "platform/lists/ObjectListModel.h"
#include "platform/lists/PagedListModel.h"
#include "platform/lists/PressableWidget.h"
#include "platform/lists/RowListView.h"

#include <QAbstractItemModelTester>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <QtTest>

namespace
{

constexpr int RowHeight = 48;

QList<QJsonObject> records(int count)
{
    QList<QJsonObject> out;
    out.reserve(count);
    for (int id = 1; id <= count; ++id)
        out.append(
            QJsonObject { { QStringLiteral("id"), id }, { QStringLiteral("name"), QStringLiteral("n%1").arg(id) } });
    return out;
}

// A row with a label holding its title, passing its presses on or keeping
// them as it is told.
class Row : public PressableWidget
{
public:
    explicit Row(PressPropagation propagation)
        : PressableWidget(nullptr, propagation)
        , label(new QLabel(this))
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(label);
    }
    QLabel *label;
};

// A shown view of the model's rows, 300 × 480.
struct ShownList {
    explicit ShownList(QAbstractItemModel *model,
        PressableWidget::PressPropagation propagation = PressableWidget::PressPropagation::PassToParent)
    {
        view.setRowHeight(RowHeight);
        view.setRowMaker([propagation]() { return new Row(propagation); });
        view.setRowFiller([](QWidget *row, const QModelIndex &index) {
            static_cast<Row *>(row)->label->setText(index.data().toString());
        });
        view.setModel(model);
        view.resize(300, 480);
        view.show();
    }
    QString text(int row) const
    {
        auto *widget = static_cast<Row *>(view.visibleRow(row));
        return widget ? widget->label->text() : QStringLiteral("<none>");
    }
    RowListView view;
};

// A row as tall as its record asks ("h" points at a width of 300, taller
// when narrower), and busy when told.
class TallRow : public PressableWidget
{
public:
    TallRow()
        : label(new QLabel(this))
    {
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return wanted * 300 / std::max(1, width); }
    QLabel *label;
    int wanted = 10;
    bool busy = false;
};

QList<QJsonObject> tallRecords(int count)
{
    QList<QJsonObject> out = records(count);
    for (int i = 0; i < count; ++i)
        out[i].insert(QStringLiteral("h"), 20 + (i * 37) % 90);
    return out;
}

int wantedHeight(int row)
{
    return 20 + (row * 37) % 90;
}

// A shown view of rows of their own heights, 300 × 480.
struct TallList {
    explicit TallList(QAbstractItemModel *model)
    {
        view.setMeasuredRowHeights(50);
        view.setGapHeight(2);
        view.setRowMaker([]() { return new TallRow; });
        view.setRowFiller([](QWidget *row, const QModelIndex &index) {
            auto *tall = static_cast<TallRow *>(row);
            const QJsonObject record = index.data(ObjectListModel::ItemRole).toJsonObject();
            tall->wanted = record.isEmpty() ? index.data().toInt() : record.value(QStringLiteral("h")).toInt();
            tall->label->setText(
                record.isEmpty() ? index.data().toString() : record.value(QStringLiteral("name")).toString());
        });
        view.setModel(model);
        view.resize(300, 480);
        view.show();
    }
    TallRow *row(int at) const { return static_cast<TallRow *>(view.visibleRow(at)); }
    // Rows in view stand one under the other, each as high as it asks.
    void checkPlaces() const
    {
        const QList<int> shown = view.visibleRows();
        QVERIFY(!shown.isEmpty());
        const int offset = view.verticalScrollBar()->value();
        for (int at : shown) {
            TallRow *widget = row(at);
            QCOMPARE(widget->height(), widget->heightForWidth(view.viewport()->width()));
            QCOMPARE(widget->height(), view.rectForRow(at).height());
            QCOMPARE(widget->y(), view.rectForRow(at).top() - offset);
            if (at > shown.first())
                QCOMPARE(widget->y(), row(at - 1)->geometry().bottom() + 1 + view.gapHeight());
        }
        QVERIFY(row(shown.first())->geometry().bottom() >= 0);
        QVERIFY(row(shown.first())->y() - view.gapHeight() <= 0);
        QVERIFY(row(shown.last())->geometry().bottom() >= view.viewport()->height() - 1
            || shown.last() == view.rowCount() - 1);
    }
    RowListView view;
};

void useTitles(ObjectListModel &model)
{
    model.setTitleFunction([](const QJsonObject &r) { return r.value(QStringLiteral("name")).toString(); });
}

} // namespace

class TestRowListView : public QObject
{
    Q_OBJECT

private slots:
    // 100,000 records cost the rows in view, wherever the list stands.
    void rowsOnlyForTheView()
    {
        ObjectListModel model;
        useTitles(model);
        model.setItems(records(100000));
        ShownList list(&model);
        QCOMPARE(list.view.rowCount(), 100000);
        QCOMPARE(list.view.visibleRows(), (QList<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }));
        QCOMPARE(list.text(9), QStringLiteral("n10"));

        list.view.scrollToRow(99995);
        const QList<int> shown = list.view.visibleRows();
        QCOMPARE(shown.last(), 99999);
        QCOMPARE(list.text(99999), QStringLiteral("n100000"));
        QVERIFY2(list.view.builtRowCount() <= 12, qPrintable(QString::number(list.view.builtRowCount())));
        QCOMPARE(list.view.verticalScrollBar()->maximum(), 100000 * RowHeight - list.view.viewport()->height());

        // A shorter list takes the rows it needs from those already made.
        model.setItems(records(3));
        QCOMPARE(list.view.visibleRows(), (QList<int> { 0, 1, 2 }));
        QCOMPARE(list.text(2), QStringLiteral("n3"));
        QVERIFY(list.view.builtRowCount() <= 12);
    }

    // A list that has not been on screen (a side menu whose side never
    // opened) builds no row, whatever its model holds; it builds the rows in
    // view when it first shows, and keeps them while it is covered.
    void noRowsBeforeItFirstShows()
    {
        ObjectListModel model;
        useTitles(model);
        QWidget side;
        side.resize(300, 480);
        auto *view = new RowListView(&side);
        view->setRowHeight(RowHeight);
        int made = 0;
        view->setRowMaker([&made]() {
            ++made;
            return new Row(PressableWidget::PressPropagation::PassToParent);
        });
        view->setRowFiller([](QWidget *row, const QModelIndex &index) {
            static_cast<Row *>(row)->label->setText(index.data().toString());
        });
        view->setModel(&model);
        view->setGeometry(side.rect());
        view->show(); // shown, but inside a side that is not
        model.setItems(records(50));
        view->reloadData();
        view->scrollToRow(3);
        QCOMPARE(made, 0);
        QCOMPARE(view->builtRowCount(), 0);
        QCOMPARE(view->rowCount(), 50);

        side.show();
        QVERIFY(QTest::qWaitForWindowExposed(&side));
        QVERIFY(view->builtRowCount() > 0);
        QCOMPARE(view->visibleRows().first(), 3);
        QCOMPARE(static_cast<Row *>(view->visibleRow(3))->label->text(), QStringLiteral("n4"));

        const int built = view->builtRowCount();
        side.hide();
        QCOMPARE(view->builtRowCount(), built);
        QVERIFY(view->visibleRow(3));
    }

    // A real click on a row whose tap leaves the list shorter than the row's
    // place (a category with fewer sub-categories than its row number): the
    // row is hidden and kept, never destroyed while Qt still delivers the
    // click to it.
    void tapThatShrinksTheList_data()
    {
        QTest::addColumn<bool>("passesOn");
        QTest::newRow("rows that pass presses on") << true;
        QTest::newRow("rows that keep presses") << false;
    }

    void tapThatShrinksTheList()
    {
        QFETCH(bool, passesOn);
        const auto propagation
            = passesOn ? PressableWidget::PressPropagation::PassToParent : PressableWidget::PressPropagation::Consume;
        ObjectListModel model;
        useTitles(model);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setItems(records(8));
        ShownList list(&model, propagation);
        QList<int> taps;
        QObject::connect(&list.view, &RowListView::rowTapped, [&](int row) {
            taps << row;
            model.setItems(records(2));
        });

        QPointer<QWidget> tapped = list.view.visibleRow(6);
        QVERIFY(tapped);
        QTest::mouseClick(tapped, Qt::LeftButton, {}, tapped->rect().center());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(taps, QList<int> { 6 });
        QCOMPARE(list.view.visibleRows(), (QList<int> { 0, 1 }));
        QCOMPARE(list.text(0), QStringLiteral("n1"));
        QCOMPARE(list.text(1), QStringLiteral("n2"));
        // Kept for the rows to come (or showing one of those left).
        QVERIFY(tapped);
        QVERIFY(tapped->isHidden() || tapped == list.view.visibleRow(0) || tapped == list.view.visibleRow(1));

        // The rows left work as before.
        QWidget *first = list.view.visibleRow(0);
        QTest::mouseClick(first, Qt::LeftButton, {}, first->rect().center());
        QCOMPARE(taps, (QList<int> { 6, 0 }));
    }

    // The row that wants the next page asks for it once it comes into view,
    // and no other row does.
    void theTriggerRowAsksForTheNextPage()
    {
        PagedListModel model;
        useTitles(model);
        QSignalSpy wanted(&model, &PagedListModel::fetchRequested);
        model.reset(-1);
        model.advance();
        model.appendPage(records(15));
        ShownList list(&model);
        // Row 0 is the first row of page 0.
        QCOMPARE(wanted.size(), 1);
        model.advance();
        QList<QJsonObject> second = records(30).mid(15);
        model.appendPage(second);
        QCOMPARE(wanted.size(), 1);

        list.view.scrollToRow(5);
        list.view.scrollToRow(0);
        QCOMPARE(wanted.size(), 1);
        list.view.scrollToRow(12); // row 15 comes into view
        QCOMPARE(wanted.size(), 2);
        list.view.scrollToRow(0);
        list.view.scrollToRow(12);
        list.view.reloadData();
        // Still the same page: its owner has not asked for it yet, so the
        // row asks again, and once asked for, no more.
        QCOMPARE(wanted.size(), 4);
        model.advance();
        list.view.reloadData();
        QCOMPARE(wanted.size(), 4);
    }

    // An owner that answers at once (the next page appended while the view
    // is still asking for it): the view goes on with the longer list, asks
    // for each page once and shows the right records.
    void ownerAnsweringAtOnce()
    {
        PagedListModel model;
        useTitles(model);
        const QList<QJsonObject> all = records(60);
        QList<int> asked;
        QObject::connect(&model, &PagedListModel::fetchRequested, [&]() {
            const int page = model.advance();
            asked << page;
            model.appendPage(all.mid(page * PagedListModel::PageSize, PagedListModel::PageSize));
        });
        model.reset(-1);
        model.advance();
        model.appendPage(all.mid(0, PagedListModel::PageSize));
        ShownList list(&model);
        QCOMPARE(asked, QList<int> { 1 });
        QCOMPARE(list.view.rowCount(), 30);

        for (int row = 0; row < 60; row += 3)
            list.view.scrollToRow(row);
        QCOMPARE(asked, (QList<int> { 1, 2, 3, 4 }));
        QVERIFY(model.hasEnded());
        QCOMPARE(list.view.rowCount(), 60);
        const QList<int> shown = list.view.visibleRows();
        QCOMPARE(shown.last(), 59);
        for (int row : shown)
            QCOMPARE(list.text(row), QStringLiteral("n%1").arg(row + 1));
    }

    // 100,000 rows of their own heights: only the rows that come into view
    // are measured, wherever the list stands, and rows measured above the
    // view leave the rows in view where they stood.
    void measuredRowsOnlyInView()
    {
        ObjectListModel model;
        model.setItems(tallRecords(100000));
        TallList list(&model);
        RowListView &view = list.view;
        QCOMPARE(view.visibleRows().first(), 0);
        list.checkPlaces();
        QVERIFY(!view.isRowMeasured(50000));
        QCOMPARE(view.heightOfRow(50000), 50); // the estimate
        QCOMPARE(view.contentHeight(), [&] {
            int sum = 0;
            for (int row = 0; row < view.rowCount(); ++row)
                sum += view.gapHeight() + view.heightOfRow(row);
            return sum;
        }());

        view.scrollToRow(50000);
        QCOMPARE(view.visibleRows().first(), 50000);
        QCOMPARE(view.rectForRow(50000).top() - view.gapHeight(), view.verticalScrollBar()->value());
        list.checkPlaces();
        QVERIFY(view.builtRowCount() <= 40);
        QVERIFY(!view.isRowMeasured(49999));

        // One step up brings row 49,999 into view; row 50,000 moves down by
        // the step and no more.
        const int before = list.row(50000)->y();
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->value() - 10);
        QVERIFY(view.isRowMeasured(49999));
        QCOMPARE(list.row(50000)->y(), before + 10);
        list.checkPlaces();

        // Narrower rows are taller: the rows in view are measured again.
        view.resize(150, 480);
        QTRY_COMPARE(view.viewport()->width(), 150);
        const int first = view.visibleRows().first();
        QCOMPARE(view.heightOfRow(first), wantedHeight(first) * 2);
        list.checkPlaces();

        // The end of the list, all rows found without a walk.
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
        QCOMPARE(view.visibleRows().last(), 99999);
        QCOMPARE(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());
        QCOMPARE(view.rectForRow(99999).bottom(), view.contentHeight() - 1);
        list.checkPlaces();
    }

    // A changed row is measured again; inserted rows above the view are
    // placed, rows removed take their heights with them.
    void measuredRowsFollowTheModel()
    {
        QStandardItemModel model;
        for (int row = 0; row < 40; ++row)
            model.appendRow(new QStandardItem(QString::number(wantedHeight(row))));
        TallList list(&model);
        RowListView &view = list.view;
        list.checkPlaces();

        model.item(1)->setText(QStringLiteral("200"));
        QCOMPARE(view.heightOfRow(1), 200);
        list.checkPlaces();

        model.insertRow(0, new QStandardItem(QStringLiteral("77")));
        QCOMPARE(view.rowCount(), 41);
        QCOMPARE(view.heightOfRow(0), 77);
        QCOMPARE(view.heightOfRow(2), 200);
        QCOMPARE(list.row(2)->label->text(), QStringLiteral("200"));
        list.checkPlaces();

        model.removeRows(0, 3);
        QCOMPARE(view.rowCount(), 38);
        QCOMPARE(list.row(0)->label->text(), QString::number(wantedHeight(2)));
        list.checkPlaces();
    }

    // Rows of one height that follow the width.
    void heightFollowsTheWidth()
    {
        ObjectListModel model;
        useTitles(model);
        model.setItems(records(100));
        ShownList list(&model);
        list.view.setRowHeightForWidth([](int width) { return width / 5; });
        QCOMPARE(list.view.rowHeight(), 60);
        QCOMPARE(list.view.visibleRow(0)->height(), 60);
        QCOMPARE(list.view.visibleRows().size(), 8);
        list.view.resize(200, 480);
        QTRY_COMPARE(list.view.visibleRow(0)->height(), 40);
        QCOMPARE(list.view.visibleRows().size(), 12);
        QCOMPARE(list.view.contentHeight(), 100 * 40);
    }

    // A busy row is kept out of view: never filled for another row, back in
    // its own row (found by its key, also after a model reset), and free
    // for other rows once it is idle.
    void busyRowsArePinned()
    {
        ObjectListModel model;
        useTitles(model);
        model.setItems(tallRecords(100));
        TallList list(&model);
        RowListView &view = list.view;
        view.setRowIdentity([](const QModelIndex &index) { return index.data().toString(); },
            [](QWidget *row) { return static_cast<TallRow *>(row)->busy; });
        view.reloadData();
        QPointer<TallRow> busy = list.row(0);
        QVERIFY(busy);
        busy->busy = true;

        for (int row : { 60, 20, 60 }) {
            view.scrollToRow(row);
            QVERIFY(!view.visibleRow(0));
            QVERIFY(busy && busy->isHidden());
            QCOMPARE(busy->label->text(), QStringLiteral("n1"));
            QCOMPARE(view.pinnedRowCount(), 1);
        }
        // A new record above it: its record is now row 1.
        QList<QJsonObject> shifted = tallRecords(100);
        shifted.prepend(QJsonObject { { QStringLiteral("id"), 0 }, { QStringLiteral("name"), QStringLiteral("n0") },
            { QStringLiteral("h"), 30 } });
        model.setItems(shifted);
        QCOMPARE(view.pinnedRowCount(), 1);
        view.scrollToRow(0);
        QCOMPARE(view.visibleRow(1), busy.data());
        QCOMPARE(view.pinnedRowCount(), 0);
        view.scrollToRow(60);
        QCOMPARE(view.pinnedRowCount(), 1);

        // Its record leaves the list: kept while busy, then pooled.
        model.setItems(tallRecords(100).mid(50));
        QVERIFY(busy && busy->isHidden());
        QCOMPARE(view.pinnedRowCount(), 1);
        busy->busy = false;
        view.scrollToRow(10);
        QCOMPARE(view.pinnedRowCount(), 0);
        QVERIFY(busy);
    }
};

QTEST_MAIN(TestRowListView)
#include "tst_rowlistview.moc"
