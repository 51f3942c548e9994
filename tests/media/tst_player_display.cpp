// The player's failed state as a real window system draws it: after a file
// that cannot be played the player is stopped, its button offers play again
// and the Persian message stands visible between the picture and the
// controls (not under the video surface, which covers its own children).
// A tap on play then asks for the medium again; the time labels are drawn in
// the application's face, large enough to read.

#include "app/MainStoryboard.h"
#include "core/AppSetting.h"
#include "core/PrefSetting.h"
#include "media/DManager.h"
#include "media/ObjFile.h"
#include "media/VCPlayer.h"
#include "platform/navigation/NavigationController.h"
#include "platform/store/AppPaths.h"
#include "platform/style/IconFont.h"
#include "platform/widgets/PlayerView.h"
#include "support/LocalHttpServer.h"
#include "support/MediaSamples.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QMediaPlayer>
#include <QScreen>
#include <QToolButton>
#include <QVideoWidget>
#include <QtTest>

namespace
{
constexpr int TimeFontSize = 13; // the smallest the screens draw texts in
}

class TstPlayerDisplay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void failedPlaybackIsShown_data();
    void failedPlaybackIsShown();

private:
    TestEnvironment m_env;
    // Serves a text document; anything else it answers with 404.
    LocalHttpServer m_server;
};

void TstPlayerDisplay::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY(m_env.reset());
    MainStoryboard::registerAll();
    QVERIFY(m_server.start());
    MediaSamples::serve(m_server, { QStringLiteral("1.txt") });
}

void TstPlayerDisplay::failedPlaybackIsShown_data()
{
    QTest::addColumn<QString>("url"); // "{SITE}": the server; "{COPY}": a copy in the cache
    QTest::newRow("not found") << "{SITE}/media/none.wav";
    QTest::newRow("not a media file") << "{SITE}/media/1.txt";
    QTest::newRow("unplayable copy") << "{COPY}";
}

void TstPlayerDisplay::failedPlaybackIsShown()
{
    QFETCH(QString, url);
    if (url == QLatin1String("{COPY}")) {
        // The downloaded copy of an address that cannot be reached.
        url = QStringLiteral("http://127.0.0.1:9/broken.wav");
        DManager dm;
        dm.setUrl(url);
        QVERIFY(QDir().mkpath(AppPaths::cacheDir()));
        QFile broken(dm.getLocalPath());
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write(QByteArray("This is no tune at all.\n").repeated(200));
    }
    url.replace(QLatin1String("{SITE}"), m_server.url());

    PrefSetting().WriteArrKey(QStringLiteral("playlist_history"), QJsonArray());
    auto nav = std::make_unique<NavigationController>(new ViewController);
    nav->resize(420, 560);
    nav->show();
    QVERIFY(QTest::qWaitForWindowExposed(nav.get()));
    ObjFile file;
    file.setUrl(url);
    file.setTitle(QStringLiteral("خراب"));
    AppSetting().goPlayer(QVariant::fromValue(file), nav.get());
    auto *screen = qobject_cast<VCPlayer *>(nav->topViewController());
    QVERIFY(screen);
    PlayerView *view = screen->playerView();
    QMediaPlayer *media = view->player();

    QTRY_VERIFY_WITH_TIMEOUT(
        media->error() != QMediaPlayer::NoError || media->mediaStatus() == QMediaPlayer::InvalidMedia, 20000);
    QTRY_COMPARE(media->playbackState(), QMediaPlayer::StoppedState);
    QCOMPARE(view->playButton()->text(), IconFont::glyph(QStringLiteral("fa-play")));
    QLabel *status = view->statusLabel();
    QVERIFY(status->isVisible());
    QCOMPARE(status->text(), QStringLiteral("پخش این فایل ممکن نیست"));
    QVERIFY(!view->videoWidget()->isAncestorOf(status));

    // What the window system shows: the message's red band with its white
    // letters, where the label lies.
    const auto messageShown = [&] {
        const QImage shot = nav->screen()->grabWindow(nav->winId()).toImage();
        const QRect area(status->mapTo(nav.get(), QPoint(0, 0)), status->size());
        int band = 0, letters = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                if (c.red() > 120 && c.green() < 50 && c.blue() < 50)
                    ++band;
                else if (c.red() > 220 && c.green() > 220 && c.blue() > 220)
                    ++letters;
            }
        }
        const int all = area.width() * area.height();
        return all > 0 && band > all / 2 && letters > 30;
    };
    QTRY_VERIFY_WITH_TIMEOUT(messageShown(), 20000);
    // The play glyph is drawn light on the dark bar.
    const auto lightPixels = [&](QWidget *widget) {
        const QImage shot = nav->screen()->grabWindow(nav->winId()).toImage();
        const QRect area(widget->mapTo(nav.get(), QPoint(0, 0)), widget->size());
        int light = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                light += qGray(shot.pixel(x, y)) > 180 ? 1 : 0;
        }
        return light;
    };
    QVERIFY(lightPixels(view->playButton()) > 20);

    // The time labels in the application's face at a readable size, drawn.
    const QFontInfo face(AppSetting().getFont(TimeFontSize));
    for (QLabel *label : { view->elapsedLabel(), view->totalLabel() }) {
        const QFontInfo shown(label->font());
        QCOMPARE(shown.family(), face.family());
        QVERIFY2(shown.pixelSize() >= face.pixelSize(), qPrintable(QString::number(shown.pixelSize())));
        QVERIFY2(lightPixels(label) > 20, qPrintable(QString::number(lightPixels(label))));
    }

    // Play again, tapped on the screen, tries again: the source is set anew
    // (for a site's file a new request leaves), and it fails the same way.
    const bool fromSite = url.startsWith(m_server.url());
    const QPoint play = view->playButton()->mapTo(nav.get(), view->playButton()->rect().center());
    for (int again = 1; again <= 2; ++again) {
        const qsizetype asked = m_server.requests().size();
        QTest::mouseClick(nav->windowHandle(), Qt::LeftButton, {}, play);
        if (fromSite)
            QTRY_VERIFY_WITH_TIMEOUT(m_server.requests().size() > asked, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(status->isVisible(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(media->playbackState(), QMediaPlayer::StoppedState, 20000);
        QCOMPARE(view->playButton()->text(), IconFont::glyph(QStringLiteral("fa-play")));
    }
    if (qEnvironmentVariableIsSet("PLAYER_SHOT"))
        nav->screen()->grabWindow(nav->winId()).save(qEnvironmentVariable("PLAYER_SHOT"));
}

QTEST_MAIN(TstPlayerDisplay)
#include "tst_player_display.moc"
