// Menus, toasts and faces as a reader meets them on a real window system,
// with the X server's own pointer, in the application launched against the
// sample site. A right click on a web page (a post's body, the in-app page
// of a link or of a custom field's text) opens no menu of the web engine's:
// nothing while nothing is selected, one Persian "copy" over a selection,
// which copies it. A right click on a text field opens Qt's menu in Persian,
// right to left. A toast of many words shows at most five lines, as one of a
// single endless word does; a site text that holds a direction override
// draws as it would without it. A custom field's text shows in the site's
// face, as the post body does. What is checked is what the screen shows.

#include "support/LaunchedApp.h"
#include "support/PictureProbe.h"
#include "support/RealPointer.h"
#include "support/SampleSite.h"
#include "support/ScreenPixels.h"
#include "support/TestEnvironment.h"

#include "app/AppWindow.h"
#include "core/AppSetting.h"
#include "forms/FeParag.h"
#include "platform/navigation/NavigationController.h"
#include "platform/network/NetworkAccess.h"
#include "platform/web/WebView.h"
#include "platform/widgets/LabeledTextField.h"
#include "platform/widgets/ProgressIndicator.h"
#include "platform/widgets/StackScrollView.h"
#include "platform/widgets/ToastView.h"
#include "posts/VC_ShowPost.h"
#include "shell/VC_MainPage.h"
#include "shell/VC_Webview.h"

#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QtTest>

namespace
{

constexpr int EngineStartMs = 60000; // the first page starts the engine
constexpr int OpenMs = 20000;

// Pixels that differ clearly from the colour of the image's corner (the
// face the words are drawn on).
int inkPixels(const QImage &image)
{
    if (image.isNull())
        return 0;
    const QColor face = image.pixelColor(1, 1);
    return PictureProbe::countPixels(image, [&face](QRgb c) { return PictureProbe::distance(c, face) > 150; });
}

// Pixels of dark words (an enabled item's), not of frames, separators or
// a disabled item's grey.
int darkPixels(const QImage &image)
{
    return PictureProbe::countPixels(image, [](QRgb c) { return qGray(c) < 110; });
}

// Pixels of the colour, give or take a little.
int pixelsOf(const QImage &image, const QColor &colour)
{
    return PictureProbe::countPixels(image, [&colour](QRgb c) { return PictureProbe::distance(c, colour) < 24; });
}

// A toast as the screen shows it, once it is drawn there: its own colour
// covers much of it.
QImage shownToast(const ToastView *toast)
{
    QImage shot;
    const int area = toast->width() * toast->height();
    [&] { QTRY_VERIFY(pixelsOf(shot = ScreenPixels::onScreen(toast), toast->backgroundColor()) > area / 3); }();
    return shot;
}

// The lines of words an image shows: runs of rows holding the text's colour,
// the gaps between lines being rows without it. Dots above and below the
// letters lie within a line's height, so a run shorter than a third of a
// line joins the run it touches across a small gap.
int textLines(const QImage &image, const QColor &textColor, int lineSpacing)
{
    QList<QPair<int, int>> runs; // first and last row
    for (int y = 0; y < image.height(); ++y) {
        int count = 0;
        for (int x = 0; x < image.width(); ++x) {
            if (PictureProbe::distance(image.pixel(x, y), textColor) < 120)
                ++count;
        }
        if (count == 0)
            continue;
        if (!runs.isEmpty() && y - runs.last().second <= qMax(2, lineSpacing / 5))
            runs.last().second = y;
        else
            runs.append({ y, y });
    }
    int lines = 0;
    for (const auto &run : std::as_const(runs))
        lines += qMax(1, qRound(double(run.second - run.first + 1) / lineSpacing));
    return lines;
}

// The part of a widget that its window shows, in its own coordinates:
// inside every widget around it (a scrolling column's viewport).
QRect shownPart(const QWidget *widget)
{
    QRect part = widget->rect();
    for (const QWidget *w = widget->parentWidget(); w; w = w->parentWidget())
        part &= QRect(widget->mapFrom(w, QPoint(0, 0)), w->size());
    return part;
}

QStringList actionTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator() && action->isVisible())
            texts << action->text();
    }
    return texts;
}

// Every menu shown while it watches, in order.
class MenuWatch : public QObject
{
public:
    MenuWatch() { qApp->installEventFilter(this); }
    ~MenuWatch() override { qApp->removeEventFilter(this); }
    QList<QPointer<QMenu>> shown;
    QList<QStringList> texts; // of each menu shown, when it showed

    QMenu *visibleMenu() const
    {
        for (const QPointer<QMenu> &menu : shown) {
            if (menu && menu->isVisible())
                return menu;
        }
        return nullptr;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            if (auto *menu = qobject_cast<QMenu *>(watched); menu && !shown.contains(menu)) {
                shown.append(menu);
                texts.append(actionTexts(menu));
            }
        }
        return false;
    }
};

} // namespace

class TestMenusDisplay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void webPagesOfferOnlyCopy_data();
    void webPagesOfferOnlyCopy();
    void textFieldMenusArePersian_data();
    void textFieldMenusArePersian();
    void toastsShowAtMostFiveLines_data();
    void toastsShowAtMostFiveLines();
    void siteTextOverridesDoNotReverseToasts();
    void customFieldTextInTheSiteFace();

private:
    NavigationController *navigation() const { return m_app.navigation(); }
    // The web view of the page opened for the row, loaded and on screen.
    WebView *openPage(const QString &page);
    void closePages();

    SampleSite m_site;
    TestEnvironment m_env;
    LaunchedApp m_app;
    RealPointer m_pointer;
};

void TestMenusDisplay::initTestCase()
{
    QVERIFY(m_pointer.isAvailable());
    QVERIFY(m_site.start());
    QVERIFY(m_env.reset());
    QString error;
    QVERIFY2(
        m_app.launch(QStringList { QStringLiteral("--site"), m_site.baseUrl() + QStringLiteral("/"),
                         QStringLiteral("--services"), m_site.baseUrl(), QStringLiteral("--data-dir"), m_env.path() },
            &error),
        qPrintable(error));
    // The launch pointed the roots at the site; the environment puts the
    // build's back when it goes.
    m_env.takeOverServiceRoots();
    QVERIFY(QTest::qWaitForWindowExposed(m_app.window()));
    LaunchedApp::becomeActiveSoon();
    QTRY_VERIFY_WITH_TIMEOUT(m_app.mainPage() && m_app.mainPage()->isVisible(), OpenMs);
}

// Whatever a failed case left open goes before the next.
void TestMenusDisplay::cleanup()
{
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    closePages();
}

void TestMenusDisplay::cleanupTestCase()
{
    m_app.close();
    m_env.clear();
    NetworkAccess::resetManager();
    m_site.stop();
}

WebView *TestMenusDisplay::openPage(const QString &page)
{
    NavigationController *nav = navigation();
    if (page == QLatin1String("post")) {
        m_app.mainPage()->goByPostID(2);
        VC_ShowPost *screen = nullptr;
        [&] { QTRY_VERIFY((screen = qobject_cast<VC_ShowPost *>(nav->topViewController())) != nullptr); }();
        if (!screen)
            return nullptr;
        [&] { QTRY_VERIFY_WITH_TIMEOUT(screen->isFilled() && screen->loading()->isHidden(), EngineStartMs); }();
        return screen->webview();
    }
    if (page == QLatin1String("link"))
        AppSetting().goWebView(m_site.baseUrl() + QStringLiteral("/page/about"), VC_Webview::TypeUrl, nav);
    else
        AppSetting().goWebView(QStringLiteral("<h2>متن زمینه</h2><p>این متن یک زمینهٔ سفارشی است که در صفحه "
                                              "نشان داده می‌شود.</p>"),
            VC_Webview::TypeHtml, nav);
    VC_Webview *screen = nullptr;
    [&] { QTRY_VERIFY((screen = qobject_cast<VC_Webview *>(nav->presentedViewController())) != nullptr); }();
    if (!screen)
        return nullptr;
    [&] { QTRY_VERIFY_WITH_TIMEOUT(screen->isVisible() && screen->loading()->isHidden(), EngineStartMs); }();
    return screen->webview();
}

void TestMenusDisplay::closePages()
{
    NavigationController *nav = navigation();
    if (ViewController *presented = nav->presentedViewController()) {
        QPointer<ViewController> gone(presented);
        nav->dismissViewController(false);
        QTRY_VERIFY(!gone || !gone->isVisible());
    }
    while (nav->viewControllers().size() > 1) {
        QPointer<ViewController> gone(nav->topViewController());
        nav->popViewController(false);
        QTRY_VERIFY(!gone || !gone->isVisible());
    }
}

void TestMenusDisplay::webPagesOfferOnlyCopy_data()
{
    QTest::addColumn<QString>("page");
    QTest::newRow("post body") << "post";
    QTest::newRow("in-app page of a link") << "link";
    QTest::newRow("in-app page of a custom field's text") << "text";
}

// A right click with nothing selected opens nothing; over a selection it
// opens one item, "کپی", which copies the selection. The menus are told
// apart by their order: the web engine answers the clicks in turn.
void TestMenusDisplay::webPagesOfferOnlyCopy()
{
    QFETCH(QString, page);
    WebView *web = openPage(page);
    QVERIFY(web);
    const QRect visible = shownPart(web);
    QVERIFY(visible.height() > 60);
    const QPoint at = web->mapToGlobal(visible.center());
    QGuiApplication::clipboard()->clear();

    MenuWatch watch;
    m_pointer.rightClick(at);
    bool selected = false;
    web->runJavaScript(QStringLiteral("window.getSelection().selectAllChildren(document.body); "
                                      "window.getSelection().toString().length > 0"),
        [&selected](const QVariant &result) { selected = result.toBool(); });
    QTRY_VERIFY(selected);
    m_pointer.rightClick(at + QPoint(0, 4));
    QTRY_VERIFY(!watch.shown.isEmpty());
    // The first menu shown is the one over the selection.
    QCOMPARE(watch.texts.constFirst(), QStringList { QStringLiteral("کپی") });
    QTRY_VERIFY(watch.visibleMenu());
    QMenu *menu = watch.visibleMenu();
    QCOMPARE(watch.shown.size(), 1);
    QCOMPARE(menu->layoutDirection(), Qt::RightToLeft);
    QTRY_VERIFY(inkPixels(ScreenPixels::onScreen(menu)) > 20);

    QAction *copy = menu->actions().constFirst();
    m_pointer.click(menu->mapToGlobal(menu->actionGeometry(copy).center()));
    QTRY_VERIFY(!QGuiApplication::clipboard()->text().trimmed().isEmpty());
    QTRY_VERIFY(!watch.visibleMenu());
    QCOMPARE(watch.shown.size(), 1);
    closePages();
}

void TestMenusDisplay::textFieldMenusArePersian_data()
{
    QTest::addColumn<bool>("lines");
    QTest::newRow("one line (a labelled field)") << false;
    QTest::newRow("several lines (a paragraph element)") << true;
}

// The menus of Qt's own text fields speak Persian, right to left: no item
// of them holds a Latin letter (beside its key, which stays as the keyboard
// has it).
void TestMenusDisplay::textFieldMenusArePersian()
{
    QFETCH(bool, lines);
    QWidget host;
    host.setGeometry(m_app.window()->geometry().adjusted(0, 0, 0, -300));
    auto *layout = new QVBoxLayout(&host);
    QWidget *field = nullptr;
    if (lines) {
        auto *paragraph = new FeParag;
        layout->addWidget(paragraph);
        paragraph->txtText()->setPlainText(QStringLiteral("متنی برای آزمودن"));
        paragraph->txtText()->selectAll();
        field = paragraph->txtText();
    } else {
        auto *labelled = new LabeledTextField;
        layout->addWidget(labelled);
        labelled->lineEdit()->setText(QStringLiteral("متنی برای آزمودن"));
        labelled->lineEdit()->selectAll();
        field = labelled->lineEdit();
    }
    layout->addStretch(1);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QTRY_VERIFY(field->isVisible());

    MenuWatch watch;
    m_pointer.rightClick(field->mapToGlobal(field->rect().center()));
    QTRY_VERIFY(watch.visibleMenu());
    QMenu *menu = watch.visibleMenu();
    const QStringList texts = actionTexts(menu);
    QStringList words; // without the keys
    for (const QString &text : texts)
        words << text.section(u'\t', 0, 0);
    QVERIFY2(words.contains(QStringLiteral("&کپی")), qPrintable(texts.join(u'|')));
    QVERIFY2(words.contains(QStringLiteral("&چسباندن")), qPrintable(texts.join(u'|')));
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    for (const QString &text : texts)
        QVERIFY2(!text.section(u'\t', 0, 0).contains(latin), qPrintable(text));
    QCOMPARE(menu->layoutDirection(), Qt::RightToLeft);
    // Only the menus: Qt's Persian does not turn every window right to left.
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    QTRY_VERIFY(inkPixels(ScreenPixels::onScreen(menu)) > 50);
    // Right to left on the screen too: the keys stand at the left edge, and
    // nothing at the right edge (where a left-to-right menu puts them).
    const QRect inside = menu->rect().adjusted(4, 4, -4, -4); // inside the frame
    const int fifth = inside.width() / 5;
    const QRect leftEdge(inside.left(), inside.top(), fifth, inside.height());
    const QRect rightEdge(inside.right() - fifth, inside.top(), fifth, inside.height());
    QTRY_VERIFY(darkPixels(ScreenPixels::onScreen(menu, leftEdge)) > 10
        && darkPixels(ScreenPixels::onScreen(menu, rightEdge)) == 0);
    menu->close();
    QTRY_VERIFY(!watch.visibleMenu());
}

void TestMenusDisplay::toastsShowAtMostFiveLines_data()
{
    QTest::addColumn<QString>("text");
    QStringList words;
    for (int i = 0; i < 200; ++i)
        words << (i % 3 == 0 ? QStringLiteral("پیام") : i % 3 == 1 ? QStringLiteral("کوتاه") : QStringLiteral("سایت"));
    QTest::newRow("spaced words") << words.join(u' ');
    QTest::newRow("words and numbers") << QStringLiteral("خطا 1234 در ارسال ").repeated(60);
    QTest::newRow("unspaced text") << QString(900, QChar(u'ب'));
}

void TestMenusDisplay::toastsShowAtMostFiveLines()
{
    QFETCH(QString, text);
    QTRY_VERIFY_WITH_TIMEOUT(!m_app.window()->findChild<ToastView *>(), 20000); // those of other cases gone
    AppSetting().showToast(text, true);
    ToastView *toast = nullptr;
    QTRY_VERIFY((toast = m_app.window()->findChild<ToastView *>()) != nullptr && toast->isVisible());
    QPointer<ToastView> guard(toast);
    QCOMPARE(toast->shownText().count(u'\n') + 1, ToastView::MaxLines);
    const QFontMetrics metrics(toast->textFont());
    int lines = 0;
    const QImage shot = shownToast(toast);
    lines = textLines(shot, toast->textColor(), metrics.lineSpacing());
    if (!qEnvironmentVariableIsEmpty("SCREENSHOT_DIR"))
        shot.save(QStringLiteral("%1/toast-%2.png")
                      .arg(qEnvironmentVariable("SCREENSHOT_DIR"), QString::fromUtf8(QTest::currentDataTag())));
    QCOMPARE(lines, ToastView::MaxLines);
    QTRY_VERIFY_WITH_TIMEOUT(!guard, 10000);
}

// A message of the site holding a right-to-left override (U+202E) shows as
// the same message without it: the words after it keep their order.
void TestMenusDisplay::siteTextOverridesDoNotReverseToasts()
{
    const QString plain = QStringLiteral("Sent: 12 of 30 files");
    const QString hostile = QStringLiteral("Sent: \u202E12 of 30 files");
    QImage shots[2];
    QTRY_VERIFY_WITH_TIMEOUT(!m_app.window()->findChild<ToastView *>(), 20000);
    for (int i = 0; i < 2; ++i) {
        AppSetting().showToast(i == 0 ? plain : hostile, false);
        ToastView *toast = nullptr;
        QTRY_VERIFY((toast = m_app.window()->findChild<ToastView *>()) != nullptr && toast->isVisible());
        QPointer<ToastView> guard(toast);
        shots[i] = shownToast(toast);
        QVERIFY(inkPixels(shots[i]) > 50);
        QTRY_VERIFY_WITH_TIMEOUT(!guard, 10000);
    }
    QCOMPARE(shots[1].size(), shots[0].size());
    // Inside the rounded corners, where nothing of the window shows through.
    const QRect inside = shots[0].rect().adjusted(12, 4, -12, -4);
    QVERIFY(shots[1].copy(inside) == shots[0].copy(inside));
}

// The text of a custom field, shown in the in-app page, is drawn in the
// face the site's settings name, as the post body is: the same as a page
// that names that face itself.
void TestMenusDisplay::customFieldTextInTheSiteFace()
{
    const QString text = QStringLiteral("<p>این متن یک زمینهٔ سفارشی است 1234</p>");
    AppSetting().goWebView(text, VC_Webview::TypeHtml, navigation());
    VC_Webview *screen = nullptr;
    QTRY_VERIFY((screen = qobject_cast<VC_Webview *>(navigation()->presentedViewController())) != nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(screen->isVisible() && screen->loading()->isHidden(), EngineStartMs);
    WebView *shown = screen->webview();

    // Beside the application's window.
    QWidget referenceWindow;
    referenceWindow.setGeometry(QRect(m_app.window()->geometry().topRight() + QPoint(40, 0), shown->size()));
    auto *reference = new WebView(&referenceWindow);
    reference->setGeometry(referenceWindow.rect());
    bool loaded = false;
    connect(reference, &WebView::loadDidFinish, this, [&loaded] { loaded = true; });
    const QString family = AppSetting().getFontName();
    reference->loadHtml(QStringLiteral("<html><body style=\"font-family: '%1', '%2'\">%3</body></html>")
                            .arg(family, AppSetting::fallbackFontFamily(), text));
    QTRY_VERIFY_WITH_TIMEOUT(loaded, EngineStartMs);
    QImage expected;
    QImage got;
    const QRect area(0, 0, shown->width(), qMin(shown->height(), 120));
    referenceWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&referenceWindow));
    QTRY_VERIFY(inkPixels(expected = ScreenPixels::onScreen(reference, area)) > 100);
    QTRY_VERIFY(inkPixels(got = ScreenPixels::onScreen(shown, area)) > 100);
    QTRY_VERIFY2((got = ScreenPixels::onScreen(shown, area)) == expected,
        qPrintable(QStringLiteral("%1 ink shown, %2 expected").arg(inkPixels(got)).arg(inkPixels(expected))));
    closePages();
}

int main(int argc, char *argv[])
{
    LaunchedApp::prepareAsOnADesktop();
    QApplication app(argc, argv);
    TestMenusDisplay test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_menus_display.moc"
