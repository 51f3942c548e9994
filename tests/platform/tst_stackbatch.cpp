#include "platform/widgets/StackScrollView.h"

#include <QtTest>

using Align = StackItem::HorizontalAlignment;
using Fill = StackItem::FillMode;

// The column's batched updates: nothing is placed while a batch is open,
// everything is placed when the outermost batch ends.
class TestStackBatch : public QObject
{
    Q_OBJECT
private slots:
    void framesArePlacedWhenTheBatchEnds();
    void changesInsideTheBatchAreNotLost();
    void layoutItemsStillPlacesAtOnce();

private:
    static QWidget *block(int height)
    {
        auto *view = new QWidget;
        view->resize(300, height);
        return view;
    }
    static StackItem *item(QWidget *view) { return new StackItem(view, { 5, 0, 5, 0 }, Align::Center, Fill::KeepSize); }
};

void TestStackBatch::framesArePlacedWhenTheBatchEnds()
{
    StackScrollView column;
    column.resize(300, 400);
    QWidget *a = block(100);
    QWidget *b = block(50);
    {
        const StackScrollView::UpdateBatch outer(&column);
        column.addItem(item(a));
        {
            const StackScrollView::UpdateBatch inner(&column);
            column.addItem(item(b));
        }
        // The inner end leaves the outer batch open.
        QVERIFY(column.isUpdating());
        QCOMPARE(b->geometry().top(), 0);
        QCOMPARE(column.contentHeight(), 0);
    }
    QVERIFY(!column.isUpdating());
    QCOMPARE(a->geometry(), QRect(0, 5, 300, 100));
    QCOMPARE(b->geometry(), QRect(0, 115, 300, 50));
    QCOMPARE(column.contentHeight(), 170);

    // An unmatched end changes nothing.
    column.endUpdates();
    QVERIFY(!column.isUpdating());
    column.addItem(item(block(10)));
    QCOMPARE(column.contentHeight(), 190);
}

void TestStackBatch::changesInsideTheBatchAreNotLost()
{
    StackScrollView column;
    column.resize(300, 400);
    QWidget *a = block(100);
    QWidget *b = block(50);
    column.addItem(item(a));
    column.addItem(item(b));
    column.show(); // resizes reach the column only while it shows
    column.beginUpdates();
    a->resize(300, 200); // a view that grows
    column.resize(320, 400); // and a column that widens
    QCOMPARE(b->geometry(), QRect(0, 115, 300, 50)); // not yet placed
    column.endUpdates();
    QCOMPARE(a->geometry(), QRect(10, 5, 300, 200));
    QCOMPARE(b->geometry(), QRect(10, 215, 300, 50));
    QCOMPARE(column.contentHeight(), 270);

    // Emptying inside a batch: the column is empty once it ends.
    column.beginUpdates();
    column.removeAllItems();
    column.endUpdates();
    QCOMPARE(column.contentHeight(), 0);
}

void TestStackBatch::layoutItemsStillPlacesAtOnce()
{
    StackScrollView column;
    column.resize(300, 400);
    QWidget *a = block(100);
    column.beginUpdates();
    column.addItem(item(a));
    column.layoutItems();
    QCOMPARE(a->geometry(), QRect(0, 5, 300, 100));
    QCOMPARE(column.contentHeight(), 110);
    column.endUpdates();
    QCOMPARE(column.contentHeight(), 110);
}

QTEST_MAIN(TestStackBatch)
#include "tst_stackbatch.moc"
