// The list models every list keeps its records in: a plain list and a list
// that the site sends page by page, checked by Qt's model tester while they
// change.

#include "platform/lists/ObjectListModel.h"
#include "platform/lists/PagedListModel.h"

#include <QAbstractItemModelTester>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

namespace
{

QList<QJsonObject> records(int firstId, int count)
{
    QList<QJsonObject> out;
    for (int id = firstId; id < firstId + count; ++id)
        out.append(
            QJsonObject { { QStringLiteral("id"), id }, { QStringLiteral("name"), QStringLiteral("n%1").arg(id) } });
    return out;
}

int idOf(const QJsonObject &record)
{
    return record.value(QStringLiteral("id")).toInt();
}

} // namespace

class TestListModels : public QObject
{
    Q_OBJECT

private slots:
    // Records in, rows out: titles from the owner's function, the record as
    // a whole, nothing for rows out of range, resets and appends that the
    // tester follows.
    void plainList()
    {
        ObjectListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

        model.setItems(records(1, 3));
        QCOMPARE(reset.size(), 1);
        QCOMPARE(model.index(1, 0).data().toString(), QString()); // no title function yet
        model.setTitleFunction([](const QJsonObject &r) { return r.value(QStringLiteral("name")).toString(); });
        QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("n2"));
        QCOMPARE(model.index(2, 0).data(ObjectListModel::ItemRole).toJsonObject(), records(3, 1).first());
        QCOMPARE(model.index(0, 0).data(ObjectListModel::FetchTriggerRole).toBool(), false);
        QVERIFY(!model.canFetchMore(QModelIndex()));

        model.appendItems(records(4, 2));
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), 3);
        QCOMPARE(inserted.first().at(2).toInt(), 4);
        model.appendItems({});
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(model.rowCount(), 5);
        QCOMPARE(model.rowCount(model.index(0, 0)), 0);
        QCOMPARE(model.item(7), QJsonObject());
        QCOMPARE(model.title(-1), QString());

        model.clear();
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(reset.size(), 2);
    }

    // Pages as the site sends them: which records stay, whether the list
    // goes on, the row that wants the next page and what fetchMore does.
    void pages_data()
    {
        QTest::addColumn<QList<QList<QJsonObject>>>("pages");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("ended");
        QTest::addColumn<int>("trigger"); // the row that wants the next page, or -1

        using Pages = QList<QList<QJsonObject>>;
        QTest::newRow("one full page") << Pages { records(1, 15) } << 15 << false << 0;
        QTest::newRow("two full pages") << Pages { records(1, 15), records(16, 15) } << 30 << false << 15;
        QTest::newRow("a short page") << Pages { records(1, 15), records(16, 5) } << 20 << false << 15;
        QTest::newRow("a short page, not reaching")
            << Pages { records(1, 15), records(16, 5), records(21, 3) } << 23 << false << -1;
        QTest::newRow("an empty page ends it") << Pages { records(1, 15), {} } << 15 << true << -1;
        QTest::newRow("an empty first page") << Pages { {} } << 0 << true << -1;
        QTest::newRow("the same page again") << Pages { records(1, 15), records(1, 15) } << 15 << true << -1;
        QTest::newRow("partly new") << Pages { records(1, 15), records(15, 2) } << 17 << false << 15;
        QJsonObject anonymous { { QStringLiteral("name"), QStringLiteral("x") } };
        QTest::newRow("records without ids, again") << Pages { { anonymous }, { anonymous } } << 1 << true << -1;
    }

    void pages()
    {
        QFETCH(QList<QList<QJsonObject>>, pages);
        QFETCH(int, rows);
        QFETCH(bool, ended);
        QFETCH(int, trigger);

        PagedListModel model;
        model.setIdFunction(idOf);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy wanted(&model, &PagedListModel::fetchRequested);
        model.reset(-1);
        for (const QList<QJsonObject> &page : pages) {
            model.advance();
            model.appendPage(page);
        }
        QCOMPARE(model.rowCount(), rows);
        QCOMPARE(model.hasEnded(), ended);
        QCOMPARE(model.page(), int(pages.size()) - 1);
        QCOMPARE(model.count(), 15);

        // Only the trigger row says so, and only then can the list go on.
        for (int row = 0; row < rows; ++row) {
            QCOMPARE(model.index(row, 0).data(ObjectListModel::FetchTriggerRole).toBool(), row == trigger);
            QCOMPARE(model.isNextPageTrigger(row), row == trigger);
        }
        QCOMPARE(model.canFetchMore(QModelIndex()), trigger >= 0);
        QVERIFY(!model.canFetchMore(model.index(0, 0)));

        // fetchMore asks the owner only while the list can go on; once the
        // owner has asked for the page, it asks no more.
        wanted.clear();
        model.fetchMore(QModelIndex());
        QCOMPARE(wanted.size(), trigger >= 0 ? 1 : 0);
        model.advance();
        model.fetchMore(QModelIndex());
        QCOMPARE(wanted.size(), trigger >= 0 ? 1 : 0);
        QVERIFY(!model.canFetchMore(QModelIndex()));
    }
};

QTEST_GUILESS_MAIN(TestListModels)
#include "tst_listmodels.moc"
