// The rows of the post lists and of the comment list stand in a list's
// viewport: their texts must be drawn in the site's list text colour, read
// from what is drawn, on a dark site where black would not be readable.

#include "core/AppSetting.h"
#include "platform/lists/RowListView.h"
#include "platform/network/ImageLoader.h"
#include "posts/Cell1.h"
#include "posts/CellComment.h"

#include "support/TestEnvironment.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QScrollArea>
#include <QStringListModel>
#include <QtTest>

namespace
{

const QColor DarkRow(0x42, 0x42, 0x42);

void useDarkSite()
{
    const QJsonArray values {
        QJsonObject {
            { QStringLiteral("name"), QStringLiteral("CLR_LISTSBG") }, { QStringLiteral("value"), DarkRow.name() } },
        QJsonObject { { QStringLiteral("name"), QStringLiteral("CLR_LISTSTX") },
            { QStringLiteral("value"), QStringLiteral("white") } },
        QJsonObject { { QStringLiteral("name"), QStringLiteral("CLR_MBG") },
            { QStringLiteral("value"), QStringLiteral("#303030") } },
    };
    AppSetting().UpdateSetting(
        QString::fromUtf8(QJsonDocument(QJsonObject { { QStringLiteral("app_set"), values } }).toJson()));
}

// The pixels of the label's text as drawn in the list: how many are light
// (the text colour) and how many are black.
QPair<int, int> inkOf(QWidget *list, QLabel *label)
{
    const QImage shot = list->grab().toImage();
    const QRect area(label->mapTo(list, QPoint(0, 0)), label->size());
    int light = 0;
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const int gray = qGray(shot.pixel(x, y));
            if (gray > 200)
                ++light;
            else if (gray < 40)
                ++dark;
        }
    }
    return { light, dark };
}

} // namespace

class TestListTextColour : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_env.reset());
        ImageLoader::useMemorySource();
        useDarkSite();
        QCOMPARE(AppSetting().getColor(QStringLiteral("CLR_LISTSTX")), QColor(Qt::white));
    }

    void textsTakeTheListTextColour_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("label");
        QTest::newRow("post row title") << QStringLiteral("Cell1") << QStringLiteral("lbl_title");
        QTest::newRow("comment author") << QStringLiteral("CellComment") << QStringLiteral("lbl_name");
        QTest::newRow("comment text") << QStringLiteral("CellComment") << QStringLiteral("lbl_content");
    }

    void textsTakeTheListTextColour()
    {
        QFETCH(QString, cell);
        QFETCH(QString, label);
        const QString text = QStringLiteral("سفری به اصفهان و شیراز");
        QStringListModel model({ text });
        RowListView rows;
        QScrollArea area;
        QWidget *list = nullptr;
        QLabel *shown = nullptr;
        if (cell == QLatin1String("Cell1")) {
            // The post lists' own list.
            rows.resize(390, 400);
            rows.setRowHeight(Cell1::RowHeight);
            rows.setRowMaker([] { return new Cell1; });
            rows.setRowFiller([](QWidget *row, const QModelIndex &index) {
                static_cast<Cell1 *>(row)->lbl_title()->setText(index.data().toString());
            });
            rows.setModel(&model);
            rows.show();
            QVERIFY(QTest::qWaitForWindowExposed(&rows));
            QTRY_VERIFY(rows.visibleRow(0));
            list = &rows;
            shown = rows.visibleRow(0)->findChild<QLabel *>(label);
        } else {
            // A comment row placed in a scrolling list's viewport, as the
            // comment list places its rows.
            area.resize(390, 400);
            auto *comment = new CellComment(area.viewport());
            comment->setComment(text, QStringLiteral("۱۴۰۳/۱/۱"), text);
            comment->resize(390, 140);
            area.show();
            QVERIFY(QTest::qWaitForWindowExposed(&area));
            list = &area;
            shown = comment->findChild<QLabel *>(label);
        }
        QVERIFY(shown);
        QTRY_VERIFY(shown->isVisible());

        const QPair<int, int> ink = inkOf(list, shown);
        QVERIFY2(ink.first > 20, qPrintable(QStringLiteral("light %1 dark %2").arg(ink.first).arg(ink.second)));
        QVERIFY2(ink.second == 0, qPrintable(QStringLiteral("light %1 dark %2").arg(ink.first).arg(ink.second)));
    }

private:
    TestEnvironment m_env;
};

QTEST_MAIN(TestListTextColour)
#include "tst_listtextcolour.moc"
