#pragma once

#include <QByteArray>
#include <QFlags>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class FakeNetworkAccessManager;

// One test program's surroundings, set up on request and all taken down when
// it goes: a fresh data folder with an empty preference store, the
// recorders the program reads (started and stopped together), the service
// roots, a fake network answering from fixtures, and the fixture reader.
//
//     TestEnvironment m_env { TestEnvironment::Log | TestEnvironment::Toasts };
//     void init() { QVERIFY(m_env.reset()); m_env.startRecording(); }
//     void cleanup() { m_env.stopRecording(); m_env.clear(); }
//     ...
//     void init() { m_env.resetNetwork(); ... }
//     m_env.setServiceRoots("http://site.test/", "http://services.test");
//     m_env.network()->route("GET", "*//?cats", FakeNetworkAccessManager::file("shell/data/cats.json"));
//     QCOMPARE(TestEnvironment::fixture("core/data/x.json"), ...);
//
// Its end stops the recorders, takes the fake network out, puts the service
// roots back to the build's defaults, forgets the stored preferences and
// removes the folder. Main thread only.
class TestEnvironment
{
public:
    enum Recorder {
        Log = 0x1, // LogRecorder
        Toasts = 0x2, // ToastRecorder
        SystemUrls = 0x4, // SystemUrlRecorder
        ShareSheets = 0x8, // ShareSheetRecorder
        MessageBars = 0x10, // MessageBarRecorder
    };
    Q_DECLARE_FLAGS(Recorders, Recorder)

    explicit TestEnvironment(Recorders recorders = {});
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment &) = delete;
    TestEnvironment &operator=(const TestEnvironment &) = delete;

    // A new empty data folder for the application (AppPaths), the stored
    // preferences and info values forgotten. False when the folder could
    // not be made. May be called again (e.g. in init()) for a new folder.
    bool reset();
    // Forgets the stored preferences and removes the folder (e.g. in
    // cleanup(), so that nothing of a case is left for the next).
    void clear();
    // The folder, and a path inside it; empty when there is none.
    QString path() const;
    QString filePath(const QString &name) const;

    // Starts the recorders chosen at construction (each cleared); stopping
    // keeps what they recorded.
    void startRecording();
    void stopRecording();

    // The roots that requests are made against (ServiceRoots); an empty
    // root leaves that one as it is. Both go back to the build's defaults
    // when the environment goes or on restoreServiceRoots().
    void setServiceRoots(const QString &site, const QString &services = QString());
    void setSiteRoot(const QString &site) { setServiceRoots(site); }
    void setServicesRoot(const QString &services) { setServiceRoots(QString(), services); }
    void restoreServiceRoots();
    // The roots as something else set them (an application launched in the
    // process with --site and --services) are put back the same way.
    void takeOverServiceRoots() { m_rootsSet = true; }

    // The fake network, made on the first call and installed
    // (NetworkAccess::setManager) whenever it is not the manager in place;
    // taken out again when the environment goes.
    FakeNetworkAccessManager *network();
    // A new case: aborts the fake network's replies still out, forgets its
    // routes and the requests it saw, and installs it (made when there is
    // none yet).
    void resetNetwork();
    // The application's own manager, for a case that talks to a real
    // server or port, until network() or resetNetwork() is called again.
    void useRealNetwork();

    // Stores a settings document from a fixture (a path under tests/ or an
    // absolute one; by default the sample site's settings) as the site's
    // last settings, as a start with stored documents would find them.
    static bool storeSettings(const QString &fixture = QString());
    // The bytes of a fixture file, a path under tests/ or an absolute one;
    // fails the running test when it is missing.
    static QByteArray fixture(const QString &path);
    // The same, as UTF-8 text.
    static QString fixtureText(const QString &path);

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    Recorders m_recorders;
    bool m_recording = false;
    bool m_rootsSet = false;
    std::unique_ptr<FakeNetworkAccessManager> m_network;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TestEnvironment::Recorders)
