// Screenshots of the media screens, offscreen, against the sample site: the
// download list with one file downloading and one downloaded, the player
// with its controls, and the played-files history. Written as PNG files to
// the folder named by SITE_READER_SHOTS_DIR (nothing is written without it);
// the checks below hold either way.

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
#include "platform/network/NetworkAccess.h"
#include "platform/store/AppPaths.h"
#include "platform/store/UserDefaults.h"
#include "platform/style/IconFont.h"
#include "platform/widgets/PlayerView.h"
#include "platform/widgets/ProgressIndicator.h"
#include "support/SampleSite.h"

#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QMediaPlayer>
#include <QNetworkReply>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>
#include <QtTest>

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

    QTemporaryDir m_dir;
    SampleSite m_site;
    NavigationController *m_nav = nullptr;
};

void TstMediaShots::initTestCase()
{
    QVERIFY(m_dir.isValid());
    AppPaths::setDataDir(m_dir.path());
    UserDefaults::resetStandard();
    MediaScreens::registerScreens(Storyboard::named(QStringLiteral("Main")));
    QVERIFY(m_site.start());

    // The site's look (colours, font) as the application stores it at start.
    QNetworkReply *reply
        = NetworkAccess::manager()->get(QNetworkRequest(QUrl(m_site.baseUrl() + QStringLiteral("//?setting"))));
    QSignalSpy done(reply, &QNetworkReply::finished);
    QVERIFY(done.wait(10000));
    AppSetting().UpdateSetting(QString::fromUtf8(reply->readAll()));
    reply->deleteLater();

    m_nav = new NavigationController(new ViewController);
    m_nav->resize(420, 700);
    m_nav->show();
}

void TstMediaShots::cleanupTestCase()
{
    delete m_nav;
    for (const QString &url : FileDownloader::shared()->runningUrls())
        FileDownloader::shared()->cancel(url);
    NetworkAccess::resetManager();
    m_site.stop();
}

ObjFile TstMediaShots::fileOf(const QString &path, const QString &title, int picture) const
{
    ObjFile f;
    f.setUrl(m_site.baseUrl() + path);
    f.setTitle(title);
    f.setImage(m_site.baseUrl() + QStringLiteral("/pics/%1-160x160.png").arg(picture));
    return f;
}

void TstMediaShots::save(QWidget *widget, const QString &name)
{
    saveImage(widget->grab().toImage(), name);
}

void TstMediaShots::saveImage(const QImage &image, const QString &name)
{
    const QString folder = qEnvironmentVariable("SITE_READER_SHOTS_DIR");
    QVERIFY(!image.isNull());
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QVERIFY(image.save(QDir(folder).filePath(name + QStringLiteral(".png"))));
}

void TstMediaShots::downloadList()
{
    const ObjFile done = fileOf(QStringLiteral("/media/11.wav"), QStringLiteral("نوای آرام صبحگاهی"), 3);
    const ObjFile running
        = fileOf(QStringLiteral("/media/8.bin"), QStringLiteral("گفت‌وگوی کامل با نویسنده"), 5);
    const ObjFile waiting = fileOf(QStringLiteral("/media/4.avi"), QStringLiteral("ویدئوی کوتاه از نمایشگاه کتاب"), 7);
    PrefSetting().WriteArrKey(
        QStringLiteral("download_list"), QJsonArray { running.getDic(), done.getDic(), waiting.getDic() });
    // The large file stops half way, so its row stays in progress.
    QVERIFY(m_site.setSwitch(QJsonObject { { QStringLiteral("route"), QStringLiteral("media") },
        { QStringLiteral("mode"), QStringLiteral("stall") }, { QStringLiteral("match"), QStringLiteral("8.bin") } }));

    AppSetting().goDownloadManager(QVariant(), m_nav);
    auto *screen = qobject_cast<VCDownloadManager *>(m_nav->topViewController());
    QVERIFY(screen);
    screen->cellAt(1)->btnStart()->click();
    QTRY_COMPARE_WITH_TIMEOUT(screen->cellAt(1)->startIcon(), QStringLiteral("fa-play"), 20000);
    screen->cellAt(0)->btnStart()->click();
    QTRY_VERIFY_WITH_TIMEOUT(screen->cellAt(0)->progress()->progress() >= 0.5, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!ImageLoader::cachedImage(QUrl(running.image())).isNull(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!ImageLoader::cachedImage(QUrl(waiting.image())).isNull(), 10000);
    QVERIFY(screen->cellAt(0)->progress()->isVisible());
    QCOMPARE(screen->cellAt(2)->startIcon(), QStringLiteral("fa-download"));
    save(m_nav, QStringLiteral("download-list"));
    FileDownloader::shared()->cancel(running.url());
    m_site.setSwitch(QStringLiteral("media"), QStringLiteral("off"));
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
    QObject frameGuard; // the connection ends with this function
    connect(player->playerView()->videoWidget()->videoSink(), &QVideoSink::videoFrameChanged, &frameGuard,
        [&frame](const QVideoFrame &f) { frame = f; });
    QTRY_VERIFY_WITH_TIMEOUT(media->position() > 1000 && frame.isValid(), 20000);
    media->pause();
    QTRY_COMPARE(player->playerView()->playButton()->text(), IconFont::glyph(QStringLiteral("fa-play")));
    // The video is drawn by a window of its own, which grab() does not see:
    // the last frame is painted where that window stands, as it would show.
    QImage shot = m_nav->grab().toImage();
    QWidget *video = player->playerView()->videoWidget();
    const QRect area(video->mapTo(m_nav, QPoint(0, 0)), video->size());
    const QImage picture = frame.toImage().scaled(area.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&shot);
    painter.drawImage(area.center() - QPoint(picture.width() / 2, picture.height() / 2), picture);
    painter.end();
    saveImage(shot, QStringLiteral("player"));
    m_nav->popViewController(false);
}

void TstMediaShots::history()
{
    m_nav->popToRootViewController(false);
    PrefSetting().WriteArrKey(QStringLiteral("playlist_history"),
        QJsonArray {
            fileOf(QStringLiteral("/media/4.avi"), QStringLiteral("ویدئوی کوتاه از نمایشگاه کتاب"), 7).getDic(),
            fileOf(QStringLiteral("/media/11.wav"), QStringLiteral("نوای آرام صبحگاهی"), 3).getDic(),
            QJsonObject { { QStringLiteral("url"), m_site.baseUrl() + QStringLiteral("/media/2.wav") },
                { QStringLiteral("title"), QStringLiteral("پرونده‌ای بی‌تصویر") } } });
    auto *screen = qobject_cast<VCPlayerHistory *>(
        Storyboard::named(QStringLiteral("Main"))->instantiateViewController(QStringLiteral("VCPlayerHistory")));
    screen->setTitle(QStringLiteral("پخش‌شده‌ها"));
    m_nav->pushViewController(screen, false);
    QTRY_VERIFY(screen->cellAt(2));
    QTRY_VERIFY_WITH_TIMEOUT(
        !ImageLoader::cachedImage(QUrl(m_site.baseUrl() + QStringLiteral("/pics/3-160x160.png"))).isNull(), 10000);
    QCOMPARE(screen->cellAt(2)->lbl()->text(), QStringLiteral("پرونده‌ای بی‌تصویر"));
    // Three rows fit: nothing to scroll, no indicator.
    QTRY_COMPARE(screen->tableV()->verticalScrollBar()->maximum(), 0);
    QVERIFY(!screen->tableV()->findChild<QScrollBar *>(QStringLiteral("rowListIndicator"))->isVisible());
    save(m_nav, QStringLiteral("history"));
}

QTEST_MAIN(TstMediaShots)
#include "tst_mediashots.moc"
