// The search screen: reached from the main page, the length rule with its
// toast, and the list it opens with the phrase as the site receives it.

#include "support/FakeNetworkAccessManager.h"
#include "support/HomePageFixture.h"
#include "support/TestEnvironment.h"
#include "support/ToastRecorder.h"

#include "core/AppSetting.h"
#include "platform/navigation/NavigationBar.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/Storyboard.h"
#include "platform/network/ImageLoader.h"
#include "platform/style/IconFont.h"
#include "platform/widgets/FieldStyle.h"
#include "platform/widgets/LabeledTextField.h"
#include "platform/widgets/ProgressIndicator.h"
#include "platform/widgets/RippleButton.h"
#include "platform/widgets/ToastView.h"
#include "posts/ListScreens.h"
#include "posts/VC_FilterPosts.h"
#include "posts/VC_Search.h"
#include "shell/HomeBlockFactory.h"
#include "shell/VC_MainPage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QtTest>

namespace
{

// The "in" of a request's form body.
QJsonObject inOf(const QByteArray &body)
{
    // Reads the form field "in" of a request body as JSON. If the field is missing or is not a
    // JSON object, QJsonDocument::object() gives an empty object, so every lookup chained on it
    // yields an empty value rather than failing.
    return QJsonDocument::fromJson(FakeNetworkAccessManager::formValue(body, "in").toUtf8()).object();
}

// The site's answer to "post/get": the posts of the fixture whose title or
// content holds the phrase searched for (all of them without one).
FakeReply::Answer searchPosts(const FakeNetworkAccessManager::Request &request)
{
    // The phrase is read from in.filter.search. A request without it gives an empty string, and an
    // empty string is contained in any text, so every post of the fixture is returned.
    const QString phrase
        = inOf(request.body).value(QStringLiteral("filter")).toObject().value(QStringLiteral("search")).toString();
    // The fixture is read again on each request, so each answer starts from the same list of posts
    // under its top-level "post" key.
    const QJsonArray posts
        = QJsonDocument::fromJson(TestEnvironment::fixture(QStringLiteral("shell/data/search_posts.json")))
              .object()
              .value(QStringLiteral("post"))
              .toArray();
    QJsonArray found;
    for (const QJsonValue &post : posts) {
        // Title and content are joined with no separator, so a phrase can match across the join.
        // For example, a title ending "هو" and content starting "ش" together match "هوش".
        const QString text
            = post[QStringLiteral("Post_title")].toString() + post[QStringLiteral("Post_content")].toString();
        if (text.contains(phrase))
            found.append(post);
    }
    // The answer keeps the fixture's shape, {"post": [...]}, holding only the posts that matched.
    return FakeNetworkAccessManager::bytes(
        QJsonDocument(QJsonObject { { QStringLiteral("post"), found } }).toJson(QJsonDocument::Compact));
}

} // namespace

// One main page and one navigation controller are built once for all tests. Each test opens the
// search screen from the root, and cleanup() pops back to the root, so every test starts on the
// main page.
class TestSearch : public QObject
{
    Q_OBJECT

private:
    // The search screen is taken to be the controller on top after goBySearch(). qobject_cast
    // returns nullptr if another screen is on top, which is why every caller checks the result
    // with QVERIFY.
    VC_Search *openSearch()
    {
        m_mainPage->goBySearch();
        return qobject_cast<VC_Search *>(m_nav->topViewController());
    }

    // m_env must be declared before m_net. Members are initialised in declaration order, and m_net
    // is bound to the network that m_env owns.
    TestEnvironment m_env { TestEnvironment::Toasts };
    FakeNetworkAccessManager &m_net = *m_env.network();
    NavigationController *m_nav = nullptr;
    VC_MainPage *m_mainPage = nullptr;

private slots:
    void initTestCase()
    {
        // The stored settings are written here, and later AppSetting instances read these colours.
        // Images come from memory until cleanupTestCase() switches ImageLoader back to the
        // network.
        QVERIFY(m_env.reset());
        QVERIFY(TestEnvironment::storeSettings());
        ImageLoader::useMemorySource();

        m_env.setSiteRoot(QStringLiteral("http://site.test/"));
        Storyboard *main = Storyboard::named(QStringLiteral("Main"));
        main->clear();
        ListScreens::registerScreens(main);

        // The main page with an empty home column: its blocks ask nothing.
        HomePageFixture::useEmptyColumn();
        m_mainPage = new VC_MainPage;
        m_nav = new NavigationController(m_mainPage);
        m_nav->resize(360, 520);
        m_nav->show();
        // The window must be exposed before any test, because the geometry checks and mouse clicks
        // need a laid-out, visible widget tree.
        QVERIFY(QTest::qWaitForWindowExposed(m_nav));
    }

    void init()
    {
        // Resetting the network clears its routes, so the post/get route is added again in every
        // test. Recording restarts so that recorded() holds only this test's toasts, which lets
        // lengthRule expect exactly one.
        m_env.resetNetwork();
        m_env.startRecording();
        m_net.route("POST", QStringLiteral("*/wp-json/zolvex/api/v1/post/get"), &searchPosts);
    }

    void cleanup()
    {
        // The pop runs without animation, and any pending deferred deletions are then delivered.
        // Screens released by the pop are therefore gone before the next test opens its own.
        m_nav->popToRootViewController(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_env.stopRecording();
    }

    void cleanupTestCase()
    {
        // The navigation controller is deleted first; only then are the block makers and the image
        // source restored.
        delete m_nav;
        HomeBlockFactory::resetMakers();
        ImageLoader::useNetwork();
    }

    void screenWearsTheSettings()
    {
        VC_Search *search = openSearch();
        QVERIFY(search);
        // A fresh AppSetting reads the settings stored in initTestCase(), which gives the colours
        // the screen is expected to wear.
        const AppSetting setting;
        QCOMPARE(search->palette().color(QPalette::Window), setting.getColor(QStringLiteral("CLR_MBG")));
        QCOMPARE(search->btn_search()->text(), IconFont::glyph(QStringLiteral("fa-search")));
        QCOMPARE(search->btn_search()->font().family(), IconFont::family());
        QCOMPARE(search->btn_search()->backgroundColor(), setting.getColor(QStringLiteral("CLR_ACTBG")));
        QCOMPARE(search->btn_search()->titleColor(), setting.getColor(QStringLiteral("CLR_ACTTX")));
        LabeledTextField *field = search->txtSearch();
        QCOMPARE(field->placeholder(), QStringLiteral("جست و جو کنید ..."));
        QCOMPARE(field->lineEdit()->font().pointSizeF(), 12.0);
        QCOMPARE(field->placeholderFont().pointSizeF(), 12.0);
        QCOMPARE(field->tintColor(), LabeledTextField::greenColor());
        QCOMPARE(field->textColor(), LabeledTextField::veryDarkGrayColor());
        QCOMPARE(field->placeholderColor(), LabeledTextField::darkGrayColor());
        QVERIFY(field->isPlaceholderAnimatedOnFocus());
        QVERIFY(field->alignment() & Qt::AlignRight);
        // The button stands beside the text line, also with an error line shown.
        const auto besideTheLine = [&]() {
            // The text line's centre is mapped into the search screen's coordinates so it can be
            // compared with the button's geometry. A tolerance of one pixel absorbs rounding: a
            // line centre at y 40 and a button centre at y 41 still pass.
            const int lineCentre = field->mapTo(search, field->lineRect().center()).y();
            return qAbs(search->btn_search()->geometry().center().y() - lineCentre) <= 1;
        };
        // QTRY is used because layout can settle after the screen is shown.
        QTRY_VERIFY(besideTheLine());
        field->setErrorMessage(QStringLiteral("عبارت کوتاه است"));
        // An error line makes the field taller. The test waits until the height reaches the size
        // hint, so the button's position is checked only after the new layout is applied.
        QTRY_COMPARE(field->height(), field->sizeHint().height());
        QVERIFY(besideTheLine());
        field->setErrorMessage(QString());
    }

    // The search screen and the list it opens are titled in the bar.
    void barsAreTitled()
    {
        VC_Search *search = openSearch();
        QVERIFY(search);
        QTRY_COMPARE(m_nav->navigationBar()->shownTitle(), QStringLiteral("جستجو"));
        search->txtSearch()->setText(QStringLiteral("سیب"));
        QTest::mouseClick(search->btn_search(), Qt::LeftButton);
        auto *list = qobject_cast<VC_FilterPosts *>(m_nav->topViewController());
        QVERIFY(list);
        QCOMPARE(list->title(), QStringLiteral("جستجو"));
        QTRY_COMPARE(m_nav->navigationBar()->shownTitle(), QStringLiteral("جستجو"));
    }

    // Three UTF-16 code units or more open the list for the phrase as typed;
    // fewer give the short toast and leave the reader on the screen.
    void lengthRule_data()
    {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<bool>("opens");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("two letters") << QStringLiteral("ab") << false;
        QTest::newRow("three letters") << QStringLiteral("abc") << true;
        QTest::newRow("three spaces") << QStringLiteral("   ") << true;
        QTest::newRow("three Persian letters") << QStringLiteral("سیب") << true;
        QTest::newRow("two Persian letters") << QStringLiteral("سی") << false;
        // The rule counts QString::length(), which is UTF-16 code units. The emoji is a surrogate
        // pair, so its length is 2 and it is refused. Adding a letter makes the length 3, which is
        // accepted. Spaces are not trimmed, so three spaces pass.
        QTest::newRow("one emoji (two units)") << QStringLiteral("😀") << false;
        QTest::newRow("emoji and a letter (three units)") << QStringLiteral("😀a") << true;
    }

    void lengthRule()
    {
        QFETCH(QString, phrase);
        QFETCH(bool, opens);
        VC_Search *search = openSearch();
        QVERIFY(search);
        search->txtSearch()->setText(phrase);
        QTest::mouseClick(search->btn_search(), Qt::LeftButton);

        if (opens) {
            auto *list = qobject_cast<VC_FilterPosts *>(m_nav->topViewController());
            QVERIFY(list);
            // The list receives the phrase as typed, and no sort is set.
            QCOMPARE(list->filter_serach(), phrase);
            QCOMPARE(list->sort(), QString());
            QVERIFY(ToastRecorder::recorded().isEmpty());
            // Back on the search screen the phrase is still there.
            m_nav->popViewController(false);
            QCOMPARE(m_nav->topViewController(), search);
            QCOMPARE(search->txtSearch()->text(), phrase);
        } else {
            QCOMPARE(m_nav->topViewController(), search);
            // A refused phrase gives exactly one toast, shown for the short duration, and the
            // search screen stays on top.
            QCOMPARE(ToastRecorder::recorded().size(), 1);
            const ToastView::Record toast = ToastRecorder::recorded().first();
            QCOMPARE(toast.text, QStringLiteral("عبارت کوتاه است حداقل ۳ حرف وارد کنید"));
            QCOMPARE(toast.duration, ToastView::ShortDuration);
        }
    }

    // Enter (either key) in the field searches as the button does, the
    // length rule included.
    void enterSearches_data()
    {
        // The key is stored as an int and cast back to Qt::Key when it is clicked.
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<bool>("opens");
        QTest::newRow("return") << int(Qt::Key_Return) << QStringLiteral("سیب") << true;
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << QStringLiteral("abc") << true;
        QTest::newRow("return, too short") << int(Qt::Key_Return) << QStringLiteral("سی") << false;
    }

    void enterSearches()
    {
        QFETCH(int, key);
        QFETCH(QString, phrase);
        QFETCH(bool, opens);
        VC_Search *search = openSearch();
        QVERIFY(search);
        search->txtSearch()->setText(phrase);
        // The key goes to the inner QLineEdit, where a real Return or Enter press arrives, rather
        // than to the wrapping field.
        QTest::keyClick(search->txtSearch()->lineEdit(), Qt::Key(key));
        if (opens) {
            auto *list = qobject_cast<VC_FilterPosts *>(m_nav->topViewController());
            QVERIFY(list);
            QCOMPARE(list->filter_serach(), phrase);
        } else {
            QCOMPARE(m_nav->topViewController(), search);
            QCOMPARE(ToastRecorder::recorded().size(), 1);
        }
    }

    // The site's face draws "2024" as "۲۰۲۴", so a number typed in Latin
    // digits would look like one typed in Persian and find other posts. The
    // search field shows the digits typed, and the phrase goes to the site
    // as typed.
    void typedDigitsShowAsTyped()
    {
        VC_Search *search = openSearch();
        QVERIFY(search);
        QLineEdit *line = search->txtSearch()->lineEdit();
        // The selection is cleared before grabbing, so any highlight from an earlier edit cannot
        // make two images differ.
        const auto drawn = [](QLineEdit *edit, const QString &text) {
            edit->setText(text);
            edit->deselect();
            return edit->grab().toImage();
        };
        // The site's face alone draws both alike.
        QLineEdit plain;
        plain.setFont(AppSetting().getFont(12));
        plain.resize(line->size());
        // As a baseline, a plain QLineEdit in the site's 12-point font draws Latin and Persian
        // digits as the same picture. The search line's differing images below therefore come from
        // its own styling.
        QCOMPARE(drawn(&plain, QStringLiteral("2024")), drawn(&plain, QStringLiteral("۲۰۲۴")));

        QVERIFY(drawn(line, QStringLiteral("2024")) != drawn(line, QStringLiteral("۲۰۲۴")));
        QVERIFY(FieldStyle::showsLatinDigits(line));
        QCOMPARE(line->font().pointSizeF(), 12.0);

        line->clear();
        line->setFocus();
        // Each character is sent as a key event carrying text, so it passes through the field's
        // input handling as typing would, unlike setText().
        for (const QChar c : QStringLiteral("2024"))
            QTest::sendKeyEvent(QTest::Click, line, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QCOMPARE(search->txtSearch()->text(), QStringLiteral("2024"));
        QTest::mouseClick(search->btn_search(), Qt::LeftButton);
        auto *list = qobject_cast<VC_FilterPosts *>(m_nav->topViewController());
        QVERIFY(list);
        QCOMPARE(list->filter_serach(), QStringLiteral("2024"));
        // The list sends its request after it opens, so the test waits for it. The first request
        // must carry the Latin digits unchanged.
        QTRY_VERIFY(!m_net.requests().isEmpty());
        QCOMPARE(inOf(m_net.requests().first().body)
                     .value(QStringLiteral("filter"))
                     .toObject()
                     .value(QStringLiteral("search"))
                     .toString(),
            QStringLiteral("2024"));
    }

    // Typed, searched and listed: the site receives the phrase exactly and
    // the list shows what it found.
    void searchReachesTheSite()
    {
        VC_Search *search = openSearch();
        QVERIFY(search);
        search->txtSearch()->setFocus();
        for (const QChar c : QStringLiteral("هوش"))
            QTest::sendKeyEvent(
                QTest::Click, search->txtSearch()->lineEdit(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        QCOMPARE(search->txtSearch()->text(), QStringLiteral("هوش"));
        QTest::mouseClick(search->btn_search(), Qt::LeftButton);
        auto *list = qobject_cast<VC_FilterPosts *>(m_nav->topViewController());
        QVERIFY(list);
        // A hidden spinner marks the end of loading. Every listed post must then contain the
        // phrase, which matches what searchPosts returned.
        QTRY_VERIFY(list->loading()->isHidden());
        QVERIFY(!list->arr().isEmpty());
        for (const PostDictionary &post : list->arr()) {
            const QString text = post.value(QStringLiteral("Post_title")).toString()
                + post.value(QStringLiteral("Post_content")).toString();
            QVERIFY2(text.contains(QStringLiteral("هوش")), qPrintable(text));
        }
        const QList<FakeNetworkAccessManager::Request> sent = m_net.requests();
        QVERIFY(!sent.isEmpty());
        QCOMPARE(sent.first().method, QByteArray("POST"));
        QVERIFY(sent.first().url.path().endsWith(QLatin1String("/post/get")));
        // Comparing whole objects means the body holds exactly these keys: the phrase under
        // filter.search, page 0 and count 15, with nothing extra.
        QCOMPARE(inOf(sent.first().body),
            (QJsonObject {
                { QStringLiteral("filter"), QJsonObject { { QStringLiteral("search"), QStringLiteral("هوش") } } },
                { QStringLiteral("page"), 0 }, { QStringLiteral("count"), 15 } }));
    }
};

QTEST_MAIN(TestSearch)
#include "tst_search.moc"
