// Media files on disk: the copy's name for a URL, the dictionary form of a
// file record, and downloads from a server in the test (progress,
// completion, refusals, failures, removal).

#include "media/DManager.h"
#include "media/ObjFile.h"
#include "platform/network/CookieStore.h"
#include "platform/network/CurlLibrary.h"
#include "platform/network/FileDownloader.h"
#include "platform/store/AppPaths.h"
#include "platform/system/PlatformLog.h"
#include "support/LocalHttpServer.h"
#include "support/LogRecorder.h"
#include "support/MediaSamples.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QNetworkCookie>
#include <QtTest>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits>
#include <memory>

namespace
{

// Every DManagerDelegate call, in order.
class Recorder : public DManagerDelegate
{
public:
    // Each fraction handed to onProccess, in call order; the tests expect -1 for every entry when
    // the body has no announced length.
    QList<double> progress;
    // Byte counts from onReceived; the disk-margin and slow-transfer tests read the last entry as
    // the total that arrived.
    QList<qint64> received;
    QStringList completed;
    QStringList errors;
    void onComplete(const QString &path) override { completed << path; }
    void onProccess(double fraction) override { progress << fraction; }
    void onReceived(qint64 bytes) override { received << bytes; }
    void onError(int code, const QString &message) override
    {
        // Joins code and message as "code message", so tests compare whole strings such as "-1 "
        // followed by the text.
        errors << QString::number(code) + QLatin1Char(' ') + message;
    }
    // True once a completion or an error has been reported; the tests poll this to know a transfer
    // has ended either way.
    bool ended() const { return !completed.isEmpty() || !errors.isEmpty(); }
};

// The bytes of the files this process holds open in a folder (the
// temporary file of a download has no name there until it is complete).
qint64 bytesOpenUnder(const QString &folder)
{
    // The trailing slash keeps a sibling folder whose name merely starts with the same text from
    // matching.
    const QByteArray prefix = QFile::encodeName(folder) + '/';
    qint64 used = 0;
    // Several descriptors can point at one file; counting each inode once keeps its size from
    // being added twice.
    QSet<ino_t> seen;
    // On Linux each entry of /proc/self/fd is a symbolic link to whatever that descriptor holds
    // open; without the folder the count is 0.
    DIR *fds = opendir("/proc/self/fd");
    if (!fds)
        return 0;
    while (dirent *entry = readdir(fds)) {
        const QByteArray link = QByteArray("/proc/self/fd/") + entry->d_name;
        char target[4096];
        // readlink adds no terminating zero, so only the first length bytes are used; failures
        // (-1), the "." and ".." entries and targets outside the folder are skipped.
        const ssize_t length = readlink(link.constData(), target, sizeof target);
        if (length <= 0 || !QByteArray(target, length).startsWith(prefix))
            continue;
        struct stat info {
        };
        // stat follows the link to the open file itself, so st_size is its size at this moment,
        // whether or not it has a name in the folder.
        if (stat(link.constData(), &info) == 0 && !seen.contains(info.st_ino)) {
            seen.insert(info.st_ino);
            used += info.st_size;
        }
    }
    closedir(fds);
    return used;
}

using Failure = LocalHttpServer::Failure;

} // namespace

// Qt Test runs the private slots in declared order, calling init before and cleanup after each
// test function, and each _data function supplies the rows of its test.
class TstDManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void urlEncode_data();
    void urlEncode();
    void longNamesAreHashedAndStable();
    void dictionaryForm_data();
    void dictionaryForm();

    void libcurlOpensWithTheFirstDownload();
    void downloadToCompletion_data();
    void downloadToCompletion();
    void secondStartWhileRunningDoesNothing();
    void existingCopyCompletesAtOnce();
    void failedTransfersLeaveNoCopy_data();
    void failedTransfersLeaveNoCopy();
    void removeDuringDownloadLeavesNoCopy();
    void oneCutThenWholeGivesTheWholeFile_data();
    void oneCutThenWholeGivesTheWholeFile();
    void onlyWebAddressesAreFetched_data();
    void onlyWebAddressesAreFetched();
    void refusedNamesTouchNothing();
    void redirectsCarryEachHostsCookies_data();
    void redirectsCarryEachHostsCookies();
    void chunkedCutIsNeverKept();
    void diskMarginStopsTheDownload_data();
    void diskMarginStopsTheDownload();
    void slowTransferFails();
    void secondsLeftStayInRange_data();
    void secondsLeftStayInRange();

private:
    // The full address on the local test server for a path.
    QString url(const QString &path) const { return m_server.url(path); }
    // The whole body the server sends for one of its media paths.
    static QByteArray served(const QString &path)
    {
        // Only the last path segment names the sample, so "/media/2.bin" looks up "2.bin".
        return MediaSamples::body(MediaSamples::answer(path.section(QLatin1Char('/'), -1)));
    }
    QStringList cacheEntries() const;

    // m_env is reset and m_server started once in initTestCase; the server is also reset before
    // every test.
    TestEnvironment m_env;
    LocalHttpServer m_server;
};

void TstDManager::initTestCase()
{
    QVERIFY(m_env.reset());
    QVERIFY(m_server.start());
    // Set once for the whole run and never restored, unlike the downloader settings that cleanup
    // puts back.
    FileDownloader::shared()->setTransferTimeout(1500);
}

// Puts back the free-space reader, disk margin and rate floor that single tests change, and
// cancels any transfer still running, so init can require that no URL is running.
void TstDManager::cleanup()
{
    FileDownloader *downloader = FileDownloader::shared();
    downloader->setFreeSpaceReader(nullptr);
    downloader->setDiskMargin(FileDownloader::DefaultDiskMarginBytes);
    downloader->setRateFloor(FileDownloader::DefaultRateFloorBytesPerSecond, FileDownloader::DefaultRateWindowMs);
    for (const QString &running : downloader->runningUrls())
        downloader->cancel(running);
}

void TstDManager::cleanupTestCase()
{
    // The redirect test leaves a session cookie in the shared store; every cookie is removed at
    // the end of the run.
    CookieStore::shared()->removeAll();
}

void TstDManager::init()
{
    // The reset comes before the samples are served again, so request counts checked later belong
    // to this test alone.
    m_server.reset();
    MediaSamples::serve(m_server,
        { QStringLiteral("1.bin"), QStringLiteral("2.bin"), QStringLiteral("64.bin"), QStringLiteral("2-nolen.bin"),
            QStringLiteral("200-nolen.bin"), QStringLiteral("1.wav"), QStringLiteral("3.wav"),
            QStringLiteral("1.txt") });
    // Every test starts with no cached copy at all.
    QDir(AppPaths::cacheDir()).removeRecursively();
    QVERIFY(FileDownloader::shared()->runningUrls().isEmpty());
}

QStringList TstDManager::cacheEntries() const
{
    // Hidden files are listed too, so a leftover partial file would show up in the checks.
    return QDir(AppPaths::cacheDir()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

void TstDManager::urlEncode_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("name");
    QTest::newRow("space") << "http://site/media/a b.mp3"
                           << "http___site_media_a%20b.mp3";
    QTest::newRow("query keeps ? = &") << "http://site/get?id=5&f=a"
                                       << "http___site_get?id=5&f=a";
    QTest::newRow("percent") << "http://s/100%.mp3"
                             << "http___s_100%25.mp3";
    QTest::newRow("persian") << "http://s/آهنگ.mp3"
                             << "http___s_%D8%A2%D9%87%D9%86%DA%AF.mp3";
    QTest::newRow("hash and brackets") << "http://s/a#b[1].mp3"
                                       << "http___s_a%23b%5B1%5D.mp3";
    QTest::newRow("kept marks") << "https://s:8080/~a!$'()*+,;=@-_.x"
                                << "https___s_8080_~a!$'()*+,;=@-_.x";
    QTest::newRow("line break and quote") << "http://s/a\n\"b"
                                          << "http___s_a%0A%22b";
    // Names that would be empty, "." or ".." come out empty, while a lone "/" becomes "_".
    QTest::newRow("nothing") << ""
                             << "";
    QTest::newRow("dot") << "."
                         << "";
    QTest::newRow("dots") << ".."
                          << "";
    QTest::newRow("slash only") << "/"
                                << "_";
}

void TstDManager::urlEncode()
{
    QFETCH(QString, url);
    QFETCH(QString, name);
    QCOMPARE(DManager::urlEncode(url), name);
    DManager dm;
    dm.setUrl(url);
    // An empty name means no local path at all, rather than the cache folder itself.
    if (name.isEmpty())
        QVERIFY(dm.getLocalPath().isEmpty());
    else
        QCOMPARE(dm.getLocalPath(), QDir(AppPaths::cacheDir()).filePath(name));
}

void TstDManager::longNamesAreHashedAndStable()
{
    // The URL is far past 255 bytes, so its name becomes 64 characters plus the kept ".mp3"; the
    // same URL always gives the same name, and one extra letter a different one.
    const QString longUrl = QStringLiteral("http://s/") + QString(600, QLatin1Char('a')) + QStringLiteral(".mp3");
    const QString name = DManager::urlEncode(longUrl);
    QCOMPARE(name, DManager::urlEncode(longUrl));
    QVERIFY(name.endsWith(QLatin1String(".mp3")));
    QCOMPARE(name.size(), 64 + 4);
    QVERIFY(name != DManager::urlEncode(longUrl + QLatin1Char('b')));

    // Persian letters triple in length when encoded: 60 letters pass 255 bytes.
    const QString persian = QStringLiteral("http://s/") + QString(60, QChar(0x0622)) + QStringLiteral("?x");
    QVERIFY(DManager::urlEncode(persian).toUtf8().size() <= 255);
    // 255 bytes exactly is kept as it is.
    const QString edge = QStringLiteral("http://s/") + QString(255 - 9, QLatin1Char('b'));
    QCOMPARE(DManager::urlEncode(edge).size(), 255);
    QVERIFY(DManager::urlEncode(edge).startsWith(QLatin1String("http___s_")));
}

void TstDManager::dictionaryForm_data()
{
    QTest::addColumn<QJsonObject>("dic");
    QTest::newRow("post screen record") << QJsonObject { { QStringLiteral("url"), QStringLiteral("http://s/a.mp3") },
        { QStringLiteral("title"), QStringLiteral("آهنگ") },
        { QStringLiteral("image"), QStringLiteral("http://s/p.png") } };
    QTest::newRow("no image") << QJsonObject { { QStringLiteral("url"), QStringLiteral("http://s/a.mp3") },
        { QStringLiteral("title"), QStringLiteral("t") } };
    QTest::newRow("empty texts kept") << QJsonObject { { QStringLiteral("url"), QStringLiteral("") },
        { QStringLiteral("local"), QStringLiteral("") }, { QStringLiteral("title"), QStringLiteral("") } };
    QTest::newRow("nothing") << QJsonObject {};
}

void TstDManager::dictionaryForm()
{
    QFETCH(QJsonObject, dic);
    const ObjFile file = ObjFile::init(dic);
    // Each record must come back unchanged by three routes: init from the object, a variant map,
    // and a variant holding the ObjFile itself.
    QCOMPARE(file.getDic(), dic);
    QCOMPARE(ObjFile::fromVariant(QVariant(dic.toVariantMap())).getDic(), dic);
    QCOMPARE(ObjFile::fromVariant(QVariant::fromValue(file)).getDic(), dic);

    // Values that are not texts are left out; arr_index is not carried.
    ObjFile odd = ObjFile::init(QJsonObject { { QStringLiteral("url"), 5 },
        { QStringLiteral("title"), QJsonValue::Null }, { QStringLiteral("image"), QStringLiteral("i") } });
    odd.setArr_index(3);
    QCOMPARE(odd.getDic(), (QJsonObject { { QStringLiteral("image"), QStringLiteral("i") } }));
}

// The downloader exists from the start, but libcurl (and the libraries it
// pulls in) joins the process only when a transfer first runs.
void TstDManager::libcurlOpensWithTheFirstDownload()
{
    // This holds only because the test functions declared before this one start no transfer.
    QVERIFY(!CurlLibrary::isLoaded());
    Recorder rec;
    DManager dm;
    dm.setUrl(url(QStringLiteral("/media/1.bin")));
    dm.setDelegate(&rec);
    // checkExist looks at the disk only and does not load libcurl either.
    QVERIFY(!dm.checkExist());
    QVERIFY(!CurlLibrary::isLoaded());
    QVERIFY(dm.downloadFile());
    QTRY_VERIFY_WITH_TIMEOUT(rec.ended(), 20000);
    QCOMPARE(rec.errors, QStringList());
    QVERIFY(CurlLibrary::isLoaded());
    QVERIFY(CurlLibrary::get());
}

void TstDManager::downloadToCompletion_data()
{
    QTest::addColumn<QString>("path");
    // Rows without a length expect every progress value to be -1 instead of a fraction.
    QTest::addColumn<bool>("lengthKnown");
    QTest::newRow("with length") << "/media/2.bin" << true;
    QTest::newRow("without length") << "/media/2-nolen.bin" << false;
    QTest::newRow("tune") << "/media/3.wav" << true;
}

void TstDManager::downloadToCompletion()
{
    QFETCH(QString, path);
    QFETCH(bool, lengthKnown);
    Recorder rec;
    DManager dm;
    dm.setUrl(url(path));
    dm.setDelegate(&rec);
    QVERIFY(!dm.checkExist());
    // Recording starts before the download so the log checks below see every line it writes.
    LogRecorder::startRecording();
    QVERIFY(dm.downloadFile());
    QVERIFY(FileDownloader::shared()->isRunning(dm.url()));
    QVERIFY(rec.progress.isEmpty()); // nothing is called back from within the start
    // The wait runs the event loop, which is where the callbacks arrive; it gives up after 20 s.
    QTRY_VERIFY_WITH_TIMEOUT(rec.ended(), 20000);

    QCOMPARE(rec.errors, QStringList());
    QCOMPARE(rec.completed, QStringList { dm.getLocalPath() });
    QVERIFY(!rec.progress.isEmpty());
    // With a length, fractions stay within 0..1 and never fall; without one, each value is -1.
    for (int i = 0; i < rec.progress.size(); ++i) {
        if (lengthKnown) {
            QVERIFY(rec.progress[i] >= 0 && rec.progress[i] <= 1.0);
            QVERIFY(i == 0 || rec.progress[i] >= rec.progress[i - 1]);
        } else {
            QCOMPARE(rec.progress[i], -1.0);
        }
    }
    if (lengthKnown)
        QCOMPARE(rec.progress.last(), 1.0);
    QVERIFY(!FileDownloader::shared()->isRunning(dm.url()));
    QVERIFY(dm.checkExist());
    // The cache then holds exactly one file, named by urlEncode, and the server saw a single
    // request.
    QCOMPARE(cacheEntries(), QStringList { DManager::urlEncode(dm.url()) });
    QCOMPARE(m_server.requests(QStringLiteral("/media/*")).size(), 1);

    // The log: each fraction handed on, the time left while the length is
    // known, and the end.
    LogRecorder::stopRecording();
    const QStringList log = LogRecorder::recorded();
    // One log line per fraction, written with two decimals, for example "0.50" or "-1.00".
    QCOMPARE(log.filter(QRegularExpression(QStringLiteral("^-?\\d\\.\\d\\d$"))).size(), rec.progress.size());
    // "ETA: N sec." lines appear exactly when the length is known.
    QCOMPARE(log.filter(QRegularExpression(QStringLiteral("^ETA: \\d+ sec\\.$"))).isEmpty(), !lengthKnown);
    QCOMPARE(log.filter(QStringLiteral("Download completed!")).size(), 1);

    QFile copy(dm.getLocalPath());
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), served(path));
}

void TstDManager::secondStartWhileRunningDoesNothing()
{
    // A 400 ms server delay keeps the first transfer running while the second start is tried.
    m_server.setFailure(QStringLiteral("/media/*"), { .mode = Failure::Delay, .delayMs = 400 });
    Recorder first, second;
    DManager a, b;
    a.setUrl(url(QStringLiteral("/media/1.bin")));
    b.setUrl(a.url());
    a.setDelegate(&first);
    b.setDelegate(&second);
    QVERIFY(a.downloadFile());
    // The URL is already running, so the second start returns false and its delegate hears
    // nothing, not even a completion.
    QVERIFY(!b.downloadFile());
    QTRY_VERIFY_WITH_TIMEOUT(first.ended(), 20000);
    QCOMPARE(first.completed.size(), 1);
    QVERIFY(second.progress.isEmpty() && !second.ended());
    QCOMPARE(m_server.requests(QStringLiteral("/media/*")).size(), 1);
}

void TstDManager::existingCopyCompletesAtOnce()
{
    DManager dm;
    dm.setUrl(url(QStringLiteral("/media/1.wav")));
    // The copy is written by hand, so its content is "kept" rather than the served body.
    QVERIFY(QDir().mkpath(AppPaths::cacheDir()));
    QFile copy(dm.getLocalPath());
    QVERIFY(copy.open(QIODevice::WriteOnly));
    copy.write("kept");
    copy.close();

    Recorder rec;
    dm.setDelegate(&rec);
    // downloadFile returns false here yet completion has already been reported before it returns,
    // with no progress and no request to the server.
    QVERIFY(!dm.downloadFile());
    QCOMPARE(rec.completed, QStringList { dm.getLocalPath() });
    QVERIFY(rec.progress.isEmpty());
    QVERIFY(!FileDownloader::shared()->isRunning(dm.url()));
    QCOMPARE(m_server.requests().size(), 0);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    // The existing copy is left as it was.
    QCOMPARE(copy.readAll(), QByteArray("kept"));

    // ObjFile finds the same copy through its URL.
    ObjFile file;
    file.setUrl(dm.url());
    QVERIFY(file.hasLocalFile());
    QCOMPARE(file.getLocalPath(), dm.getLocalPath());
}

void TstDManager::failedTransfersLeaveNoCopy_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("mode"); // LocalHttpServer::Failure::Mode
    QTest::addColumn<int>("status");
    QTest::newRow("error page") << "/media/1.wav" << int(Failure::Status) << 404;
    QTest::newRow("server error") << "/media/2.bin" << int(Failure::Status) << 500;
    QTest::newRow("no answer") << "/media/1.wav" << int(Failure::Drop) << 0;
    QTest::newRow("dropped mid-body") << "/media/2.bin" << int(Failure::Cut) << 0;
    QTest::newRow("dropped between chunks") << "/media/2-nolen.bin" << int(Failure::Cut) << 0;
    QTest::newRow("stall") << "/media/2.bin" << int(Failure::Stall) << 0;
    QTest::newRow("stall, no length") << "/media/2-nolen.bin" << int(Failure::Stall) << 0;
}

void TstDManager::failedTransfersLeaveNoCopy()
{
    QFETCH(QString, path);
    QFETCH(int, mode);
    QFETCH(int, status);
    // Status rows use their own code; the other modes get 500 in the status field.
    m_server.setFailure(QStringLiteral("/media/*"), { .mode = Failure::Mode(mode), .status = status ? status : 500 });

    Recorder rec;
    DManager dm;
    dm.setUrl(url(path));
    dm.setDelegate(&rec);
    QVERIFY(dm.downloadFile());
    QTRY_VERIFY_WITH_TIMEOUT(rec.ended(), 20000);
    QCOMPARE(rec.completed, QStringList());
    QCOMPARE(rec.errors.size(), 1);
    // Every failure kind here reports code -1.
    QVERIFY(rec.errors.first().startsWith(QLatin1String("-1 ")));
    // Progress may have begun but must never have reached 1.0.
    QVERIFY(rec.progress.isEmpty() || rec.progress.last() < 1.0);
    QVERIFY(!dm.checkExist());
    QCOMPARE(cacheEntries(), QStringList()); // no copy, no part left behind
    QVERIFY(!FileDownloader::shared()->isRunning(dm.url()));

    // The row can start again; the server answers now.
    m_server.clearFailures();
    // Assigning a fresh Recorder over the old one keeps the address dm already holds as its
    // delegate.
    rec = Recorder();
    QVERIFY(dm.downloadFile());
    QTRY_VERIFY_WITH_TIMEOUT(rec.ended(), 20000);
    QCOMPARE(rec.completed, QStringList { dm.getLocalPath() });
    QVERIFY(dm.checkExist());
}

void TstDManager::oneCutThenWholeGivesTheWholeFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("mode"); // LocalHttpServer::Failure::Mode
    QTest::newRow("cut") << "/media/2.bin" << int(Failure::Cut);
    QTest::newRow("no answer") << "/media/2-nolen.bin" << int(Failure::Drop);
}

// The client may send a request again after its connection closed; what
// ends in place is then the whole file, never a part joined to a whole.
void TstDManager::oneCutThenWholeGivesTheWholeFile()
{
    QFETCH(QString, path);
    QFETCH(int, mode);
    // .times = 1 applies the failure to the first request only.
    m_server.setFailure(QStringLiteral("/media/*"), { .mode = Failure::Mode(mode), .times = 1 });
    Recorder rec;
    DManager dm;
    dm.setUrl(url(path));
    dm.setDelegate(&rec);
    QVERIFY(dm.downloadFile());
    QTRY_VERIFY_WITH_TIMEOUT(rec.ended(), 20000);
    // Either outcome is allowed: a failure must leave no copy, and a success must be the full 2
    // MiB (2 << 20 bytes) served body.
    if (rec.completed.isEmpty()) {
        QVERIFY(!dm.checkExist());
        return;
    }
    QFile copy(dm.getLocalPath());
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.size(), qint64(2) << 20);
    QVERIFY(copy.readAll() == served(path));
}

void TstDManager::removeDuringDownloadLeavesNoCopy()
{
    Recorder rec;
    auto dm = std::make_unique<DManager>();
    dm->setUrl(url(QStringLiteral("/media/64.bin")));
    dm->setDelegate(&rec);
    QVERIFY(dm->downloadFile());
    // Waiting for the first progress makes sure the transfer is underway before the removal.
    QTRY_VERIFY_WITH_TIMEOUT(!rec.progress.isEmpty(), 20000);
    QVERIFY(!dm->checkExist()); // no copy while the body arrives

    // Another manager for the URL (a rebuilt row) removes it.
    DManager other;
    other.setUrl(dm->url());
    // A different manager with the same URL stops the running transfer and deletes its data: no
    // URL running and nothing in the cache.
    other.removeDownload();
    QVERIFY(!FileDownloader::shared()->isRunning(dm->url()));
    QCOMPARE(cacheEntries(), QStringList());

    // Nothing arrives afterwards, and a short transfer started after the
    // removal finishes first without the removed copy reappearing.
    Recorder later;
    DManager next;
    next.setUrl(url(QStringLiteral("/media/1.txt")));
    next.setDelegate(&later);
    QVERIFY(next.downloadFile());
    QTRY_VERIFY_WITH_TIMEOUT(later.ended(), 20000);
    // The removed transfer's delegate still has neither a completion nor an error.
    QVERIFY(!rec.ended());
    QCOMPARE(cacheEntries(), QStringList { DManager::urlEncode(next.url()) });

    // Removing twice, or a copy that never existed, does nothing.
    other.removeDownload();
    // The first removal of next deletes its finished copy; the second finds nothing to do.
    next.removeDownload();
    next.removeDownload();
    QCOMPARE(cacheEntries(), QStringList());
}

void TstDManager::onlyWebAddressesAreFetched_data()
{
    // Each row is refused before any transfer: false is returned, nothing is called back, nothing
    // is cached, and one "not a web address" line is logged.
    QTest::addColumn<QString>("text");
    QTest::newRow("local file") << "file:///etc/hostname";
    QTest::newRow("no scheme") << "/etc/hostname";
    QTest::newRow("other scheme") << "ftp://127.0.0.1/a.mp3";
    // A raw space makes the text not a web address here, although urlEncode would encode it.
    QTest::newRow("unescaped space") << "http://127.0.0.1/a b.mp3";
    QTest::newRow("no host") << "http:///a.mp3";
}

void TstDManager::onlyWebAddressesAreFetched()
{
    QFETCH(QString, text);
    LogRecorder::startRecording();
    Recorder rec;
    DManager dm;
    dm.setUrl(text);
    dm.setDelegate(&rec);
    QVERIFY(!dm.downloadFile());
    LogRecorder::stopRecording();
    QVERIFY(!FileDownloader::shared()->isRunning(text));
    QVERIFY(!rec.ended() && rec.progress.isEmpty());
    QCOMPARE(LogRecorder::recorded().filter(QStringLiteral("not a web address")).size(), 1);
    QCOMPARE(cacheEntries(), QStringList());
}

void TstDManager::refusedNamesTouchNothing()
{
    // "", "." and ".." would name the cache folder or its parent.
    QVERIFY(QDir().mkpath(AppPaths::cacheDir()));
    // Each of these texts has an empty local path (see the urlEncode rows), so every call must do
    // nothing and report nothing.
    for (const QString &text : { QString(), QStringLiteral("."), QStringLiteral("..") }) {
        Recorder rec;
        DManager dm;
        dm.setUrl(text);
        dm.setDelegate(&rec);
        QVERIFY(!dm.checkExist());
        QVERIFY(!dm.downloadFile());
        dm.removeDownload();
        QVERIFY(!rec.ended());
    }
    // Neither the cache folder nor the test environment's folder may be removed by these calls.
    QVERIFY(QDir(AppPaths::cacheDir()).exists());
    QVERIFY(QDir(m_env.path()).exists());
}

// A download that is redirected follows each hop with the cookies of that
// hop's own host: the site's session cookie never reaches another host. A
// redirect that may not be followed leaves no copy.
void TstDManager::redirectsCarryEachHostsCookies_data()
{
    QTest::addColumn<QString>("to"); // "{SITE}" and "{OTHER}": the server as 127.0.0.1 and as localhost
    QTest::addColumn<bool>("arrives");
    QTest::addColumn<bool>("cookieThere");
    QTest::newRow("same host") << "{SITE}/media/1.bin" << true << true;
    QTest::newRow("other host") << "{OTHER}/media/1.bin" << true << false;
    // An ftp target is not followed: no copy, one error, and only the first request in the
    // server's log.
    QTest::newRow("other scheme") << "ftp://127.0.0.1/media/1.bin" << false << false;
}

void TstDManager::redirectsCarryEachHostsCookies()
{
    QFETCH(QString, to);
    QFETCH(bool, arrives);
    QFETCH(bool, cookieThere);
    const QString other = QStringLiteral("http://localhost:%1").arg(m_server.port());
    to.replace(QLatin1String("{SITE}"), m_server.url()).replace(QLatin1String("{OTHER}"), other);
    // The site's session cookie, as a visit leaves it in the shared store.
    QNetworkCookie session("sample_session", "c0ffee");
    session.setPath(QStringLiteral("/"));
    CookieStore::shared()->setCookiesFromUrl({ session }, QUrl(m_server.url(QStringLiteral("/"))));
    m_server.route(QStringLiteral("/redirect"), LocalHttpServer::Answer::redirect(to));

    Recorder rec;
    DManager dm;
    // The target is percent-encoded so its own ':', '/' and '?' stay inside one query value.
    dm.setUrl(url(QStringLiteral("/redirect?status=302&to=%1").arg(QString::fromLatin1(QUrl::toPercentEncoding(to)))));
    dm.setDelegate(&rec);
    QVERIFY(dm.downloadFile());
    QTRY_VERIFY_WITH_TIMEOUT(rec.ended(), 20000);

    const auto log = m_server.requests();
    QVERIFY(!log.isEmpty());
    const auto cookieOf
        = [](const LocalHttpServer::Request &entry) { return QString::fromUtf8(entry.header("Cookie")); };
    QCOMPARE(log.first().path, QByteArray("/redirect"));
    // The first request, to the site itself, must carry the session cookie.
    QVERIFY(cookieOf(log.first()).contains(QLatin1String("sample_session=")));
    QCOMPARE(dm.checkExist(), arrives);
    QCOMPARE(cacheEntries(), arrives ? QStringList { DManager::urlEncode(dm.url()) } : QStringList());
    if (!arrives) {
        QCOMPARE(rec.errors.size(), 1);
        QCOMPARE(log.size(), 1);
        return;
    }
    QCOMPARE(rec.errors, QStringList());
    QCOMPARE(log.size(), 2);
    QCOMPARE(log.last().path, QByteArray("/media/1.bin"));
    // The second hop carries the cookie only when it stays on 127.0.0.1.
    QCOMPARE(cookieOf(log.last()).contains(QLatin1String("sample_session")), cookieThere);
    QFile copy(dm.getLocalPath());
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), served(QStringLiteral("/media/1.bin")));
}

// A chunked body cut before its last chunk is a failure every time: no copy,
// no completion, nothing left in the folder.
void TstDManager::chunkedCutIsNeverKept()
{
    // Only the *-nolen.bin paths are cut, and the 200-nolen sample is one of them.
    m_server.setFailure(QStringLiteral("/media/*-nolen.bin"), { .mode = Failure::Cut });
    // Repeated 25 times, each with a fresh manager, so a kept copy on any attempt fails the test.
    for (int attempt = 0; attempt < 25; ++attempt) {
        Recorder rec;
        DManager dm;
        dm.setUrl(url(QStringLiteral("/media/200-nolen.bin")));
        dm.setDelegate(&rec);
        QVERIFY(dm.downloadFile());
        QTRY_VERIFY_WITH_TIMEOUT(rec.ended(), 20000);
        QVERIFY2(rec.completed.isEmpty(), qPrintable(QStringLiteral("kept at attempt %1").arg(attempt)));
        QCOMPARE(rec.errors.size(), 1);
        QVERIFY(!dm.checkExist());
        QCOMPARE(cacheEntries(), QStringList());
    }
}

void TstDManager::diskMarginStopsTheDownload_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<qint64>("roomAboveMargin"); // before the download
    QTest::addColumn<bool>("completes");
    QTest::addColumn<bool>("bytesBeforeStop");
    // The margin is 64 MiB and the bodies 2 MiB: 1 MiB of room fails before any byte, a chunked
    // body fails once it has used 256 KiB, and 3 MiB is enough.
    QTest::newRow("announced length does not fit") << "/media/2.bin" << (qint64(1) << 20) << false << false;
    QTest::newRow("chunked body fills the room") << "/media/2-nolen.bin" << (qint64(256) << 10) << false << true;
    QTest::newRow("room enough") << "/media/2.bin" << (qint64(3) << 20) << true << true;
    QTest::newRow("room enough, chunked") << "/media/2-nolen.bin" << (qint64(3) << 20) << true << true;
}

// The free space is read from a stand-in: the room there was at the start
// less what the files open in the cache folder hold now.
void TstDManager::diskMarginStopsTheDownload()
{
    QFETCH(QString, path);
    QFETCH(qint64, roomAboveMargin);
    QFETCH(bool, completes);
    QFETCH(bool, bytesBeforeStop);
    constexpr qint64 Margin = qint64(64) << 20;
    FileDownloader *downloader = FileDownloader::shared();
    downloader->setDiskMargin(Margin);
    // With 256 KiB of room, free space reads 64 MiB + 256 KiB at first and falls below the margin
    // once the open partial file passes 256 KiB.
    const qint64 freeAtStart = Margin + roomAboveMargin;
    downloader->setFreeSpaceReader(
        [freeAtStart](const QString &folder) { return freeAtStart - bytesOpenUnder(folder); });

    Recorder rec;
    DManager dm;
    dm.setUrl(url(path));
    dm.setDelegate(&rec);
    QVERIFY(dm.downloadFile());
    QTRY_VERIFY_WITH_TIMEOUT(rec.ended(), 20000);
    QCOMPARE(dm.checkExist(), completes);
    if (completes) {
        QCOMPARE(rec.errors, QStringList());
        QCOMPARE(rec.received.last(), qint64(2) << 20);
        return;
    }
    // The margin failure reports code -1 with a fixed message, and leaves nothing in the cache.
    QCOMPARE(rec.errors, QStringList { QStringLiteral("-1 فضای خالی دیسک کافی نیست") });
    QCOMPARE(cacheEntries(), QStringList());
    QCOMPARE(!rec.received.isEmpty() && rec.received.last() > 0, bytesBeforeStop);
    if (bytesBeforeStop)
        QVERIFY(rec.received.last() <= roomAboveMargin);
}

// A body that trickles in under the rate floor for a whole window fails,
// although bytes keep arriving (so the idle time-out never fires).
void TstDManager::slowTransferFails()
{
    // A floor of 1024 bytes per second over an 800 ms window.
    FileDownloader::shared()->setRateFloor(1024, 800);
    // The server sends the body in small pieces 50 ms apart, slower than the floor.
    m_server.setFailure(QStringLiteral("/media/*"), { .mode = Failure::Trickle, .delayMs = 50 });
    Recorder rec;
    DManager dm;
    dm.setUrl(url(QStringLiteral("/media/1.wav")));
    dm.setDelegate(&rec);
    QVERIFY(dm.downloadFile());
    QTRY_VERIFY_WITH_TIMEOUT(rec.ended(), 20000);
    QCOMPARE(rec.errors, QStringList { QStringLiteral("-1 دریافت فایل بیش از اندازه کند بود") });
    // Bytes did arrive, yet the transfer still failed.
    QVERIFY(!rec.received.isEmpty() && rec.received.last() > 0);
    QVERIFY(!dm.checkExist());
    QCOMPARE(cacheEntries(), QStringList());
}

void TstDManager::secondsLeftStayInRange_data()
{
    QTest::addColumn<qint64>("received");
    QTest::addColumn<qint64>("expected");
    QTest::addColumn<qint64>("elapsedMs");
    QTest::addColumn<quint64>("seconds");
    const qint64 huge = std::numeric_limits<qint64>::max();
    // 500 of 1000 bytes in 2000 ms is 250 bytes/s, so the 500 left take 2 s; in the next row 300
    // bytes/s leaves 700 bytes, 2.33 s, reported as 2.
    QTest::newRow("half way") << qint64(500) << qint64(1000) << qint64(2000) << quint64(2);
    QTest::newRow("rounded") << qint64(300) << qint64(1000) << qint64(1000) << quint64(2);
    QTest::newRow("done") << qint64(1000) << qint64(1000) << qint64(5000) << quint64(0);
    QTest::newRow("more than announced") << qint64(2000) << qint64(1000) << qint64(5000) << quint64(0);
    // Nothing received yet gives 0 seconds rather than a division by zero.
    QTest::newRow("nothing yet") << qint64(0) << huge << qint64(5000) << quint64(0);
    // One byte in 60 s leaves about 2^63 bytes, which overflows 64 bits of seconds, so the result
    // is the largest quint64.
    QTest::newRow("2^63-1 announced, one byte a minute")
        << qint64(1) << huge << qint64(60000) << std::numeric_limits<quint64>::max();
    // An elapsed time of 0 gives the same result as 1 ms: about 2^63 bytes left at 1000 bytes/s.
    QTest::newRow("2^63-1 announced, fast") << qint64(1) << huge << qint64(0) << quint64(9223372036854775ULL);
}

void TstDManager::secondsLeftStayInRange()
{
    QFETCH(qint64, received);
    QFETCH(qint64, expected);
    QFETCH(qint64, elapsedMs);
    QFETCH(quint64, seconds);
    const quint64 left = FileDownloader::secondsLeft(received, expected, elapsedMs);
    if (seconds > 1000000000ULL) // far beyond: the double's own rounding decides the last digits
        QVERIFY(double(left) / double(seconds) > 0.999999 && double(left) / double(seconds) < 1.000001);
    else
        QCOMPARE(left, seconds);
}

// QTEST_MAIN supplies main with an application object, whose event loop the QTRY waits run.
QTEST_MAIN(TstDManager)
#include "tst_dmanager.moc"
