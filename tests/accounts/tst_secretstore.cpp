/*
 * Tests SecretStore, the process-wide store that answers secrets from memory and mirrors them to a
 * replaceable SecretBackend. Before each test, init installs a MemorySecretBackend and keeps a raw
 * pointer to it, so the test can hold, release and inspect its answers while the store owns it.
 * The tests drive the store through loadAtStartup, which reads the backend once, emits loaded and
 * then answers from memory. They also cover changes made during that read, moving a password out
 * of the preference store, running without a secret service, and replacing the backend mid-read.
 * One last test runs against the system keychain.
 */
#include "support/EventQueue.h"
#include "support/LogRecorder.h"
#include "support/TestEnvironment.h"

#include "core/PrefSetting.h"
#include "platform/store/KeychainSecretBackend.h"
#include "platform/store/SecretStore.h"
#include "platform/store/UserDefaults.h"
#include "platform/system/PlatformLog.h"
#include "support/MemorySecretBackend.h"

#include <QCborValue>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include <memory>
#include <optional>

namespace
{

// Key under which the password is kept, both in the preference store and in the secret store.
const QString Pass = QStringLiteral("pass");

// One answer of a backend, waited for in a test.
struct Answer {
    // Empty until the backend calls back, so a test can poll has_value() with the QTRY_ macros to
    // wait for the answer.
    std::optional<SecretBackend::Result> result;
    // The callback captures this Answer by pointer, so the Answer must outlive the backend's
    // reply; each test keeps it on the stack past its QTRY wait.
    SecretBackend::Callback callback()
    {
        return [this](const SecretBackend::Result &r) { result = r; };
    }
};

} // namespace

// Every slot gets a reset environment and a fresh fake backend from init. cleanup installs another
// empty backend and clears m_fake, so no test sees the previous test's fake.
class TestSecretStore : public QObject
{
    Q_OBJECT

private:
    TestEnvironment m_env;
    // Valid only until the next setBackend destroys the fake, which is why cleanup resets it and
    // answersOfAReplacedBackendAreDropped reassigns it.
    MemorySecretBackend *m_fake = nullptr; // owned by the SecretStore

    SecretStore &store() { return SecretStore::instance(); }

private slots:
    void init()
    {
        // QVERIFY stops the slot if the reset reports failure, before any backend is installed.
        QVERIFY(m_env.reset());
        auto fake = std::make_unique<MemorySecretBackend>();
        // Taken before the move: after std::move the unique_ptr is empty, so this pointer is the
        // test's only handle on the fake.
        m_fake = fake.get();
        store().setBackend(std::move(fake));
    }

    void cleanup()
    {
        // Stops log capture even when a test failed before reaching its own checks.
        LogRecorder::stopRecording();
        // Replacing the backend destroys the fake this test used, together with any answers it
        // still holds.
        store().setBackend(std::make_unique<MemorySecretBackend>());
        m_fake = nullptr;
        m_env.clear();
    }

    void loadsOnceThenAnswersFromMemory()
    {
        m_fake->entries().insert(Pass, QStringLiteral("kept"));
        // While held, the read stays unanswered until release(), so the checks before it see the
        // store in the middle of its load.
        m_fake->setHeld(true);
        QSignalSpy loaded(&store(), &SecretStore::loaded);

        SecretStore::loadAtStartup();
        QVERIFY(!store().isLoaded());
        QVERIFY(!store().secret(Pass).has_value()); // asked early: memory only, nothing yet
        // The checks right after release need no waiting, so the held answer is delivered before
        // release returns.
        m_fake->release();

        QCOMPARE(loaded.count(), 1);
        // The signal's argument is true when the read reached a working secret service; without
        // one it is false (see withoutSecretServiceSecretsLiveForTheProcess).
        QCOMPARE(loaded.at(0).at(0).toBool(), true);
        QVERIFY(store().isLoaded());
        QVERIFY(store().isPersistent());
        QCOMPARE(store().secret(Pass), std::optional<QString>(QStringLiteral("kept")));

        SecretStore::loadAtStartup(); // later calls do nothing
        m_fake->release();
        // One backend read in total: the second loadAtStartup started none, so this release had
        // nothing to deliver.
        QCOMPARE(m_fake->reads(), 1);
        QCOMPARE(loaded.count(), 1);

        // Reads after the load never go to the backend.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(store().secret(Pass), std::optional<QString>(QStringLiteral("kept")));
        QCOMPARE(m_fake->reads(), 1);
    }

    void missingEntryLoadsAsNothing()
    {
        QSignalSpy loaded(&store(), &SecretStore::loaded);
        SecretStore::loadAtStartup();
        // Not held here, so the answer may come on a later event loop turn; QTRY_COMPARE keeps the
        // loop running while it waits.
        QTRY_COMPARE(loaded.count(), 1);
        QCOMPARE(loaded.at(0).at(0).toBool(), true);
        // A read that finds no entry still counts as a successful load and leaves no value.
        QVERIFY(!store().secret(Pass).has_value());
    }

    // A change made while the startup read is in flight is newer than what
    // the read finds.
    void changeDuringLoadWins_data()
    {
        QTest::addColumn<bool>("remove");
        QTest::newRow("set") << false;
        QTest::newRow("removed") << true;
    }

    void changeDuringLoadWins()
    {
        QFETCH(bool, remove);
        m_fake->entries().insert(Pass, QStringLiteral("old"));
        m_fake->setHeld(true);
        SecretStore::loadAtStartup();
        // Issued while the read is held, so the store has to keep this change and not let the
        // older value from the read overwrite it.
        if (remove)
            store().removeSecret(Pass);
        else
            store().setSecret(Pass, QStringLiteral("new"));
        // Only now does the held read answer, with the old value.
        m_fake->release();

        QVERIFY(store().isLoaded());
        if (remove) {
            QVERIFY(!store().secret(Pass).has_value());
            // The removal also reached the backend, so the entry the read found is gone there as
            // well.
            QVERIFY(!m_fake->entries().contains(Pass));
        } else {
            QCOMPARE(store().secret(Pass), std::optional<QString>(QStringLiteral("new")));
            // The new value was written through to the backend too.
            QCOMPARE(m_fake->entries().value(Pass), QStringLiteral("new"));
        }
    }

    // A password that an older build kept in the preference store moves to
    // the secret store, at startup or when it is next asked for.
    void plainPasswordMovesToTheSecretStore_data()
    {
        QTest::addColumn<bool>("atStartup");
        QTest::addColumn<QString>("alreadyKept");
        QTest::newRow("at startup") << true << QString();
        QTest::newRow("at startup, over a kept one") << true << QStringLiteral("kept");
        QTest::newRow("written after the load") << false << QStringLiteral("kept");
    }

    void plainPasswordMovesToTheSecretStore()
    {
        QFETCH(bool, atStartup);
        QFETCH(QString, alreadyKept);
        // An empty alreadyKept means the backend starts with no entry.
        if (!alreadyKept.isEmpty())
            m_fake->entries().insert(Pass, alreadyKept);
        // In the last row the load finishes first, so the plain password is written afterwards and
        // moves only when it is next asked for.
        if (!atStartup) {
            SecretStore::loadAtStartup();
            QTRY_VERIFY(store().isLoaded());
        }
        // Plays the older build: the password lands in the preference store as plain text.
        PrefSetting().WriteKey(Pass, QStringLiteral("plain-old"));
        if (atStartup) {
            SecretStore::loadAtStartup();
            // Out of the preference store at once, before the read answers.
            QVERIFY(UserDefaults::standard().value(Pass).isUndefined());
            QTRY_VERIFY(store().isLoaded());
        }
        // In every row the plain password wins over any value already kept in the secret store.
        QCOMPARE(store().secret(Pass), std::optional<QString>(QStringLiteral("plain-old")));
        QVERIFY(UserDefaults::standard().value(Pass).isUndefined());
        // The write to the backend may answer later, so it is polled.
        QTRY_COMPARE(m_fake->entries().value(Pass), QStringLiteral("plain-old"));
    }

    void plainValueThatIsNotATextIsDropped()
    {
        // A number under the password key is not text, so the move drops it instead of keeping it
        // as a secret.
        PrefSetting().WriteKey(Pass, QJsonValue(1234));
        SecretStore::loadAtStartup();
        // It leaves the preference store all the same.
        QVERIFY(UserDefaults::standard().value(Pass).isUndefined());
        QTRY_VERIFY(store().isLoaded());
        QVERIFY(!store().secret(Pass).has_value());
    }

    void withoutSecretServiceSecretsLiveForTheProcess()
    {
        // With the fake unavailable, the load reports false and no write can persist.
        m_fake->setAvailable(false);
        LogRecorder::startRecording();
        QSignalSpy loaded(&store(), &SecretStore::loaded);

        SecretStore::loadAtStartup();
        QTRY_COMPARE(loaded.count(), 1);
        QCOMPARE(loaded.at(0).at(0).toBool(), false);
        QVERIFY(!store().isPersistent());

        store().setSecret(Pass, QStringLiteral("only-here"));
        QCOMPARE(store().secret(Pass), std::optional<QString>(QStringLiteral("only-here")));
        // Even after the failed write has answered, the value stays in memory.
        EventQueue::drain(); // the store's answer has come
        QCOMPARE(store().secret(Pass), std::optional<QString>(QStringLiteral("only-here")));
        // A failed secret-store write never falls back to the preference store.
        QVERIFY(UserDefaults::standard().value(Pass).isUndefined());
        store().removeSecret(Pass);
        QVERIFY(!store().secret(Pass).has_value());
        EventQueue::drain();

        const QStringList lines = LogRecorder::recorded();
        // Exactly one unavailability line across the load, the set and the remove.
        QCOMPARE(lines.filter(QStringLiteral("Secret store unavailable")).size(), 1);
        // The secret value itself never reaches the log.
        QVERIFY(lines.filter(QStringLiteral("only-here")).isEmpty());
    }

    void answersOfAReplacedBackendAreDropped()
    {
        m_fake->entries().insert(Pass, QStringLiteral("from-old-backend"));
        m_fake->setHeld(true);
        SecretStore::loadAtStartup();
        MemorySecretBackend *old = m_fake;
        QSignalSpy loaded(&store(), &SecretStore::loaded);

        // setBackend destroys the old backend; its held answers go with it.
        auto fresh = std::make_unique<MemorySecretBackend>();
        m_fake = fresh.get();
        // The old backend's held read never answers, because replacing the backend destroys it
        // before any release.
        store().setBackend(std::move(fresh));
        Q_UNUSED(old)
        EventQueue::drain(); // past the turn on which the old answers were due
        // No signal, no value and no loaded state: nothing from the dropped backend arrives, and
        // the new backend was never asked.
        QCOMPARE(loaded.count(), 0);
        QVERIFY(!store().secret(Pass).has_value());
        QVERIFY(!store().isLoaded());
    }

    // The system's secret store, where one is reachable; elsewhere QtKeychain
    // answers with an error and the test is skipped with that error.
    void realSecretStore()
    {
        const QString service = QStringLiteral("org.sitereader.tests");
        // A fresh random value each run, so an entry left over from an earlier run cannot pass the
        // read check.
        const QString value = QStringLiteral("probe-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        // Used directly, outside the store, to write the entry and later check it.
        KeychainSecretBackend keychain(service);

        Answer written;
        keychain.write(Pass, value, written.callback());
        // A long timeout, since the answer comes from an outside service.
        QTRY_VERIFY_WITH_TIMEOUT(written.result.has_value(), 60000);
        // A failed first write is taken to mean no service is reachable, and the skip message
        // carries the backend's error text.
        if (written.result->status != SecretBackend::Status::Ok)
            QSKIP(qPrintable(QStringLiteral("no secret service reachable: ") + written.result->error));

        Answer read;
        keychain.read(Pass, read.callback());
        QTRY_VERIFY_WITH_TIMEOUT(read.result.has_value(), 60000);
        QCOMPARE(read.result->status, SecretBackend::Status::Ok);
        QCOMPARE(read.result->value, value);

        // Through the store: the startup read finds it, a removal deletes it.
        store().setBackend(std::make_unique<KeychainSecretBackend>(service));
        QSignalSpy loaded(&store(), &SecretStore::loaded);
        SecretStore::loadAtStartup();
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, 60000);
        QCOMPARE(loaded.at(0).at(0).toBool(), true);
        QCOMPARE(store().secret(Pass), std::optional<QString>(value));
        // The removal goes out through the store's backend; the direct read below checks that it
        // took effect.
        store().removeSecret(Pass);

        // Jobs run one after another: this read follows the removal.
        Answer gone;
        keychain.read(Pass, gone.callback());
        QTRY_VERIFY_WITH_TIMEOUT(gone.result.has_value(), 60000);
        // NotFound rather than an error: the entry written at the start is gone, so the run leaves
        // nothing behind.
        QCOMPARE(gone.result->status, SecretBackend::Status::NotFound);
    }
};

// No GUI is needed, so the tests run under a core application.
QTEST_GUILESS_MAIN(TestSecretStore)
#include "tst_secretstore.moc"
