#include "core/PrefSetting.h"
#include "platform/AppPaths.h"
#include "platform/PlatformLog.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>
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
    for (;;) {
        ++generation;
        pref.WriteKeys({{"a", generation}, {"b", generation}});
        pref.WriteKey("big", QStringLiteral("%1:").arg(generation) + filler);
        pref.WriteIntKey("c", generation);
    }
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
    // Read as a plain value, an archive is its data, not the dictionary.
    const QJsonValue raw = pref.ReadKey("archived");
    QVERIFY(raw.isString());
    QVERIFY(raw != QJsonValue(kArchived));
    // Bytes that are not an archive read as nothing.
    UserDefaults::standard().setValue("junk", QCborValue(QByteArray("not an archive")));
    QVERIFY(pref.ReadDicKey("junk").isUndefined());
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
    PlatformLog::startRecording();
    PrefSetting pref;
    QCOMPARE(pref.ReadKey("before"), QJsonValue("N/A"));
    PlatformLog::stopRecording();
    QVERIFY(PlatformLog::recorded().join('\n').contains("moved aside"));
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
            QVERIFY(bigGeneration == a || bigGeneration == a - 1);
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
    QCoreApplication app(argc, argv);
    TestPrefSetting test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_prefsetting.moc"
