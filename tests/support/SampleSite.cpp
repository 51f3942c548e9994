/*
 * Runs the sample site as a child process, learns its port from the first line it prints, and
 * talks to its control routes with hand-built HTTP/1.1 requests on a fresh loopback socket each
 * time. m_port doubles as the started flag: start sets it only after the listening line matches,
 * stop clears it, and isRunning needs both a running process and a nonzero port. control and so
 * every log and switch call therefore answer nothing until start has succeeded. The static helpers
 * prepare data folders and spare ports without a running site.
 */
#include "support/SampleSite.h"

#include <csignal>
#include <sys/prctl.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

namespace
{

// Only a site that hangs comes near these: a sanitised site on a loaded
// machine may take many seconds to start.
constexpr int StartTimeoutMs = 60000;
constexpr int ControlTimeoutMs = 30000;

} // namespace

SampleSite::SampleSite(const QString &dataDir)
    : m_dataDir(dataDir)
{
}

SampleSite::~SampleSite()
{
    stop();
}

bool SampleSite::start()
{
    if (isRunning())
        return true;
    // Cleared first so that a restart does not report the old port while it waits.
    m_port = 0;
    m_process.setProgram(QStringLiteral(SAMPLE_SITE_BIN));
    m_process.setArguments({ QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), m_dataDir });
    // The site's stderr goes to the test's output; stdout stays readable for the listening line.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The site ends with the test process, even when a test aborts.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_process.start();
    if (!m_process.waitForStarted(StartTimeoutMs))
        return false;

    const QDeadlineTimer deadline(StartTimeoutMs);
    // Each wait uses what is left of the one deadline, so many short chunks without a newline
    // cannot stretch the wait past 60 s.
    while (!m_process.canReadLine()) {
        if (deadline.hasExpired() || !m_process.waitForReadyRead(int(deadline.remainingTime()))) {
            stop();
            return false;
        }
    }
    static const QRegularExpression first(QStringLiteral("^listening on http://127\\.0\\.0\\.1:(\\d+)$"));
    const QRegularExpressionMatch match = first.match(QString::fromUtf8(m_process.readLine()).trimmed());
    if (!match.hasMatch()) {
        stop();
        return false;
    }
    m_port = match.captured(1).toInt();
    return true;
}

void SampleSite::stop()
{
    // SIGTERM, up to 5 s to end, then SIGKILL and up to 5 s more, so stop blocks about 10 s at
    // worst.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    m_port = 0;
}

bool SampleSite::isRunning() const
{
    return m_process.state() == QProcess::Running && m_port > 0;
}

QString SampleSite::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

int SampleSite::control(
    const QByteArray &method, const QByteArray &path, const QByteArray &body, QByteArray *reply) const
{
    if (!isRunning())
        return 0;
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(m_port));
    if (!socket.waitForConnected(ControlTimeoutMs))
        return 0;
    // Connection: close has the site end the connection after answering, which is what ends the
    // read loop below.
    QByteArray request = method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(m_port)
        + "\r\nConnection: close\r\n";
    // Only a POST gets body headers; the blank line always follows, then the body (empty for the
    // GET calls here).
    if (method == "POST")
        request += "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
    request += "\r\n" + body;
    socket.write(request);

    QByteArray answer;
    const QDeadlineTimer deadline(ControlTimeoutMs);
    // waitForReadyRead returns false once the peer closes or the remaining time runs out; the last
    // readAll picks up bytes buffered at that moment.
    while (!deadline.hasExpired() && socket.waitForReadyRead(int(deadline.remainingTime())))
        answer += socket.readAll();
    answer += socket.readAll();

    const qsizetype headerEnd = answer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return 0;
    // "HTTP/1.1 200 OK" splits on spaces into three parts, the second being 200; the body after
    // the blank line is returned as it came, without decoding.
    const QList<QByteArray> statusLine = answer.left(answer.indexOf("\r\n")).split(' ');
    if (reply)
        *reply = answer.mid(headerEnd + 4);
    return statusLine.size() >= 2 ? statusLine.at(1).toInt() : 0;
}

QList<QJsonObject> SampleSite::requestLog() const
{
    QByteArray text;
    QList<QJsonObject> entries;
    if (control("GET", "/__sample/log", {}, &text) != 200)
        return entries;
    // One JSON object a line; a line that does not parse as an object still adds an empty object
    // in its place.
    for (const QByteArray &line : text.split('\n')) {
        if (!line.isEmpty())
            entries.append(QJsonDocument::fromJson(line).object());
    }
    return entries;
}

QList<QJsonObject> SampleSite::requestLog(const QString &route) const
{
    QList<QJsonObject> entries;
    for (const QJsonObject &entry : requestLog()) {
        if (entry.value(QLatin1String("route")).toString() == route)
            entries.append(entry);
    }
    return entries;
}

void SampleSite::clearLog()
{
    control("POST", "/__sample/clear-log", {}, nullptr);
}

void SampleSite::reset()
{
    control("POST", "/__sample/reset", {}, nullptr);
}

bool SampleSite::setSwitch(const QString &route, const QString &mode, int status, int delayMs)
{
    return setSwitch(QJsonObject { { QStringLiteral("route"), route }, { QStringLiteral("mode"), mode },
        { QStringLiteral("status"), status }, { QStringLiteral("delay_ms"), delayMs } });
}

bool SampleSite::setSwitch(const QJsonObject &settings)
{
    return control("POST", "/__sample/switch", QJsonDocument(settings).toJson(QJsonDocument::Compact), nullptr) == 200;
}

// Binds to port 0 so the system picks a spare loopback port, then closes the listener so nothing
// listens there.
int SampleSite::freeClosedPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    const int port = server.serverPort();
    server.close();
    return port;
}

bool SampleSite::copyData(const QString &into)
{
    const QDir from(QStringLiteral(SAMPLE_SITE_DATA));
    // Only regular files at the top level are copied; QFile::copy will not overwrite, so a name
    // already present in into makes this return false.
    for (const QString &name : from.entryList(QDir::Files)) {
        if (!QFile::copy(from.filePath(name), QDir(into).filePath(name)))
            return false;
    }
    return true;
}

QJsonObject SampleSite::readObject(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

bool SampleSite::writeObject(const QString &path, const QJsonObject &object)
{
    QFile file(path);
    // False when the file cannot be opened or nothing was written.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(QJsonDocument(object).toJson()) > 0;
}
