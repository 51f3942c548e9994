// The in-process server the media tests download and play from: what a
// client receives for ranges, chunked and cut bodies, redirects and
// failures that last a number of requests, answers made per request,
// bodies without end, and what the server logs and counts.

#include "support/LocalHttpServer.h"
#include "support/MediaSamples.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QtTest>

namespace
{

using Failure = LocalHttpServer::Failure;

// What a GET brings back; when the reply does not finish in time every field keeps its default,
// and a header absent from the reply stays empty.
struct Received {
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    QByteArray contentRange;
    QByteArray contentLength;
    QByteArray location;
};

} // namespace

// Checks what the in-process server sends on the wire, through Qt's network manager or a raw
// socket.
class TstLocalHttpServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void ranges_data();
    void ranges();
    void chunkedBodyArrivesWhole();
    void brokenBodies_data();
    void brokenBodies();
    void failureLastsItsTimes();
    void redirectAndLog();
    void madeAnswersAndTheAnsweredLog();
    void endlessBodies_data();
    void endlessBodies();

private:
    Received get(const QString &path, const QByteArray &range = QByteArray());

    // Both live for the whole case; the routes and logs are reset before each test.
    LocalHttpServer m_server;
    QNetworkAccessManager m_net;
};

// Manual redirects let the 302 itself be seen rather than followed; the 1 s transfer timeout ends
// a stalled reply.
void TstLocalHttpServer::initTestCase()
{
    QVERIFY(m_server.start());
    QVERIFY(m_server.port() != 0);
    m_net.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_net.setTransferTimeout(1000);
}

// Every test starts with only /ten, which answers the ten digits 0 to 9.
void TstLocalHttpServer::init()
{
    m_server.reset();
    m_server.route(QStringLiteral("/ten"), LocalHttpServer::Answer::bytes("0123456789", "text/plain"));
}

// Sends a GET and waits up to 10 s; the Range header is set only when given, so an empty range
// sends none.
Received TstLocalHttpServer::get(const QString &path, const QByteArray &range)
{
    QNetworkRequest request(QUrl(m_server.url(path)));
    if (!range.isEmpty())
        request.setRawHeader("Range", range);
    QNetworkReply *reply = m_net.get(request);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    Received out;
    if (!finished.wait(10000))
        return out;
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.error = reply->error();
    out.body = reply->readAll();
    out.contentRange = reply->rawHeader("Content-Range");
    out.contentLength = reply->rawHeader("Content-Length");
    out.location = reply->rawHeader("Location");
    reply->deleteLater();
    return out;
}

void TstLocalHttpServer::ranges_data()
{
    QTest::addColumn<QByteArray>("range");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentRange");
    QTest::newRow("none") << QByteArray() << 200 << QByteArray("0123456789") << QByteArray();
    QTest::newRow("from the start") << QByteArray("bytes=0-3") << 206 << QByteArray("0123")
                                    << QByteArray("bytes 0-3/10");
    QTest::newRow("open end") << QByteArray("bytes=7-") << 206 << QByteArray("789") << QByteArray("bytes 7-9/10");
    QTest::newRow("end past the body") << QByteArray("bytes=8-99") << 206 << QByteArray("89")
                                       << QByteArray("bytes 8-9/10");
    QTest::newRow("last bytes") << QByteArray("bytes=-4") << 206 << QByteArray("6789") << QByteArray("bytes 6-9/10");
    QTest::newRow("last byte") << QByteArray("bytes=9-9") << 206 << QByteArray("9") << QByteArray("bytes 9-9/10");
    QTest::newRow("starts at the end") << QByteArray("bytes=10-") << 416 << QByteArray() << QByteArray("bytes */10");
    QTest::newRow("backwards") << QByteArray("bytes=5-2") << 416 << QByteArray() << QByteArray("bytes */10");
    QTest::newRow("a list is answered whole")
        << QByteArray("bytes=0-1,4-5") << 200 << QByteArray("0123456789") << QByteArray();
}

void TstLocalHttpServer::ranges()
{
    QFETCH(QByteArray, range);
    const Received got = get(QStringLiteral("/ten"), range);
    QTEST(got.status, "status");
    QTEST(got.body, "body");
    QTEST(got.contentRange, "contentRange");
    // Content-Length must match the body in every row, 0 for the 416 answers.
    QCOMPARE(got.contentLength, QByteArray::number(got.body.size()));
    // The server logs the Range header exactly as sent, empty when none was sent.
    QCOMPARE(m_server.requests().last().header("range"), range);
}

// A 1 MiB chunked body must reach the client whole, with no Content-Length, and match the sample
// bytes.
void TstLocalHttpServer::chunkedBodyArrivesWhole()
{
    constexpr qint64 Size = qint64(1) << 20;
    m_server.route(QStringLiteral("/media/1-nolen.bin"), MediaSamples::largeAnswer(Size, true));
    const Received got = get(QStringLiteral("/media/1-nolen.bin"));
    QCOMPARE(got.error, QNetworkReply::NoError);
    QCOMPARE(got.status, 200);
    QVERIFY(got.contentLength.isEmpty());
    QCOMPARE(got.body.size(), Size);
    QVERIFY(got.body == MediaSamples::large(Size, 0, Size));
    // The same bytes whatever piece is asked for.
    QCOMPARE(MediaSamples::large(Size, 1000, 24), got.body.mid(1000, 24));
}

// The expected body bytes per row: an announced body breaks at half (524288 of 1048576), a chunked
// one after UnannouncedPartBytes; -1 means nothing is sent at all.
void TstLocalHttpServer::brokenBodies_data()
{
    QTest::addColumn<bool>("chunked");
    QTest::addColumn<int>("mode");
    QTest::addColumn<qint64>("part"); // the body bytes that arrive
    const qint64 size = qint64(1) << 20;
    QTest::newRow("cut, announced") << false << int(Failure::Cut) << size / 2;
    QTest::newRow("cut, chunked") << true << int(Failure::Cut) << LocalHttpServer::UnannouncedPartBytes;
    QTest::newRow("stall, announced") << false << int(Failure::Stall) << size / 2;
    QTest::newRow("stall, chunked") << true << int(Failure::Stall) << LocalHttpServer::UnannouncedPartBytes;
    QTest::newRow("drop") << false << int(Failure::Drop) << qint64(-1);
}

// A body that breaks off, read off the wire: the first part arrives, never
// its end (the announced length, or the chunked encoding's last chunk); a cut
// closes the connection, a stall keeps it open.
void TstLocalHttpServer::brokenBodies()
{
    QFETCH(bool, chunked);
    QFETCH(int, mode);
    QFETCH(qint64, part);
    constexpr qint64 Size = qint64(1) << 20;
    m_server.route(QStringLiteral("/big"), MediaSamples::largeAnswer(Size, chunked));
    m_server.setFailure(QStringLiteral("/big"), { .mode = Failure::Mode(mode) });
    // A raw socket shows exactly what was sent, where a network reply would only report an error.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_server.port());
    QVERIFY(socket.waitForConnected(5000));
    socket.write("GET /big HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray raw;
    // The socket is the connection's context, so the handler goes with the socket; every arrival
    // is appended to raw.
    connect(&socket, &QTcpSocket::readyRead, &socket, [&raw, &socket] { raw += socket.readAll(); });
    // The body so far (chunks decoded); `ended` when its last chunk came.
    const auto body = [&raw, chunked](bool *ended) {
        *ended = false;
        const qsizetype headEnd = raw.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return QByteArray();
        QByteArray rest = raw.mid(headEnd + 4);
        if (!chunked)
            return rest;
        QByteArray out;
        while (true) {
            const qsizetype line = rest.indexOf("\r\n");
            bool ok = false;
            // Each chunk starts with its size in hex; parsing stops at an incomplete chunk, which
            // needs its size line plus 2, the data, and 2 more bytes: for "400" that is the line,
            // 2, 1024 and 2.
            const qint64 length = line < 0 ? -1 : rest.left(line).toLongLong(&ok, 16);
            if (!ok || rest.size() < line + 2 + length + 2)
                return out;
            // A zero-size chunk is the chunked body's end.
            if (length == 0) {
                *ended = true;
                return out;
            }
            out += rest.mid(line + 2, length);
            rest = rest.mid(line + 2 + length + 2);
        }
    };
    bool ended = false;
    // A stall keeps the connection open once its part has arrived; a cut or drop closes it, and
    // what is left in the socket is read afterwards.
    if (mode == Failure::Stall) {
        QTRY_COMPARE_WITH_TIMEOUT(body(&ended).size(), part, 10000);
        QCOMPARE(socket.state(), QAbstractSocket::ConnectedState);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QAbstractSocket::UnconnectedState, 10000);
        raw += socket.readAll();
    }
    if (part < 0) {
        QVERIFY(raw.isEmpty()); // not even a status line
        return;
    }
    QVERIFY(raw.startsWith("HTTP/1.1 200 OK\r\n"));
    // 1048576 is Size; exactly one of the two framing headers may appear.
    QCOMPARE(raw.contains("\r\nContent-Length: 1048576\r\n"), !chunked);
    QCOMPARE(raw.contains("\r\nTransfer-Encoding: chunked\r\n"), chunked);
    const QByteArray got = body(&ended);
    // No terminating chunk has arrived.
    QVERIFY(!ended);
    QCOMPARE(got.size(), part);
    QVERIFY(got == MediaSamples::large(Size, 0, part));
}

// A failure limited to two times answers the first two requests with 503 and then lets /ten
// through; a path with no route gets 404.
void TstLocalHttpServer::failureLastsItsTimes()
{
    // "/t*" matches /ten by its prefix.
    m_server.setFailure(QStringLiteral("/t*"), { .mode = Failure::Status, .status = 503, .times = 2 });
    QCOMPARE(get(QStringLiteral("/ten")).status, 503);
    QCOMPARE(get(QStringLiteral("/ten")).status, 503);
    const Received third = get(QStringLiteral("/ten"));
    QCOMPARE(third.status, 200);
    QCOMPARE(third.body, QByteArray("0123456789"));
    QCOMPARE(get(QStringLiteral("/nothing-here")).status, 404);
}

// A redirect is logged as one request with its method, full target, path without the query, and
// headers.
void TstLocalHttpServer::redirectAndLog()
{
    m_server.route(QStringLiteral("/hop"), LocalHttpServer::Answer::redirect(QStringLiteral("/ten?x=1")));
    QNetworkRequest request(QUrl(m_server.url(QStringLiteral("/hop?a=b"))));
    request.setRawHeader("Cookie", "k=v");
    QNetworkReply *reply = m_net.get(request);
    QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 10000);
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 302);
    QCOMPARE(reply->rawHeader("Location"), QByteArray("/ten?x=1"));
    delete reply;

    const QList<LocalHttpServer::Request> log = m_server.requests();
    QCOMPARE(log.size(), 1);
    QCOMPARE(log[0].method, QByteArray("GET"));
    QCOMPARE(log[0].target, QByteArray("/hop?a=b"));
    QCOMPARE(log[0].path, QByteArray("/hop"));
    // Header names are looked up without regard to case, as the upper-case lookup here and the
    // lower-case one in ranges show.
    QCOMPARE(log[0].header("COOKIE"), QByteArray("k=v"));
    QCOMPARE(m_server.requests(QStringLiteral("/h*")).size(), 1);
    // The redirect is not followed, so /ten never appears in the log.
    QVERIFY(m_server.requests(QStringLiteral("/ten")).isEmpty());
}

// A route may make its answer from the request; a request is in the
// answered log only once its answer has begun to go out, and a silent one
// never is. A client that leaves a silent answer has abandoned it.
void TstLocalHttpServer::madeAnswersAndTheAnsweredLog()
{
    // The route builds its answer from the request, so each echo holds the method and the full
    // target.
    m_server.route(QStringLiteral("/echo/*"), [](const LocalHttpServer::Request &request) {
        return LocalHttpServer::Answer::html("<p>" + request.method + ' ' + request.target + "</p>");
    });
    m_server.setFailure(QStringLiteral("/echo/slow"), { .mode = Failure::Delay, .delayMs = 400 });
    m_server.setFailure(QStringLiteral("/never"), { .mode = Failure::Silent });

    const Received made = get(QStringLiteral("/echo/a?x=1"));
    QCOMPARE(made.status, 200);
    QCOMPARE(made.body, QByteArray("<p>GET /echo/a?x=1</p>"));

    QNetworkReply *slow = m_net.get(QNetworkRequest(QUrl(m_server.url(QStringLiteral("/echo/slow")))));
    // The request is logged on arrival, while the answered log still holds only the first echo.
    QTRY_COMPARE(m_server.requests(QStringLiteral("/echo/slow")).size(), 1);
    QCOMPARE(m_server.answered().size(), 1); // only the first yet
    QTRY_VERIFY_WITH_TIMEOUT(slow->isFinished(), 10000);
    QCOMPARE(slow->readAll(), QByteArray("<p>GET /echo/slow</p>"));
    delete slow;
    QCOMPARE(m_server.answered().size(), 2);
    QCOMPARE(m_server.answered().last().target, QByteArray("/echo/slow"));

    QCOMPARE(m_server.abandonedAnswers(), 0);
    QNetworkReply *never = m_net.get(QNetworkRequest(QUrl(m_server.url(QStringLiteral("/never")))));
    QTRY_COMPARE(m_server.requests(QStringLiteral("/never")).size(), 1);
    // Aborting while the server stays silent counts one abandoned answer and adds nothing to the
    // answered log.
    never->abort();
    delete never;
    QTRY_COMPARE(m_server.abandonedAnswers(), 1);
    QCOMPARE(m_server.answered().size(), 2);

    // Clears both the request log and the answered log.
    m_server.clearRequests();
    QVERIFY(m_server.requests().isEmpty());
    QVERIFY(m_server.answered().isEmpty());
}

// Three ways to frame a body that never ends, with the header each must put in the head.
void TstLocalHttpServer::endlessBodies_data()
{
    using Endless = LocalHttpServer::Answer::Endless;
    QTest::addColumn<Endless>("framing");
    QTest::addColumn<QByteArray>("framingHeader"); // in the head; empty: neither a length nor chunks
    QTest::newRow("chunked") << Endless::Chunked << QByteArray("Transfer-Encoding: chunked");
    QTest::newRow("until the connection closes") << Endless::UntilClose << QByteArray();
    // The announced length is never reached before the client leaves.
    QTest::newRow("a length it never reaches") << Endless::Announced << QByteArray("Content-Length: 9000000000000");
}

// A body without end goes out only as fast as the client reads it, is
// counted as it goes, and is abandoned when the client leaves.
void TstLocalHttpServer::endlessBodies()
{
    using Answer = LocalHttpServer::Answer;
    QFETCH(Answer::Endless, framing);
    QFETCH(QByteArray, framingHeader);
    // The size passed here matches the length the announced row expects in its header.
    m_server.route(QStringLiteral("/endless"), Answer::endless(framing, 9000000000000));

    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_server.port());
    QVERIFY(socket.waitForConnected(5000));
    socket.write("GET /endless HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray received;
    // 2 << 20 is 2 MiB, 2097152 bytes.
    constexpr qint64 Wanted = 2 << 20;
    // Reads until 2 MiB have arrived or nothing comes for 5 s.
    while (received.size() < Wanted && socket.waitForReadyRead(5000))
        received += socket.readAll();
    QVERIFY(received.size() >= Wanted);
    const qsizetype headEnd = received.indexOf("\r\n\r\n");
    QVERIFY(headEnd > 0);
    const QByteArray head = received.left(headEnd);
    QVERIFY(head.startsWith("HTTP/1.1 200 "));
    QCOMPARE(head.contains("Transfer-Encoding: chunked"), framingHeader.contains("chunked"));
    QCOMPARE(head.contains("Content-Length:"), framingHeader.contains("Content-Length"));
    if (!framingHeader.isEmpty())
        QVERIFY2(head.contains(framingHeader), head.constData());
    // Without chunk framing the body read is nothing but 'a' bytes.
    if (framing != Answer::Endless::Chunked)
        QVERIFY(received.mid(headEnd + 4) == QByteArray(received.size() - headEnd - 4, 'a'));

    // What was sent is what was read, give or take what the buffers hold.
    const qint64 sent = m_server.bodyBytesSent();
    // The lower bound allows 2 KiB (2 << 10) for the chunks' framing; the upper bound of 64 MiB
    // past what was read shows the server waits for the reader instead of sending the whole body.
    QVERIFY(sent >= received.size() - headEnd - 4 - (2 << 10)); // less the chunks' framing
    QVERIFY2(sent < received.size() + (64 << 20), qPrintable(QString::number(sent)));
    QCOMPARE(m_server.abandonedAnswers(), 0);
    // Closing the socket with data still to send makes the server count the answer as abandoned.
    socket.abort();
    QTRY_COMPARE(m_server.abandonedAnswers(), 1);
}

QTEST_MAIN(TstLocalHttpServer)
#include "tst_localhttpserver.moc"
