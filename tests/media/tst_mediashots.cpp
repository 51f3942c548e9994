// Screenshots of the media screens, offscreen, with the files from a server
// in the test and the pictures from the fake network manager: the download list with one file downloading and one
// downloaded, the player with its controls, and the played-files history. Written as PNG files to the folder named by
// SITE_READER_SHOTS_DIR (nothing is written without it); the checks below hold either way.

#include "core/AppSetting.h"
#include "core/PrefSetting.h"
#include "media/CVDownloadCell.h"
#include "media/CellPlayerHistory.h"
#include "media/MediaScreens.h"
#include "media/VCDownloadManager.h"
#include "media/VCPlayer.h"
#include "media/VCPlayerHistory.h"
#include "platform/lists/RowListView.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/Storyboard.h"
#include "platform/network/FileDownloader.h"
#include "platform/network/ImageLoader.h"
#include "platform/style/IconFont.h"
#include "platform/widgets/PlayerView.h"
#include "platform/widgets/ProgressIndicator.h"
#include "support/FakeNetworkAccessManager.h"
#include "support/LocalHttpServer.h"
#include "support/MediaSamples.h"
#include "support/PictureProbe.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QMediaPlayer>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QToolButton>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>
#include <QtTest>

namespace
{

// A picture of the size a "/pics/<n>-<w>x<h>.png" address asks for, its
// colour by n and n written on it; 404 for any other address.
FakeReply::Answer pictureFor(const FakeNetworkAccessManager::Request &request)
{
    // The pattern is anchored only at the end of the path, so any prefix before "/pics/" matches.
    // For "/pics/7-160x160.png" the captures are 7, 160 and 160.
    static const QRegularExpression name(QStringLiteral("/pics/(\\d+)-(\\d+)x(\\d+)\\.png$"));
    const QRegularExpressionMatch match = name.match(request.url.path());
    // Any address not shaped like the pattern gets an empty body with status 404, which the image
    // loader sees as a failed picture.
    if (!match.hasMatch())
        return FakeNetworkAccessManager::bytes(QByteArray(), 404);
    const int number = match.captured(1).toInt();
    QImage picture(match.captured(2).toInt(), match.captured(3).toInt(), QImage::Format_RGB32);
    // The hue moves 47 degrees per number and wraps at 360. Picture 3 gets hue 141, picture 5 gets
    // 235 and picture 7 gets 329, so the rows in one shot come out in clearly different colours.
    picture.fill(QColor::fromHsv(number * 47 % 360, 120, 220));
    QPainter painter(&picture);
    QFont font = painter.font();
    // The digits are a third of the picture's height: a 160-pixel picture gets 53-pixel text, from
    // integer division.
    font.setPixelSize(picture.height() / 3);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(picture.rect(), Qt::AlignCenter, QString::number(number));
    // The painter is ended before the image is encoded, so all drawing is finished on the pixels
    // that are written out.
    painter.end();
    return FakeNetworkAccessManager::bytes(PictureProbe::png(picture));
}

} // namespace

// The three slots share one navigation controller, created in initTestCase, and run in declaration
// order. Later shots therefore start from whatever stack earlier ones leave; history() pops back
// to the root first.
class TstMediaShots : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void downloadList();
    void player();
    void history();

private:
    void save(QWidget *widget, const QString &name);
    void saveImage(const QImage &image, const QString &name);
    ObjFile fileOf(const QString &path, const QString &title, int picture) const;
    static QString pictureUrl(int picture)
    {
        // Every picture is requested at 160x160, so pictureFor draws each thumbnail at that size
        // and only the number differs.
        return QStringLiteral("http://site.test/pics/%1-160x160.png").arg(picture);
    }

    TestEnvironment m_env;
    // The reference is bound during member initialisation, which runs in declaration order. It
    // therefore depends on m_env being declared, and so constructed, before it.
    FakeNetworkAccessManager &m_net = *m_env.network(); // the pictures
    LocalHttpServer m_server; // the files
    NavigationController *m_nav = nullptr;
};

void TstMediaShots::initTestCase()
{
    // The reset must succeed before anything is routed, registered or stored.
    QVERIFY(m_env.reset());
    m_env.setSiteRoot(QStringLiteral("http://site.test/"));
    m_net.route("GET", QStringLiteral("*/pics/*"), pictureFor);
    MediaScreens::registerScreens(Storyboard::named(QStringLiteral("Main")));
    QVERIFY(m_server.start());
    // These are the three files that downloadList and player request under /media/.
    MediaSamples::serve(m_server, { QStringLiteral("11.wav"), QStringLiteral("8.bin"), QStringLiteral("4.avi") });

    // The site's look (colours, font) as the application stores it at start.
    QVERIFY(TestEnvironment::storeSettings());

    // A fixed 420x700 window gives every screenshot the same size from run to run.
    m_nav = new NavigationController(new ViewController);
    m_nav->resize(420, 700);
    m_nav->show();
}

void TstMediaShots::cleanupTestCase()
{
    delete m_nav;
    // Any download still running, for example if downloadList failed before its own cancel, is
    // stopped so it does not outlive the test.
    for (const QString &url : FileDownloader::shared()->runningUrls())
        FileDownloader::shared()->cancel(url);
}

ObjFile TstMediaShots::fileOf(const QString &path, const QString &title, int picture) const
{
    ObjFile f;
    f.setUrl(m_server.url(path));
    f.setTitle(title);
    f.setImage(pictureUrl(picture));
    return f;
}

void TstMediaShots::save(QWidget *widget, const QString &name)
{
    // grab() renders the widget tree into a pixmap but does not capture separately drawn video,
    // which is why player() paints the frame in by hand.
    saveImage(widget->grab().toImage(), name);
}

void TstMediaShots::saveImage(const QImage &image, const QString &name)
{
    const QString folder = qEnvironmentVariable("SITE_READER_SHOTS_DIR");
    // The image is checked before the folder, so a blank grab fails the test even when nothing is
    // written.
    QVERIFY(!image.isNull());
    if (folder.isEmpty())
        return;
    // mkpath creates nested folders and also succeeds when they already exist.
    QDir().mkpath(folder);
    QVERIFY(image.save(QDir(folder).filePath(name + QStringLiteral(".png"))));
}

void TstMediaShots::downloadList()
{
    const ObjFile done = fileOf(QStringLiteral("/media/11.wav"), QStringLiteral("نوای آرام صبحگاهی"), 3);
    const ObjFile running
        = fileOf(QStringLiteral("/media/8.bin"), QStringLiteral("گفت‌وگوی کامل با نویسنده"), 5);
    const ObjFile waiting = fileOf(QStringLiteral("/media/4.avi"), QStringLiteral("ویدئوی کوتاه از نمایشگاه کتاب"), 7);
    // The stored order is running, done, waiting. The cellAt indices below follow it: row 0 is
    // 8.bin, row 1 is 11.wav and row 2 is 4.avi.
    PrefSetting().WriteArrKey(
        QStringLiteral("download_list"), QJsonArray { running.getDic(), done.getDic(), waiting.getDic() });
    // The large file stops half way, so its row stays in progress.
    m_server.setFailure(QStringLiteral("/media/8.bin"), { .mode = LocalHttpServer::Failure::Stall });

    AppSetting().goDownloadManager(QVariant(), m_nav);
    auto *screen = qobject_cast<VCDownloadManager *>(m_nav->topViewController());
    QVERIFY(screen);
    // Row 1 downloads fully; its start icon turning to "fa-play" is the sign that the download has
    // completed.
    screen->cellAt(1)->btnStart()->click();
    QTRY_COMPARE_WITH_TIMEOUT(screen->cellAt(1)->startIcon(), QStringLiteral("fa-play"), 20000);
    screen->cellAt(0)->btnStart()->click();
    // The wait for at least 0.5 depends on the stall set above; the row then stays in progress for
    // the shot.
    QTRY_VERIFY_WITH_TIMEOUT(screen->cellAt(0)->progress()->progress() >= 0.5, 20000);
    // The thumbnails of rows 0 and 2 must be cached so the shot shows pictures rather than
    // placeholders.
    QTRY_VERIFY_WITH_TIMEOUT(!ImageLoader::cachedImage(QUrl(running.image())).isNull(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!ImageLoader::cachedImage(QUrl(waiting.image())).isNull(), 10000);
    QVERIFY(screen->cellAt(0)->progress()->isVisible());
    // Row 2 was never started, so it keeps its download icon.
    QCOMPARE(screen->cellAt(2)->startIcon(), QStringLiteral("fa-download"));
    save(m_nav, QStringLiteral("download-list"));
    // Cancelling the stalled download and clearing the failure leave the downloader and the server
    // ordinary for the later slots.
    FileDownloader::shared()->cancel(running.url());
    m_server.clearFailures();
}

void TstMediaShots::player()
{
    AppSetting().goPlayer(
        QVariant::fromValue(fileOf(QStringLiteral("/media/4.avi"), QStringLiteral("ویدئوی کوتاه از نمایشگاه کتاب"), 7)),
        m_nav);
    auto *player = qobject_cast<VCPlayer *>(m_nav->topViewController());
    QVERIFY(player);
    QMediaPlayer *media = player->playerView()->player();
    QVideoFrame frame;
    // frameGuard is declared after frame, so it is destroyed first. That ends the connection
    // before the lambda's reference to frame could dangle.
    QObject frameGuard; // the connection ends with this function
    connect(player->playerView()->videoWidget()->videoSink(), &QVideoSink::videoFrameChanged, &frameGuard,
        [&frame](const QVideoFrame &f) { frame = f; });
    // Both conditions are needed: more than one second played and at least one frame received, so
    // the picture shows a frame past the start.
    QTRY_VERIFY_WITH_TIMEOUT(media->position() > 1000 && frame.isValid(), 20000);
    media->pause();
    // Waiting for the play glyph confirms the view has reacted to the pause before the screen is
    // grabbed.
    QTRY_COMPARE(player->playerView()->playButton()->text(), IconFont::glyph(QStringLiteral("fa-play")));
    // The video is drawn by a window of its own, which grab() does not see:
    // the last frame is painted where that window stands, as it would show.
    QImage shot = m_nav->grab().toImage();
    QWidget *video = player->playerView()->videoWidget();
    // mapTo gives the video widget's top-left corner in m_nav coordinates, so the area matches
    // where the video stands in the grab.
    const QRect area(video->mapTo(m_nav, QPoint(0, 0)), video->size());
    // KeepAspectRatio fits the frame inside the area. A 128x96 frame in a 400x300 area fills it
    // exactly; in a 400x200 area it becomes about 267x200.
    const QImage picture = frame.toImage().scaled(area.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&shot);
    // The centre minus half the picture's size is its top-left corner. For example, centre
    // (210,150) and a 267x200 picture give about (77,50).
    painter.drawImage(area.center() - QPoint(picture.width() / 2, picture.height() / 2), picture);
    painter.end();
    saveImage(shot, QStringLiteral("player"));
    // Popping without animation returns to the root before history() runs.
    m_nav->popViewController(false);
}

void TstMediaShots::history()
{
    m_nav->popToRootViewController(false);
    // The third entry is a bare object with only url and title and no image. 2.wav is not among
    // the served files, so only its title is shown.
    PrefSetting().WriteArrKey(QStringLiteral("playlist_history"),
        QJsonArray {
            fileOf(QStringLiteral("/media/4.avi"), QStringLiteral("ویدئوی کوتاه از نمایشگاه کتاب"), 7).getDic(),
            fileOf(QStringLiteral("/media/11.wav"), QStringLiteral("نوای آرام صبحگاهی"), 3).getDic(),
            QJsonObject { { QStringLiteral("url"), m_server.url(QStringLiteral("/media/2.wav")) },
                { QStringLiteral("title"), QStringLiteral("پرونده‌ای بی‌تصویر") } } });
    // The screen is built straight from the storyboard and given its title by hand before being
    // pushed.
    auto *screen = qobject_cast<VCPlayerHistory *>(
        Storyboard::named(QStringLiteral("Main"))->instantiateViewController(QStringLiteral("VCPlayerHistory")));
    screen->setTitle(QStringLiteral("پخش‌شده‌ها"));
    m_nav->pushViewController(screen, false);
    // Once row 2 exists, all three rows are built.
    QTRY_VERIFY(screen->cellAt(2));
    QTRY_VERIFY_WITH_TIMEOUT(!ImageLoader::cachedImage(QUrl(pictureUrl(3))).isNull(), 10000);
    QCOMPARE(screen->cellAt(2)->lbl()->text(), QStringLiteral("پرونده‌ای بی‌تصویر"));
    // Three rows fit: nothing to scroll, no indicator.
    QTRY_COMPARE(screen->tableV()->verticalScrollBar()->maximum(), 0);
    // The row list's own indicator, found by its object name, must be hidden as well as the range
    // being zero.
    QVERIFY(!screen->tableV()->findChild<QScrollBar *>(QStringLiteral("rowListIndicator"))->isVisible());
    save(m_nav, QStringLiteral("history"));
}

QTEST_MAIN(TstMediaShots)
#include "tst_mediashots.moc"
