// The row list that every list view of the application uses: rows built
// only for what is in view, a real tap on a row that shrinks the list under
// it, and the row that asks its model for the next page.

#include "platform/ObjectListModel.h"
#include "platform/PagedListModel.h"
#include "platform/PressableWidget.h"
#include "platform/RowListView.h"

#include <QAbstractItemModelTester>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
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
};

QTEST_MAIN(TestRowListView)
#include "tst_rowlistview.moc"
