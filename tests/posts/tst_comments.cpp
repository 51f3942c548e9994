// The comment list and the comment form, answered by a fake site: the list
// request, the rows, broken and failed replies, sending exactly what was
// typed, the answers that count as sent, and taps while a send is out.

#include "support/FakeNetworkAccessManager.h"
#include "support/MessageBarRecorder.h"
#include "support/TestEnvironment.h"
#include "support/ToastRecorder.h"

#include "core/AppSetting.h"
#include "platform/lists/RowListView.h"
#include "platform/navigation/BarButtonItem.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/NavigationItem.h"
#include "platform/navigation/Storyboard.h"
#include "platform/widgets/LabeledTextField.h"
#include "platform/widgets/MessageBar.h"
#include "platform/widgets/ProgressIndicator.h"
#include "platform/widgets/RippleButton.h"
#include "platform/widgets/ToastView.h"
#include "posts/CellComment.h"
#include "posts/CommentListModel.h"
#include "posts/PostScreens.h"
#include "posts/VCComment.h"
#include "posts/VCCommentText.h"
#include "posts/VC_SendComment.h"
#include "posts/VC_ShowPost.h"

#include <QDir>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include <cstdlib>
#include <ctime>

namespace
{

// Returns the row widget at that index only if it is built and is a CellComment; qobject_cast
// gives null otherwise, so callers wait with QTRY_VERIFY(cellOf(...)) before they use a row.
CellComment *cellOf(RowListView *table, int row)
{
    return qobject_cast<CellComment *>(table->visibleRow(row));
}

// SiteMs bounds every wait on a fake site answer. EngineStartMs is used only to wait for the post
// screen's loading indicator to hide, which is allowed much longer.
constexpr int SiteMs = 10000;
constexpr int EngineStartMs = 60000;

// The toast expected when a comment counts as sent. FailedMessage is expected on a failed answer,
// or on a refusal whose error is missing, blank or not a text.
const QString SentMessage = QStringLiteral("نظر شما ثبت و پس از بازبینی منتشر میشود");
const QString FailedMessage = QStringLiteral("خطایی پیش آمده است");

// Types text into a widget key by key, as a reader would (line breaks as
// the Return key).
void typeText(QWidget *widget, const QString &text)
{
    // Each character becomes its own key event. A line break is sent as Return so the plain text
    // editor inserts a new line. Any other character goes as Key_unknown carrying the character as
    // text, so Persian letters and signs such as & + % # arrive exactly as typed, without needing
    // a key code.
    for (const QChar c : text) {
        if (c == u'\n')
            QTest::keyClick(widget, Qt::Key_Return);
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

using Request = FakeNetworkAccessManager::Request;

// Wildcard routes for the two site actions. The action name is the first query item and is
// followed by "in=", which is the same shape sentTo matches on.
const QString ListRoute = QStringLiteral("*/?gcomments&in=*");
const QString SendRoute = QStringLiteral("*/?scomments&in=*");

// The "in" object of a request, decoded as the site decodes it.
QJsonObject inOf(const Request &request)
{
    // Takes the fully encoded query, pulls out the "in" form value and parses it as JSON. If that
    // value is missing or not a JSON object, Qt yields an empty object, so a comparison with an
    // expected object fails rather than crashes.
    return QJsonDocument::fromJson(
        FakeNetworkAccessManager::formValue(request.url.query(QUrl::FullyEncoded).toUtf8(), "in").toUtf8())
        .object();
}

QJsonArray commentsOf(const QString &fixture)
{
    // Loads a fixture from posts/data/ and returns its "comments" array. A fixture without that
    // key gives an empty array.
    return QJsonDocument::fromJson(TestEnvironment::fixture(QStringLiteral("posts/data/") + fixture))
        .object()
        .value(QStringLiteral("comments"))
        .toArray();
}

// The same answer, held until the test releases it.
FakeNetworkAccessManager::Responder held(const FakeNetworkAccessManager::Responder &responder)
{
    // Wraps a responder: it runs the wrapped responder with the request and only changes the
    // answer's mode to Held. The reply then waits until m_net.releaseHeld() is called, which lets
    // tests close a screen or open another one while the answer is still out.
    return [responder](const Request &request) {
        FakeReply::Answer answer = responder(request);
        answer.mode = FakeReply::Mode::Held;
        return answer;
    };
}

QStringList toastTexts()
{
    // Toast texts in the order they were shown, so comparing against a one-element list checks
    // both the text and that exactly one toast appeared.
    QStringList texts;
    for (const ToastView::Record &toast : ToastRecorder::recorded())
        texts << toast.text;
    return texts;
}

QJsonObject sentComment(const QString &email, const QString &name, const QString &text, const QString &pid)
{
    // The exact "in" object the form must send. Every value is a string, including the post id and
    // a parent of "0". Empty fields appear as empty strings, not as missing keys.
    return QJsonObject { { QStringLiteral("comment_author_email"), email }, { QStringLiteral("comment_author"), name },
        { QStringLiteral("comment_content"), text }, { QStringLiteral("comment_post_id"), pid },
        { QStringLiteral("comment_parent"), QStringLiteral("0") } };
}

} // namespace

// Every case runs on one navigation controller whose root stays for the whole run. Each case
// pushes its screens onto it, and cleanup pops back to that root.
class TestComments : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Order matters here: the environment is reset and the settings stored first. The Main
        // storyboard is cleared before the post screens are registered, so
        // instantiateViewController finds exactly the registered screens.
        QVERIFY(m_env.reset());
        m_env.setSiteRoot(QStringLiteral("http://site.test"));
        QVERIFY(TestEnvironment::storeSettings());
        Storyboard::named(QStringLiteral("Main"))->clear();
        PostScreens::registerScreens(Storyboard::named(QStringLiteral("Main")));

        // A plain root controller gives the pops in cleanup something to return to. The 390 by 720
        // size is the baseline window that shortWindowScrollsWithoutBar and screenshots shrink and
        // then restore. Waiting for the window to be exposed lets mouse clicks and grabs reach
        // real geometry.
        m_nav = new NavigationController(new ViewController);
        m_nav->resize(390, 720);
        m_nav->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_nav));
    }

    void init()
    {
        // The site's comments, newest first; posts 3 and 26 have none yet.
        m_comments = { { 42, commentsOf(QStringLiteral("comments_42.json")) },
            { 1, commentsOf(QStringLiteral("comments_1.json")) }, { 3, QJsonArray() }, { 26, QJsonArray() } };
        // m_comments is rebuilt just above, which undoes any comment sendAnswer prepended in an
        // earlier case. The network is then reset so each case starts with only these three
        // routes; a case may re-route afterwards to override one of them.
        m_env.resetNetwork();
        m_net.route("GET", ListRoute, [this](const Request &request) { return listAnswer(request); });
        m_net.route("GET", SendRoute, [this](const Request &request) { return sendAnswer(request); });
        // The visit route always answers success, so a visit posted while a case runs gets an
        // answer instead of failing.
        m_net.route("POST", QStringLiteral("*/post/visit"), FakeNetworkAccessManager::bytes(R"({"success": true})"));
        // Recording starts after the routes are set, so the toast and message-bar records belong
        // to this case alone.
        m_env.startRecording();
    }

    void cleanup()
    {
        // Pops without animation. QTRY_COMPARE is used because removing the screens may complete
        // only after further events.
        m_nav->popToRootViewController(false);
        QTRY_COMPARE(m_nav->viewControllers().size(), 1);
        // Answers still held go to the closed screens now, not into the next case.
        m_net.releaseHeld();
        // Held answers are released first, then settle waits for every reply to finish, all before
        // recording stops, so late toasts or message bars do not leak into the next case's
        // records.
        QVERIFY(m_net.settle());
        m_env.stopRecording();
    }

    // Deleting the navigation controller also removes any screen still pushed on it.
    void cleanupTestCase() { delete m_nav; }

    void segues()
    {
        // Checks the storyboard wiring only. goComment from the post screen pushes VCComment, and
        // goSendComment from the list pushes VC_SendComment. The two source screens are local
        // objects and are never shown.
        Storyboard *main = Storyboard::named(QStringLiteral("Main"));
        VC_ShowPost post;
        const auto toList = main->segue(&post, QStringLiteral("goComment"));
        QVERIFY(toList.has_value());
        QCOMPARE(toList->destination, QStringLiteral("VCComment"));
        QCOMPARE(toList->kind, Storyboard::SegueKind::Push);
        VCComment list;
        const auto toForm = main->segue(&list, QStringLiteral("goSendComment"));
        QVERIFY(toForm.has_value());
        QCOMPARE(toForm->destination, QStringLiteral("VC_SendComment"));
        QCOMPARE(toForm->kind, Storyboard::SegueKind::Push);
    }

    // The post screen's comment button opens the list of that post.
    void postScreenOpensItsComments()
    {
        QJsonObject post
            = QJsonDocument::fromJson(TestEnvironment::fixture(QStringLiteral("posts/data/short_post.json"))).object();
        // The id is replaced by the text "42"; list->post_id() below must still read it as the
        // integer 42.
        post[QStringLiteral("id")] = QStringLiteral("42"); // the id as the site may send it, a text
        auto *screen = qobject_cast<VC_ShowPost *>(
            Storyboard::named(QStringLiteral("Main"))->instantiateViewController(QStringLiteral("VC_ShowPost")));
        QVERIFY(screen);
        screen->setProperty("dic_post", QVariant::fromValue(post));
        m_nav->pushViewController(screen, false);
        screen->loadViewIfNeeded();
        // The tap pushes the comment list on top of the post screen, which is what
        // topViewController checks next.
        QTest::mouseClick(screen->btn_comment(), Qt::LeftButton);

        auto *list = qobject_cast<VCComment *>(m_nav->topViewController());
        QVERIFY(list);
        QCOMPARE(list->post_id(), 42);
        QTRY_COMPARE_WITH_TIMEOUT(list->arr().size(), 3, SiteMs);
        // Opening the list must cost exactly one list request.
        QCOMPARE(sentTo(QStringLiteral("gcomments")).size(), 1);
        // The post screen's own loading indicator must also hide eventually, and it gets the
        // longer EngineStartMs timeout.
        QTRY_VERIFY_WITH_TIMEOUT(screen->loading()->isHidden(), EngineStartMs);
    }

    // One GET for up to 500 comments of the post, its values all texts; the
    // rows in reply order with Persian dates; no message, no indicator.
    void listOfAPost()
    {
        // The list is pushed and loaded for post 42, whose fixture holds three comments.
        VCComment *list = openList(42);
        QTRY_COMPARE_WITH_TIMEOUT(list->arr().size(), 3, SiteMs);

        const QList<Request> log = sentTo(QStringLiteral("gcomments"));
        QCOMPARE(log.size(), 1);
        QCOMPARE(log.first().method, QByteArray("GET"));
        // Every value in "in" is a text: the post id "42", a count of "500" and a starting offset
        // of "0".
        QCOMPARE(inOf(log.first()),
            (QJsonObject { { QStringLiteral("Post_id"), QStringLiteral("42") },
                { QStringLiteral("Count"), QStringLiteral("500") },
                { QStringLiteral("LastCount"), QStringLiteral("0") } }));
        // The action name comes before "in=", as sentTo and the routes expect.
        QVERIFY(log.first().url.toString(QUrl::FullyEncoded).contains(QStringLiteral("/?gcomments&in=")));

        // Newest first, as the site sends them.
        RowListView *table = list->tableV();
        // Row 2 being built means all three rows exist before they are read.
        QTRY_VERIFY(cellOf(table, 2));
        const QStringList names { QStringLiteral("کوروش"), QStringLiteral("مینا"),
            QStringLiteral("سفرنامه‌نویس") };
        const QStringList times { QStringLiteral("۱۴۰۳/۲/۱۴   07:15"), QStringLiteral("۱۴۰۳/۲/۱۳   18:30"),
            QStringLiteral("۱۴۰۳/۲/۱۲   09:00") };
        for (int row = 0; row < 3; ++row) {
            CellComment *cell = cellOf(table, row);
            QCOMPARE(cell->lbl_name()->text(), names.at(row));
            // Each time label starts with U+200F, the right-to-left mark, followed by the Persian
            // date, three spaces and the HH:mm time.
            QCOMPARE(cell->lbl_time()->text(), QChar(0x200F) + times.at(row));
            QCOMPARE(
                cell->lbl_content()->text(), list->arr().at(row).value(QStringLiteral("Comment_content")).toString());
        }
        // Text that looks like markup is shown as typed.
        QCOMPARE(cellOf(table, 1)->lbl_content()->text(),
            QStringLiteral("میدان نقش جهان در شب <زیباتر> از روز است & پل خواجو هم "
                           "همین‌طور."));
        // getPersianTime keeps the clock time as given (18:30 stays 18:30, helped by TZ=UTC in
        // main) and writes the date in Persian digits before the three spaces.
        QCOMPARE(list->getPersianTime(QStringLiteral("2024-01-15 18:30:00")), QStringLiteral("۱۴۰۲/۱۰/۲۵   18:30"));

        // A good reply must raise neither a message bar nor a toast.
        QVERIFY(MessageBarRecorder::recorded().isEmpty());
        QVERIFY(ToastRecorder::recorded().isEmpty());
        // The list's send button is the navigation bar's right item.
        QCOMPARE(list->navigationItem()->rightBarButtonItem(), list->btn_send());
    }

    // A very long comment shows cut in its row; a tap on it opens its whole
    // text, a tap on a short one opens nothing.
    void longCommentOpensWhole()
    {
        VCComment *list = openList(42);
        QTRY_COMPARE_WITH_TIMEOUT(list->arr().size(), 3, SiteMs);
        QString whole;
        // Builds about 3000 sentences, far longer than a row shows. trimmed() drops the final
        // space, so the pieces joined with single spaces must equal this text exactly.
        for (int i = 0; i < 3000; ++i)
            whole += QStringLiteral("جملهٔ شمارهٔ %1 از نظری بسیار بلند. ").arg(i);
        whole = whole.trimmed();
        const auto entry = [](const QString &content) {
            return QJsonObject { { QStringLiteral("Comment_author"), QStringLiteral("پرحرف") },
                { QStringLiteral("Comment_date"), QStringLiteral("2024-06-01 10:00:00") },
                { QStringLiteral("Comment_content"), content } };
        };
        // setComments replaces the model's rows directly, bypassing the network, so row 0 is short
        // and row 1 is the long one.
        list->model()->setComments(QJsonArray { entry(QStringLiteral("کوتاه")), entry(whole) });
        QTRY_VERIFY(cellOf(list->tableV(), 1));
        CellComment *cut = cellOf(list->tableV(), 1);
        QVERIFY(cut->isCut());
        // A cut row reports isCut and its shown text ends with CellComment::cutMark().
        QVERIFY(cut->lbl_content()->text().endsWith(CellComment::cutMark()));

        // Tapping the short row must push nothing, so the list stays on top.
        QTest::mouseClick(cellOf(list->tableV(), 0), Qt::LeftButton);
        QCOMPARE(m_nav->topViewController(), list);
        // The tap lands 4 px below the top edge, at the horizontal centre of the cut row.
        QTest::mouseClick(cut, Qt::LeftButton, {}, QPoint(cut->width() / 2, 4));
        auto *text = qobject_cast<VCCommentText *>(m_nav->topViewController());
        QVERIFY(text);
        QCOMPARE(text->title(), QStringLiteral("پرحرف"));
        // Shown in pieces of a few lines each, every word in its place.
        const QStringList pieces = text->pieces();
        // The lower bound means the pieces average no more than PieceLength characters. Joining
        // them with one space giving back the whole text means each split removed exactly one
        // blank and nothing else.
        QVERIFY(pieces.size() >= whole.size() / VCCommentText::PieceLength);
        QCOMPARE(pieces.join(QLatin1Char(' ')), whole);
        QTRY_VERIFY(text->tableV()->visibleRow(0));
        // Pieces are shown as plain text, so markup-like content is never rendered.
        QCOMPARE(qobject_cast<QLabel *>(text->tableV()->visibleRow(0))->textFormat(), Qt::PlainText);
        m_nav->popViewController(false);
        QTRY_COMPARE(m_nav->topViewController(), list);
    }

    // A post without comments: an empty list and no message.
    void postWithoutComments()
    {
        VCComment *list = openList(3);
        // The spy is made right after openList and relies on the reply arriving after openList
        // returns. wait() then sees the model reset that an empty reply still causes.
        QSignalSpy reset(list->model(), &QAbstractItemModel::modelReset);
        QVERIFY(reset.wait(SiteMs));
        // Posts 3 and 26 map to empty arrays, so the list has no rows.
        QCOMPARE(list->arr().size(), 0);
        QVERIFY(MessageBarRecorder::recorded().isEmpty());
        QVERIFY(ToastRecorder::recorded().isEmpty());
    }

    // Whatever comes back, a broken reply gives no rows and never crashes;
    // only a request without an answer shows the message bar.
    void brokenListReplies_data()
    {
        // Each row gives the answer to serve and whether a message bar is expected.
        QTest::addColumn<FakeReply::Answer>("answer");
        QTest::addColumn<bool>("messageBar");
        const QByteArray list = TestEnvironment::fixture(QStringLiteral("posts/data/comments_42.json"));
        // Half of the fixture bytes, so the JSON is cut mid-document and does not parse.
        QTest::newRow("cut in half") << FakeNetworkAccessManager::bytes(list.left(list.size() / 2)) << false;
        QTest::newRow("no body") << FakeNetworkAccessManager::bytes(QByteArray()) << false;
        QTest::newRow("bytes not UTF-8") << FakeNetworkAccessManager::bytes("\xFF\xFE") << false;
        QTest::newRow("error page 500") << FakeNetworkAccessManager::bytes("<html>500</html>", 500) << false;
        QTest::newRow("error page 404") << FakeNetworkAccessManager::bytes("<html>404</html>", 404) << false;
        // Drop mode with zero status and no body is a request that gets no answer at all; only
        // this row expects the message bar.
        QTest::newRow("dropped") << FakeReply::Answer { FakeReply::Mode::Drop, 0, {}, {} } << true;
    }

    void brokenListReplies()
    {
        QFETCH(FakeReply::Answer, answer);
        QFETCH(bool, messageBar);
        // Overrides the list route for this case only; init restores the normal route for the next
        // case.
        m_net.route("GET", ListRoute, answer);
        VCComment *list = openList(42);
        // With a message bar, the case waits for exactly one record carrying the connection-error
        // text. Otherwise it waits for the model reset that shows the reply was handled, then
        // checks that no bar appeared.
        if (messageBar) {
            QTRY_COMPARE_WITH_TIMEOUT(MessageBarRecorder::recorded().size(), 1, SiteMs);
            QCOMPARE(MessageBarRecorder::recorded().first().text, QStringLiteral("خطای اتصال"));
        } else {
            QSignalSpy reset(list->model(), &QAbstractItemModel::modelReset);
            QVERIFY(reset.wait(SiteMs));
            QVERIFY(MessageBarRecorder::recorded().isEmpty());
        }
        // In every row the list ends with no data, no rows and no built row widgets.
        QCOMPARE(list->arr().size(), 0);
        QCOMPARE(list->tableV()->rowCount(), 0);
        QVERIFY(list->tableV()->visibleRows().isEmpty());
    }

    // A site with more than 500 comments on a post: one request, the 500
    // that it brings.
    void atMostFiveHundred()
    {
        // 510 comments, numbered 509 down to 0, so index 0 is the newest and its author carries
        // 509.
        QJsonArray many; // newest first
        for (int i = 509; i >= 0; --i)
            many.append(QJsonObject { { QStringLiteral("Comment_author"), QStringLiteral("خواننده %1").arg(i) },
                { QStringLiteral("Comment_date"), QStringLiteral("2024-06-01 10:00:00") },
                { QStringLiteral("Comment_content"), QStringLiteral("نظر شمارهٔ %1").arg(i) } });
        // Post 7 exists only for this case, because init rebuilds the map.
        m_comments.insert(7, many);
        VCComment *list = openList(7);
        // listAnswer honours Count "500" from LastCount "0": it copies indexes 0 to 499, which are
        // comments 509 down to 10, and leaves out the last ten.
        QTRY_COMPARE_WITH_TIMEOUT(list->arr().size(), 500, SiteMs);
        QCOMPARE(list->arr().first().value(QStringLiteral("Comment_author")).toString(), QStringLiteral("خواننده 509"));
        // Scrolling to the bottom must build row 499 while keeping fewer than 30 row widgets, so
        // rows are built for the view and not all 500 at once.
        list->tableV()->verticalScrollBar()->setValue(list->tableV()->verticalScrollBar()->maximum());
        QTRY_VERIFY(cellOf(list->tableV(), 499));
        QVERIFY(list->tableV()->builtRowCount() < 30);
        // Reaching the end of the list asks the site for nothing more.
        QCOMPARE(sentTo(QStringLiteral("gcomments")).size(), 1);
    }

    // A list closed before its reply: the reply is dropped with the screen.
    void closedListDropsItsReply()
    {
        // The list answer is held, so the first list can be closed before its reply arrives.
        m_net.route("GET", ListRoute, held([this](const Request &request) { return listAnswer(request); }));
        QPointer<VCComment> first = openList(42);
        // The request must be out before the list is popped, otherwise nothing would be pending.
        QTRY_COMPARE(sentTo(QStringLiteral("gcomments")).size(), 1);
        m_nav->popViewController(false);
        // A null QPointer shows that popping destroyed the screen.
        QTRY_VERIFY(first.isNull());
        // A second list asked later: its answer comes after the first one's.
        VCComment *second = openList(42);
        QTRY_COMPARE(sentTo(QStringLiteral("gcomments")).size(), 2);
        // Releases both held replies; the first one's screen is gone, and only the second list
        // takes rows.
        m_net.releaseHeld();
        QTRY_COMPARE(second->arr().size(), 3);
        // The first reply, arriving for a closed screen, must raise no message bar.
        QVERIFY(MessageBarRecorder::recorded().isEmpty());
    }

    // The form is opened from the list for the same post; what was typed
    // (Persian, markup-like text, "&", "+", "=", "%", "#", line breaks)
    // reaches the site exactly, and the form closes with the long toast.
    void sentAsTyped()
    {
        VCComment *list = openList(42);
        QTRY_COMPARE_WITH_TIMEOUT(list->arr().size(), 3, SiteMs);
        // Triggering the bar button pushes the form for the same post.
        list->btn_send()->trigger();
        auto *form = qobject_cast<VC_SendComment *>(m_nav->topViewController());
        QVERIFY(form);
        QCOMPARE(form->post_id(), 42);

        const QString name = QStringLiteral("مریم & رضا + دوستان");
        const QString email = QStringLiteral("a+b@c.ir");
        const QString text = QStringLiteral("سلام <b>دنیا</b>\n1+1=2 & 50% a=b #تگ\nپایان");
        // typeText sends its key events straight to each editor, so focus is set only to start
        // from the name field.
        form->txtName()->setFocus();
        typeText(form->txtName()->lineEdit(), name);
        typeText(form->txtEmail()->lineEdit(), email);
        typeText(form->txtMSG(), text);
        // The text's two line breaks went in as Return keys and must appear as line breaks in the
        // plain text.
        QCOMPARE(form->txtMSG()->toPlainText(), text);
        QTest::mouseClick(form->btn_send(), Qt::LeftButton);
        // The loading indicator shows as soon as the send button is tapped, before any answer
        // arrives.
        QVERIFY(!form->loading()->isHidden());

        // A sent comment pops the form back to the list.
        QTRY_COMPARE_WITH_TIMEOUT(m_nav->topViewController(), list, SiteMs);
        QCOMPARE(toastTexts(), QStringList { SentMessage });
        QCOMPARE(ToastRecorder::recorded().first().duration, ToastView::LongDuration);
        const QList<Request> log = sentTo(QStringLiteral("scomments"));
        QCOMPARE(log.size(), 1);
        QCOMPARE(log.first().method, QByteArray("GET"));
        // The request goes as a GET, so &, +, =, %, # and the line breaks travel inside the query.
        // Decoding "in" back to the exact typed values shows they were encoded and not altered.
        QCOMPARE(inOf(log.first()), sentComment(email, name, text, QStringLiteral("42")));
        // Back on the list, nothing is fetched again.
        QCOMPARE(sentTo(QStringLiteral("gcomments")).size(), 1);

        // The site kept it as typed: a new list shows it first.
        VCComment *again = openList(42);
        // sendAnswer prepended the comment, so a new list has four entries and the typed comment
        // comes first.
        QTRY_COMPARE_WITH_TIMEOUT(again->arr().size(), 4, SiteMs);
        QTRY_VERIFY(cellOf(again->tableV(), 0));
        QCOMPARE(cellOf(again->tableV(), 0)->lbl_content()->text(), text);
        QCOMPARE(cellOf(again->tableV(), 0)->lbl_name()->text(), name);
    }

    // Empty fields are not checked: they still go out as empty texts; the
    // site refuses an empty comment with its own message, and the form stays.
    void emptyFieldsStillSend()
    {
        VC_SendComment *form = openForm(42);
        // Sends without any typing, so all three fields are empty.
        form->send();
        // sendAnswer refuses content that is empty after trimming and returns its own error, which
        // is shown as the toast.
        QTRY_COMPARE_WITH_TIMEOUT(toastTexts(), QStringList { QStringLiteral("متن نظر خالی است") }, SiteMs);
        const QList<Request> log = sentTo(QStringLiteral("scomments"));
        QCOMPARE(log.size(), 1);
        // Name, email and content go as empty strings; the post id is still "42".
        QCOMPARE(inOf(log.first()), sentComment(QString(), QString(), QString(), QStringLiteral("42")));
        QCOMPARE(m_nav->topViewController(), form);
    }

    // A 200 answer whose "success" is false is a refusal: the site's "error"
    // shows as it is written (or the fixed failure text without one), the
    // form stays with every typed text, and the reader can send again.
    void refusedCommentKeepsTheForm_data()
    {
        // postId selects the post; 999999 is not in m_comments, so sendAnswer refuses it with its
        // not-found text.
        QTest::addColumn<int>("postId");
        QTest::addColumn<QByteArray>("answer"); // empty: the site's own answer
        QTest::addColumn<QString>("toast");
        QTest::newRow("site: no such post") << 999999 << QByteArray() << QStringLiteral("نوشته پیدا نشد");
        // A missing error, an error of only spaces, and an error that is an object all fall back
        // to FailedMessage.
        QTest::newRow("no error text") << 42 << QByteArray(R"({"success": false})") << FailedMessage;
        QTest::newRow("blank error text") << 42 << QByteArray(R"({"success": false, "error": "  "})") << FailedMessage;
        QTest::newRow("error not a text")
            << 42 << QByteArray(R"({"success": false, "error": {"a": 1}})") << FailedMessage;
        // Markup in the error is shown as the literal text, tags included.
        QTest::newRow("markup stays text")
            << 42 << QByteArray(R"({"success": false, "error": "<b>متن</b> <a href='x'>x</a>"})")
            << QStringLiteral("<b>متن</b> <a href='x'>x</a>");
    }

    void refusedCommentKeepsTheForm()
    {
        QFETCH(int, postId);
        QFETCH(QByteArray, answer);
        QFETCH(QString, toast);
        // An empty answer column keeps init's route, so the site's own refusal is used.
        if (!answer.isEmpty())
            m_net.route("GET", SendRoute, FakeNetworkAccessManager::bytes(answer));
        VC_SendComment *form = openForm(postId);
        form->txtName()->setText(QStringLiteral("پرستو"));
        form->txtEmail()->setText(QStringLiteral("p@example.com"));
        form->txtMSG()->setPlainText(QStringLiteral("نظر من"));
        // After the refusal toast, the form must stay on top with its indicator hidden, not
        // sending, and all three texts unchanged.
        form->send();
        QTRY_COMPARE_WITH_TIMEOUT(toastTexts(), QStringList { toast }, SiteMs);
        QCOMPARE(ToastRecorder::recorded().first().duration, ToastView::LongDuration);
        QCOMPARE(m_nav->topViewController(), form);
        QVERIFY(form->loading()->isHidden());
        QVERIFY(!form->isSending());
        QCOMPARE(form->txtName()->text(), QStringLiteral("پرستو"));
        QCOMPARE(form->txtEmail()->text(), QStringLiteral("p@example.com"));
        QCOMPARE(form->txtMSG()->toPlainText(), QStringLiteral("نظر من"));
        QVERIFY(MessageBarRecorder::recorded().isEmpty());

        // The reader may send again: a second request leaves.
        form->send();
        QVERIFY(form->isSending());
        QTRY_COMPARE(sentTo(QStringLiteral("scomments")).size(), 2);
        QTRY_COMPARE(toastTexts().size(), 2);
        QCOMPARE(m_nav->topViewController(), form);
    }

    // "success" is read as the account replies read their status: a false
    // boolean, a zero number or a text that reads false is a refusal; a true
    // value, or none at all, is a comment sent. A number and its text read
    // alike. A reply that is a bare value (as the account routes answer "0"
    // or "1") is read by the same rule, a list by its first element; a reply
    // with nothing to read (no "success", null, an empty list, a page that is
    // not JSON) stays sent.
    void successIsReadAsTheAccountsReadIt_data()
    {
        // Each row gives a raw reply body and whether it must count as sent (form closes,
        // SentMessage) or refused (form stays, FailedMessage).
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("sent");
        QTest::newRow("false") << QByteArray(R"({"success": false})") << false;
        QTest::newRow("0") << QByteArray(R"({"success": 0})") << false;
        QTest::newRow("text 0") << QByteArray(R"({"success": "0"})") << false;
        QTest::newRow("text false") << QByteArray(R"({"success": "false"})") << false;
        QTest::newRow("true") << QByteArray(R"({"success": true})") << true;
        QTest::newRow("1") << QByteArray(R"({"success": 1})") << true;
        QTest::newRow("text 1") << QByteArray(R"({"success": "1"})") << true;
        QTest::newRow("no success") << QByteArray(R"({"id": 7})") << true;
        QTest::newRow("null") << QByteArray(R"({"success": null})") << true;

        // Any non-zero number counts as sent, whatever its sign, fraction, surrounding blanks or
        // exponent; for example " +2 " reads 2 and "1e-9" is above zero. Every spelling of zero,
        // such as -0, "0.0" or "0e5", refuses.
        QTest::newRow("-1") << QByteArray(R"({"success": -1})") << true;
        QTest::newRow("text -1") << QByteArray(R"({"success": "-1"})") << true;
        QTest::newRow("0.5") << QByteArray(R"({"success": 0.5})") << true;
        QTest::newRow("text 0.5") << QByteArray(R"({"success": "0.5"})") << true;
        QTest::newRow("text .5") << QByteArray(R"({"success": ".5"})") << true;
        QTest::newRow("text +2") << QByteArray(R"({"success": " +2 "})") << true;
        QTest::newRow("text 1e-9") << QByteArray(R"({"success": "1e-9"})") << true;
        QTest::newRow("-0") << QByteArray(R"({"success": -0})") << false;
        QTest::newRow("text -0") << QByteArray(R"({"success": "-0"})") << false;
        QTest::newRow("text 0.0") << QByteArray(R"({"success": "0.0"})") << false;
        QTest::newRow("text 0e5") << QByteArray(R"({"success": "0e5"})") << false;

        // Bare values are read by the same rule. A list is read by its first element only, so [0,
        // 1] refuses because of its leading 0.
        QTest::newRow("bare 0") << QByteArray("0") << false;
        QTest::newRow("bare 0 and a line break") << QByteArray("0\n") << false;
        QTest::newRow("bare false") << QByteArray("false") << false;
        QTest::newRow("bare text 0") << QByteArray(R"("0")") << false;
        QTest::newRow("bare text no") << QByteArray(R"("no")") << false;
        QTest::newRow("bare [false]") << QByteArray("[false]") << false;
        QTest::newRow("bare [0, 1]") << QByteArray("[0, 1]") << false;
        QTest::newRow("list of a refusal") << QByteArray(R"([{"success": false}])") << false;
        QTest::newRow("bare 1") << QByteArray("1") << true;
        QTest::newRow("bare 1 and a line break") << QByteArray("1\r\n") << true;
        QTest::newRow("bare true") << QByteArray("true") << true;
        QTest::newRow("bare text 1") << QByteArray(R"("1")") << true;
        QTest::newRow("bare -1") << QByteArray("-1") << true;
        QTest::newRow("bare text -1") << QByteArray(R"("-1")") << true;
        QTest::newRow("bare 0.5") << QByteArray("0.5") << true;
        QTest::newRow("bare text 0.5") << QByteArray(R"("0.5")") << true;
        QTest::newRow("bare [true]") << QByteArray("[true]") << true;
        // null, an empty list, a list whose object has no "success", and a body that is not JSON
        // all have nothing to read and count as sent.
        QTest::newRow("bare null") << QByteArray("null") << true;
        QTest::newRow("empty list") << QByteArray("[]") << true;
        QTest::newRow("list of no success") << QByteArray(R"([{"id": 7}])") << true;
        QTest::newRow("not JSON") << QByteArray("<p>OK</p>") << true;
    }

    void successIsReadAsTheAccountsReadIt()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, sent);
        // The fixed answer replaces the send route, so nothing is stored in m_comments in this
        // case.
        m_net.route("GET", SendRoute, FakeNetworkAccessManager::bytes(answer));
        VC_SendComment *form = openForm(42);
        form->txtName()->setText(QStringLiteral("پرستو"));
        form->txtMSG()->setPlainText(QStringLiteral("نظر من"));
        form->send();
        // Exactly one toast must appear: SentMessage or FailedMessage. Refusal rows here never
        // carry an error text.
        QTRY_COMPARE_WITH_TIMEOUT(toastTexts(), QStringList { sent ? SentMessage : FailedMessage }, SiteMs);
        if (sent) {
            // A sent form leaves the top of the stack and may be destroyed, so the case returns
            // before touching the form.
            QTRY_VERIFY(m_nav->topViewController() != form);
            return;
        }
        QCOMPARE(m_nav->topViewController(), form);
        QVERIFY(!form->isSending());
        QCOMPARE(form->txtName()->text(), QStringLiteral("پرستو"));
        QCOMPARE(form->txtMSG()->toPlainText(), QStringLiteral("نظر من"));
    }

    // Only a 2xx answer counts as sent; an error page or no answer keeps the
    // form with its texts, and the reader can send again.
    void failedSendKeepsTheForm_data()
    {
        // Error pages carry a body but a non-2xx status and raise no message bar; only the dropped
        // request does.
        QTest::addColumn<FakeReply::Answer>("answer");
        QTest::addColumn<bool>("messageBar");
        QTest::newRow("error page 500") << FakeNetworkAccessManager::bytes("<html>500</html>", 500) << false;
        QTest::newRow("error page 404") << FakeNetworkAccessManager::bytes("<html>404</html>", 404) << false;
        QTest::newRow("error page 403") << FakeNetworkAccessManager::bytes("<html>403</html>", 403) << false;
        QTest::newRow("dropped") << FakeReply::Answer { FakeReply::Mode::Drop, 0, {}, {} } << true;
    }

    void failedSendKeepsTheForm()
    {
        QFETCH(FakeReply::Answer, answer);
        QFETCH(bool, messageBar);
        // Post 26 starts with no comments, so after the retry its list must hold exactly one.
        VC_SendComment *form = openForm(26);
        form->txtName()->setText(QStringLiteral("پرستو"));
        form->txtEmail()->setText(QStringLiteral("p@example.com"));
        form->txtMSG()->setPlainText(QStringLiteral("دوباره می‌فرستم"));
        // The failing route is set after the form is open and before the tap.
        m_net.route("GET", SendRoute, answer);

        QTest::mouseClick(form->btn_send(), Qt::LeftButton);
        // The form reports sending right after the tap, before any answer.
        QVERIFY(form->isSending());
        QTRY_COMPARE_WITH_TIMEOUT(toastTexts(), QStringList { FailedMessage }, SiteMs);
        QCOMPARE(ToastRecorder::recorded().first().duration, ToastView::LongDuration);
        QCOMPARE(m_nav->topViewController(), form);
        QVERIFY(form->loading()->isHidden());
        // The failure clears the sending state and the indicator, and keeps every typed text.
        QVERIFY(!form->isSending());
        QCOMPARE(form->txtName()->text(), QStringLiteral("پرستو"));
        QCOMPARE(form->txtEmail()->text(), QStringLiteral("p@example.com"));
        QCOMPARE(form->txtMSG()->toPlainText(), QStringLiteral("دوباره می‌فرستم"));
        QCOMPARE(MessageBarRecorder::recorded().size(), messageBar ? 1 : 0);

        // The site is back: the same form sends and closes.
        m_net.route("GET", SendRoute, [this](const Request &request) { return sendAnswer(request); });
        m_net.clearRequests();
        QTest::mouseClick(form->btn_send(), Qt::LeftButton);
        // The form was pushed straight onto the root, so a size of 1 means it closed.
        QTRY_COMPARE_WITH_TIMEOUT(m_nav->viewControllers().size(), 1, SiteMs);
        // Both toasts, in order: the earlier failure, then the success.
        QCOMPARE(toastTexts(), (QStringList { FailedMessage, SentMessage }));
        QCOMPARE(sentTo(QStringLiteral("scomments")).size(), 1);
        // sendAnswer stored exactly one comment for post 26.
        QCOMPARE(m_comments.value(26).size(), 1);
    }

    // Taps while a send is out send nothing more.
    void tapsWhileSendingSendOnce()
    {
        VC_SendComment *form = openForm(42);
        form->txtMSG()->setPlainText(QStringLiteral("یک بار"));
        // The send answer is held so that every further tap lands while the first send is still
        // out.
        m_net.route("GET", SendRoute, held([this](const Request &request) { return sendAnswer(request); }));
        QTest::mouseClick(form->btn_send(), Qt::LeftButton);
        QTest::mouseClick(form->btn_send(), Qt::LeftButton);
        // Two more button taps and a direct send() call, all while the first request is pending.
        form->send();
        // settle lets any extra request leave before counting; there must still be only one.
        QVERIFY(m_net.settle());
        QCOMPARE(sentTo(QStringLiteral("scomments")).size(), 1);
        // releaseHeld returns how many held replies it released; exactly one shows that no second
        // send was made.
        QCOMPARE(m_net.releaseHeld(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(m_nav->viewControllers().size(), 1, SiteMs);
        QCOMPARE(sentTo(QStringLiteral("scomments")).size(), 1);
        // One answer gives one toast and closes the form.
        QCOMPARE(toastTexts(), QStringList { SentMessage });
    }

    // A form closed before its answer: the answer is dropped with it.
    void closedFormDropsItsReply()
    {
        QPointer<VC_SendComment> form = openForm(42);
        form->txtMSG()->setPlainText(QStringLiteral("دیر رسید"));
        // Held, so the form can be closed while its answer is still out.
        m_net.route("GET", SendRoute, held([this](const Request &request) { return sendAnswer(request); }));
        form->send();
        // The request must have left before the pop.
        QTRY_COMPARE(sentTo(QStringLiteral("scomments")).size(), 1);
        m_nav->popViewController(false);
        // A null QPointer shows the form was destroyed.
        QTRY_VERIFY(form.isNull());
        // A list asked now: its answer comes after the form's.
        m_net.route("GET", ListRoute, held([this](const Request &request) { return listAnswer(request); }));
        VCComment *list = openList(42);
        QTRY_COMPARE(sentTo(QStringLiteral("gcomments")).size(), 1);
        m_net.releaseHeld();
        // Accepts three or four rows, since sendAnswer stores the held comment and the list may or
        // may not include it.
        QTRY_VERIFY(list->arr().size() >= 3);
        QVERIFY(m_net.settle());
        // The closed form's answer must show no toast and must not change which screen is on top.
        QVERIFY(ToastRecorder::recorded().isEmpty());
        QCOMPARE(m_nav->topViewController(), list);
    }

    void formLook()
    {
        VC_SendComment *form = openForm(42);
        const AppSetting setting;
        // Colours are compared with the values AppSetting returns for the same keys, whatever
        // those are.
        QCOMPARE(form->palette().color(QPalette::Window), setting.getColor(QStringLiteral("CLR_MBG")));
        QCOMPARE(form->btn_send()->text(), QStringLiteral("ارسال نظر"));
        QCOMPARE(form->btn_send()->backgroundColor(), setting.getColor(QStringLiteral("CLR_ACTBG")));
        QCOMPARE(form->btn_send()->titleColor(), setting.getColor(QStringLiteral("CLR_ACTTX")));
        QCOMPARE(form->txtEmail()->placeholder(), QStringLiteral("ایمیل خود را وارد کنید"));
        QCOMPARE(form->txtName()->placeholder(), QStringLiteral("نام خود را وارد کنید"));
        QCOMPARE(form->txtEmail()->keyboardType(), LabeledTextField::KeyboardType::Email);
        QCOMPARE(form->txtName()->keyboardType(), LabeledTextField::KeyboardType::Default);
        // Both single-line fields share tint, text and placeholder colours, a floating placeholder
        // at 12 pt, right alignment, and start empty.
        for (LabeledTextField *field : { form->txtName(), form->txtEmail() }) {
            QCOMPARE(field->tintColor(), LabeledTextField::greenColor());
            QCOMPARE(field->textColor(), LabeledTextField::veryDarkGrayColor());
            QCOMPARE(field->placeholderColor(), LabeledTextField::darkGrayColor());
            QVERIFY(field->isPlaceholderAnimatedOnFocus());
            QCOMPARE(field->placeholderFont().pointSizeF(), 12.0);
            QVERIFY(field->alignment() & Qt::AlignRight);
            QVERIFY(field->text().isEmpty());
        }
        QVERIFY(form->txtMSG()->toPlainText().isEmpty());
        QCOMPARE(form->txtMSG()->font().pointSizeF(), 12.0);
        QVERIFY(form->txtMSG()->document()->defaultTextOption().alignment() & Qt::AlignRight);
        QVERIFY(form->loading()->isHidden());
        // The scroll content has the fixed height VC_SendComment::ContentHeight.
        QCOMPARE(form->scrollview()->widget()->height(), VC_SendComment::ContentHeight);

        // Tapping beside the fields hides the keyboard.
        form->txtMSG()->setFocus();
        QTRY_VERIFY(form->txtMSG()->hasFocus());
        // clickHKB drops focus from the message editor, as a tap beside the fields would.
        form->clickHKB();
        QVERIFY(!form->txtMSG()->hasFocus());
    }

    // On a window lower than the form, the form scrolls under a floating
    // indicator: no desktop scroll bar narrows it or pushes it off centre.
    void shortWindowScrollsWithoutBar()
    {
        // The size is saved so it can be restored at the end, since later cases assume the taller
        // window.
        const QSize before = m_nav->size();
        // At 600 px high the window is lower than the form's content, so the area can scroll
        // (maximum above zero).
        m_nav->resize(390, 600);
        VC_SendComment *form = openForm(42);
        QScrollArea *area = form->scrollview();
        QTRY_VERIFY(area->verticalScrollBar()->maximum() > 0);
        // The area's own scroll bar stays hidden, so the viewport and content take the full width.
        QVERIFY(!area->verticalScrollBar()->isVisible());
        QCOMPARE(area->viewport()->width(), area->width());
        QCOMPARE(area->widget()->width(), area->width());
        const QRect name = form->txtName()->geometry();
        // QRect::right() is left + width - 1, so equal margins mean left == width - 1 - right; for
        // example, in a 390 px area a field with left 16 must end at right 373.
        QCOMPARE(name.left(), area->width() - 1 - name.right()); // same margin on both sides
        // The floating indicator is the QScrollBar child named "formIndicator", drawn less than 10
        // px wide.
        auto *indicator = area->findChild<QScrollBar *>(QStringLiteral("formIndicator"));
        QVERIFY(indicator);
        QTRY_VERIFY(indicator->isVisible());
        QVERIFY(indicator->width() < 10);
        // It scrolls: the send button comes into view.
        indicator->setValue(indicator->maximum());
        QCOMPARE(area->verticalScrollBar()->value(), area->verticalScrollBar()->maximum());
        QVERIFY(area->viewport()->rect().contains(
            form->btn_send()->mapTo(area->viewport(), form->btn_send()->rect().bottomLeft())));
        m_nav->resize(before);
    }

    // With SITE_READER_SHOTS_DIR set: the list of a post with long comments
    // and the form, as PNG files.
    void screenshots()
    {
        // The case runs only when the variable names a folder; mkpath creates it if needed.
        const QString dir = qEnvironmentVariable("SITE_READER_SHOTS_DIR");
        if (dir.isEmpty())
            QSKIP("SITE_READER_SHOTS_DIR is not set");
        QDir().mkpath(dir);
        VCComment *list = openList(1);
        QTRY_COMPARE_WITH_TIMEOUT(list->arr().size(), 3, SiteMs);
        QTRY_VERIFY(cellOf(list->tableV(), 0));
        // Each grab is saved as a PNG, and a failed save fails the case.
        QVERIFY(m_nav->grab().save(dir + QStringLiteral("/comment-list.png")));

        // A very long comment, cut in its row, and its whole text.
        QString whole;
        // 400 sentences build a long comment. longOne holds the first 300 characters, one letter
        // repeated 700 times with no blank, then the whole text, with blank lines between.
        for (int i = 0; i < 400; ++i)
            whole += QStringLiteral("جملهٔ شمارهٔ %1 از نظری بسیار بلند. ").arg(i);
        QJsonArray comments;
        for (const QJsonObject &comment : list->arr())
            comments.append(comment);
        QJsonObject longOne = comments.at(0).toObject();
        longOne.insert(QStringLiteral("Comment_content"),
            whole.left(300) + QStringLiteral("\n\n") + QString(700, QChar(0x0633)) + QStringLiteral("\n\n") + whole);
        // Order of inserts: long at 1 gives [c0, L, c1, c2]; latin at 0 gives [Lat, c0, L, c1,
        // c2]; unbroken at 1 gives [Lat, U, c0, L, c1, c2]. So the long comment ends at row 3.
        comments.insert(1, longOne);
        // A Latin name with an address, and letters without a blank.
        QJsonObject latin = comments.at(0).toObject();
        latin.insert(QStringLiteral("Comment_author"), QStringLiteral("John Smith"));
        latin.insert(QStringLiteral("Comment_content"),
            QStringLiteral("ببینید https://example.com/") + QStringLiteral("a-long-path-segment/").repeated(8)
                + QStringLiteral(" پایان"));
        comments.insert(0, latin);
        // Copied from the new row 0, then given a 600-letter name and 300 letters of content, all
        // without a blank.
        QJsonObject unbroken = comments.at(0).toObject();
        unbroken.insert(QStringLiteral("Comment_author"), QString(600, QChar(0x0645)));
        unbroken.insert(QStringLiteral("Comment_content"), QString(300, QChar(0x0628)));
        comments.insert(1, unbroken);
        list->model()->setComments(comments);
        QTRY_VERIFY(cellOf(list->tableV(), 2));
        QVERIFY(m_nav->grab().save(dir + QStringLiteral("/comment-list-cut.png")));
        // Selects row 3, the long comment, which opens its whole text.
        list->didSelectRow(3);
        QTRY_VERIFY(qobject_cast<VCCommentText *>(m_nav->topViewController()));
        QVERIFY(m_nav->grab().save(dir + QStringLiteral("/comment-whole.png")));
        m_nav->popViewController(false);
        QTRY_COMPARE(m_nav->topViewController(), list);

        // The form is opened from the list's send button for the screenshots.
        list->btn_send()->trigger();
        auto *form = qobject_cast<VC_SendComment *>(m_nav->topViewController());
        QVERIFY(form);
        QVERIFY(m_nav->grab().save(dir + QStringLiteral("/comment-form-empty.png")));
        form->txtName()->setText(QStringLiteral("مریم رضایی"));
        form->txtEmail()->setFocus();
        // Focusing the email field raises its placeholder; the next wait is for the raised label
        // to sit fully above the line edit.
        QTRY_VERIFY(form->txtEmail()->isPlaceholderRaised());
        form->txtMSG()->setPlainText(QStringLiteral(
            "نوشتهٔ خوبی بود. من هم همین گوشی را دارم و از باتری‌اش "
            "راضی‌ام.\nسپاس از شما!"));
        LabeledTextField *email = form->txtEmail();
        QTRY_VERIFY(email->placeholderLabel()->geometry().bottom() <= email->lineEdit()->geometry().top());
        QVERIFY(m_nav->grab().save(dir + QStringLiteral("/comment-form-filled.png")));
        // On a window lower than the form: scrolled under a floating indicator.
        const QSize before = m_nav->size();
        m_nav->resize(390, 600);
        // Events are processed so the resized layout is in place before the grab; then the size is
        // restored.
        QCoreApplication::processEvents();
        QVERIFY(m_nav->grab().save(dir + QStringLiteral("/comment-form-short.png")));
        m_nav->resize(before);
    }

private:
    // The site's comment list of a post: "Count" comments from "LastCount" on.
    FakeReply::Answer listAnswer(const Request &request) const
    {
        // The post id arrives as a text and is parsed, so an unknown id gives an empty array. A
        // negative LastCount is clamped to 0. A Count of 0 or less, including one that is not a
        // number, means all comments. For example, Count "500" and LastCount "0" on 510 comments
        // copies indexes 0 to 499.
        const QJsonObject in = inOf(request);
        const QJsonArray all = m_comments.value(in.value(QStringLiteral("Post_id")).toString().toInt());
        const int skip = qMax(0, in.value(QStringLiteral("LastCount")).toString().toInt());
        int count = in.value(QStringLiteral("Count")).toString().toInt();
        if (count <= 0)
            count = int(all.size());
        QJsonArray page;
        for (qsizetype i = skip; i < all.size() && page.size() < count; ++i)
            page.append(all.at(i));
        // The page is wrapped as {"comments": [...]}, the same shape the fixtures use.
        return FakeNetworkAccessManager::bytes(
            QJsonDocument(QJsonObject { { QStringLiteral("comments"), page } }).toJson());
    }

    // The site keeps a comment on a post it knows (published at once, the
    // newest first) and refuses an empty one.
    FakeReply::Answer sendAnswer(const Request &request)
    {
        // The not-found check comes first, so an empty comment on an unknown post gets the
        // not-found text.
        const QJsonObject in = inOf(request);
        const auto refused = [](const QString &error) {
            return FakeNetworkAccessManager::bytes(
                QJsonDocument(QJsonObject { { QStringLiteral("success"), false }, { QStringLiteral("error"), error } })
                    .toJson());
        };
        // comment_post_id is sent as a text; toInt gives 0 for anything else, and 0 is not a key
        // in m_comments.
        const int postId = in.value(QStringLiteral("comment_post_id")).toString().toInt();
        if (!m_comments.contains(postId))
            return refused(QStringLiteral("نوشته پیدا نشد"));
        const QString content = in.value(QStringLiteral("comment_content")).toString();
        if (content.trimmed().isEmpty())
            return refused(QStringLiteral("متن نظر خالی است"));
        // The author is copied as sent, the date is fixed, and the content is stored untrimmed.
        const QJsonObject comment { { QStringLiteral("Comment_author"), in.value(QStringLiteral("comment_author")) },
            { QStringLiteral("Comment_date"), QStringLiteral("2024-06-01 10:00:00") },
            { QStringLiteral("Comment_content"), content } };
        // prepend keeps the newest comment first, so the next list shows it in row 0.
        m_comments[postId].prepend(comment);
        // Success answers echo the stored comment and the received "in" object.
        return FakeNetworkAccessManager::bytes(QJsonDocument(
            QJsonObject { { QStringLiteral("success"), true }, { QStringLiteral("comment"), comment },
                { QStringLiteral("received"),
                    in } }).toJson());
    }

    // The requests of one action of the site ("gcomments", "scomments").
    QList<Request> sentTo(const QString &action) const
    {
        // Keeps the requests, in the order they were sent, whose query starts with the action
        // followed by '&', so "gcomments" never matches a longer action name.
        QList<Request> sent;
        for (const Request &request : m_net.requests()) {
            if (request.url.query(QUrl::FullyEncoded).startsWith(action + QLatin1Char('&')))
                sent.append(request);
        }
        return sent;
    }

    VCComment *openList(int postId)
    {
        // A missing registration aborts the whole run with qFatal, rather than letting each case
        // fail on a null pointer.
        auto *list = qobject_cast<VCComment *>(
            Storyboard::named(QStringLiteral("Main"))->instantiateViewController(QStringLiteral("VCComment")));
        if (!list)
            qFatal("VCComment is not registered");
        // post_id is set before the push and the load, so the screen has its post when it loads.
        list->setProperty("post_id", postId);
        m_nav->pushViewController(list, false);
        list->loadViewIfNeeded();
        return list;
    }

    VC_SendComment *openForm(int postId)
    {
        // Same steps as openList, for the form: instantiate, set post_id, push without animation,
        // load.
        auto *form = qobject_cast<VC_SendComment *>(
            Storyboard::named(QStringLiteral("Main"))->instantiateViewController(QStringLiteral("VC_SendComment")));
        if (!form)
            qFatal("VC_SendComment is not registered");
        form->setProperty("post_id", postId);
        m_nav->pushViewController(form, false);
        form->loadViewIfNeeded();
        return form;
    }

    // Toasts and message bars are recorded. m_net refers into m_env's network, so it must stay
    // declared after m_env to be bound once m_env is constructed.
    TestEnvironment m_env { TestEnvironment::Toasts | TestEnvironment::MessageBars };
    FakeNetworkAccessManager &m_net = *m_env.network();
    // Comments per post id, newest first; rebuilt in init and grown by sendAnswer.
    QHash<int, QJsonArray> m_comments;
    // The root navigation controller, created in initTestCase and deleted in cleanupTestCase.
    NavigationController *m_nav = nullptr;
};

int main(int argc, char *argv[])
{
    // The time zone is fixed to UTC before the application starts, so date conversion does not
    // depend on the machine running the tests.
    qputenv("TZ", "UTC");
    tzset();
    // Qt requires this attribute to be set before the QApplication object is created.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // qExec runs the private slots in declaration order, with init and cleanup around each case.
    TestComments test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_comments.moc"
