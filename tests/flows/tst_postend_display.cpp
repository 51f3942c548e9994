// The end of a post on a real window system: a reader opens a post (a push
// at launch), turns the mouse wheel over it until the column goes no
// further, and reads the author line at its end. The line must show whole,
// in every face the site can name and on the sample site's variants, in a
// phone's window (844 px) and a shorter one (700 px). What is checked is
// what the screen shows: the line's letters on the screen's pixels, as tall
// as the face draws them, above the column's lower edge.

#include "support/EventLoopWait.h"
#include "support/LaunchedApp.h"
#include "support/PictureProbe.h"
#include "support/RealPointer.h"
#include "support/SampleSite.h"
#include "support/TestEnvironment.h"

#include "app/AppWindow.h"
#include "platform/lists/RowListView.h"
#include "platform/navigation/NavigationController.h"
#include "platform/network/NetworkAccess.h"
#include "platform/web/WebView.h"
#include "platform/widgets/ProgressIndicator.h"
#include "platform/widgets/StackScrollView.h"
#include "posts/VC_ShowPost.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

#include <memory>

namespace
{

constexpr int EngineStartMs = 60000; // the first page starts the engine
constexpr int OpenMs = 20000;
constexpr int PostId = 24; // a picture, a body, one custom field and an author

// The sample site's data, with the night variant once more in each of the
// five faces ("night-face0" ... "night-face4").
bool makeSite(const QString &into)
{
    if (!SampleSite::copyData(into))
        return false;
    const QString sitesPath = QDir(into).filePath(QStringLiteral("sites.json"));
    QJsonObject document = SampleSite::readObject(sitesPath);
    QJsonObject sites = document.value(QStringLiteral("sites")).toObject();
    const QJsonObject night = sites.value(QStringLiteral("night")).toObject();
    if (night.isEmpty())
        return false;
    for (int face = 0; face <= 4; ++face) {
        QJsonObject variant = night;
        QJsonObject settings = variant.value(QStringLiteral("app_set")).toObject();
        settings.insert(QStringLiteral("NUM_FMAIN"), face);
        variant.insert(QStringLiteral("app_set"), settings);
        sites.insert(QStringLiteral("night-face%1").arg(face), variant);
    }
    document.insert(QStringLiteral("sites"), sites);
    return SampleSite::writeObject(sitesPath, document);
}

// The rows of an image that hold letters: pixels far from its background
// (the colour of its first pixel). First and last such row, or {-1, -1}.
std::pair<int, int> inkRows(const QImage &image)
{
    const QRgb ground = image.pixel(0, 0);
    const auto far = [ground](QRgb c) { return PictureProbe::distance(c, QColor(ground)) > 30; };
    int first = -1;
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        int ink = 0;
        for (int x = 0; x < image.width(); ++x)
            ink += far(image.pixel(x, y)) ? 1 : 0;
        if (ink > 0) {
            if (first < 0)
                first = y;
            last = y;
        }
    }
    return { first, last };
}

// How tall a text's letters are in a font, drawn with room around them.
int inkHeightOf(const QString &text, const QFont &font)
{
    const QFontMetrics metrics(font);
    QImage image(metrics.horizontalAdvance(text) + 40, metrics.height() * 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.setLayoutDirection(Qt::RightToLeft);
    painter.drawText(QPointF(20, metrics.height() * 2), text);
    painter.end();
    const auto [first, last] = inkRows(image);
    return first < 0 ? 0 : last - first + 1;
}

} // namespace

class TestPostEndDisplay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void authorLineShowsWholeAtTheEnd_data();
    void authorLineShowsWholeAtTheEnd();

private:
    QTemporaryDir m_siteData;
    std::unique_ptr<SampleSite> m_site;
    TestEnvironment m_env;
    LaunchedApp m_app;
    RealPointer m_pointer;
};

void TestPostEndDisplay::initTestCase()
{
    QVERIFY2(m_pointer.isAvailable(), "no X display with XTest");
    QVERIFY(m_siteData.isValid());
    QVERIFY(makeSite(m_siteData.path()));
    m_site = std::make_unique<SampleSite>(m_siteData.path());
    QVERIFY(m_site->start());
}

void TestPostEndDisplay::init()
{
    QVERIFY(m_env.reset());
    m_site->reset();
}

void TestPostEndDisplay::cleanup()
{
    m_app.close();
    m_env.clear();
}

void TestPostEndDisplay::cleanupTestCase()
{
    NetworkAccess::resetManager();
    m_site->stop();
}

void TestPostEndDisplay::authorLineShowsWholeAtTheEnd_data()
{
    QTest::addColumn<QString>("variant"); // "" for the sample site itself
    QTest::addColumn<int>("height");
    const QStringList variants { QString(), QStringLiteral("tree"), QStringLiteral("night"),
        QStringLiteral("night-face0"), QStringLiteral("night-face1"), QStringLiteral("night-face2"),
        QStringLiteral("night-face4") };
    for (const int height : { 844, 700 }) {
        for (const QString &variant : variants) {
            const QString name = variant.isEmpty() ? QStringLiteral("default") : variant;
            QTest::newRow(qPrintable(QStringLiteral("%1 at %2").arg(name).arg(height))) << variant << height;
        }
    }
}

void TestPostEndDisplay::authorLineShowsWholeAtTheEnd()
{
    QFETCH(QString, variant);
    QFETCH(int, height);
    const QString site = m_site->baseUrl() + QStringLiteral("/")
        + (variant.isEmpty() ? QString() : QStringLiteral("site/%1/").arg(variant));
    QString error;
    QVERIFY2(m_app.launch(QStringList { QStringLiteral("--site"), site, QStringLiteral("--services"), m_site->baseUrl(),
                              QStringLiteral("--data-dir"), m_env.path(), QStringLiteral("--push"),
                              QStringLiteral("{\"action\":2,\"value\":%1}").arg(PostId) },
                 &error),
        qPrintable(error));
    // The launch pointed the roots at the site; the environment puts the
    // build's back when it goes.
    m_env.takeOverServiceRoots();
    AppWindow *window = m_app.window();
    window->resize(AppWindow::DefaultWidth, height);
    QVERIFY(waitUntil([window] { return window->windowHandle() && window->windowHandle()->isExposed(); }, OpenMs));
    LaunchedApp::becomeActiveSoon();

    VC_ShowPost *screen = nullptr;
    QVERIFY(waitUntil(
        [&] {
            NavigationController *nav = m_app.navigation();
            screen = nav ? qobject_cast<VC_ShowPost *>(nav->topViewController()) : nullptr;
            return screen != nullptr;
        },
        OpenMs));
    QPointer<VC_ShowPost> alive(screen);
    WebView *web = screen->webview();
    QVERIFY2(waitUntil(
                 [&] {
                     return alive && screen->isFilled() && screen->loading()->isHidden() && web->contentHeight() > 100
                         && web->height() == web->contentHeight() && web->isVisible();
                 },
                 EngineStartMs),
        "the post never filled and fitted");
    QCOMPARE(window->height(), height);
    StackScrollView *column = screen->linerL();
    QLabel *author = screen->lbl_auther();
    QVERIFY(!author->text().isEmpty());

    // Down to the end with the wheel: each turn moves the column, until it
    // stands at the end of its range.
    QScrollBar *bar = column->verticalScrollBar();
    QWidget *viewport = column->viewport();
    QVERIFY(bar->maximum() > 0);
    const QPoint over = viewport->mapToGlobal(viewport->rect().center());
    for (int turn = 0; turn < 100 && bar->value() < bar->maximum(); ++turn) {
        const int before = bar->value();
        m_pointer.scroll(over, 4);
        QVERIFY2(waitUntil([&] { return bar->value() != before || bar->value() == bar->maximum(); }, OpenMs),
            "the wheel does not move the column");
    }
    QCOMPARE(bar->value(), bar->maximum());
    // Away from the window, so that nothing under the pointer redraws.
    m_pointer.moveTo(window->frameGeometry().topRight() + QPoint(120, 0));

    // The line lies wholly inside the scroll range and inside the view.
    QVERIFY(author->isVisible());
    const QRect line = author->geometry();
    QVERIFY2(line.bottom() < column->contentHeight(),
        qPrintable(
            QStringLiteral("line ends at %1, the column at %2").arg(line.bottom()).arg(column->contentHeight())));
    const QRect inView = line.translated(0, -bar->value());
    QVERIFY2(viewport->rect().contains(inView),
        qPrintable(QStringLiteral("line at %1..%2, view 0..%3")
                       .arg(inView.top())
                       .arg(inView.bottom())
                       .arg(viewport->height() - 1)));

    // On the screen: from a little above the line down to the view's lower
    // edge, the line's letters as tall as the face draws them, and clear of
    // that edge.
    const int full = inkHeightOf(author->text(), author->font());
    QVERIFY(full > 4);
    const QPoint topLeft = viewport->mapToGlobal(QPoint(0, std::max(0, inView.top() - 6)));
    const QPoint bottomRight = viewport->mapToGlobal(QPoint(viewport->width() - 1, viewport->height() - 1));
    const QRect strip(topLeft, bottomRight);
    QImage shown;
    std::pair<int, int> rows { -1, -1 };
    const bool whole = waitUntil(
        [&] {
            shown = PictureProbe::shownAt(strip);
            rows = inkRows(shown);
            return rows.first >= 0 && rows.second - rows.first + 1 >= full - 2 && rows.second < shown.height() - 2;
        },
        5000);
    QVERIFY2(whole,
        qPrintable(QStringLiteral("letters on rows %1..%2 of %3 (the face draws %4 rows)")
                       .arg(rows.first)
                       .arg(rows.second)
                       .arg(shown.height())
                       .arg(full)));
}

int main(int argc, char *argv[])
{
    LaunchedApp::prepareAsOnADesktop();
    QApplication app(argc, argv);
    TestPostEndDisplay test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_postend_display.moc"
