#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>

// The local sample site (tools/sample-site) for a test: started on a free
// loopback port, steered through its control routes ("/__sample/...") and
// stopped again. Control calls are short blocking requests on a socket of
// their own; they never run an event loop.
//
//     SampleSite site;
//     QVERIFY(site.start());
//     root = site.baseUrl() + "/";          // "http://127.0.0.1:PORT/"
//     site.setSwitch("setting", "error", 500);
//     ... site.requestLog() ...
class SampleSite
{
public:
    explicit SampleSite(const QString &dataDir = QStringLiteral(SAMPLE_SITE_DATA));
    ~SampleSite();
    SampleSite(const SampleSite &) = delete;
    SampleSite &operator=(const SampleSite &) = delete;

    // Starts the site and waits for its "listening on" line.
    bool start();
    // Stops it (SIGTERM, then SIGKILL when it lingers). Also done by the destructor.
    void stop();
    bool isRunning() const;

    int port() const { return m_port; }
    // "http://127.0.0.1:PORT", without a trailing slash.
    QString baseUrl() const;

    // Every request the site received since the start or the last clear,
    // oldest first: {"seq", "time", "method", "target", "path", "route",
    // "site", "query", "form", "in", "in_text", "body", "headers", "switch"}.
    QList<QJsonObject> requestLog() const;
    // The logged requests of one route key ("setting", "post/get", ...).
    QList<QJsonObject> requestLog(const QString &route) const;
    void clearLog();
    // Content state (comments, likes, visits, ids, uploads), switches and log back to the start.
    void reset();
    // A failure switch for a route key, or "*" for every route. Modes:
    // "error" (status with an HTML page), "drop", "delay", "badjson",
    // "empty", "binary", "cut", "stall", "off".
    bool setSwitch(const QString &route, const QString &mode, int status = 500, int delayMs = 0);
    // The same with every option: {"route", "mode", "status", "delay_ms", "times", "match"}.
    bool setSwitch(const QJsonObject &settings);

    // A loopback port with nothing listening on it.
    static int freeClosedPort();

    // Copies the sample site's data files into a folder of the test's, to be
    // changed there and served by SampleSite(into). False when one could not
    // be copied.
    static bool copyData(const QString &into);
    // A JSON file of such a folder holding an object, read and written whole;
    // an empty object when the file holds none.
    static QJsonObject readObject(const QString &path);
    static bool writeObject(const QString &path, const QJsonObject &object);

private:
    // One control request; the status (0 when none came) and the body.
    int control(const QByteArray &method, const QByteArray &path, const QByteArray &body, QByteArray *reply) const;

    QString m_dataDir;
    QProcess m_process;
    int m_port = 0;
};
