// The download list: adding a file, the already-listed toast, order and
// renumbering after a removal, rows made only in sight, and each row's
// download, play, share and remove against a server in the test.

#include "core/AppSetting.h"
#include "core/PrefSetting.h"
#include "core/ServiceRoots.h"
#include "media/CVDownloadCell.h"
#include "media/DManager.h"
#include "media/MediaScreens.h"
#include "media/ObjFileListModel.h"
#include "media/StoredFileList.h"
#include "media/VCDownloadManager.h"
#include "media/VCPlayer.h"
#include "platform/lists/RowListView.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/Storyboard.h"
#include "platform/network/FileDownloader.h"
#include "platform/network/NetworkAccess.h"
#include "platform/store/AppPaths.h"
#include "platform/widgets/ProgressIndicator.h"
#include "platform/widgets/ShareSheet.h"
#include "platform/widgets/ToastView.h"
#include "support/FakeNetworkAccessManager.h"
#include "support/LocalHttpServer.h"
#include "support/MediaSamples.h"
#include "support/ShareSheetRecorder.h"
#include "support/TestEnvironment.h"
#include "support/ToastRecorder.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace
{

using Failure = LocalHttpServer::Failure;

// Builds a list entry from an address and a title; every entry gets the same picture address, so
// only the address and the title tell two entries apart.
ObjFile fileOf(const QString &url, const QString &title)
{
    ObjFile f;
    f.setUrl(url);
    f.setTitle(title);
    f.setImage(QStringLiteral("http://127.0.0.1:9/pics/1.png"));
    return f;
}

// Collects the "url" field of each stored entry in order; an entry without one gives an empty
// string, so the result always has one string per entry.
QStringList urlsOf(const QJsonArray &entries)
{
    QStringList out;
    for (const QJsonValue &entry : entries)
        out << entry.toObject().value(QStringLiteral("url")).toString();
    return out;
}

// Compact JSON bytes of the stored array, so a before-and-after comparison catches any change in
// order, fields or count, not only in the addresses.
QByteArray stored(const QString &key)
{
    return QJsonDocument(PrefSetting().ReadArrKey(key)).toJson(QJsonDocument::Compact);
}

} // namespace

// Drives the download-list screen through the navigation controller, with the stored list, the
// cache folder, toasts and share sheets all checked from outside the screen.
class TstDownloadList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void addingKeepsNewestFirstAndToastsDuplicates();
    void removingTheMiddleRowRenumbers();
    void removalFindsTheEntryByUrl_data();
    void removalFindsTheEntryByUrl();
    void rowsExistOnlyInSight();
    void downloadingRowIsKeptOutOfSight();
    void rowDownloadsThenPlays();
    void failedRowCanStartAgain_data();
    void failedRowCanStartAgain();
    void unknownLengthShowsIndeterminateProgress();
    void rowOfAnAddressThatIsNotWebStaysReady_data();
    void rowOfAnAddressThatIsNotWebStaysReady();
    void failureLineKeepsItsStatus_data();
    void failureLineKeepsItsStatus();
    void removeDuringDownloadLeavesNoCopy();
    void rowGoneDuringDownloadIsNotCalled();
    void shareHandsThePathOnly();
    void saveNames_data();
    void saveNames();

private:
    // Opens the list screen through the app's own entry point, with a file to add or none; the
    // result is null when the top screen is not a VCDownloadManager.
    VCDownloadManager *open(const QVariant &file = QVariant());
    QString url(const QString &path) const { return m_server.url(path); }
    // Names of the files in the cache folder, hidden ones included, so a leftover partial copy
    // shows here too; empty when the folder does not exist.
    QStringList cacheEntries() const
    {
        return QDir(AppPaths::cacheDir()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // Turns on the toast and share-sheet recorders, which the tests read instead of real popups.
    TestEnvironment m_env { TestEnvironment::Toasts | TestEnvironment::ShareSheets };
    // Bound while the object is built; it works only because m_env is declared above it and so is
    // constructed first.
    FakeNetworkAccessManager &m_net = *m_env.network();
    // The files come from the server; the pictures the rows ask for are
    // answered by the fake manager (nothing is routed there: a 404 each).
    LocalHttpServer m_server;
    // Made fresh in init and deleted in cleanup, so no screen or row outlives its test.
    NavigationController *m_nav = nullptr;
};

// Runs once for the whole case, before any screen is opened.
void TstDownloadList::initTestCase()
{
    QVERIFY(m_env.reset());
    m_env.setSiteRoot(QStringLiteral("http://site.test/"));
    MediaScreens::registerScreens(Storyboard::named(QStringLiteral("Main")));
    QVERIFY(m_server.start());
    // The short transfer timeout is shared by every test: a stalled download fails after about 1.5
    // s, well inside the 20 s the stall tests wait.
    FileDownloader::shared()->setTransferTimeout(1500);
}

void TstDownloadList::cleanupTestCase()
{
    m_env.restoreServiceRoots();
}

// Each test starts from an empty stored list, no cache folder and a freshly served set of sample
// files.
void TstDownloadList::init()
{
    m_server.reset();
    MediaSamples::serve(m_server,
        { QStringLiteral("4.wav"), QStringLiteral("3.bin"), QStringLiteral("4-nolen.bin"), QStringLiteral("8.bin"),
            QStringLiteral("64.bin"), QStringLiteral("5.txt"), QStringLiteral("6.txt") });
    PrefSetting().WriteArrKey(QStringLiteral("download_list"), QJsonArray());
    // Removes the folder itself, so a test that writes copies directly must create it again first.
    QDir(AppPaths::cacheDir()).removeRecursively();
    m_env.startRecording();
    m_nav = new NavigationController(new ViewController);
    // 375 by 600 is the phone size the row-height arithmetic in rowsExistOnlyInSight starts from.
    m_nav->resize(375, 600);
    m_nav->show();
}

// Deleting the controller first destroys the screen and its rows before any download is cancelled.
void TstDownloadList::cleanup()
{
    delete m_nav;
    m_nav = nullptr;
    m_env.stopRecording();
    // Cancels whatever the shared downloader still runs, so a stalled transfer from one test
    // cannot finish during the next.
    for (const QString &running : FileDownloader::shared()->runningUrls())
        FileDownloader::shared()->cancel(running);
}

// The model tester is parented to the screen, so it dies with the screen and reports any
// inconsistent model signal as a QtTest failure.
VCDownloadManager *TstDownloadList::open(const QVariant &file)
{
    AppSetting().goDownloadManager(file, m_nav);
    auto *screen = qobject_cast<VCDownloadManager *>(m_nav->topViewController());
    if (screen) {
        screen->loadViewIfNeeded();
        new QAbstractItemModelTester(screen->model(), QAbstractItemModelTester::FailureReportingMode::QtTest, screen);
    }
    return screen;
}

// Adding puts the newest entry first, a second add of a listed address changes nothing but shows
// one long toast, and opening with no file shows the stored rows only.
void TstDownloadList::addingKeepsNewestFirstAndToastsDuplicates()
{
    const ObjFile x = fileOf(QStringLiteral("http://s/x.mp3"), QStringLiteral("ایکس"));
    const ObjFile y = fileOf(QStringLiteral("http://s/y.mp3"), QStringLiteral("وای"));

    VCDownloadManager *screen = open(QVariant::fromValue(x));
    QVERIFY(screen);
    // The stored entry must be exactly the file's dictionary, with nothing added.
    QCOMPARE(PrefSetting().ReadArrKey(QStringLiteral("download_list")), QJsonArray { x.getDic() });
    QCOMPARE(screen->model()->rowCount(), 1);

    // The opener's dictionary form adds the same way.
    screen = open(QVariant(y.getDic().toVariantMap()));
    QCOMPARE(urlsOf(PrefSetting().ReadArrKey(QStringLiteral("download_list"))), (QStringList { y.url(), x.url() }));
    QCOMPARE(screen->model()->rowCount(), 2);
    QCOMPARE(screen->model()->file(0).title(), y.title());
    // Rows are numbered by position: the older file, pushed down by the new one, now has index 1.
    QCOMPARE(screen->model()->file(1).arr_index(), 1);
    QVERIFY(ToastRecorder::recorded().isEmpty());

    // Snapshot of the stored bytes, compared after the duplicate add and after the menu open.
    const QByteArray before = stored(QStringLiteral("download_list"));
    screen = open(QVariant::fromValue(x));
    QCOMPARE(stored(QStringLiteral("download_list")), before);
    // Exactly one toast, from the duplicate, since the two adds before it checked there were none.
    QCOMPARE(ToastRecorder::recorded().size(), 1);
    QCOMPARE(ToastRecorder::recorded().first().text, QStringLiteral("فایل در لیست دانلود موجود است"));
    QCOMPARE(ToastRecorder::recorded().first().duration, ToastView::LongDuration);
    QCOMPARE(screen->model()->rowCount(), 2);

    // Opened from the menu: the stored rows only, no toast.
    screen = open();
    QCOMPARE(stored(QStringLiteral("download_list")), before);
    QCOMPARE(ToastRecorder::recorded().size(), 1);
    QCOMPARE(screen->model()->rowCount(), 2);
}

// Removing row 1 of three must drop that entry and its cached copy, renumber the rows left as 0
// and 1, and refill the visible row 1 with the former third file.
void TstDownloadList::removingTheMiddleRowRenumbers()
{
    // Needed because init removed the cache folder entirely.
    QVERIFY(QDir().mkpath(AppPaths::cacheDir()));
    const QStringList urls { url(QStringLiteral("/media/1.txt")), url(QStringLiteral("/media/2.txt")),
        url(QStringLiteral("/media/3.txt")) };
    QJsonArray entries;
    for (const QString &u : urls) {
        // The title is the last five characters of the address, for example "1.txt".
        entries.append(fileOf(u, u.right(5)).getDic());
        DManager dm;
        dm.setUrl(u);
        // Opening for writing creates an empty copy at the path the download manager would use,
        // which is enough for the row to show the play icon; the file closes at the end of each
        // loop pass.
        QFile copy(dm.getLocalPath());
        QVERIFY(copy.open(QIODevice::WriteOnly));
    }
    PrefSetting().WriteArrKey(QStringLiteral("download_list"), entries);

    VCDownloadManager *screen = open();
    QCOMPARE(screen->model()->rowCount(), 3);
    CVDownloadCell *middle = screen->cellAt(1);
    QVERIFY(middle);
    QCOMPARE(middle->startIcon(), QStringLiteral("fa-play"));
    middle->btnRemove()->click();

    QCOMPARE(urlsOf(PrefSetting().ReadArrKey(QStringLiteral("download_list"))), (QStringList { urls[0], urls[2] }));
    QCOMPARE(screen->model()->rowCount(), 2);
    QCOMPARE(screen->arr().at(0).arr_index(), 0);
    QCOMPARE(screen->arr().at(1).arr_index(), 1);
    QCOMPARE(screen->arr().at(1).url(), urls[2]);
    // Waited for, since the row widget is refilled after the model changes.
    QTRY_COMPARE(screen->cellAt(1)->f().url(), urls[2]);
    QCOMPARE(screen->cellAt(1)->f().arr_index(), 1);
    // The removed row's copy is deleted from the cache; the other two stay, named by
    // DManager::urlEncode of their addresses.
    QCOMPARE(cacheEntries(), (QStringList { DManager::urlEncode(urls[0]), DManager::urlEncode(urls[2]) }));
}

// The stored list is a, b, c, b. The rule the rows show: the index is used only when it is in
// range and its entry has the same address; otherwise the first entry with that address goes; with
// none, nothing changes. For example "b" with the stale index 0 finds "a" there, so the first "b"
// at 1 is removed instead.
void TstDownloadList::removalFindsTheEntryByUrl_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("index agrees") << QStringLiteral("b") << 1
                                  << QStringList { QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("b") };
    QTest::newRow("index stale") << QStringLiteral("b") << 0
                                 << QStringList { QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("b") };
    QTest::newRow("index out of range") << QStringLiteral(
        "c") << 7 << QStringList { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("b") };
    QTest::newRow("negative index") << QStringLiteral("a") << -1
                                    << QStringList { QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("b") };
    // Index 3 holds the second "b", so that one goes and the first stays.
    QTest::newRow("second of two, by index")
        << QStringLiteral("b") << 3 << QStringList { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") };
    QTest::newRow("not listed") << QStringLiteral(
        "z") << 1 << QStringList { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("b") };
}

void TstDownloadList::removalFindsTheEntryByUrl()
{
    QFETCH(QString, url);
    QFETCH(int, index);
    QFETCH(QStringList, left);
    QJsonArray entries;
    // Entries hold only an address field, enough for removal, which compares addresses.
    for (const char *u : { "a", "b", "c", "b" })
        entries.append(QJsonObject { { QStringLiteral("url"), QString::fromLatin1(u) } });
    PrefSetting().WriteArrKey(QStringLiteral("download_list"), entries);
    ObjFile f;
    f.setUrl(url);
    f.setArr_index(index);
    // Goes straight to the stored list, without a screen.
    StoredFileList(QStringLiteral("download_list")).remove(f);
    QCOMPARE(urlsOf(PrefSetting().ReadArrKey(QStringLiteral("download_list"))), left);
}

// With 60 entries only the rows in sight are built: a row is a fifth of the viewport width tall,
// and scrolling builds the new rows and drops the old.
void TstDownloadList::rowsExistOnlyInSight()
{
    QJsonArray entries;
    for (int i = 0; i < 60; ++i)
        entries.append(fileOf(QStringLiteral("http://s/%1.mp3").arg(i), QString::number(i)).getDic());
    PrefSetting().WriteArrKey(QStringLiteral("download_list"), entries);

    VCDownloadManager *screen = open();
    RowListView *rows = screen->linearLayoutView();
    QTRY_VERIFY(rows->viewport()->width() > 0);
    QCOMPARE(rows->rowHeight(), rows->viewport()->width() / 5);
    // Grows the window by the gap between window and viewport width, so the viewport becomes
    // exactly 375 wide; for example a 360-wide viewport makes the window 390.
    m_nav->resize(375 + (375 - rows->viewport()->width()), 600);
    QTRY_COMPARE(rows->viewport()->width(), 375);
    QCOMPARE(screen->cellAt(0)->height(), 75); // a fifth of the width
    // With a viewport 560 high, for example, 560 / 75 = 7 rows in sight, so at most 9 may be
    // built.
    QVERIFY(rows->builtRowCount() <= rows->viewport()->height() / 75 + 2);
    QVERIFY(!screen->cellAt(40));

    rows->scrollToRow(40);
    QTRY_VERIFY(screen->cellAt(40));
    QCOMPARE(screen->cellAt(40)->f().title(), QStringLiteral("40"));
    QCOMPARE(screen->cellAt(40)->f().arr_index(), 40);
    QVERIFY(!screen->cellAt(0));
    QVERIFY(rows->builtRowCount() <= rows->viewport()->height() / 75 + 2);
}

// A row whose download runs is kept, hidden, while it is out of sight: no
// other row is filled into it, it comes back to its own row, and it hears
// the end of its download there or out of sight.
void TstDownloadList::downloadingRowIsKeptOutOfSight()
{
    // Every media transfer stops partway, so the download started below keeps running until the
    // shared transfer timeout fails it.
    m_server.setFailure(QStringLiteral("/media/*"), { .mode = Failure::Stall });
    const ObjFile stalled = fileOf(url(QStringLiteral("/media/4-nolen.bin")), QStringLiteral("بی‌اندازه"));
    QJsonArray entries { stalled.getDic() };
    // Rows 1 to 39 are never started; only row 0 has a download, so at most one row may be pinned.
    for (int i = 1; i < 40; ++i)
        entries.append(fileOf(QStringLiteral("http://s/%1.mp3").arg(i), QString::number(i)).getDic());
    PrefSetting().WriteArrKey(QStringLiteral("download_list"), entries);

    VCDownloadManager *screen = open();
    RowListView *rows = screen->linearLayoutView();
    // A QPointer turns null if the row is deleted, so the checks below catch a destroyed row
    // instead of touching freed memory.
    QPointer<CVDownloadCell> cell = screen->cellAt(0);
    QVERIFY(cell);
    cell->btnStart()->click();
    QVERIFY(cell->isDownloading());

    // Down, up and down again: each time the downloading row is out of sight it stays alive but
    // hidden, keeps its file, and is never reused for a visible row.
    for (int row : { 30, 10, 30 }) {
        rows->scrollToRow(row);
        QVERIFY(!screen->cellAt(0));
        QVERIFY(cell);
        QVERIFY(cell->isHidden());
        QCOMPARE(cell->f().url(), stalled.url());
        QCOMPARE(rows->pinnedRowCount(), 1);
        for (int shown : rows->visibleRows())
            QVERIFY(rows->visibleRow(shown) != cell);
    }
    rows->scrollToRow(0);
    // The very same widget returns to row 0, still downloading with its progress shown, and is no
    // longer pinned.
    QCOMPARE(screen->cellAt(0), cell.data());
    QVERIFY(cell->isDownloading());
    QVERIFY(cell->progress()->isVisible());
    QCOMPARE(rows->pinnedRowCount(), 0);

    // The stalled transfer fails out of sight; the row is told, and is free
    // for other rows afterwards.
    rows->scrollToRow(30);
    QTRY_VERIFY_WITH_TIMEOUT(!cell->isDownloading(), 20000);
    QVERIFY(cell->progress()->isHidden());
    QCOMPARE(cell->startIcon(), QStringLiteral("fa-download"));
    // Scrolling after the failure rebuilds rows; nothing stays pinned, and the built rows stay
    // within one more than the slack in rowsExistOnlyInSight.
    rows->scrollToRow(29);
    QCOMPARE(rows->pinnedRowCount(), 0);
    QVERIFY(rows->builtRowCount() <= rows->viewport()->height() / rows->rowHeight() + 3);
}

// A known-length download shows determinate progress, ends with the play icon, and a second tap
// opens the player on the local copy without another request.
void TstDownloadList::rowDownloadsThenPlays()
{
    const ObjFile tune = fileOf(url(QStringLiteral("/media/4.wav")), QStringLiteral("آهنگ"));
    VCDownloadManager *screen = open(QVariant::fromValue(tune));
    CVDownloadCell *cell = screen->cellAt(0);
    QVERIFY(cell);
    QCOMPARE(cell->startIcon(), QStringLiteral("fa-download"));
    QVERIFY(cell->progress()->isHidden());

    cell->btnStart()->click();
    QVERIFY(cell->progress()->isVisible());
    QCOMPARE(cell->progress()->type(), ProgressIndicator::Type::Determinate);
    QTRY_COMPARE_WITH_TIMEOUT(cell->startIcon(), QStringLiteral("fa-play"), 20000);
    QVERIFY(cell->progress()->isHidden());
    // The test never changes tune, so this holds only through the copy that hasLocalFile finds for
    // its address.
    QVERIFY(tune.hasLocalFile());

    // A second tap plays the copy.
    cell->btnStart()->click();
    auto *player = qobject_cast<VCPlayer *>(m_nav->topViewController());
    QVERIFY(player);
    QCOMPARE(player->file().url(), tune.url());
    QCOMPARE(player->playbackUrl(), QUrl::fromLocalFile(tune.getLocalPath()));
    // One media request in all: playing uses the downloaded copy, not the server.
    QCOMPARE(m_server.requests(QStringLiteral("/media/*")).size(), 1);
}

// The failure mode is stored as an int because that is the column type; a status of 0 means none
// was given.
void TstDownloadList::failedRowCanStartAgain_data()
{
    QTest::addColumn<int>("mode"); // LocalHttpServer::Failure::Mode
    QTest::addColumn<int>("status");
    QTest::newRow("error page") << int(Failure::Status) << 404;
    QTest::newRow("dropped mid-body") << int(Failure::Cut) << 0;
    QTest::newRow("stall") << int(Failure::Stall) << 0;
}

void TstDownloadList::failedRowCanStartAgain()
{
    QFETCH(int, mode);
    QFETCH(int, status);
    // Only the first request fails (times = 1), so the retry below reaches the file; rows with
    // status 0 send 500 in the status field.
    m_server.setFailure(
        QStringLiteral("/media/*"), { .mode = Failure::Mode(mode), .status = status ? status : 500, .times = 1 });
    VCDownloadManager *screen
        = open(QVariant::fromValue(fileOf(url(QStringLiteral("/media/3.bin")), QStringLiteral("بزرگ"))));
    CVDownloadCell *cell = screen->cellAt(0);
    cell->btnStart()->click();
    QVERIFY(cell->progress()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!cell->isDownloading(), 20000);
    QVERIFY(cell->progress()->isHidden());
    QCOMPARE(cell->startIcon(), QStringLiteral("fa-download"));
    // A failed download leaves no partial copy behind.
    QCOMPARE(cacheEntries(), QStringList());
    // The row says that it failed, and why.
    QVERIFY(cell->lblReceived()->isVisible());
    QVERIFY(cell->lblReceived()->text().startsWith(QStringLiteral("دانلود ناموفق بود: ")));

    cell->btnStart()->click();
    QVERIFY(cell->progress()->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(cell->startIcon(), QStringLiteral("fa-play"), 20000);
    // Exactly one copy after the retry.
    QCOMPARE(cacheEntries().size(), 1);
    QVERIFY(cell->lblReceived()->isHidden());
}

void TstDownloadList::unknownLengthShowsIndeterminateProgress()
{
    // The first 64 KiB arrive, then nothing: the row shows it is busy,
    // never a fraction.
    m_server.setFailure(QStringLiteral("/media/*"), { .mode = Failure::Stall });
    // The file is served with no length, and with the stall the transfer never ends within the
    // checks below.
    VCDownloadManager *screen = open(
        QVariant::fromValue(fileOf(url(QStringLiteral("/media/4-nolen.bin")), QStringLiteral("بی‌اندازه"))));
    CVDownloadCell *cell = screen->cellAt(0);
    cell->btnStart()->click();
    QTRY_COMPARE_WITH_TIMEOUT(cell->progress()->type(), ProgressIndicator::Type::Busy, 20000);
    QVERIFY(cell->progress()->isVisible());
    QVERIFY(cell->progress()->isAnimating());
    // Busy mode keeps the fraction at zero rather than showing an estimate.
    QCOMPARE(cell->progress()->progress(), 0.0);
    // The bytes received so far are shown under the title.
    QTRY_COMPARE_WITH_TIMEOUT(cell->lblReceived()->text(), QStringLiteral("۶۴٫۰ کیلوبایت دریافت شد"), 20000);
    QVERIFY(cell->lblReceived()->isVisible());
}

// Addresses that are not web addresses: a local file, an empty string, plain words, and a relative
// path climbing upwards.
void TstDownloadList::rowOfAnAddressThatIsNotWebStaysReady_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("local file") << "file:///etc/hostname";
    QTest::newRow("no address") << "";
    QTest::newRow("words") << "آهنگ من";
    QTest::newRow("a path out of the folder") << "../../x.bin";
}

// A tap on such a row starts nothing, opens no screen, writes no copy, and shows a fixed message
// under the title.
void TstDownloadList::rowOfAnAddressThatIsNotWebStaysReady()
{
    QFETCH(QString, address);
    VCDownloadManager *screen = open(QVariant::fromValue(fileOf(address, QStringLiteral("نادرست"))));
    CVDownloadCell *cell = screen->cellAt(0);
    QVERIFY(cell);
    cell->btnStart()->click();
    QVERIFY(cell->progress()->isHidden());
    QCOMPARE(cell->startIcon(), QStringLiteral("fa-download"));
    QVERIFY(FileDownloader::shared()->runningUrls().isEmpty());
    QCOMPARE(m_nav->topViewController(), screen);
    QCOMPARE(cacheEntries(), QStringList());
    // The row says why nothing happened.
    QVERIFY(cell->lblReceived()->isVisible());
    QCOMPARE(cell->lblReceived()->text(), QStringLiteral("نشانی فایل نامعتبر است"));
}

// Reasons in both scripts at two widths; statusWhole says whether the full failure prefix is
// expected to fit. The 300-letter word has no place to break.
void TstDownloadList::failureLineKeepsItsStatus_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("statusWhole"); // room for the whole status
    const QString persian
        = QStringLiteral("سایت فایل را نفرستاد زیرا نشانی آن دیگر در دسترس نیست و باید دوباره بپرسید");
    const QString latin
        = QStringLiteral("Error transferring http://127.0.0.1:1/media/a.bin - server replied: Not Found");
    QTest::newRow("Persian reason, phone width") << 375 << persian << true;
    QTest::newRow("Latin reason, phone width") << 375 << latin << true;
    QTest::newRow("Persian reason, narrow phone") << 320 << persian << false;
    QTest::newRow("one long word") << 375 << QString(300, QChar(u'ن')) << true;
    QTest::newRow("short reason") << 375 << QStringLiteral("404") << true;
}

// Under the title a failure shows on one line that fits the row: the
// status whole, then as much of the reason as fits and an ellipsis; the
// whole text stays at hand as the tool tip.
void TstDownloadList::failureLineKeepsItsStatus()
{
    QFETCH(int, width);
    QFETCH(QString, reason);
    QFETCH(bool, statusWhole);
    // Resized before opening, so the row is first laid out at this width.
    m_nav->resize(width, 600);
    VCDownloadManager *screen
        = open(QVariant::fromValue(fileOf(url(QStringLiteral("/media/3.bin")), QStringLiteral("یک"))));
    QCOMPARE(screen->title(), QStringLiteral("بارگیری‌ها"));
    CVDownloadCell *cell = screen->cellAt(0);
    QVERIFY(cell);
    // Reports the failure straight to the row with code -1; no download is involved.
    cell->onError(-1, reason);
    QLabel *line = cell->lblReceived();
    QVERIFY(line->isVisible());
    const QString whole = QStringLiteral("دانلود ناموفق بود: ") + reason;
    QCOMPARE(line->toolTip(), whole);
    // Waited for, since the text may be shortened only after layout; its drawn width must fit the
    // label's content area.
    QTRY_VERIFY(line->fontMetrics().horizontalAdvance(line->text()) <= line->contentsRect().width());
    QVERIFY(!line->text().contains(u'\n'));
    // At 320 wide only the first word of the prefix is checked.
    QVERIFY(line->text().startsWith(statusWhole ? QStringLiteral("دانلود ناموفق بود: ") : QStringLiteral("دانلود")));
    // Only a shortened line must end in an ellipsis, either the single character or three dots.
    if (line->text() != whole)
        QVERIFY(line->text().endsWith(QStringLiteral("…")) || line->text().endsWith(QStringLiteral("...")));
    // The line stands inside the row, clear of the title and the buttons.
    const QRect inRow(line->mapTo(cell, QPoint(0, 0)), line->size());
    QVERIFY(cell->rect().contains(inRow));
    for (QWidget *other : { static_cast<QWidget *>(cell->lblTitle()), static_cast<QWidget *>(cell->btnStart()),
             static_cast<QWidget *>(cell->btnShare()), static_cast<QWidget *>(cell->btnRemove()) })
        QVERIFY(!inRow.intersects(other->geometry()));
}

// Removing a row mid-download must stop its transfer at once and leave no copy, and a later
// download of another row must still finish with only its own copy.
void TstDownloadList::removeDuringDownloadLeavesNoCopy()
{
    const ObjFile big = fileOf(url(QStringLiteral("/media/64.bin")), QStringLiteral("بزرگ"));
    const ObjFile small = fileOf(url(QStringLiteral("/media/5.txt")), QStringLiteral("کوچک"));
    PrefSetting().WriteArrKey(QStringLiteral("download_list"), QJsonArray { big.getDic(), small.getDic() });
    VCDownloadManager *screen = open();
    CVDownloadCell *cell = screen->cellAt(0);
    cell->btnStart()->click();
    // Waits for real progress, so the removal below hits a running transfer, not one about to
    // start.
    QTRY_VERIFY_WITH_TIMEOUT(cell->progress()->progress() > 0, 20000);
    cell->btnRemove()->click();

    QVERIFY(!FileDownloader::shared()->isRunning(big.url()));
    QCOMPARE(cacheEntries(), QStringList());
    QCOMPARE(screen->model()->rowCount(), 1);
    // Waited for, since row 0 is refilled with the remaining file after the model changes.
    QTRY_COMPARE(screen->cellAt(0)->f().url(), small.url());

    // A download started after the removal ends, and the removed copy never
    // comes back.
    screen->cellAt(0)->btnStart()->click();
    QTRY_COMPARE_WITH_TIMEOUT(screen->cellAt(0)->startIcon(), QStringLiteral("fa-play"), 20000);
    QCOMPARE(cacheEntries(), QStringList { DManager::urlEncode(small.url()) });
}

// Closing the screen mid-download destroys the rows, yet the shared downloader still finishes the
// file; the test passes only if no destroyed row is called on completion.
void TstDownloadList::rowGoneDuringDownloadIsNotCalled()
{
    const ObjFile f = fileOf(url(QStringLiteral("/media/8.bin")), QStringLiteral("بزرگ"));
    VCDownloadManager *screen = open(QVariant::fromValue(f));
    screen->cellAt(0)->btnStart()->click();
    // Made after the click; the finished signal cannot arrive before the event loop runs, which
    // first happens in the waits below.
    QSignalSpy finished(FileDownloader::shared(), &FileDownloader::finished);
    QPointer<VCDownloadManager> gone(screen);
    // Without animation, so the pop and the screen's destruction are not delayed by a transition.
    m_nav->popViewController(false);
    QTRY_VERIFY(!gone); // the screen and its rows are destroyed
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
    // The second argument of the single finished signal is expected to be true.
    QCOMPARE(finished.first().at(1).toBool(), true);
    QVERIFY(f.hasLocalFile()); // the download itself went on
}

// Sharing before download shows a short toast and no sheet; after download the sheet gets a text
// item and a file item that carries a path, not data.
void TstDownloadList::shareHandsThePathOnly()
{
    const ObjFile f = fileOf(url(QStringLiteral("/media/6.txt")), QStringLiteral("سند"));
    VCDownloadManager *screen = open(QVariant::fromValue(f));
    CVDownloadCell *cell = screen->cellAt(0);
    cell->btnShare()->click();
    QCOMPARE(ToastRecorder::recorded().size(), 1);
    QCOMPARE(ToastRecorder::recorded().first().text, QStringLiteral("فایل دانلود نشده است"));
    QCOMPARE(ToastRecorder::recorded().first().duration, ToastView::ShortDuration);
    QVERIFY(ShareSheetRecorder::recorded().isEmpty());

    cell->btnStart()->click();
    QTRY_COMPARE_WITH_TIMEOUT(cell->startIcon(), QStringLiteral("fa-play"), 20000);
    cell->btnShare()->click();
    QCOMPARE(ShareSheetRecorder::recorded().size(), 1);
    const QList<ShareSheet::Item> items = ShareSheetRecorder::recorded().first();
    QCOMPARE(items.size(), 2);
    QCOMPARE(items[0], ShareSheet::Item::fromText(QStringLiteral("Test")));
    QCOMPARE(items[1].kind, ShareSheet::Item::Kind::File);
    QCOMPARE(items[1].path, f.getLocalPath());
    // The file item carries no bytes; the receiver must read the path.
    QVERIFY(items[1].data.isEmpty());
    // A save proposes the file's title with its extension, not the cache's name.
    QCOMPARE(items[1].fileName, QStringLiteral("سند.txt"));
    // The sheet offers to save the file, beside the text's targets.
    const ShareSheet sheet(items);
    // The sheet's targets, in this order, for a text and a file together.
    QCOMPARE(sheet.targets(),
        (QList<ShareSheet::Target> {
            ShareSheet::Target::Copy, ShareSheet::Target::Mail, ShareSheet::Target::SaveFile }));
    QCOMPARE(sheet.sharedText(), QStringLiteral("Test"));
}

// The name a save proposes: the title with the file's extension, never a
// folder or a character a file name cannot hold.
void TstDownloadList::saveNames_data()
{
    // The save-name rules checked against a fixed cache path, passed as the second argument of
    // saveName.
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("name");
    QTest::newRow("title and extension") << "http://h/media/12.avi"
                                         << "دئوی کتاب"
                                         << "دئوی کتاب.avi";
    // The leading "../" and each "/", ":" and "?" in the title become "_", the trailing newline
    // goes, and the extension comes from the address's path without its query.
    QTest::newRow("folders and odd characters") << "http://h/a.mp3?x=1"
                                                << "../ab/c: d?\n"
                                                << "_ab_c_ d_.mp3";
    // The extension is matched without regard to case, so ".MP3" in the address is not added
    // again.
    QTest::newRow("extension already there") << "http://h/a.MP3"
                                             << "آهنگ.mp3"
                                             << "آهنگ.mp3";
    // With no extension in the address the ".avi" comes from the cache path given to saveName.
    QTest::newRow("no extension in the URL") << "http://h/play?id=3"
                                             << "فیلم"
                                             << "فیلم.avi";
    // A title of only spaces counts as none, and the cache file's own name is proposed.
    QTest::newRow("no title") << "http://h/media/12.avi"
                              << "  "
                              << "http___h_media_12.avi";
}

void TstDownloadList::saveNames()
{
    QFETCH(QString, url);
    QFETCH(QString, title);
    // Every row uses the same cache path, so the fallbacks in the last two rows come from it.
    QTEST(CVDownloadCell::saveName(fileOf(url, title), QStringLiteral("/cache/http___h_media_12.avi")), "name");
}

// Makes the application object the widgets need and runs the private slots in declaration order.
QTEST_MAIN(TstDownloadList)
#include "tst_downloadlist.moc"
