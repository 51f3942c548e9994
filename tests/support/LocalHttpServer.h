#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

// A small HTTP/1.1 server inside the test process, on 127.0.0.1 and a free
// port, for the clients that do not go through the application's network
// manager (the downloader's transfers, the media player). It answers from a
// route table, can be told to fail in the ways a real server or network
// fails, and records every request. It runs on a thread of its own, so a
// client that waits on the main thread still gets its answer.
//
//     LocalHttpServer server;
//     QVERIFY(server.start());
//     server.route("/media/1.wav", LocalHttpServer::Answer::bytes(tune, "audio/wav"));
//     server.route("/media/2.bin", LocalHttpServer::Answer::streamed(2 << 20, piece));
//     server.setFailure("/media/*", { .mode = LocalHttpServer::Failure::Cut, .times = 1 }); // the next request only
//     server.route("/page/*", [](const LocalHttpServer::Request &request) { ... an Answer made for it ... });
//     ... server.url("/media/1.wav") ...
//     QCOMPARE(server.requests("/media/*").size(), 1);
//
// A path pattern matches the request's whole path (the target without its
// query); "*" stands for any run of characters, everything else is literal.
// The route added last wins; a request that no route matches gets a 404.
// An answer may also be made for each request (a Responder, called on the
// server's thread). Every answer closes its connection. An answer of a known length honours a
// Range header of one range (206 with Content-Range, 416 when the range
// starts past the end); a list of ranges is answered whole.
//
// Set-up and the request log may be used from the main thread while the
// server runs.
class LocalHttpServer
{
public:
    // Bytes [offset, offset + count) of a body made while it is sent.
    using Piece = std::function<QByteArray(qint64 offset, qint64 count)>;

    struct Answer {
        int status = 200;
        QByteArray contentType = "application/octet-stream";
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body; // unless `piece` is set
        qint64 size = -1; // of a made body
        Piece piece;
        bool chunked = false; // no Content-Length: the chunked encoding
        bool untilClose = false; // neither a length nor chunks: the body ends when the connection closes

        static Answer bytes(const QByteArray &body, const QByteArray &contentType = "application/octet-stream");
        static Answer streamed(qint64 size, Piece piece, bool chunked = false);
        // A body of `fill` bytes that never ends, sent as fast as the client
        // takes it: chunked, until the connection closes, or after a length
        // (`announced`) that it never reaches.
        enum class Endless { Chunked, UntilClose, Announced };
        static Answer endless(Endless framing, qint64 announced = 0, char fill = 'a');
        // An HTML page (200 unless told) with the body given.
        static Answer html(const QByteArray &body, int status = 200);
        static Answer redirect(const QString &location, int status = 302);
        // The status with a short HTML page.
        static Answer page(int status);

        // The same answer with one more header.
        Answer withHeader(const QByteArray &name, const QByteArray &value) const;

        qint64 length() const { return piece ? size : body.size(); }
    };

    struct Failure {
        enum Mode {
            None,
            Status, // `status` with a short HTML page
            Drop, // the connection closes before any answer
            Cut, // the head and the first part of the body, then the connection closes
            Stall, // the same, then nothing more until the client leaves
            Trickle, // the whole answer, its body one byte every delayMs (1000 when 0)
            Delay, // the route's answer
            Silent, // no answer at all; the connection stays open until the client leaves
        };
        Mode mode = None;
        int status = 500;
        int delayMs = 0; // before any answer, in every mode
        int times = -1; // the next `times` requests the pattern matches; -1: every one
    };
    // The first part a cut or stalled body sends: half of an announced
    // length, else 64 KiB (or half the body when that is less).
    static constexpr qint64 UnannouncedPartBytes = 64 << 10;

    struct Request {
        QByteArray method;
        QByteArray target; // as sent: the path and the query
        QByteArray path;
        QList<QPair<QByteArray, QByteArray>> headers;
        // The value of a header (names compare without case); empty when missing.
        QByteArray header(const QByteArray &name) const;
    };

    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer &) = delete;
    LocalHttpServer &operator=(const LocalHttpServer &) = delete;

    // Starts listening; false when no port could be had.
    bool start();
    quint16 port() const;
    // "http://127.0.0.1:PORT" and the path.
    QString url(const QString &path = QString()) const;

    using Responder = std::function<Answer(const Request &request)>;

    void route(const QString &pathPattern, const Answer &answer);
    void route(const QString &pathPattern, Responder responder);
    void clearRoutes();
    // The failure wins over the routes while it lasts; the one set last wins
    // among failures.
    void setFailure(const QString &pathPattern, const Failure &failure);
    void clearFailures();

    // Every request received since the start or the last clear, oldest
    // first; or those whose path matches a pattern.
    QList<Request> requests() const;
    QList<Request> requests(const QString &pathPattern) const;
    // The requests whose answer has begun to go out (after any delay), in
    // that order: a client cannot have seen the answer to any other.
    QList<Request> answered() const;
    // Clears both logs.
    void clearRequests();

    // Body bytes sent over all connections (the framing of chunks not
    // counted), and the answers whose client closed the connection before
    // they had been sent whole. Readable while the server runs.
    qint64 bodyBytesSent() const;
    int abandonedAnswers() const;
    // Whether the clients hold back every answer still being sent: bytes
    // are queued for it that the connection takes no more of (its buffers
    // are full). True when no answer is being sent any more (the clients
    // left). Asked of the server's own thread, so a server that has not yet
    // had its turn is not taken for one held back.
    bool sendingHeldBack() const;

    // Failures, routes, the request logs and the counters back to the start.
    void reset();

private:
    struct State;
    class Engine;

    std::shared_ptr<State> m_state;
    std::unique_ptr<class QThread> m_thread;
    Engine *m_engine = nullptr; // lives on m_thread
    quint16 m_port = 0;
};
