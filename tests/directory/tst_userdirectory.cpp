// The member directory and its filter form: rows as members read, the pages
// asked for as rows come into view (42 members of a fixture, answered by the
// fake network), the filter the form hands back and the site receives, a
// filter applied while a page is on its way, a failed page asked for again,
// a tap that opens the member's profile page, and the form's fields for a
// document of every field type.

#include "support/EventQueue.h"
#include "support/FakeNetworkAccessManager.h"
#include "support/HomePageFixture.h"
#include "support/LogRecorder.h"
#include "support/MemberDirectory.h"
#include "support/MessageBarRecorder.h"
#include "support/TestEnvironment.h"
#include "support/ToastRecorder.h"

#include "accounts/SettingProfRegister.h"
#include "core/AppSetting.h"
#include "core/GetData.h"
#include "directory/CellUserList.h"
#include "directory/DirectoryScreens.h"
#include "directory/UserListModel.h"
#include "directory/VCUserFilter.h"
#include "directory/VCUserList.h"
#include "forms/FormElement.h"
#include "platform/lists/RowListView.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/Storyboard.h"
#include "platform/network/ImageLoader.h"
#include "platform/widgets/ProgressIndicator.h"
#include "platform/widgets/RippleButton.h"
#include "platform/widgets/StackItem.h"
#include "platform/widgets/StackScrollView.h"
#include "shell/VC_MainPage.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtTest>

namespace
{

const QString Tehran = QStringLiteral("تهران");

QJsonObject member(const QJsonValue &first, const QJsonValue &last, const QString &picture, const QString &login)
{
    QJsonObject info;
    if (!first.isUndefined())
        info.insert(QStringLiteral("first_name"), first);
    if (!last.isUndefined())
        info.insert(QStringLiteral("last_name"), last);
    return QJsonObject { { QStringLiteral("info_user"), info },
        { QStringLiteral("meta"),
            QJsonObject { { QStringLiteral("user_pic_avatar"), picture }, { QStringLiteral("user_login"), login } } } };
}

int pageOf(const FakeNetworkAccessManager::Request &request)
{
    return MemberDirectory::inOf(request).value(QStringLiteral("page")).toInt(-1);
}

// A page cut off halfway, as a dropped connection leaves it.
const QByteArray CutPage = QByteArrayLiteral("{\"users\": [{\"info_user\": {\"first_n");

int endOfListLines()
{
    return int(LogRecorder::recorded().count(QStringLiteral("END OF LIST")));
}

QJsonObject metaOf(const QJsonObject &m)
{
    return m.value(QStringLiteral("meta")).toObject();
}

} // namespace

class TestUserDirectory : public QObject
{
    Q_OBJECT

private:
    VCUserList *openList()
    {
        m_home.page->goUsersList(QStringLiteral("کاربران"));
        auto *list = qobject_cast<VCUserList *>(m_home.nav->topViewController());
        return list && QTest::qWaitForWindowExposed(list) ? list : nullptr;
    }

    // Rows 0 to 14 read page 0; showing row 0 asks for page 1 at once.
    static bool firstTwoPagesIn(const VCUserList *list)
    {
        return list->model()->rowCount() == 30 && list->loading()->isHidden();
    }

    // Answers the list requests from the members, the first request for
    // the given page (of any list) with the failure instead.
    void failPageOnce(int page, const FakeReply::Answer &failure)
    {
        const QJsonArray members = MemberDirectory::members();
        m_net.route("POST", QStringLiteral("*/?zolvex_filter_user"),
            [members, page, failure, failed = false](const FakeNetworkAccessManager::Request &request) mutable {
                if (!failed && pageOf(request) == page) {
                    failed = true;
                    return failure;
                }
                return MemberDirectory::answer(members, request);
            });
    }

    TestEnvironment m_env { TestEnvironment::Log | TestEnvironment::MessageBars | TestEnvironment::Toasts };
    FakeNetworkAccessManager &m_net = *m_env.network();
    HomePageFixture m_home;
    NavigationController *m_nav = nullptr;

private slots:
    void initTestCase()
    {
        QVERIFY(m_env.reset());
        QVERIFY(TestEnvironment::storeSettings());
        ImageLoader::useMemorySource();

        m_env.setServiceRoots(QStringLiteral("http://site.test/"), QStringLiteral("http://site.test"));
        // The web page a tap opens is the fixture's recording stand-in.
        m_home.setUp(360, 520);
        DirectoryScreens::registerScreens(Storyboard::named(QStringLiteral("Main")));
        m_nav = m_home.nav.get();
        QVERIFY(QTest::qWaitForWindowExposed(m_nav));
    }

    void init()
    {
        SettingProfRegister().onCompleteData(
            FetchedReply::fromText(TestEnvironment::fixtureText(QStringLiteral("directory/data/register_form.json"))));
        m_env.resetNetwork();
        m_env.startRecording();
        MemberDirectory::route(m_net);
        HomePageFixture::forgetOpened();
    }

    void cleanup()
    {
        if (m_nav->presentedViewController())
            m_nav->dismissViewController(false);
        m_nav->popToRootViewController(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EventQueue::drain();
        m_net.releaseHeld();
        QVERIFY(m_net.settle());
        m_env.stopRecording();
    }

    void cleanupTestCase()
    {
        m_home.tearDown();
        ImageLoader::useNetwork();
    }

    // A row as a member reads: the name (a missing, null or non-text part
    // is empty, never "null"), the picture (whole-URL escaped, loaded only
    // from http and https) and the profile page (the login as one escaped
    // path segment under the member-profile root).
    void memberAsARowReadsIt_data()
    {
        QTest::addColumn<QJsonObject>("m");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("profile");
        const QString root = QStringLiteral("https://members.example");
        const QJsonValue none(QJsonValue::Undefined);
        QTest::newRow("plain") << member(
            QStringLiteral("علی"), QStringLiteral("رضایی"), QStringLiteral("http://h/av/1.png"), QStringLiteral("ali"))
                               << QStringLiteral("علی رضایی") << QStringLiteral("http://h/av/1.png")
                               << root + QStringLiteral("/cprofile/ali");
        QTest::newRow("empty first name, space and Persian in the picture")
            << member(
                   QString(), QStringLiteral("Rezaei"), QStringLiteral("https://h/a b/عکس.png"), QStringLiteral("a b"))
            << QStringLiteral(" Rezaei") << QStringLiteral("https://h/a%20b/%D8%B9%DA%A9%D8%B3.png")
            << root + QStringLiteral("/cprofile/a%20b");
        QTest::newRow("null and missing names, no picture, login that leaves its segment")
            << member(QJsonValue(QJsonValue::Null), none, QString(), QStringLiteral("../x?y#z")) << QStringLiteral(" ")
            << QString() << root + QStringLiteral("/cprofile/..%2Fx%3Fy%23z");
        QTest::newRow("number name, file picture, no login")
            << member(12, QStringLiteral("B"), QStringLiteral("file:///etc/passwd"), QString()) << QStringLiteral(" B")
            << QString() << QString();
        QTest::newRow("javascript picture, Persian login")
            << member(QStringLiteral("س"), QStringLiteral("ر"), QStringLiteral("javascript:alert(1)"),
                   QStringLiteral("سارا"))
            << QStringLiteral("س ر") << QString() << root + QStringLiteral("/cprofile/%D8%B3%D8%A7%D8%B1%D8%A7");
    }

    void memberAsARowReadsIt()
    {
        QFETCH(QJsonObject, m);
        QFETCH(QString, name);
        QFETCH(QString, picture);
        QFETCH(QString, profile);
        m_env.setServicesRoot(QStringLiteral("https://members.example/"));
        QCOMPARE(UserListModel::nameOf(m), name);
        QCOMPARE(QString::fromUtf8(UserListModel::pictureOf(m).toEncoded()), picture);
        QCOMPARE(UserListModel::profileUrlOf(m), profile);
        m_env.setServicesRoot(QStringLiteral("http://site.test"));

        UserListModel model;
        model.reset(-1);
        model.advance();
        model.takeReply(
            QString::fromUtf8(QJsonDocument(QJsonObject { { QStringLiteral("users"), QJsonArray { m } } }).toJson()));
        CellUserList cell;
        VCUserList list;
        list.model()->setItems({ m });
        list.fillCell(&cell, 0);
        QCOMPARE(cell.lblName()->text(), name);
        QCOMPARE(model.title(0), name);
        if (picture.isEmpty()) // the placeholder, without a request
            QCOMPARE(cell.img()->pixmap().toImage(), QPixmap(QStringLiteral(":/user-avator.png")).toImage());
    }

    // Replies as the paging takes them: what is appended and whether the
    // list goes on. A site that sends the same members again ends the list.
    void repliesAsThePagingTakesThem()
    {
        UserListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QList<QJsonObject> first;
        QJsonArray users;
        for (int i = 0; i < 15; ++i) {
            const QJsonObject m = member(QString::number(i), QStringLiteral("x"), QString(), QString::number(i));
            first.append(m);
            users.append(m);
        }
        const QString page
            = QString::fromUtf8(QJsonDocument(QJsonObject { { QStringLiteral("users"), users } }).toJson());
        model.reset(-1);
        model.advance();
        QCOMPARE(model.takeReply(QStringLiteral("<html>")), -1);
        QCOMPARE(model.takeReply(QStringLiteral("{\"users\": {}}")), -1);
        QVERIFY(!model.hasEnded());
        QCOMPARE(model.takeReply(page), 15);
        QVERIFY(model.isNextPageTrigger(0));
        model.advance();
        QCOMPARE(model.takeReply(page), 15); // the same members again
        QVERIFY(model.hasEnded());
        QCOMPARE(model.items(), first);
        QVERIFY(!model.canFetchMore(QModelIndex()));
    }

    // 42 members by 15: page 0 when the list opens, page 1 as soon as row
    // 0 is shown, page 2 at row 15, page 3 (empty) at row 30, and nothing
    // more however the rows are shown again.
    void pagesAsRowsComeIntoView()
    {
        VCUserList *list = openList();
        QVERIFY(list);
        QCOMPARE(list->title(), QStringLiteral("کاربران"));
        QTRY_VERIFY(firstTwoPagesIn(list));
        QCOMPARE(MemberDirectory::pagesAsked(m_net), (QList<int> { 0, 1 }));
        const QJsonObject first = MemberDirectory::listRequests(m_net).first();
        QCOMPARE(first,
            (QJsonObject { { QStringLiteral("user_meta"), QString() }, { QStringLiteral("page"), 0 },
                { QStringLiteral("count"), 15 } }));
        const FakeNetworkAccessManager::Request post = m_net.requests().first();
        QCOMPARE(post.method, QByteArray("POST"));
        QVERIFY(post.url.toString().startsWith(QStringLiteral("http://site.test/")));
        QVERIFY(post.url.toString().endsWith(QStringLiteral("/?zolvex_filter_user")));
        QCOMPARE(endOfListLines(), 1);

        RowListView *table = list->tableV();
        table->scrollToRow(8); // rows 8 to 14
        EventQueue::drain();
        QCOMPARE(MemberDirectory::pagesAsked(m_net).size(), 2); // row 15 not shown yet
        table->scrollToRow(15);
        QTRY_COMPARE(list->model()->rowCount(), 42);
        table->scrollToRow(30);
        QTRY_VERIFY(list->model()->hasEnded());
        QTRY_VERIFY(list->loading()->isHidden());
        for (int row = 0; row < 42; row += 5)
            table->scrollToRow(row);
        EventQueue::drain();
        QCOMPARE(MemberDirectory::pagesAsked(m_net), (QList<int> { 0, 1, 2, 3 }));
        QCOMPARE(endOfListLines(), 3);
        QCOMPARE(
            metaOf(list->model()->member(41)).value(QStringLiteral("user_login")).toString(), QStringLiteral("yashar"));
    }

    // The filter form of the site's document: a phone value in a wrong
    // format stops the apply; an apply hands back the non-empty values, the
    // hidden field's default among them, and the list starts again from
    // page 0 with them as "user_meta".
    void filterFromTheForm()
    {
        VCUserList *list = openList();
        QVERIFY(list);
        QTRY_VERIFY(firstTwoPagesIn(list));
        m_net.clearRequests();
        list->btnFilter()->click();
        auto *form = qobject_cast<VCUserFilter *>(m_nav->topViewController());
        QVERIFY(form);
        QCOMPARE(form->VCparent(), list);

        FormElement *mobile = nullptr;
        for (FormElement *element : form->arrFE()) {
            if (element->getFE().value(QStringLiteral("name")).toString() == QLatin1String("mobile"))
                mobile = element;
        }
        QVERIFY(mobile);
        QLineEdit *typed = mobile->findChild<QLineEdit *>();
        QVERIFY(typed);
        typed->setText(QStringLiteral("0912"));
        form->btnSubmit()->click();
        QCOMPARE(ToastRecorder::recorded().size(), 1);
        QVERIFY(ToastRecorder::recorded().first().text.contains(QStringLiteral("۱۱ رقم")));
        QCOMPARE(m_nav->topViewController(), form);

        typed->clear();
        form->btnSubmit()->click();
        QTRY_COMPARE(m_nav->topViewController(), list);
        const QJsonObject expected { { QStringLiteral("city"), Tehran },
            { QStringLiteral("gender"), QStringLiteral("زن") },
            { QStringLiteral("member_code"), QStringLiteral("ثبت نشده") } };
        QCOMPARE(list->filter(), expected);
        QTRY_VERIFY(list->model()->hasEnded());
        QCOMPARE(MemberDirectory::listRequests(m_net).first(),
            (QJsonObject { { QStringLiteral("user_meta"), expected }, { QStringLiteral("page"), 0 },
                { QStringLiteral("count"), 15 } }));
        QCOMPARE(list->model()->rowCount(), 6);
        for (const QJsonObject &m : list->model()->items())
            QCOMPARE(metaOf(m).value(QStringLiteral("city")).toString(), Tehran);

        // An empty filter is the whole list again.
        m_net.clearRequests();
        list->setFilter({});
        QTRY_VERIFY(firstTwoPagesIn(list));
        QCOMPARE(
            MemberDirectory::listRequests(m_net).first().value(QStringLiteral("user_meta")), QJsonValue(QString()));
    }

    // A page still on its way when a filter is applied never lands in the
    // filtered list.
    void filterAppliedWhileAPageIsOnItsWay()
    {
        // Every page 1 is held until the test lets it go.
        const QJsonArray members = MemberDirectory::members();
        m_net.route("POST", QStringLiteral("*/?zolvex_filter_user"),
            [members](const FakeNetworkAccessManager::Request &request) {
                FakeReply::Answer answer = MemberDirectory::answer(members, request);
                if (pageOf(request) == 1)
                    answer.mode = FakeReply::Mode::Held;
                return answer;
            });
        VCUserList *list = openList();
        QVERIFY(list);
        QTRY_COMPARE(list->model()->rowCount(), 15);
        QTRY_COMPARE(MemberDirectory::pagesAsked(m_net), (QList<int> { 0, 1 }));
        QVERIFY(m_net.settle());
        QVERIFY(list->loading()->isVisible()); // page 1 is still on its way
        QCOMPARE(list->model()->rowCount(), 15);
        list->setFilter(QJsonObject { { QStringLiteral("city"), QStringLiteral("شیراز") } });
        QTRY_COMPARE(MemberDirectory::pagesAsked(m_net), (QList<int> { 0, 1, 0, 1 }));
        QVERIFY(!list->model()->hasEnded());
        // The old page 1 answers first (unless it was given up), then the filtered one.
        m_net.releaseHeld();
        QTRY_VERIFY(list->model()->hasEnded());
        QTRY_VERIFY(list->loading()->isHidden());
        QCOMPARE(list->model()->rowCount(), 10);
        for (const QJsonObject &m : list->model()->items())
            QCOMPARE(metaOf(m).value(QStringLiteral("city")).toString(), QStringLiteral("شیراز"));
    }

    // A failed page (an error status, an answer that is not JSON) is asked
    // for again when the reader next reaches the end of the list, and the
    // paging goes on from there.
    void failedPageIsAskedForAgain_data()
    {
        QTest::addColumn<FakeReply::Answer>("failure");
        QTest::addColumn<QStringList>("bars");
        QTest::newRow("error status") << FakeNetworkAccessManager::bytes(
            "<html><body><h1>500 Internal Server Error</h1></body></html>", 500)
                                      << QStringList { QStringLiteral("کد:500") };
        QTest::newRow("not JSON") << FakeNetworkAccessManager::bytes(CutPage) << QStringList();
    }

    void failedPageIsAskedForAgain()
    {
        QFETCH(FakeReply::Answer, failure);
        QFETCH(QStringList, bars);
        failPageOnce(1, failure);
        VCUserList *list = openList();
        QVERIFY(list);
        QTRY_COMPARE(MemberDirectory::pagesAsked(m_net), (QList<int> { 0, 1 }));
        QTRY_VERIFY(list->loading()->isHidden());
        QTRY_VERIFY(list->model()->isRetrying());
        QStringList shown;
        for (const MessageBar::Shown &bar : MessageBarRecorder::recorded())
            shown.append(bar.text);
        QCOMPARE(shown, bars);
        QCOMPARE(list->model()->rowCount(), 15);
        QVERIFY(!list->model()->hasEnded());

        // Rows short of the end ask for nothing.
        list->tableV()->scrollToRow(3);
        EventQueue::drain();
        QCOMPARE(MemberDirectory::pagesAsked(m_net), (QList<int> { 0, 1 }));
        list->tableV()->scrollToRow(14); // the end of the list
        QTRY_VERIFY(list->model()->rowCount() >= 30);
        QCOMPARE(MemberDirectory::pagesAsked(m_net).mid(0, 3), (QList<int> { 0, 1, 1 }));
        list->tableV()->scrollToRow(15);
        QTRY_COMPARE(list->model()->rowCount(), 42);
        list->tableV()->scrollToRow(30);
        QTRY_VERIFY(list->model()->hasEnded());
        QCOMPARE(MemberDirectory::pagesAsked(m_net), (QList<int> { 0, 1, 1, 2, 3 }));
    }

    // The end of the list already in view when a page fails: scrolling to
    // the end again asks for it.
    void failedPageWithTheEndInView()
    {
        FakeReply::Answer cut = FakeNetworkAccessManager::bytes(CutPage);
        cut.mode = FakeReply::Mode::Held; // on its way until let go
        failPageOnce(2, cut);
        VCUserList *list = openList();
        QVERIFY(list);
        QTRY_VERIFY(firstTwoPagesIn(list));
        RowListView *table = list->tableV();
        table->scrollToRow(15); // asks for page 2, which will not be a page
        table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
        QTRY_COMPARE(MemberDirectory::pagesAsked(m_net), (QList<int> { 0, 1, 2 }));
        QVERIFY(m_net.settle());
        QVERIFY(!list->model()->isRetrying()); // still on its way
        QCOMPARE(m_net.releaseHeld(), 1);
        QTRY_VERIFY(list->model()->isRetrying());
        EventQueue::drain();
        QCOMPARE(MemberDirectory::pagesAsked(m_net), (QList<int> { 0, 1, 2 }));
        table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum() - 5);
        table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
        QTRY_COMPARE(list->model()->rowCount(), 42);
        QCOMPARE(MemberDirectory::pagesAsked(m_net).mid(0, 4), (QList<int> { 0, 1, 2, 2 }));
    }

    // A list that fits its window has its end in view from the start and
    // cannot scroll: a failed page is asked for again at the reader's next
    // wheel turn, key or press on the list, or by itself after a pause
    // (the first page too, with no row to reach).
    void failedPageInAListThatFitsItsWindow_data()
    {
        QTest::addColumn<int>("page"); // the page that fails once
        QTest::addColumn<QString>("nudge");
        QTest::newRow("wheel") << 1 << QStringLiteral("wheel");
        QTest::newRow("key") << 1 << QStringLiteral("key");
        QTest::newRow("press below the rows") << 1 << QStringLiteral("press");
        QTest::newRow("tap on a row") << 1 << QStringLiteral("tap");
        QTest::newRow("no input: the pause") << 1 << QString();
        QTest::newRow("first page, no input") << 0 << QString();
    }

    void failedPageInAListThatFitsItsWindow()
    {
        QFETCH(int, page);
        QFETCH(QString, nudge);
        const QSize size = m_nav->size();
        m_nav->resize(360, 1300);
        const auto restore = qScopeGuard([this, size]() { m_nav->resize(size); });
        failPageOnce(page, FakeNetworkAccessManager::bytes("<html><body>500</body></html>", 500));
        VCUserList *list = openList();
        QVERIFY(list);
        const QList<int> failed = page == 0 ? QList<int> { 0 } : QList<int> { 0, 1 };
        QTRY_COMPARE(MemberDirectory::pagesAsked(m_net), failed);
        QTRY_VERIFY(list->model()->isRetrying());
        RowListView *table = list->tableV();
        QCOMPARE(table->verticalScrollBar()->maximum(), 0); // nothing to scroll
        QCOMPARE(list->retryDelay(), VCUserList::FirstRetryMs);
        EventQueue::drain();
        QCOMPARE(MemberDirectory::pagesAsked(m_net), failed);

        QWidget *viewport = table->viewport();
        if (nudge == QLatin1String("wheel")) {
            const QPointF at(viewport->width() / 2, viewport->height() / 2);
            QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(viewport, &wheel);
        } else if (nudge == QLatin1String("key")) {
            table->setFocus();
            QTest::keyClick(table, Qt::Key_Down);
        } else if (nudge == QLatin1String("press")) {
            QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(20, viewport->height() - 10));
        } else if (nudge == QLatin1String("tap")) {
            QWidget *row = table->visibleRow(3);
            QVERIFY(row);
            QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
        }
        if (!nudge.isEmpty()) {
            // Asked at once, well before the pause is over.
            QCOMPARE(MemberDirectory::pagesAsked(m_net), failed + QList<int> { page });
        }
        QTRY_COMPARE_WITH_TIMEOUT(MemberDirectory::pagesAsked(m_net).mid(0, failed.size() + 1),
            failed + QList<int> { page }, VCUserList::FirstRetryMs * 3);
        // Paging goes on as before, to the end of the list (in view).
        QTRY_COMPARE(list->model()->rowCount(), 42);
        QCOMPARE(list->retryDelay(), 0);
    }

    // A tap opens the member's page of the profile site in the in-app web
    // page (that the page loads it from the site is a flow test's).
    void tapOpensTheProfilePage()
    {
        VCUserList *list = openList();
        QVERIFY(list);
        QTRY_VERIFY(firstTwoPagesIn(list));
        list->tableV()->selectRow(2);
        ViewController *page = m_nav->presentedViewController();
        QVERIFY(page);
        QCOMPARE(page->property("value").toString(), QStringLiteral("http://site.test/cprofile/zahra"));
        QCOMPARE(page->property("type").toInt(), 1);
        QCOMPARE(
            HomePageFixture::opened(), QStringList { QStringLiteral("web http://site.test/cprofile/zahra type=1") });
    }

    // The form's fields for a document of every type: the account fields
    // and nameless fields left out, every field optional, only text and
    // choice kinds made, hidden fields made but not shown; an apply with
    // nothing typed hands back the hidden default only.
    void filterFormFieldsOfEveryType()
    {
        SettingProfRegister().onCompleteData(FetchedReply::fromText(
            TestEnvironment::fixtureText(QStringLiteral("directory/data/every_type_form.json"))));
        const QStringList kept { QStringLiteral("nick"), QStringLiteral("bio"), QStringLiteral("city"),
            QStringLiteral("gender"), QStringLiteral("location"), QStringLiteral("photo"), QStringLiteral("color"),
            QStringLiteral("code"), QStringLiteral("phone") };
        const QJsonArray fields = VCUserFilter::filterFields(SettingProfRegister().getFrom(false));
        QStringList names;
        for (const QJsonValue &f : fields) {
            names.append(f.toObject().value(QStringLiteral("name")).toString());
            QCOMPARE(f.toObject().value(QStringLiteral("required")), QJsonValue(QStringLiteral("0")));
        }
        QCOMPARE(names, kept);

        VCUserList list;
        VCUserFilter form;
        form.setVCparent(&list);
        form.resize(360, 600);
        form.loadViewIfNeeded();
        QStringList made;
        QStringList shown;
        for (FormElement *element : form.arrFE()) {
            const QString name = element->getFE().value(QStringLiteral("name")).toString();
            made.append(name);
            if (element->isDisplayed())
                shown.append(name);
            QVERIFY(element->lblReq()->isHidden());
        }
        QCOMPARE(made,
            (QStringList { QStringLiteral("nick"), QStringLiteral("bio"), QStringLiteral("city"),
                QStringLiteral("gender"), QStringLiteral("code"), QStringLiteral("phone") }));
        QCOMPARE(shown,
            (QStringList {
                QStringLiteral("nick"), QStringLiteral("bio"), QStringLiteral("city"), QStringLiteral("gender") }));
        // Four shown elements with their separators, and the hide-keyboard
        // button last.
        QCOMPARE(form.linearLayoutView()->itemCount(), 9);
        QCOMPARE(form.linearLayoutView()->itemAt(8)->view(), form.btnHideKB());

        form.BuildRequest();
        QVERIFY(ToastRecorder::recorded().isEmpty());
        QCOMPARE(list.filter(), (QJsonObject { { QStringLiteral("code"), QStringLiteral("ثبت نشده") } }));
    }
};

QTEST_MAIN(TestUserDirectory)
#include "tst_userdirectory.moc"
