// Screenshots of the member directory, offscreen, its members and their
// pictures answered by the fake network: the member list with its pictures,
// and the filter form (top and end).
// Written as PNG files to the folder named by SITE_READER_SHOTS_DIR (nothing
// is written without it); the checks below hold either way.

#include "accounts/SettingProfRegister.h"
#include "directory/CellUserList.h"
#include "directory/DirectoryScreens.h"
#include "directory/UserListModel.h"
#include "directory/VCUserFilter.h"
#include "directory/VCUserList.h"
#include "forms/FeSingleSelect.h"
#include "forms/FeText.h"
#include "forms/FormElement.h"
#include "platform/lists/RowListView.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/Storyboard.h"
#include "platform/network/ImageLoader.h"
#include "platform/widgets/ChoicePicker.h"
#include "platform/widgets/ProgressIndicator.h"
#include "platform/widgets/StackScrollView.h"
#include "support/FakeNetworkAccessManager.h"
#include "support/MemberDirectory.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

class TstDirectoryShots : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void memberList();
    void filterForm();

private:
    void save(QWidget *widget, const QString &name);

    TestEnvironment m_env;
    NavigationController *m_nav = nullptr;
    QPointer<VCUserList> m_list;
};

void TstDirectoryShots::initTestCase()
{
    QVERIFY(m_env.reset());
    DirectoryScreens::registerScreens(Storyboard::named(QStringLiteral("Main")));
    MemberDirectory::route(*m_env.network());
    m_env.setServiceRoots(QStringLiteral("http://site.test/"), QStringLiteral("http://site.test"));

    // The site's look and registration form, as the application stores them at start.
    QVERIFY(TestEnvironment::storeSettings());
    SettingProfRegister().onCompleteData(
        FetchedReply::fromData(TestEnvironment::fixture(QStringLiteral("directory/data/register_form.json"))));
    QVERIFY(!SettingProfRegister().getFrom(false).isEmpty());

    m_nav = new NavigationController(new ViewController);
    m_nav->resize(360, 560);
    m_nav->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_nav));
}

void TstDirectoryShots::cleanupTestCase()
{
    delete m_nav;
}

void TstDirectoryShots::save(QWidget *widget, const QString &name)
{
    const QImage image = widget->grab().toImage();
    QVERIFY(!image.isNull());
    const QString folder = qEnvironmentVariable("SITE_READER_SHOTS_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QVERIFY(image.save(QDir(folder).filePath(name + QStringLiteral(".png"))));
}

void TstDirectoryShots::memberList()
{
    ViewController *made
        = Storyboard::named(QStringLiteral("Main"))->instantiateViewController(QStringLiteral("VCUserList"));
    m_list = qobject_cast<VCUserList *>(made);
    QVERIFY(m_list);
    m_list->setTitle(QStringLiteral("کاربران"));
    m_nav->pushViewController(m_list, false);
    QTRY_COMPARE(m_list->model()->rowCount(), 30);
    QTRY_VERIFY(m_list->loading()->isHidden());
    const QList<int> shown = m_list->tableV()->visibleRows();
    QVERIFY(shown.size() >= 5);
    for (int row : shown) {
        const QUrl picture = UserListModel::pictureOf(m_list->model()->member(row));
        QTRY_VERIFY_WITH_TIMEOUT(!ImageLoader::cachedImage(picture).isNull(), 10000);
    }
    // Right to left: the picture at the row's right edge, the name beside it
    // on its left, both texts aligned to the right.
    auto *cell = qobject_cast<CellUserList *>(m_list->tableV()->visibleRow(0));
    QVERIFY(cell);
    QTRY_VERIFY(!cell->img()->pixmap().isNull());
    QCOMPARE(cell->lblName()->text(), UserListModel::nameOf(m_list->model()->member(0)));
    QVERIFY(cell->img()->geometry().left() > cell->lblName()->geometry().right());
    QVERIFY(cell->lblName()->alignment() & Qt::AlignLeading);
    QCOMPARE(cell->lblName()->layoutDirection(), Qt::RightToLeft);
    save(m_nav, QStringLiteral("directory"));
}

void TstDirectoryShots::filterForm()
{
    QVERIFY(m_list);
    m_list->btnFilter()->click();
    auto *form = qobject_cast<VCUserFilter *>(m_nav->topViewController());
    QVERIFY(form);
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QVERIFY(!form->arrFE().isEmpty());
    // Every shown title stands at the right edge of its element.
    for (FormElement *element : form->arrFE()) {
        if (element->isVisible())
            QVERIFY(element->lblTitle()->geometry().right() > element->width() / 2);
    }
    save(m_nav, QStringLiteral("filter"));
    // The keyboard's close bar shows only while a field is being edited.
    QVERIFY(form->btnHideKB()->isHidden());
    QLineEdit *typed = nullptr;
    for (FormElement *element : form->arrFE()) {
        if (auto *text = qobject_cast<FeText *>(element); text && text->isVisible() && text->txtText()->isEnabled()) {
            typed = text->txtText();
            break;
        }
    }
    QVERIFY(typed);
    m_nav->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_nav));
    typed->setFocus();
    QTRY_VERIFY(form->btnHideKB()->isVisible());
    QScrollBar *bar = form->linearLayoutView()->verticalScrollBar();
    bar->setValue(bar->maximum());
    QTRY_VERIFY(form->btnHideKB()->visibleRegion().boundingRect().height() > 0);
    save(m_nav, QStringLiteral("filter-end"));
    form->btnHideKB()->click();
    QTRY_VERIFY(form->btnHideKB()->isHidden());
    QVERIFY(!typed->hasFocus());
    bar->setValue(bar->maximum());
    save(m_nav, QStringLiteral("filter-end-idle"));

    // The last choice opens its list from the keyboard, and stays in sight
    // above it.
    FeSingleSelect *last = nullptr;
    for (FormElement *element : form->arrFE()) {
        if (auto *select = qobject_cast<FeSingleSelect *>(element); select && select->isVisible())
            last = select;
    }
    QVERIFY(last);
    last->txtText()->setFocus();
    QTest::keyClick(last->txtText(), Qt::Key_Space);
    QVERIFY(last->picker()->isOpen());
    const QRect row(last->mapTo(m_nav, QPoint(0, 0)), last->size());
    QVERIFY(row.bottom() < last->picker()->pickerView()->mapTo(m_nav, QPoint(0, 0)).y());
    save(m_nav, QStringLiteral("filter-picker"));
    last->picker()->cancel();
}

QTEST_MAIN(TstDirectoryShots)
#include "tst_directoryshots.moc"
