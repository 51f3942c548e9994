// The player and the played-files history: what is played (the copy by its
// path, else the remote URL, else nothing), the history recorded once in
// place, the history screen, one set-up per screen, and real playback of a
// tune served by a server in the test and of a local copy through the
// GStreamer backend.

#include "app/MainStoryboard.h"
#include "core/AppSetting.h"
#include "core/PrefSetting.h"
#include "media/CellPlayerHistory.h"
#include "media/DManager.h"
#include "media/MediaScreens.h"
#include "media/ObjFileListModel.h"
#include "media/VCDownloadManager.h"
#include "media/VCPlayer.h"
#include "media/VCPlayerHistory.h"
#include "platform/lists/RowListView.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/Storyboard.h"
#include "platform/network/FileDownloader.h"
#include "platform/network/ImageLoader.h"
#include "platform/store/AppPaths.h"
#include "platform/widgets/PlayerView.h"
#include "support/LocalHttpServer.h"
#include "support/MediaSamples.h"
#include "support/TestEnvironment.h"

#include <QAbstractItemModelTester>
#include <QAudioOutput>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMediaPlayer>
#include <QSlider>
#include <QToolButton>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>
#include <QtTest>

namespace
{

// With a null image, setImage is never called, so such files carry no picture and their history
// row shows the placeholder.
ObjFile fileOf(const QString &url, const QString &title, const QString &image = QString())
{
    ObjFile f;
    f.setUrl(url);
    f.setTitle(title);
    if (!image.isNull())
        f.setImage(image);
    return f;
}

QByteArray history()
{
    // The history is compact JSON so tests can compare bytes: any change in entries or their order
    // shows up.
    return QJsonDocument(PrefSetting().ReadArrKey(QStringLiteral("playlist_history"))).toJson(QJsonDocument::Compact);
}

} // namespace

class TstPlayer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void storyboardMakesTheMediaScreens();
    void historyRecordsOnceInPlace();
    void historyScreenListsAndReplays();
    void playbackSource_data();
    void playbackSource();
    void setUpOncePerScreen();
    void nothingToPlayShowsNothingBroken();
    void playsServedFile_data();
    void playsServedFile();
    void playsLocalCopyByItsPath();

private:
    VCPlayer *openPlayer(const ObjFile &file);
    QString url(const QString &path) const { return m_server.url(path); }
    QString writeCopy(const QString &forUrl, const QByteArray &bytes);

    TestEnvironment m_env;
    // The player fetches the played files from the server itself.
    LocalHttpServer m_server;
    // m_nav is created in init and deleted in cleanup, so each test function starts with a stack
    // holding one fresh root.
    NavigationController *m_nav = nullptr;
};

void TstPlayer::initTestCase()
{
    QVERIFY(m_env.reset());
    // The pictures of the history's rows go through the fake network
    // (nothing is routed there: a 404 each).
    m_env.network();
    m_env.setSiteRoot(QStringLiteral("http://site.test/"));
    // This registers the Main storyboard that the storyboard and history tests instantiate screens
    // from.
    MainStoryboard::registerAll();
    QVERIFY(m_server.start());
    // 7.wav and 3.avi are the two rows of playsServedFile.
    MediaSamples::serve(m_server, { QStringLiteral("7.wav"), QStringLiteral("3.avi") });
}

void TstPlayer::cleanupTestCase()
{
    m_env.restoreServiceRoots();
}

void TstPlayer::init()
{
    // History and cache are emptied before every test function. Otherwise a copy written by
    // writeCopy in one data row would still be found by path in the next.
    PrefSetting().WriteArrKey(QStringLiteral("playlist_history"), QJsonArray());
    QDir(AppPaths::cacheDir()).removeRecursively();
    m_nav = new NavigationController(new ViewController);
    m_nav->resize(420, 560);
    m_nav->show();
}

void TstPlayer::cleanup()
{
    delete m_nav;
    m_nav = nullptr;
}

VCPlayer *TstPlayer::openPlayer(const ObjFile &file)
{
    // openPlayer returns null when the top screen is not a VCPlayer; callers verify it where that
    // matters.
    AppSetting().goPlayer(QVariant::fromValue(file), m_nav);
    return qobject_cast<VCPlayer *>(m_nav->topViewController());
}

QString TstPlayer::writeCopy(const QString &forUrl, const QByteArray &bytes)
{
    DManager dm;
    // DManager derives the local path for forUrl. Writing bytes there makes the file look like the
    // downloaded copy of that address.
    dm.setUrl(forUrl);
    // The cache folder must be recreated because init removed it.
    QDir().mkpath(AppPaths::cacheDir());
    QFile copy(dm.getLocalPath());
    // An empty string signals failure; playbackSource checks for it.
    if (!copy.open(QIODevice::WriteOnly))
        return QString();
    copy.write(bytes);
    return dm.getLocalPath();
}

void TstPlayer::storyboardMakesTheMediaScreens()
{
    Storyboard *main = Storyboard::named(QStringLiteral("Main"));
    // These controllers are never pushed, so unique_ptr deletes them when the test ends.
    std::unique_ptr<ViewController> list(main->instantiateViewController(QStringLiteral("VCDownloadManager")));
    std::unique_ptr<ViewController> player(main->instantiateViewController(QStringLiteral("VCPlayer")));
    std::unique_ptr<ViewController> history(main->instantiateViewController(QStringLiteral("VCPlayerHistory")));
    QVERIFY(qobject_cast<VCDownloadManager *>(list.get()));
    QVERIFY(qobject_cast<VCPlayer *>(player.get()));
    QVERIFY(qobject_cast<VCPlayerHistory *>(history.get()));
}

void TstPlayer::historyRecordsOnceInPlace()
{
    const ObjFile a
        = fileOf(QStringLiteral("http://127.0.0.1:9/a.wav"), QStringLiteral("الف"), QStringLiteral("http://s/a.png"));
    const ObjFile b = fileOf(QStringLiteral("http://127.0.0.1:9/b.wav"), QStringLiteral("ب"));

    VCPlayer *player = openPlayer(a);
    QVERIFY(player);
    QCOMPARE(player->title(), a.title());
    // Opening a file records its full dictionary, picture included, as the only entry.
    QCOMPARE(PrefSetting().ReadArrKey(QStringLiteral("playlist_history")), QJsonArray { a.getDic() });

    const QByteArray once = history();
    // Reopening the same file must leave the stored bytes identical: no duplicate and no move.
    openPlayer(a);
    QCOMPARE(history(), once);

    openPlayer(b);
    openPlayer(a); // stays where it is, behind b
    // The new file b goes in front, while reopening a keeps a in its existing slot behind b.
    QCOMPARE(PrefSetting().ReadArrKey(QStringLiteral("playlist_history")), (QJsonArray { b.getDic(), a.getDic() }));
}

void TstPlayer::historyScreenListsAndReplays()
{
    // Empty history: no rows.
    m_nav->pushViewController(
        Storyboard::named(QStringLiteral("Main"))->instantiateViewController(QStringLiteral("VCPlayerHistory")));
    auto *empty = qobject_cast<VCPlayerHistory *>(m_nav->topViewController());
    QVERIFY(empty);
    // For the empty history, both the model's count and the rows the list has built must be zero.
    QCOMPARE(empty->tableView_numberOfRowsInSection(), 0);
    QCOMPARE(empty->tableV()->builtRowCount(), 0);

    const ObjFile a = fileOf(
        QStringLiteral("http://127.0.0.1:9/a.wav"), QStringLiteral("الف"), QStringLiteral("http://127.0.0.1:9/a.png"));
    const ObjFile b = fileOf(QStringLiteral("http://127.0.0.1:9/b.wav"), QStringLiteral("ب"));
    PrefSetting().WriteArrKey(QStringLiteral("playlist_history"), QJsonArray { b.getDic(), a.getDic() });

    m_nav->pushViewController(
        Storyboard::named(QStringLiteral("Main"))->instantiateViewController(QStringLiteral("VCPlayerHistory")));
    auto *screen = qobject_cast<VCPlayerHistory *>(m_nav->topViewController());
    // The tester checks the model's consistency for as long as it lives, reporting failures
    // through QtTest.
    QAbstractItemModelTester tester(screen->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(screen->tableView_numberOfRowsInSection(), 2);
    QTRY_VERIFY(screen->cellAt(1));
    QCOMPARE(screen->cellAt(0)->lbl()->text(), b.title());
    QCOMPARE(screen->cellAt(1)->lbl()->text(), a.title());
    // No picture: the placeholder.
    QCOMPARE(screen->cellAt(0)->img()->pixmap().toImage(), ImageLoader::placeholderImage().toImage());

    // A tap plays the row's file; the stored history is unchanged.
    const QByteArray before = history();
    // Clicking row 1, which is a, pushes a player for that file.
    QTest::mouseClick(screen->cellAt(1), Qt::LeftButton);
    auto *player = qobject_cast<VCPlayer *>(m_nav->topViewController());
    QVERIFY(player);
    QCOMPARE(player->file().getDic(), a.getDic());
    QCOMPARE(player->title(), a.title());
    // The history still holds b then a exactly as written before the click.
    QCOMPARE(history(), before);
}

void TstPlayer::playbackSource_data()
{
    QTest::addColumn<QString>("fileUrl");
    QTest::addColumn<bool>("copy");
    QTest::addColumn<QString>("expected"); // "copy", "" (nothing) or the remote URL
    // Addresses containing '?', '%' or '#' must still give the copy's path back as a local file,
    // with those characters kept in the file name.
    QTest::newRow("copy with a query in its name") << "http://site/get?id=5&f=a" << true << "copy";
    QTest::newRow("copy with a percent in its name") << "http://site/100%.wav" << true << "copy";
    QTest::newRow("copy with a hash in its name") << "http://site/a#b.wav" << true << "copy";
    QTest::newRow("remote") << "http://site/get?id=5&f=a" << false << "http://site/get?id=5&f=a";
    QTest::newRow("remote https") << "https://site/a.mp3" << false << "https://site/a.mp3";
    // Remote sources are compared fully encoded. The space becomes %20 and the letter becomes its
    // UTF-8 bytes, percent-encoded.
    QTest::newRow("remote with a space") << "http://site/a b.wav" << false << "http://site/a%20b.wav";
    QTest::newRow("remote persian") << "http://site/آ.wav" << false << "http://site/%D8%A2.wav";
    // A file or ftp address and an empty address each give an empty source.
    QTest::newRow("local file named by the site") << "file:///etc/hostname" << false << "";
    QTest::newRow("other scheme") << "ftp://site/a.wav" << false << "";
    QTest::newRow("no url") << "" << false << "";
}

void TstPlayer::playbackSource()
{
    QFETCH(QString, fileUrl);
    QFETCH(bool, copy);
    QFETCH(QString, expected);
    // The player is never shown; playbackUrl is worked out from the file alone.
    VCPlayer player;
    player.setFile(QVariant::fromValue(fileOf(fileUrl, QStringLiteral("t"))));
    QString path;
    // The copy is written after setFile, so playbackUrl must look for the copy when it is called,
    // not when the file is set.
    if (copy) {
        path = writeCopy(fileUrl, "x");
        QVERIFY(!path.isEmpty());
    }
    const QUrl source = player.playbackUrl();
    if (expected == QLatin1String("copy")) {
        QVERIFY(source.isLocalFile());
        QCOMPARE(source.toLocalFile(), path);
        QVERIFY(source.query().isEmpty() && source.fragment().isEmpty());
    } else {
        // FullyEncoded compares escapes literally; an empty expected value matches an empty QUrl.
        QCOMPARE(source.toString(QUrl::FullyEncoded), expected);
    }
}

void TstPlayer::setUpOncePerScreen()
{
    VCPlayer *player = openPlayer(fileOf(QStringLiteral("http://127.0.0.1:9/a.wav"), QStringLiteral("الف")));
    QCOMPARE(player->setupCount(), 1);
    const QUrl first = player->playerView()->source();
    QCOMPARE(first, QUrl(QStringLiteral("http://127.0.0.1:9/a.wav")));

    // Covered and shown again: the same player, set up once.
    m_nav->pushViewController(new ViewController, false);
    m_nav->popViewController(false);
    QCOMPARE(m_nav->topViewController(), player);
    QCOMPARE(player->setupCount(), 1);
    // Exactly one QMediaPlayer child means no second player was created when the screen
    // reappeared.
    QCOMPARE(player->findChildren<QMediaPlayer *>().size(), 1);
    QCOMPARE(player->playerView()->source(), first);
}

void TstPlayer::nothingToPlayShowsNothingBroken()
{
    VCPlayer *player = openPlayer(fileOf(QString(), QStringLiteral("بی‌نشانی")));
    QVERIFY(player);
    QVERIFY(player->playerView()->source().isEmpty());
    // With no source, the status label stays hidden.
    QVERIFY(player->playerView()->statusLabel()->isHidden());
    // Play does nothing without a source.
    player->playerView()->playButton()->click();
    QCOMPARE(player->playerView()->player()->playbackState(), QMediaPlayer::StoppedState);
    // A file with no address is still recorded in the history.
    QCOMPARE(PrefSetting().ReadArrKey(QStringLiteral("playlist_history")).size(), 1);
}

void TstPlayer::playsServedFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("frameSize"); // of the pictures shown, if any
    QTest::newRow("tune") << "/media/7.wav" << QSize();
    // 128x96 is the frame size expected from the 3.avi sample. The tune's invalid QSize skips the
    // frame check.
    QTest::newRow("video clip") << "/media/3.avi" << QSize(128, 96);
}

void TstPlayer::playsServedFile()
{
    QFETCH(QString, path);
    QFETCH(QSize, frameSize);
    VCPlayer *player = openPlayer(fileOf(url(path), QStringLiteral("آهنگ")));
    QMediaPlayer *media = player->playerView()->player();
    QVideoSink *sink = player->playerView()->videoWidget()->videoSink();
    QVideoFrame lastFrame;
    QObject frameGuard; // the connection ends with this function
    connect(sink, &QVideoSink::videoFrameChanged, &frameGuard,
        [&lastFrame](const QVideoFrame &frame) { lastFrame = frame; });
    QVERIFY(media->audioOutput());
    // A position above zero shows playback really advanced; the 20-second timeout gives the
    // backend time to start.
    QTRY_VERIFY_WITH_TIMEOUT(media->position() > 0, 20000);
    QCOMPARE(media->error(), QMediaPlayer::NoError);
    QCOMPARE(media->playbackState(), QMediaPlayer::PlayingState);
    QTRY_VERIFY(media->duration() > 2000);
    // The total label must show timeText of the same duration the player reports.
    QCOMPARE(player->playerView()->totalLabel()->text(), PlayerView::timeText(media->duration()));

    if (frameSize.isValid()) {
        QTRY_VERIFY_WITH_TIMEOUT(lastFrame.isValid(), 10000);
        QCOMPARE(lastFrame.size(), frameSize);
    }

    // While playing, the play button pauses, and the state changes before click() returns.
    player->playerView()->playButton()->click();
    QCOMPARE(media->playbackState(), QMediaPlayer::PausedState);

    // The seek bar moves the position; the volume bar sets the volume.
    const qint64 before = media->position();
    player->playerView()->seekBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // The check assumes one page step on the seek bar moves the position forward by at least 500
    // ms.
    QTRY_VERIFY(media->position() >= before + 500);
    player->playerView()->volumeBar()->setValue(30);
    // The float comparison expects the bar's value of 30 to become a volume of exactly 0.3.
    QCOMPARE(media->audioOutput()->volume(), 0.3f);
}

void TstPlayer::playsLocalCopyByItsPath()
{
    // The copy of an address that cannot be reached, with "?" and "%" in its
    // name: only the copy can play.
    const QString remote = QStringLiteral("http://127.0.0.1:9/get?id=5&f=100%.wav");
    const QString path = writeCopy(remote, MediaSamples::tune(8));
    // The path keeps '?' literally and holds "%25", the escape of '%', so the file name carries
    // the address's own escapes.
    QVERIFY(path.contains(QLatin1Char('?')) && path.contains(QLatin1String("%25")));

    VCPlayer *player = openPlayer(fileOf(remote, QStringLiteral("نسخه")));
    QMediaPlayer *media = player->playerView()->player();
    // The source is built with fromLocalFile, so '?' stays part of the path rather than starting a
    // query.
    QCOMPARE(media->source(), QUrl::fromLocalFile(path));
    QTRY_VERIFY_WITH_TIMEOUT(media->position() > 0, 20000);
    QCOMPARE(media->error(), QMediaPlayer::NoError);
}

QTEST_MAIN(TstPlayer)
#include "tst_player.moc"
