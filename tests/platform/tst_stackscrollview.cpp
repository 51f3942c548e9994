/*
 * Checks how StackScrollView stacks its items in one column. Each view's frame comes from its
 * padding, read as top, left, bottom and right as the cases show, and from its alignment and fill
 * mode. Frames run down from the top with one item's bottom padding and the next one's top padding
 * between them. The column lays itself out again when a view resizes or is destroyed, when the
 * column resizes and when it is emptied. Its content height sets the scroll range, and views far
 * below the visible part wait hidden until scrolling brings them near.
 */
#include "platform/widgets/StackScrollView.h"

#include <QPointer>
#include <QScrollBar>
#include <QtTest>

using Align = StackItem::HorizontalAlignment;
using Fill = StackItem::FillMode;
using Padding = StackItem::Padding;

// One row's item: the view's own size, its padding, and alignment and fill that default to centred
// and kept size, as a StackItem built without them.
struct ItemCase {
    QSize size;
    Padding padding;
    Align align = Align::Center;
    Fill fill = Fill::KeepSize;
};
using ItemCases = QList<ItemCase>;
// Declared so that a list of cases can be a QtTest data column.
Q_DECLARE_METATYPE(ItemCases)

class TestStackScrollView : public QObject
{
    Q_OBJECT
private slots:
    void frames_data();
    void frames();
    void relayoutWhenAViewResizes();
    void relayoutWhenTheColumnResizes();
    void removeAllItemsEmptiesTheColumn();
    void scrollRangeFollowsContent();
    void viewsFarBelowWaitUntilScrolledNear();

private:
    // The view has no parent here; adding it to the column makes the column's content view its
    // parent, as frames() checks.
    static QWidget *block(const QSize &size)
    {
        auto *view = new QWidget;
        view->resize(size);
        return view;
    }
};

void TestStackScrollView::frames_data()
{
    QTest::addColumn<int>("columnWidth");
    QTest::addColumn<ItemCases>("items");
    QTest::addColumn<QList<QRect>>("expected");
    QTest::addColumn<int>("contentHeight");

    // The padding order is top, left, bottom, right: block puts 5 above and below and 10 at each
    // side.
    const Padding none { 0, 0, 0, 0 };
    const Padding block { 5, 10, 5, 10 };

    // The home column at 360 points: slider, one banner, a strip.
    QTest::newRow("home column") << 360
                                 << ItemCases { { { 360, 180 }, none }, { { 360, 120 }, block },
                                        { { 360, 253 }, block } }
                                 << QList<QRect> { { 0, 0, 360, 180 }, { 0, 185, 360, 120 }, { 0, 315, 360, 253 } }
                                 << 573;
    // First frame at y 5; the next starts at 5 + 100 + 5 + 5 = 115; content ends at 115 + 50 + 5 =
    // 170. The 360-wide items centre in 340 points, so x is 10 + (340 - 360) / 2 = 0.
    QTest::newRow("two blocks are 10 apart") << 320 << ItemCases { { { 320, 100 }, block }, { { 320, 50 }, block } }
                                             << QList<QRect> { { 0, 5, 320, 100 }, { 0, 115, 320, 50 } } << 170;
    // A column 300 wide centres a 200-wide view at 50; the second item starts right under the
    // first's bottom at 30 + 40 = 70.
    QTest::newRow("first item starts at its top padding")
        << 300 << ItemCases { { { 200, 40 }, { 30, 0, 0, 0 } }, { { 200, 40 }, none } }
        << QList<QRect> { { 50, 30, 200, 40 }, { 50, 70, 200, 40 } } << 110;
    // The room between the sides is 360 - 10 - 30 = 320, so the view sits at 10 + (320 - 200) / 2
    // = 70, not at the column's centre of 80.
    QTest::newRow("unequal side paddings shift the centre")
        << 360 << ItemCases { { { 200, 10 }, { 0, 10, 0, 30 } } } << QList<QRect> { { 70, 0, 200, 10 } } << 10;
    // A view wider than the column is still centred and runs past both sides: (320 - 360) / 2 =
    // -20.
    QTest::newRow("wider than the column")
        << 320 << ItemCases { { { 360, 10 }, none } } << QList<QRect> { { -20, 0, 360, 10 } } << 10;
    // (361 - 360) / 2 = 0.5 rounds to 1, and (361 - 362) / 2 = -0.5 rounds to -1.
    QTest::newRow("half point rounds away from zero")
        << 361 << ItemCases { { { 360, 10 }, none }, { { 362, 10 }, none } }
        << QList<QRect> { { 1, 0, 360, 10 }, { -1, 10, 362, 10 } } << 20;
    // The first top 0.5 rounds to 1. The next item starts from that rounded frame: 11 + 0.4 + 0.4
    // = 11.8, which rounds to 12. Adding the fractions with no rounding would give 11.3 and so 11.
    // The content height 12 + 10 + 0.2 rounds to 22.
    QTest::newRow("fractional paddings round each frame")
        << 100 << ItemCases { { { 100, 10 }, { 0.5, 0, 0.4, 0 } }, { { 100, 10 }, { 0.4, 0, 0.2, 0 } } }
        << QList<QRect> { { 0, 1, 100, 10 }, { 0, 12, 100, 10 } } << 22;
    // Left alignment puts x at the left padding of 10; right alignment puts it at 360 - 20 - 100 =
    // 240.
    QTest::newRow("left and right alignment")
        << 360
        << ItemCases { { { 100, 10 }, { 0, 10, 0, 0 }, Align::Left }, { { 100, 10 }, { 0, 0, 0, 20 }, Align::Right } }
        << QList<QRect> { { 10, 0, 100, 10 }, { 240, 10, 100, 10 } } << 20;
    // Stretch drops the view's own width of 50 for 360 - 10 - 20 = 330, starting at the left
    // padding.
    QTest::newRow("stretch fills between the side paddings")
        << 360 << ItemCases { { { 50, 10 }, { 2, 10, 3, 20 }, Align::Center, Fill::Stretch } }
        << QList<QRect> { { 10, 2, 330, 10 } } << 15;
    QTest::newRow("empty column") << 360 << ItemCases {} << QList<QRect> {} << 0;
}

// The column's height of 400 is more than any row needs, so scrolling plays no part in these
// frames.
void TestStackScrollView::frames()
{
    QFETCH(int, columnWidth);
    QFETCH(ItemCases, items);
    QFETCH(QList<QRect>, expected);
    QFETCH(int, contentHeight);

    StackScrollView column;
    column.setGeometry(0, 0, columnWidth, 400);
    QList<QWidget *> views;
    for (const ItemCase &item : items) {
        QWidget *view = block(item.size);
        views << view;
        column.addItem(new StackItem(view, item.padding, item.align, item.fill));
    }
    QCOMPARE(column.itemCount(), int(items.size()));
    QList<QRect> frames;
    for (QWidget *view : views) {
        QCOMPARE(view->parentWidget(), column.contentView());
        frames << view->geometry();
    }
    QCOMPARE(frames, expected);
    QCOMPARE(column.contentHeight(), contentHeight);
    // The content view is sized to the content height, which is what the scroll range is taken
    // from.
    QCOMPARE(column.contentView()->height(), contentHeight);
}

void TestStackScrollView::relayoutWhenAViewResizes()
{
    // A view that grows after loading (a page body) pushes the rest down.
    StackScrollView column;
    column.setGeometry(0, 0, 360, 300);
    column.show();
    QWidget *body = block({ 360, 100 });
    QWidget *footer = block({ 200, 20 });
    column.addItem(new StackItem(body, { 5, 0, 5, 0 }));
    column.addItem(new StackItem(footer, { 5, 10, 5, 10 }));
    // The footer starts at 5 + 100 + 5 + 5 = 115 and is centred in 340 points at 10 + (340 - 200)
    // / 2 = 80.
    QCOMPARE(footer->geometry(), QRect(80, 115, 200, 20));

    body->resize(360, 400);
    QCOMPARE(body->geometry(), QRect(0, 5, 360, 400));
    // After the body grows to 400 the footer moves to 5 + 400 + 5 + 5 = 415, and the content ends
    // at 415 + 20 + 5 = 440.
    QCOMPARE(footer->geometry(), QRect(80, 415, 200, 20));
    QCOMPARE(column.contentHeight(), 440);

    // A view destroyed elsewhere gives up its room.
    delete body;
    // QTRY lets the event loop run, so the layout that follows the deletion may take place there
    // rather than inside the delete.
    QTRY_COMPARE(footer->geometry(), QRect(80, 5, 200, 20));
    QCOMPARE(column.contentHeight(), 30);
}

void TestStackScrollView::relayoutWhenTheColumnResizes()
{
    StackScrollView column;
    column.setGeometry(0, 0, 360, 300);
    column.show();
    QWidget *view = block({ 200, 20 });
    column.addItem(new StackItem(view));
    // StackItem with no further arguments is centred with no side padding: (360 - 200) / 2 = 80,
    // and 100 at a width of 400.
    QCOMPARE(view->x(), 80);
    column.resize(400, 300);
    QCOMPARE(view->x(), 100);
    QCOMPARE(column.contentView()->width(), 400);
}

void TestStackScrollView::removeAllItemsEmptiesTheColumn()
{
    StackScrollView column;
    column.setGeometry(0, 0, 360, 300);
    column.show();
    QPointer<QWidget> old = block({ 360, 100 });
    column.addItem(new StackItem(old, { 5, 0, 5, 0 }));
    QVERIFY(old->isVisible());

    column.removeAllItems();
    QCOMPARE(column.itemCount(), 0);
    QCOMPARE(column.contentHeight(), 0);
    // Sending the deferred deletions makes the pointer null, which shows that removeAllItems
    // scheduled the old view for deletion and did not just take it out of the column.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(old.isNull());

    // A later build starts again at the top. An explicitly hidden view stays
    // hidden but keeps its place.
    QWidget *hidden = block({ 100, 30 });
    hidden->hide();
    QWidget *shown = block({ 100, 30 });
    column.addItem(new StackItem(hidden));
    column.addItem(new StackItem(shown));
    QVERIFY(!hidden->isVisible());
    QVERIFY(shown->isVisible());
    QCOMPARE(hidden->y(), 0);
    QCOMPARE(shown->y(), 30);
}

void TestStackScrollView::scrollRangeFollowsContent()
{
    StackScrollView column;
    column.setGeometry(0, 0, 360, 300);
    column.show();
    column.addItem(new StackItem(block({ 360, 180 })));
    // A content height of 180 in a viewport of 300 leaves nothing to scroll.
    QCOMPARE(column.verticalScrollBar()->maximum(), 0);
    column.addItem(new StackItem(block({ 360, 393 }), { 5, 10, 5, 10 }));
    QCOMPARE(column.contentHeight(), 583);
    // The maximum is 583 - 300 = 283. QTRY allows the scroll range to be updated later, in the
    // event loop.
    QTRY_COMPARE(column.verticalScrollBar()->maximum(), 283);
    auto *indicator = column.findChild<QScrollBar *>(QStringLiteral("stackIndicator"));
    QVERIFY(indicator);
    QTRY_VERIFY(indicator->isVisible());
    column.setShowsVerticalScrollIndicator(false);
    QVERIFY(!indicator->isVisible());
    // Scrolling moves the content, not the frames.
    column.verticalScrollBar()->setValue(100);
    // The content view moves up by the scroll value while each frame keeps its coordinates inside
    // it.
    QCOMPARE(column.contentView()->y(), -100);
}

// Counts the show events a view gets.
class ShowCounter : public QWidget
{
public:
    // Counts every show event, so a view shown more than once would be caught.
    int shows = 0;

protected:
    void showEvent(QShowEvent *) override { ++shows; }
};

void TestStackScrollView::viewsFarBelowWaitUntilScrolledNear()
{
    // Twenty views 100 high in a column 300 high: shown while within half
    // the column's height of the visible part, the rest waiting hidden in
    // place, also when they joined before the column first showed.
    StackScrollView column;
    column.setGeometry(0, 0, 360, 300);
    QList<ShowCounter *> views;
    {
        // All twenty views join inside one batch and before the column is shown; the column lays
        // them out once, when the batch ends.
        const StackScrollView::UpdateBatch batch(&column);
        for (int i = 0; i < 20; ++i) {
            auto *view = new ShowCounter;
            view->resize(360, 100);
            views << view;
            column.addItem(new StackItem(view));
        }
    }
    QWidget *hidden = block({ 360, 100 });
    hidden->hide();
    column.addItem(new StackItem(hidden));
    // Twenty visible views of 100 plus the hidden one give 2100, so the explicitly hidden view
    // keeps its room.
    QCOMPARE(column.contentHeight(), 2100);
    column.show();

    auto check = [&](int lastShown) {
        for (int i = 0; i < 20; ++i) {
            QCOMPARE(views[i]->y(), 100 * i);
            // The index in the message tells which view failed.
            QVERIFY2(column.isItemWaiting(i) == (i > lastShown), qPrintable(QString::number(i)));
            QCOMPARE(views[i]->isVisible(), i <= lastShown);
            // Exactly one show event: a view that waited is shown once when it comes near, and is
            // not shown again later.
            QCOMPARE(views[i]->shows, i <= lastShown ? 1 : 0);
        }
        QVERIFY(!hidden->isVisible());
        QVERIFY(!column.isItemWaiting(20));
    };
    // At scroll 0 the column reaches 300 + 150 = 450, so the tops at 0 to 400 (views 0 to 4) are
    // shown and view 5 at 500 waits.
    check(4); // tops up to 450
    column.verticalScrollBar()->setValue(700);
    check(11); // tops up to 700 + 450
    column.verticalScrollBar()->setValue(0);
    check(11); // once shown, a view stays shown
    // A jump to the end shows what is near the end only; the views passed
    // over show when the column comes back to them.
    QScrollBar *bar = column.verticalScrollBar();
    // The maximum is 2100 - 300 = 1800.
    bar->setValue(bar->maximum());
    QVERIFY(column.isItemWaiting(13));
    QVERIFY(!column.isItemWaiting(19));
    // The steps are 1800, 1500, 1200 and 900. Each step equals the column's height, so no view
    // between them is left out of reach, and views 12 to 19 all show.
    for (int value = bar->maximum(); value >= 700; value -= 300)
        bar->setValue(value);
    check(19);
}

QTEST_MAIN(TestStackScrollView)
#include "tst_stackscrollview.moc"
