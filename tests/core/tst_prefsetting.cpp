#include "support/LogRecorder.h"

#include "core/AppSetting.h"
#include "core/PrefSetting.h"
#include "platform/AppPaths.h"
#include "platform/PlatformLog.h"
#include "platform/UserDefaults.h"

#include <QCborArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <sqlite3.h>

namespace {

const QJsonObject kArchived{{"a", QJsonValue::Null}, {"b", QJsonArray{1, "x"}}, {"c", QJsonObject{{"d", true}}},
                            {"fa", QStringLiteral("سلام")}};

// Runs in a child process: writes one value of every kind.
int writeKinds()
{
    PrefSetting pref;
    pref.WriteIntKey("int", -1);
    pref.WriteKey("number", 52);
    pref.WriteKey("real", 2.5);
    pref.WriteKey("text52", "52");
    pref.WriteKey("persian", QStringLiteral("سلام دنیا ‌ی"));
    pref.WriteKey("bool", true);
    pref.WriteKey("null", QJsonValue::Null);
    pref.WriteArrKey("array", QJsonArray{1, "two", QJsonObject{{"three", 3}}});
    pref.WriteKey("dict", QJsonObject{{"k", "v"}});
    pref.WriteDicKey("archived", kArchived);
    return 0;
}

// Runs in a child process until killed: each round writes a pair of keys in
// one transaction and a large text.
int churn()
{
    PrefSetting pref;
    int generation = pref.ReadIntKey("a");
    const QString filler(20000, u'ق');
    // A writer killed between "a" and "big" left "big" one behind: bring it
    // up first, so that "big" is never more than one round behind "a".
    pref.WriteKey("big", QStringLiteral("%1:").arg(generation) + filler);
    for (;;) {
        ++generation;
        pref.WriteKeys({{"a", generation}, {"b", generation}});
        pref.WriteKey("big", QStringLiteral("%1:").arg(generation) + filler);
        pref.WriteIntKey("c", generation);
    }
}

// Runs in a child process: takes the store's write lock, with a write of its
// own under way, says "locked", and holds the lock until a line arrives.
int holdLock()
{
    const QByteArray file = QFile::encodeName(
        QDir(qEnvironmentVariable("SITE_READER_DATA_DIR")).filePath(UserDefaults::standardFileName()));
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 2;
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return 3;
    // The CBOR of the text "b".
    if (sqlite3_exec(
            db, "INSERT OR REPLACE INTO prefs (key, value) VALUES ('other', x'6162')", nullptr, nullptr, nullptr)
        != SQLITE_OK)
        return 4;
    std::fputs("locked\n", stdout);
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        return 5;
    const int rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return rc == SQLITE_OK ? 0 : 6;
}

} // namespace

class TestPrefSetting : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void emptyResults();
    void arrayCopyIsDetached();
    void archiveRoundTrip();
    void integerReadings_data();
    void integerReadings();
    void writesWhileAnotherProcessHoldsTheStore();
    void kindsSurviveANewProcess();
    void writeKeysIsOneTransaction();
    void damagedFileIsMovedAside();
    void storeIsOwnerOnly();
    void writesFromAnotherThread();
    void killedWriterLeavesAConsistentStore();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestPrefSetting::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    AppPaths::setDataDir(m_dir->path());
    UserDefaults::resetStandard();
}

void TestPrefSetting::cleanup()
{
    UserDefaults::resetStandard();
    m_dir.reset();
}

void TestPrefSetting::emptyResults()
{
    PrefSetting pref;
    QCOMPARE(pref.ReadKey("never"), QJsonValue("N/A"));
    pref.WriteKey("na", "N/A");
    QCOMPARE(pref.ReadKey("na"), QJsonValue("N/A"));
    pref.WriteKey("gone", "x");
    pref.WriteKey("gone", QJsonValue(QJsonValue::Undefined));
    QCOMPARE(pref.ReadKey("gone"), QJsonValue("N/A"));
    QCOMPARE(pref.ReadArrKey("never"), QJsonArray());
    pref.WriteKey("text", "abc");
    QCOMPARE(pref.ReadArrKey("text"), QJsonArray());
    pref.WriteArrKey("arr", QJsonArray{1});
    pref.WriteArrKey("arr", QJsonValue(QJsonValue::Undefined));
    QCOMPARE(pref.ReadKey("arr"), QJsonValue("N/A"));
    QVERIFY(pref.ReadDicKey("never").isUndefined());
    QVERIFY(pref.ReadDicKey("text").isUndefined());
    pref.WriteKey("bytes-like", QJsonObject{{"a", 1}});
    QVERIFY(pref.ReadDicKey("bytes-like").isUndefined());
    QCOMPARE(pref.ReadIntKey("never"), 0);
    pref.WriteKey("digits", "42");
    QCOMPARE(pref.ReadIntKey("digits"), 42);
    QCOMPARE(pref.ReadIntKey("text"), 0);
    pref.WriteIntKey("neg", -1);
    QCOMPARE(pref.ReadIntKey("neg"), -1);
    QCOMPARE(pref.ReadKey("neg"), QJsonValue(-1));
}

void TestPrefSetting::arrayCopyIsDetached()
{
    PrefSetting pref;
    QJsonArray list = pref.ReadArrKey("like_list");
    list.append(5);
    QCOMPARE(pref.ReadKey("like_list"), QJsonValue("N/A"));
    pref.WriteArrKey("like_list", list);
    QJsonArray again = pref.ReadArrKey("like_list");
    again.append(6);
    QCOMPARE(pref.ReadArrKey("like_list"), QJsonArray{5});
}

void TestPrefSetting::archiveRoundTrip()
{
    PrefSetting pref;
    pref.WriteDicKey("archived", kArchived);
    QCOMPARE(pref.ReadDicKey("archived"), QJsonValue(kArchived));
    // Read as a plain value, an archive is its data, not the dictionary and
    // not a text: no text, number or document is read out of it.
    const StoredValue raw = pref.ReadKey("archived");
    QVERIFY(raw.isData());
    QVERIFY(!raw.isString());
    QVERIFY(raw != QJsonValue(kArchived));
    QCOMPARE(raw.data(), PrefSetting::archive(kArchived));
    QCOMPARE(PrefSetting::unarchive(raw.data()), QJsonValue(kArchived));
    QVERIFY(raw != QJsonValue("N/A"));
    // A stored text is no data.
    pref.WriteKey("text", QString::fromLatin1(PrefSetting::archive(kArchived).toBase64()));
    QVERIFY(!pref.ReadKey("text").isData());
    QVERIFY(pref.ReadKey("text").isString());
    // Bytes that are not an archive read as nothing.
    UserDefaults::standard().setValue("junk", QCborValue(QByteArray("not an archive")));
    QVERIFY(pref.ReadDicKey("junk").isUndefined());
}

void TestPrefSetting::integerReadings_data()
{
    QTest::addColumn<QCborValue>("stored");
    QTest::addColumn<int>("expected");
    QTest::newRow("nothing") << QCborValue() << 0;
    QTest::newRow("true") << QCborValue(true) << 1;
    QTest::newRow("false") << QCborValue(false) << 0;
    QTest::newRow("null") << QCborValue(nullptr) << 0;
    QTest::newRow("-1") << QCborValue(qint64(-1)) << -1;
    QTest::newRow("whole number past 32 bits") << QCborValue(qint64(0x100000005LL)) << 5;
    QTest::newRow("real") << QCborValue(2.9) << 2;
    QTest::newRow("digits after blanks") << QCborValue(QStringLiteral(" -42x")) << -42;
    QTest::newRow("text without digits") << QCborValue(QStringLiteral("abc")) << 0;
    QTest::newRow("array") << QCborValue(QCborArray { 7 }) << 0;
    // Bytes whose base64 form is all digits are still data.
    QTest::newRow("data") << QCborValue(QByteArray::fromBase64("1234")) << 0;
    QTest::newRow("archive of a number") << QCborValue(PrefSetting::archive(7)) << 0;
}

void TestPrefSetting::integerReadings()
{
    QFETCH(QCborValue, stored);
    QFETCH(int, expected);
    UserDefaults::standard().setValue("key", stored);
    QCOMPARE(PrefSetting().ReadIntKey("key"), expected);
}

// While another process holds the store's write lock, a write answers false
// at once and is logged as failed; what it wrote is read back from memory and
// reaches the file once the lock is gone, beside the other process's write.
void TestPrefSetting::writesWhileAnotherProcessHoldsTheStore()
{
    PrefSetting pref;
    QVERIFY(pref.WriteKey("next_view", "old"));
    AppSetting().UpdateSetting(QStringLiteral("{\"app_set\":[{\"name\":\"CLR_MBG\",\"value\":\"#111111\"}]}"));

    QProcess holder;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PREF_CHILD_MODE", "hold-lock");
    env.insert("SITE_READER_DATA_DIR", m_dir->path());
    holder.setProcessEnvironment(env);
    holder.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(holder.waitForStarted());
    while (!holder.canReadLine())
        QVERIFY(holder.waitForReadyRead(10000));
    QCOMPARE(holder.readLine().trimmed(), QByteArray("locked"));

    LogRecorder::startRecording();
    const QString newSettings = QStringLiteral("{\"app_set\":[{\"name\":\"CLR_MBG\",\"value\":\"#222222\"}]}");
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!pref.WriteKeys({ { "next_view", "goPost" }, { "next_view_value", 52 } }));
    QVERIFY(!pref.WriteKey("gone", QJsonValue(QJsonValue::Undefined)));
    AppSetting().UpdateSetting(newSettings);
    QVERIFY2(clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
    const QStringList log = LogRecorder::recorded();
    LogRecorder::stopRecording();
    QVERIFY(!log.contains("Updated !!"));
    QVERIFY(log.contains("Could not store setting_data now: kept to be written again"));
    QCOMPARE(log.filter("Preference store write failed").size(), 3);
    QVERIFY(UserDefaults::standard().hasPendingWrites());

    // Meanwhile every reader sees what was written.
    QCOMPARE(pref.ReadKey("next_view"), QJsonValue("goPost"));
    QCOMPARE(pref.ReadKey("next_view_value"), QJsonValue(52));
    QCOMPARE(AppSetting().getValue("CLR_MBG"), QJsonValue("#222222"));

    holder.write("go\n");
    QVERIFY(holder.waitForFinished(10000));
    QCOMPARE(holder.exitCode(), 0);
    QTRY_VERIFY(!UserDefaults::standard().hasPendingWrites());

    // In the file, as a new start reads it.
    UserDefaults::resetStandard();
    QCOMPARE(pref.ReadKey("next_view"), QJsonValue("goPost"));
    QCOMPARE(pref.ReadKey("next_view_value"), QJsonValue(52));
    QCOMPARE(pref.ReadKey("setting_data"), QJsonValue(newSettings));
    QCOMPARE(pref.ReadKey("other"), QJsonValue("b"));
}

void TestPrefSetting::kindsSurviveANewProcess()
{
    UserDefaults::resetStandard();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PREF_CHILD_MODE", "write-kinds");
    env.insert("SITE_READER_DATA_DIR", m_dir->path());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitCode(), 0);

    PrefSetting pref;
    QCOMPARE(pref.ReadIntKey("int"), -1);
    QCOMPARE(pref.ReadKey("number"), QJsonValue(52));
    QCOMPARE(pref.ReadKey("real"), QJsonValue(2.5));
    QCOMPARE(pref.ReadKey("text52"), QJsonValue("52"));
    QCOMPARE(pref.ReadKey("persian"), QJsonValue(QStringLiteral("سلام دنیا ‌ی")));
    QCOMPARE(pref.ReadKey("bool"), QJsonValue(true));
    QVERIFY(pref.ReadKey("null").isNull());
    QCOMPARE(pref.ReadArrKey("array"), (QJsonArray{1, "two", QJsonObject{{"three", 3}}}));
    QCOMPARE(pref.ReadKey("dict"), QJsonValue(QJsonObject{{"k", "v"}}));
    QCOMPARE(pref.ReadDicKey("archived"), QJsonValue(kArchived));
}

void TestPrefSetting::writeKeysIsOneTransaction()
{
    PrefSetting pref;
    pref.WriteKeys({{"next_view", "goPost"}, {"next_view_value", 52}});
    QCOMPARE(pref.ReadKey("next_view"), QJsonValue("goPost"));
    QCOMPARE(pref.ReadKey("next_view_value"), QJsonValue(52));
    pref.WriteKeys({{"next_view", "goURL"}, {"next_view_value", QJsonValue(QJsonValue::Undefined)}});
    QCOMPARE(pref.ReadKey("next_view"), QJsonValue("goURL"));
    QCOMPARE(pref.ReadKey("next_view_value"), QJsonValue("N/A"));
}

void TestPrefSetting::damagedFileIsMovedAside()
{
    PrefSetting().WriteKey("before", "x");
    UserDefaults::resetStandard();
    const QString file = QDir(m_dir->path()).filePath(UserDefaults::standardFileName());
    QFile::remove(file + "-wal");
    QFile::remove(file + "-shm");
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(8192, '\x5a'));
    }
    LogRecorder::startRecording();
    PrefSetting pref;
    QCOMPARE(pref.ReadKey("before"), QJsonValue("N/A"));
    LogRecorder::stopRecording();
    QVERIFY(LogRecorder::recorded().join('\n').contains("moved aside"));
    const QStringList aside = QDir(m_dir->path()).entryList({UserDefaults::standardFileName() + ".damaged-*"});
    QCOMPARE(aside.size(), 1);
    QCOMPARE(QFileInfo(QDir(m_dir->path()).filePath(aside.first())).size(), 8192); // kept as it was
    pref.WriteKey("after", "y");
    QCOMPARE(pref.ReadKey("after"), QJsonValue("y"));
}

void TestPrefSetting::storeIsOwnerOnly()
{
    PrefSetting().WriteKey("pass", "secret");
    const QString file = UserDefaults::standard().filePath();
    const auto perms = QFile::permissions(file);
    QVERIFY(perms & QFileDevice::ReadOwner);
    QVERIFY(!(perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther)));
    const auto dirPerms = QFile::permissions(QFileInfo(file).absolutePath());
    QVERIFY(!(dirPerms & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ExeOther)));
}

void TestPrefSetting::writesFromAnotherThread()
{
    PrefSetting pref;
    std::atomic<bool> done = false;
    QThread *writer = QThread::create([&] {
        for (int i = 1; i <= 300; ++i)
            PrefSetting().WriteKeys({{"next_view", QStringLiteral("v%1").arg(i)}, {"next_view_value", i}});
        done = true;
    });
    writer->start();
    // The pair is written in one transaction: reading the view first, its
    // value is never older than the view (an older value would mean the new
    // view was visible before its value).
    int torn = 0;
    while (!done) {
        const QJsonValue view = pref.ReadKey("next_view");
        const QJsonValue value = pref.ReadKey("next_view_value");
        if (view.isString() && view.toString().startsWith(u'v')) {
            const int viewGeneration = view.toString().mid(1).toInt();
            if (!value.isDouble() || value.toInt() < viewGeneration)
                ++torn;
        }
    }
    writer->wait();
    QCOMPARE(torn, 0);
    delete writer;
    QCOMPARE(pref.ReadKey("next_view"), QJsonValue("v300"));
    QCOMPARE(pref.ReadKey("next_view_value"), QJsonValue(300));
}

void TestPrefSetting::killedWriterLeavesAConsistentStore()
{
    UserDefaults::resetStandard();
    const QString file = QDir(m_dir->path()).filePath(UserDefaults::standardFileName());
    int lastSeen = 0;
    for (int round = 0; round < 50; ++round) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PREF_CHILD_MODE", "churn");
        env.insert("SITE_READER_DATA_DIR", m_dir->path());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted());
        QThread::msleep(QRandomGenerator::global()->bounded(20, 120));
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(10000));

        // Killed before it made the store: nothing to look at this round.
        if (!QFile::exists(file))
            continue;
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        sqlite3_stmt *st = nullptr;
        QCOMPARE(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_step(st), SQLITE_ROW);
        QCOMPARE(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))), QStringLiteral("ok"));
        sqlite3_finalize(st);
        sqlite3_close(db);

        UserDefaults::resetStandard();
        PrefSetting pref;
        const int a = pref.ReadIntKey("a");
        QCOMPARE(pref.ReadIntKey("b"), a); // written together
        QVERIFY(a >= lastSeen);             // nothing committed was lost
        const QJsonValue big = pref.ReadKey("big");
        // The first generation's text may not have been written yet.
        const bool firstBigPending = a == 1 && big == QJsonValue(QStringLiteral("N/A"));
        if (a > 0 && !firstBigPending) {
            QVERIFY(big.isString());
            const int bigGeneration = big.toString().section(':', 0, 0).toInt();
            QVERIFY2(bigGeneration == a || bigGeneration == a - 1,
                qPrintable(QStringLiteral("a %1, big %2").arg(a).arg(bigGeneration)));
            QCOMPARE(big.toString().size(), QString::number(bigGeneration).size() + 1 + 20000);
        }
        lastSeen = a;
        UserDefaults::resetStandard();
    }
    QVERIFY(lastSeen > 0);
}

int main(int argc, char *argv[])
{
    const QByteArray mode = qgetenv("PREF_CHILD_MODE");
    if (mode == "write-kinds")
        return writeKinds();
    if (mode == "churn")
        return churn();
    if (mode == "hold-lock")
        return holdLock();
    QCoreApplication app(argc, argv);
    TestPrefSetting test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_prefsetting.moc"
