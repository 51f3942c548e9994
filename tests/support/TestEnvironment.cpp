/*
 * Collects a test program's set-up in one object: a temporary data folder handled as
 * TestDataFolder does, the chosen recorders driven from one table, the service roots and the fake
 * network. The flags m_recording and m_rootsSet let stopRecording and restoreServiceRoots act only
 * after their counterparts ran, so the destructor calls them unconditionally. The destructor
 * undoes things in a fixed order: recorders, network, roots, then folder.
 */
#include "support/TestEnvironment.h"

#include "core/AppSetting.h"
#include "core/ServiceRoots.h"
#include "platform/network/NetworkAccess.h"
#include "platform/store/AppPaths.h"
#include "platform/store/Bundle.h"
#include "platform/store/UserDefaults.h"
#include "support/FakeNetworkAccessManager.h"
#include "support/LogRecorder.h"
#include "support/MessageBarRecorder.h"
#include "support/ShareSheetRecorder.h"
#include "support/SystemUrlRecorder.h"
#include "support/ToastRecorder.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace
{

// Pairs one recorder's flag with its static start and stop functions, so the loops below need no
// code per recorder.
struct RecorderCalls {
    TestEnvironment::Recorder flag;
    void (*start)();
    void (*stop)();
};

// Recorders start and stop in the order of these rows.
const RecorderCalls RecorderTable[] = {
    { TestEnvironment::Log, &LogRecorder::startRecording, &LogRecorder::stopRecording },
    { TestEnvironment::Toasts, &ToastRecorder::startRecording, &ToastRecorder::stopRecording },
    { TestEnvironment::SystemUrls, &SystemUrlRecorder::startRecording, &SystemUrlRecorder::stopRecording },
    { TestEnvironment::ShareSheets, &ShareSheetRecorder::startRecording, &ShareSheetRecorder::stopRecording },
    { TestEnvironment::MessageBars, &MessageBarRecorder::startRecording, &MessageBarRecorder::stopRecording },
};

} // namespace

TestEnvironment::TestEnvironment(Recorders recorders)
    : m_recorders(recorders)
{
}

TestEnvironment::~TestEnvironment()
{
    stopRecording();
    m_network.reset(); // forgotten by NetworkAccess as it goes
    restoreServiceRoots();
    clear();
}

bool TestEnvironment::reset()
{
    m_dir = std::make_unique<QTemporaryDir>();
    if (!m_dir->isValid())
        return false;
    AppPaths::setDataDir(m_dir->path());
    UserDefaults::resetStandard();
    Bundle::resetInfoValues();
    return true;
}

void TestEnvironment::clear()
{
    UserDefaults::resetStandard();
    m_dir.reset();
}

QString TestEnvironment::path() const
{
    return m_dir ? m_dir->path() : QString();
}

QString TestEnvironment::filePath(const QString &name) const
{
    return m_dir ? m_dir->filePath(name) : QString();
}

void TestEnvironment::startRecording()
{
    for (const RecorderCalls &recorder : RecorderTable) {
        if (m_recorders.testFlag(recorder.flag))
            recorder.start();
    }
    // Set even when no recorder was chosen; a second call starts the chosen recorders again.
    m_recording = true;
}

void TestEnvironment::stopRecording()
{
    if (!m_recording)
        return;
    // Cleared before stopping, so a second call, such as cleanup followed by the destructor, stops
    // nothing twice.
    m_recording = false;
    for (const RecorderCalls &recorder : RecorderTable) {
        if (m_recorders.testFlag(recorder.flag))
            recorder.stop();
    }
}

void TestEnvironment::setServiceRoots(const QString &site, const QString &services)
{
    if (!site.isEmpty())
        ServiceRoots::setSite(site);
    if (!services.isEmpty())
        ServiceRoots::setServices(services);
    // Set even when both roots are empty, after which restoring resets both to the defaults.
    m_rootsSet = true;
}

void TestEnvironment::restoreServiceRoots()
{
    if (!m_rootsSet)
        return;
    m_rootsSet = false;
    // Puts both roots back, not only the ones that were set.
    ServiceRoots::reset();
}

FakeNetworkAccessManager *TestEnvironment::network()
{
    // The first call makes and installs the fake; later calls reinstall it only when another
    // manager is in place, for example after useRealNetwork.
    if (!m_network) {
        m_network = std::make_unique<FakeNetworkAccessManager>();
        NetworkAccess::setManager(m_network.get());
    } else if (NetworkAccess::manager() != m_network.get()) {
        NetworkAccess::setManager(m_network.get()); // after the real network
    }
    return m_network.get();
}

void TestEnvironment::resetNetwork()
{
    FakeNetworkAccessManager *net = network();
    // Replies still out are aborted before the routes they came from are forgotten.
    net->abortPending();
    net->clearRoutes();
    net->clearRequests();
}

void TestEnvironment::useRealNetwork()
{
    // The fake manager stays alive, so network() reinstalls the same object with whatever routes
    // and requests it still holds.
    NetworkAccess::resetManager();
}

bool TestEnvironment::storeSettings(const QString &fixture)
{
    // An empty argument picks the sample site's settings.json; an empty fixture file counts as a
    // failure.
    const QString path = fixture.isEmpty() ? QStringLiteral(SAMPLE_SITE_DATA "/settings.json") : fixture;
    const QByteArray bytes = TestEnvironment::fixture(path);
    if (bytes.isEmpty())
        return false;
    AppSetting().UpdateSetting(QString::fromUtf8(bytes));
    return true;
}

QByteArray TestEnvironment::fixture(const QString &path)
{
    const QString full = QDir::isAbsolutePath(path) ? path : QStringLiteral(TESTS_SOURCE_DIR "/") + path;
    QFile file(full);
    if (!file.open(QIODevice::ReadOnly)) {
        QTest::qFail(qPrintable(QStringLiteral("fixture missing: ") + full), __FILE__, __LINE__);
        return {};
    }
    return file.readAll();
}

QString TestEnvironment::fixtureText(const QString &path)
{
    return QString::fromUtf8(fixture(path));
}
