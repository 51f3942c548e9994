#include "support/LogRecorder.h"
#include "support/TestEnvironment.h"

#include "core/AppSetting.h"
#include "core/PrefSetting.h"
#include "platform/store/UserDefaults.h"
#include "platform/system/PlatformLog.h"

#include <QCborArray>
#include <QCborValue>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <sqlite3.h>

namespace
{

// How long a child process may take to answer before the test gives up on
// it: only a child that hangs comes near it, however loaded the machine.
constexpr int ChildMs = 120000;

const QJsonObject kArchived { { QStringLiteral("a"), QJsonValue::Null },
    { QStringLiteral("b"), QJsonArray { 1, QStringLiteral("x") } },
    { QStringLiteral("c"), QJsonObject { { QStringLiteral("d"), true } } },
    { QStringLiteral("fa"), QStringLiteral("سلام") } };

// Runs in a child process: writes one value of every kind.
int writeKinds()
{
    PrefSetting pref;
    pref.WriteIntKey(QStringLiteral("int"), -1);
    pref.WriteKey(QStringLiteral("number"), 52);
    pref.WriteKey(QStringLiteral("real"), 2.5);
    pref.WriteKey(QStringLiteral("text52"), QStringLiteral("52"));
    pref.WriteKey(QStringLiteral("persian"), QStringLiteral("سلام دنیا ‌ی"));
    pref.WriteKey(QStringLiteral("bool"), true);
    pref.WriteKey(QStringLiteral("null"), QJsonValue::Null);
    pref.WriteArrKey(QStringLiteral("array"),
        QJsonArray { 1, QStringLiteral("two"), QJsonObject { { QStringLiteral("three"), 3 } } });
    pref.WriteKey(QStringLiteral("dict"), QJsonObject { { QStringLiteral("k"), QStringLiteral("v") } });
    pref.WriteDicKey(QStringLiteral("archived"), kArchived);
    return 0;
}

// Runs in a child process until killed: each round writes a pair of keys in
// one transaction and a large text. Once the pair is committed it says so,
// with its generation, on a line of its own.
int churn()
{
    PrefSetting pref;
    int generation = pref.ReadIntKey(QStringLiteral("a"));
    const QString filler(20000, u'ق');
    // A writer killed between "a" and "big" left "big" one behind: bring it
    // up first, so that "big" is never more than one round behind "a".
    pref.WriteKey(QStringLiteral("big"), QStringLiteral("%1:").arg(generation) + filler);
    for (;;) {
        ++generation;
        if (!pref.WriteKeys({ { QStringLiteral("a"), generation }, { QStringLiteral("b"), generation } }))
            return 2;
        std::printf("committed %d\n", generation);
        std::fflush(stdout);
        pref.WriteKey(QStringLiteral("big"), QStringLiteral("%1:").arg(generation) + filler);
        pref.WriteIntKey(QStringLiteral("c"), generation);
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
    void textsAsTheirBytes_data();
    void textsAsTheirBytes();
    void textBytesOfOtherKinds();

private:
    TestEnvironment m_env;
};

void TestPrefSetting::init()
{
    QVERIFY(m_env.reset());
}

void TestPrefSetting::cleanup()
{
    m_env.clear();
}

void TestPrefSetting::emptyResults()
{
    PrefSetting pref;
    QCOMPARE(pref.ReadKey(QStringLiteral("never")), QJsonValue(QStringLiteral("N/A")));
    pref.WriteKey(QStringLiteral("na"), QStringLiteral("N/A"));
    QCOMPARE(pref.ReadKey(QStringLiteral("na")), QJsonValue(QStringLiteral("N/A")));
    pref.WriteKey(QStringLiteral("gone"), QStringLiteral("x"));
    pref.WriteKey(QStringLiteral("gone"), QJsonValue(QJsonValue::Undefined));
    QCOMPARE(pref.ReadKey(QStringLiteral("gone")), QJsonValue(QStringLiteral("N/A")));
    QCOMPARE(pref.ReadArrKey(QStringLiteral("never")), QJsonArray());
    pref.WriteKey(QStringLiteral("text"), QStringLiteral("abc"));
    QCOMPARE(pref.ReadArrKey(QStringLiteral("text")), QJsonArray());
    pref.WriteArrKey(QStringLiteral("arr"), QJsonArray { 1 });
    pref.WriteArrKey(QStringLiteral("arr"), QJsonValue(QJsonValue::Undefined));
    QCOMPARE(pref.ReadKey(QStringLiteral("arr")), QJsonValue(QStringLiteral("N/A")));
    QVERIFY(pref.ReadDicKey(QStringLiteral("never")).isUndefined());
    QVERIFY(pref.ReadDicKey(QStringLiteral("text")).isUndefined());
    pref.WriteKey(QStringLiteral("bytes-like"), QJsonObject { { QStringLiteral("a"), 1 } });
    QVERIFY(pref.ReadDicKey(QStringLiteral("bytes-like")).isUndefined());
    QCOMPARE(pref.ReadIntKey(QStringLiteral("never")), 0);
    pref.WriteKey(QStringLiteral("digits"), QStringLiteral("42"));
    QCOMPARE(pref.ReadIntKey(QStringLiteral("digits")), 42);
    QCOMPARE(pref.ReadIntKey(QStringLiteral("text")), 0);
    pref.WriteIntKey(QStringLiteral("neg"), -1);
    QCOMPARE(pref.ReadIntKey(QStringLiteral("neg")), -1);
    QCOMPARE(pref.ReadKey(QStringLiteral("neg")), QJsonValue(-1));
}

void TestPrefSetting::arrayCopyIsDetached()
{
    PrefSetting pref;
    QJsonArray list = pref.ReadArrKey(QStringLiteral("like_list"));
    list.append(5);
    QCOMPARE(pref.ReadKey(QStringLiteral("like_list")), QJsonValue(QStringLiteral("N/A")));
    pref.WriteArrKey(QStringLiteral("like_list"), list);
    QJsonArray again = pref.ReadArrKey(QStringLiteral("like_list"));
    again.append(6);
    QCOMPARE(pref.ReadArrKey(QStringLiteral("like_list")), QJsonArray { 5 });
}

void TestPrefSetting::archiveRoundTrip()
{
    PrefSetting pref;
    pref.WriteDicKey(QStringLiteral("archived"), kArchived);
    QCOMPARE(pref.ReadDicKey(QStringLiteral("archived")), QJsonValue(kArchived));
    // Read as a plain value, an archive is its data, not the dictionary and
    // not a text: no text, number or document is read out of it.
    const StoredValue raw = pref.ReadKey(QStringLiteral("archived"));
    QVERIFY(raw.isData());
    QVERIFY(!raw.isString());
    QVERIFY(raw != QJsonValue(kArchived));
    QCOMPARE(raw.data(), PrefSetting::archive(kArchived));
    QCOMPARE(PrefSetting::unarchive(raw.data()), QJsonValue(kArchived));
    QVERIFY(raw != QJsonValue(QStringLiteral("N/A")));
    // A stored text is no data.
    pref.WriteKey(QStringLiteral("text"), QString::fromLatin1(PrefSetting::archive(kArchived).toBase64()));
    QVERIFY(!pref.ReadKey(QStringLiteral("text")).isData());
    QVERIFY(pref.ReadKey(QStringLiteral("text")).isString());
    // Bytes that are not an archive read as nothing.
    UserDefaults::standard().setValue(QStringLiteral("junk"), QCborValue(QByteArray("not an archive")));
    QVERIFY(pref.ReadDicKey(QStringLiteral("junk")).isUndefined());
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
    UserDefaults::standard().setValue(QStringLiteral("key"), stored);
    QCOMPARE(PrefSetting().ReadIntKey(QStringLiteral("key")), expected);
}

// While another process holds the store's write lock, a write answers false
// at once and is logged as failed; what it wrote is read back from memory and
// reaches the file once the lock is gone, beside the other process's write.
void TestPrefSetting::writesWhileAnotherProcessHoldsTheStore()
{
    PrefSetting pref;
    QVERIFY(pref.WriteKey(QStringLiteral("next_view"), QStringLiteral("old")));
    AppSetting().UpdateSetting(QStringLiteral("{\"app_set\":[{\"name\":\"CLR_MBG\",\"value\":\"#111111\"}]}"));

    QProcess holder;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PREF_CHILD_MODE"), QStringLiteral("hold-lock"));
    env.insert(QStringLiteral("SITE_READER_DATA_DIR"), m_env.path());
    holder.setProcessEnvironment(env);
    holder.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(holder.waitForStarted(ChildMs));
    while (!holder.canReadLine())
        QVERIFY(holder.waitForReadyRead(ChildMs));
    QCOMPARE(holder.readLine().trimmed(), QByteArray("locked"));

    LogRecorder::startRecording();
    const QString newSettings = QStringLiteral("{\"app_set\":[{\"name\":\"CLR_MBG\",\"value\":\"#222222\"}]}");
    // The holder lets go only when told, after these: a write that waited
    // for the lock until it was free would never return. Each gives up
    // after the store's busy time-out (UserDefaults::BusyTimeoutMs) instead.
    QVERIFY(!pref.WriteKeys(
        { { QStringLiteral("next_view"), QStringLiteral("goPost") }, { QStringLiteral("next_view_value"), 52 } }));
    QVERIFY(!pref.WriteKey(QStringLiteral("gone"), QJsonValue(QJsonValue::Undefined)));
    AppSetting().UpdateSetting(newSettings);
    const QStringList log = LogRecorder::recorded();
    LogRecorder::stopRecording();
    QVERIFY(!log.contains(QStringLiteral("Updated !!")));
    QVERIFY(log.contains(QStringLiteral("Could not store setting_data now: kept to be written again")));
    QCOMPARE(log.filter(QStringLiteral("Preference store write failed")).size(), 3);
    QVERIFY(UserDefaults::standard().hasPendingWrites());

    // Meanwhile every reader sees what was written.
    QCOMPARE(pref.ReadKey(QStringLiteral("next_view")), QJsonValue(QStringLiteral("goPost")));
    QCOMPARE(pref.ReadKey(QStringLiteral("next_view_value")), QJsonValue(52));
    QCOMPARE(AppSetting().getValue(QStringLiteral("CLR_MBG")), QJsonValue(QStringLiteral("#222222")));
    QCOMPARE(UserDefaults::standard().textBytes(QStringLiteral("setting_data")), newSettings.toUtf8());
    QVERIFY(UserDefaults::standard().holdsText(QStringLiteral("setting_data"), newSettings.toUtf8()));

    holder.write("go\n");
    QVERIFY(holder.waitForFinished(ChildMs));
    QCOMPARE(holder.exitCode(), 0);
    QTRY_VERIFY(!UserDefaults::standard().hasPendingWrites());

    // In the file, as a new start reads it.
    UserDefaults::resetStandard();
    QCOMPARE(pref.ReadKey(QStringLiteral("next_view")), QJsonValue(QStringLiteral("goPost")));
    QCOMPARE(pref.ReadKey(QStringLiteral("next_view_value")), QJsonValue(52));
    QCOMPARE(pref.ReadKey(QStringLiteral("setting_data")), QJsonValue(newSettings));
    QCOMPARE(pref.ReadKey(QStringLiteral("other")), QJsonValue(QStringLiteral("b")));
}

void TestPrefSetting::kindsSurviveANewProcess()
{
    UserDefaults::resetStandard();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PREF_CHILD_MODE"), QStringLiteral("write-kinds"));
    env.insert(QStringLiteral("SITE_READER_DATA_DIR"), m_env.path());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(ChildMs));
    QCOMPARE(child.exitCode(), 0);

    PrefSetting pref;
    QCOMPARE(pref.ReadIntKey(QStringLiteral("int")), -1);
    QCOMPARE(pref.ReadKey(QStringLiteral("number")), QJsonValue(52));
    QCOMPARE(pref.ReadKey(QStringLiteral("real")), QJsonValue(2.5));
    QCOMPARE(pref.ReadKey(QStringLiteral("text52")), QJsonValue(QStringLiteral("52")));
    QCOMPARE(pref.ReadKey(QStringLiteral("persian")), QJsonValue(QStringLiteral("سلام دنیا ‌ی")));
    QCOMPARE(pref.ReadKey(QStringLiteral("bool")), QJsonValue(true));
    QVERIFY(pref.ReadKey(QStringLiteral("null")).isNull());
    QCOMPARE(pref.ReadArrKey(QStringLiteral("array")),
        (QJsonArray { 1, QStringLiteral("two"), QJsonObject { { QStringLiteral("three"), 3 } } }));
    QCOMPARE(
        pref.ReadKey(QStringLiteral("dict")), QJsonValue(QJsonObject { { QStringLiteral("k"), QStringLiteral("v") } }));
    QCOMPARE(pref.ReadDicKey(QStringLiteral("archived")), QJsonValue(kArchived));
}

void TestPrefSetting::writeKeysIsOneTransaction()
{
    PrefSetting pref;
    pref.WriteKeys(
        { { QStringLiteral("next_view"), QStringLiteral("goPost") }, { QStringLiteral("next_view_value"), 52 } });
    QCOMPARE(pref.ReadKey(QStringLiteral("next_view")), QJsonValue(QStringLiteral("goPost")));
    QCOMPARE(pref.ReadKey(QStringLiteral("next_view_value")), QJsonValue(52));
    pref.WriteKeys({ { QStringLiteral("next_view"), QStringLiteral("goURL") },
        { QStringLiteral("next_view_value"), QJsonValue(QJsonValue::Undefined) } });
    QCOMPARE(pref.ReadKey(QStringLiteral("next_view")), QJsonValue(QStringLiteral("goURL")));
    QCOMPARE(pref.ReadKey(QStringLiteral("next_view_value")), QJsonValue(QStringLiteral("N/A")));
}

void TestPrefSetting::damagedFileIsMovedAside()
{
    PrefSetting().WriteKey(QStringLiteral("before"), QStringLiteral("x"));
    UserDefaults::resetStandard();
    const QString file = QDir(m_env.path()).filePath(UserDefaults::standardFileName());
    QFile::remove(file + QStringLiteral("-wal"));
    QFile::remove(file + QStringLiteral("-shm"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(8192, '\x5a'));
    }
    LogRecorder::startRecording();
    PrefSetting pref;
    QCOMPARE(pref.ReadKey(QStringLiteral("before")), QJsonValue(QStringLiteral("N/A")));
    LogRecorder::stopRecording();
    QVERIFY(LogRecorder::recorded().join(QLatin1Char('\n')).contains(QStringLiteral("moved aside")));
    const QStringList aside
        = QDir(m_env.path()).entryList({ UserDefaults::standardFileName() + QStringLiteral(".damaged-*") });
    QCOMPARE(aside.size(), 1);
    QCOMPARE(QFileInfo(QDir(m_env.path()).filePath(aside.first())).size(), 8192); // kept as it was
    pref.WriteKey(QStringLiteral("after"), QStringLiteral("y"));
    QCOMPARE(pref.ReadKey(QStringLiteral("after")), QJsonValue(QStringLiteral("y")));
}

void TestPrefSetting::storeIsOwnerOnly()
{
    PrefSetting().WriteKey(QStringLiteral("pass"), QStringLiteral("secret"));
    const QString file = UserDefaults::standard().filePath();
    const auto perms = QFile::permissions(file);
    QVERIFY(perms & QFileDevice::ReadOwner);
    QVERIFY(!(
        perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther)));
    const auto dirPerms = QFile::permissions(QFileInfo(file).absolutePath());
    QVERIFY(!(dirPerms & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ExeOther)));
}

void TestPrefSetting::writesFromAnotherThread()
{
    PrefSetting pref;
    std::atomic<bool> done = false;
    QThread *writer = QThread::create([&] {
        for (int i = 1; i <= 300; ++i)
            PrefSetting().WriteKeys({ { QStringLiteral("next_view"), QStringLiteral("v%1").arg(i) },
                { QStringLiteral("next_view_value"), i } });
        done = true;
    });
    writer->start();
    // The pair is written in one transaction: reading the view first, its
    // value is never older than the view (an older value would mean the new
    // view was visible before its value).
    int torn = 0;
    while (!done) {
        const QJsonValue view = pref.ReadKey(QStringLiteral("next_view"));
        const QJsonValue value = pref.ReadKey(QStringLiteral("next_view_value"));
        if (view.isString() && view.toString().startsWith(u'v')) {
            const int viewGeneration = view.toString().mid(1).toInt();
            if (!value.isDouble() || value.toInt() < viewGeneration)
                ++torn;
        }
    }
    writer->wait();
    QCOMPARE(torn, 0);
    delete writer;
    QCOMPARE(pref.ReadKey(QStringLiteral("next_view")), QJsonValue(QStringLiteral("v300")));
    QCOMPARE(pref.ReadKey(QStringLiteral("next_view_value")), QJsonValue(300));
}

// Each round starts a writer, waits until it reports a commit, lets it go on
// for a few more commits (how many is drawn at random, so that the kill lands
// anywhere in its round of writes) and kills it: every round kills a writer
// that is writing, however slowly the machine runs it.
void TestPrefSetting::killedWriterLeavesAConsistentStore()
{
    UserDefaults::resetStandard();
    const QString file = QDir(m_env.path()).filePath(UserDefaults::standardFileName());
    int lastSeen = 0;
    for (int round = 0; round < 50; ++round) {
        const QString where = QStringLiteral("round %1").arg(round);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PREF_CHILD_MODE"), QStringLiteral("churn"));
        env.insert(QStringLiteral("SITE_READER_DATA_DIR"), m_env.path());
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY2(child.waitForStarted(ChildMs), qPrintable(where));
        const int commitsToSee = QRandomGenerator::global()->bounded(1, 6);
        int reported = 0;
        for (int seen = 0; seen < commitsToSee;) {
            if (!child.canReadLine()) {
                QVERIFY2(
                    child.waitForReadyRead(ChildMs), qPrintable(where + QStringLiteral(": the writer fell silent")));
                continue;
            }
            const QByteArray line = child.readLine().trimmed();
            QVERIFY2(line.startsWith("committed "), line.constData());
            reported = line.mid(int(qstrlen("committed "))).toInt();
            ++seen;
        }
        QVERIFY2(reported > lastSeen, qPrintable(where));
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY2(child.waitForFinished(ChildMs), qPrintable(where));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        QVERIFY2(QFile::exists(file), qPrintable(where));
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
        const int a = pref.ReadIntKey(QStringLiteral("a"));
        QCOMPARE(pref.ReadIntKey(QStringLiteral("b")), a); // written together
        // Nothing committed was lost: not the generation the writer
        // reported, nor anything an earlier round found.
        QVERIFY2(a >= reported, qPrintable(QStringLiteral("%1: a %2, reported %3").arg(where).arg(a).arg(reported)));
        QVERIFY(a >= lastSeen);
        const QJsonValue big = pref.ReadKey(QStringLiteral("big"));
        // The first generation's text may not have been written yet.
        const bool firstBigPending = a == 1 && big == QJsonValue(QStringLiteral("N/A"));
        if (!firstBigPending) {
            QVERIFY(big.isString());
            const int bigGeneration = big.toString().section(QLatin1Char(':'), 0, 0).toInt();
            QVERIFY2(bigGeneration == a || bigGeneration == a - 1,
                qPrintable(QStringLiteral("a %1, big %2").arg(a).arg(bigGeneration)));
            QCOMPARE(big.toString().size(), QString::number(bigGeneration).size() + 1 + 20000);
        }
        lastSeen = a;
        UserDefaults::resetStandard();
    }
    QVERIFY(lastSeen >= 50);
}

// Texts of every head size of their CBOR form (the length in the first byte,
// then in 1, 2 and 4 more) and a NUL kept: written as their bytes, they are
// texts like those written as values. A byte order mark, which a QString
// leaves out, is kept in the bytes.
void TestPrefSetting::textsAsTheirBytes_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<bool>("asQString"); // the same bytes as a QString's
    QTest::newRow("empty") << QByteArray("") << true;
    QTest::newRow("23 bytes") << QByteArray(23, 'a') << true;
    QTest::newRow("24 bytes") << QByteArray(24, 'a') << true;
    QTest::newRow("255 bytes") << QByteArray(255, 'b') << true;
    QTest::newRow("256 bytes") << QByteArray(256, 'b') << true;
    QTest::newRow("65535 bytes") << QByteArray(65535, 'c') << true;
    QTest::newRow("65536 bytes") << QByteArray(65536, 'c') << true;
    QTest::newRow("NUL") << QByteArray("{\"a\":\"\0\"}", 9) << true;
    QTest::newRow("3 MB of Persian") << QStringLiteral("سلام دنیا، ").repeated(150000).toUtf8() << true;
    QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf{}") << false;
}

void TestPrefSetting::textsAsTheirBytes()
{
    QFETCH(QByteArray, utf8);
    QFETCH(bool, asQString);
    const QString text = QString::fromUtf8(utf8);
    QCOMPARE(text.toUtf8() == utf8, asQString);
    QVERIFY(UserDefaults::standard().setText(QStringLiteral("doc"), utf8));
    QVERIFY(UserDefaults::standard().setValue(QStringLiteral("value"), QCborValue(text)));
    QStringList keys { QStringLiteral("doc") };
    if (asQString)
        keys << QStringLiteral("value");
    // As this start reads them, and as a new start reads them from the file.
    for (int start = 0; start < 2; ++start) {
        UserDefaults &store = UserDefaults::standard();
        for (const QString &key : std::as_const(keys)) {
            QCOMPARE(store.value(key).toString(), text);
            QCOMPARE(PrefSetting().ReadKey(key), QJsonValue(text));
            QVERIFY(!store.textBytes(key).isNull());
            QCOMPARE(store.textBytes(key), utf8);
            QVERIFY(store.holdsText(key, utf8));
            // A text one byte shorter or longer, or with a byte changed, is
            // another text.
            QVERIFY(!store.holdsText(key, utf8 + 'x'));
            if (!utf8.isEmpty()) {
                QVERIFY(!store.holdsText(key, utf8.chopped(1)));
                QByteArray changed = utf8;
                changed[changed.size() / 2] = changed.at(changed.size() / 2) == 'x' ? 'y' : 'x';
                QVERIFY(!store.holdsText(key, changed));
            }
        }
        UserDefaults::resetStandard();
    }
}

// No text, no bytes: nothing stored, other kinds, an archive; a text that
// another writer stored in pieces (CBOR's indefinite length) is read whole.
void TestPrefSetting::textBytesOfOtherKinds()
{
    UserDefaults &store = UserDefaults::standard();
    store.setValue(QStringLiteral("number"), QCborValue(52));
    store.setValue(QStringLiteral("bytes"), QCborValue(QByteArray("abc")));
    PrefSetting().WriteDicKey(QStringLiteral("archive"), QJsonObject { { QStringLiteral("a"), 1 } });
    store.setText(QStringLiteral("removed"), "abc");
    store.removeValue(QStringLiteral("removed"));
    for (const QString &key : { QStringLiteral("never"), QStringLiteral("number"), QStringLiteral("bytes"),
             QStringLiteral("archive"), QStringLiteral("removed") }) {
        QVERIFY2(store.textBytes(key).isNull(), qPrintable(key));
        QVERIFY2(!store.holdsText(key, ""), qPrintable(key));
        QVERIFY2(!store.holdsText(key, "abc"), qPrintable(key));
    }
    QVERIFY(!store.keys().contains(QStringLiteral("removed")));

    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(store.filePath()).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
        SQLITE_OK);
    // The text "abb" as the pieces "a" and "bb".
    QCOMPARE(sqlite3_exec(db, "INSERT OR REPLACE INTO prefs (key, value) VALUES ('pieces', x'7f6161626262ff')", nullptr,
                 nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
    QCOMPARE(store.value(QStringLiteral("pieces")), QCborValue(QStringLiteral("abb")));
    QCOMPARE(store.textBytes(QStringLiteral("pieces")), QByteArray("abb"));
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
