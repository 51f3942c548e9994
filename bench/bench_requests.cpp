// Site requests: what GetData adds over a bare QNetworkAccessManager request
// on loopback, and the cost of building a post-list body.
//
// The round trip runs both kinds of request in one loop, alternately, against
// the same route of the same local server over the same manager (the
// application's one), and reports the time of each and their ratio.

#include "core/GetData.h"
#include "core/LInkMaker.h"
#include "platform/network/NetworkAccess.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

// A post-list reply of one page (15 posts), a few KB of Persian JSON.
QByteArray postListReply()
{
    QJsonArray posts;
    for (int i = 0; i < 15; ++i)
        posts.append(QJsonObject { { QStringLiteral("id"), 100 + i },
            { QStringLiteral("Post_title"), QStringLiteral("عنوان نوشتهٔ شمارهٔ %1").arg(i) },
            { QStringLiteral("Post_content"),
                QStringLiteral("<p>متن کوتاه نوشته برای آزمودن درخواست‌ها</p>") },
            { QStringLiteral("Post_date"), QStringLiteral("2024-03-20 12:00:00") }, { QStringLiteral("post_like"), i },
            { QStringLiteral("post_visit"), QString::number(i * 10) } });
    return QJsonDocument(QJsonObject { { QStringLiteral("post"), posts } }).toJson(QJsonDocument::Compact);
}

// A minimal HTTP/1.1 server on a loopback port, in a thread of its own:
// every request gets the same 200 reply on a kept-alive connection.
class LoopbackServer : public QObject
{
public:
    explicit LoopbackServer(QByteArray body)
    {
        m_reply = "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=UTF-8\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\nConnection: keep-alive\r\n\r\n" + body;
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
            }
        });
    }

    int listen()
    {
        m_server.listen(QHostAddress::LocalHost);
        return m_server.serverPort();
    }

private:
    void serve(QTcpSocket *socket)
    {
        QByteArray &pending = m_pending[socket];
        pending += socket->readAll();
        qsizetype end;
        while ((end = pending.indexOf("\r\n\r\n")) >= 0) {
            // Requests of this benchmark carry no body.
            pending.remove(0, end + 4);
            socket->write(m_reply);
        }
    }

    QTcpServer m_server;
    QByteArray m_reply;
    QHash<QTcpSocket *, QByteArray> m_pending;
};

class LoopbackSite
{
public:
    LoopbackSite()
    {
        m_server = new LoopbackServer(postListReply());
        m_server->moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(
            m_server, [this] { return m_server->listen(); }, Qt::BlockingQueuedConnection, &m_port);
    }

    ~LoopbackSite()
    {
        NetworkAccess::resetManager();
        QMetaObject::invokeMethod(
            m_server, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1//?setting").arg(m_port); }

private:
    QThread m_thread;
    LoopbackServer *m_server = nullptr;
    int m_port = 0;
};

class QuitOnDelivery : public GetDataDelegate
{
public:
    explicit QuitOnDelivery(QEventLoop &loop)
        : m_loop(loop)
    {
    }
    void onCompleteData(const FetchedReply &reply) override
    {
        bytes = reply.data.size();
        benchmark::DoNotOptimize(reply.text);
        m_loop.quit();
    }
    void onError(int) override
    {
        failed = true;
        m_loop.quit();
    }
    qsizetype bytes = 0;
    bool failed = false;

private:
    QEventLoop &m_loop;
};

// One GET through GetData, to its delegate (the body decoded as UTF-8, as
// every delegate receives it).
qint64 fetcherRoundTrip(const QString &url, bool *ok)
{
    QEventLoop loop;
    QuitOnDelivery delegate(loop);
    QElapsedTimer timer;
    timer.start();
    GetData fetcher;
    fetcher.setGdata_delegate(&delegate);
    fetcher.get(url);
    loop.exec();
    const qint64 ns = timer.nsecsElapsed();
    *ok = !delegate.failed && delegate.bytes > 0;
    return ns;
}

// The same GET straight on the manager, body read and decoded as well.
qint64 bareRoundTrip(const QString &url, bool *ok)
{
    QEventLoop loop;
    QElapsedTimer timer;
    timer.start();
    QNetworkReply *reply = NetworkAccess::manager()->get(QNetworkRequest(QUrl(url)));
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray data = reply->readAll();
    benchmark::DoNotOptimize(QString::fromUtf8(data));
    reply->deleteLater();
    const qint64 ns = timer.nsecsElapsed();
    *ok = reply->error() == QNetworkReply::NoError && !data.isEmpty();
    return ns;
}

void BM_GetDataVsBareRequest(benchmark::State &state)
{
    LoopbackSite site;
    const QString url = site.url();
    bool ok = true;
    // Warm the connection so both start on an open keep-alive connection.
    bareRoundTrip(url, &ok);
    fetcherRoundTrip(url, &ok);

    qint64 fetcherNs = 0;
    qint64 bareNs = 0;
    qint64 rounds = 0;
    for (auto _ : state) {
        bool a = false;
        bool b = false;
        // Alternate the order so neither kind always runs second.
        if (rounds % 2 == 0) {
            fetcherNs += fetcherRoundTrip(url, &a);
            bareNs += bareRoundTrip(url, &b);
        } else {
            bareNs += bareRoundTrip(url, &b);
            fetcherNs += fetcherRoundTrip(url, &a);
        }
        ++rounds;
        if (!a || !b) {
            state.SkipWithError("a request failed");
            break;
        }
    }
    if (rounds > 0 && bareNs > 0) {
        state.counters["getdata_us"] = double(fetcherNs) / rounds / 1000.0;
        state.counters["bare_us"] = double(bareNs) / rounds / 1000.0;
        state.counters["ratio"] = double(fetcherNs) / double(bareNs);
    }
}
BENCHMARK(BM_GetDataVsBareRequest)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_PostListBody(benchmark::State &state)
{
    const QJsonArray postIds { 12, 40, 52, 77 };
    const QJsonArray catIds { 3, 7 };
    const QJsonArray tags { QStringLiteral("موسیقی"), QStringLiteral("فیلم") };
    for (auto _ : state) {
        benchmark::DoNotOptimize(LInkMaker().getPostParms(
            2, 15, QStringLiteral("جستجوی C++ & co"), postIds, catIds, tags, QStringLiteral("date")));
    }
}
BENCHMARK(BM_PostListBody);

void BM_PostListBodyEmpty(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(LInkMaker().getPostParms(0, 15, QString(), {}, {}, {}, QString()));
}
BENCHMARK(BM_PostListBodyEmpty);

// The request log lines go through the Qt log: keep them off the terminal so
// that the terminal's speed is not measured.
void quietLog(QtMsgType, const QMessageLogContext &, const QString &) { }

} // namespace

int main(int argc, char **argv)
{
    qputenv(
        "QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    qInstallMessageHandler(quietLog);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
