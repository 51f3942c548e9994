// A tune streamed from the sample site in the player: it plays, a seek to the
// middle asks the site for a range of the file, and playback goes on from
// there to the end without an error.

#include "app/MainStoryboard.h"
#include "core/AppSetting.h"
#include "core/PrefSetting.h"
#include "media/ObjFile.h"
#include "media/VCPlayer.h"
#include "platform/navigation/NavigationController.h"
#include "platform/network/NetworkAccess.h"
#include "platform/widgets/PlayerView.h"
#include "support/SampleSite.h"
#include "support/TestEnvironment.h"

#include <QJsonArray>
#include <QLabel>
#include <QMediaPlayer>
#include <QtTest>

#include <memory>

class TstMediaStream : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void streamsSeeksAndPlaysToTheEnd();

private:
    TestEnvironment m_env;
    SampleSite m_site;
};

void TstMediaStream::initTestCase()
{
    QVERIFY(m_env.reset());
    MainStoryboard::registerAll();
    QVERIFY(m_site.start());
}

void TstMediaStream::cleanupTestCase()
{
    NetworkAccess::resetManager();
    m_site.stop();
}

void TstMediaStream::streamsSeeksAndPlaysToTheEnd()
{
    PrefSetting().WriteArrKey(QStringLiteral("playlist_history"), QJsonArray());
    auto nav = std::make_unique<NavigationController>(new ViewController);
    nav->resize(420, 560);
    nav->show();
    ObjFile file;
    file.setUrl(m_site.baseUrl() + QStringLiteral("/media/12.wav"));
    file.setTitle(QStringLiteral("آهنگ"));
    AppSetting().goPlayer(QVariant::fromValue(file), nav.get());
    auto *screen = qobject_cast<VCPlayer *>(nav->topViewController());
    QVERIFY(screen);
    QCOMPARE(screen->playbackUrl(), QUrl(file.url()));
    QMediaPlayer *media = screen->playerView()->player();

    QTRY_VERIFY_WITH_TIMEOUT(media->position() > 0, 20000);
    QTRY_VERIFY(media->duration() > 2000);
    QVERIFY(media->isSeekable());
    m_site.clearLog();

    const qint64 middle = media->duration() / 2;
    media->setPosition(middle);
    QTRY_VERIFY_WITH_TIMEOUT(media->position() >= middle, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(media->mediaStatus(), QMediaPlayer::EndOfMedia, 20000);
    QCOMPARE(media->error(), QMediaPlayer::NoError);
    QVERIFY(screen->playerView()->statusLabel()->isHidden());

    // The seek went to the site as a range request, answered in part.
    bool ranged = false;
    for (const QJsonObject &entry : m_site.requestLog(QStringLiteral("media"))) {
        const QJsonObject headers = entry.value(QStringLiteral("headers")).toObject();
        for (auto it = headers.begin(); it != headers.end(); ++it) {
            if (it.key().compare(QLatin1String("Range"), Qt::CaseInsensitive) == 0
                && !it.value().toString().startsWith(QLatin1String("bytes=0-")))
                ranged = true;
        }
    }
    QVERIFY(ranged);
}

QTEST_MAIN(TstMediaStream)
#include "tst_mediastream.moc"
