/*
 * Runs the test HTTP server. A State shared between the test's thread and the server's thread
 * holds routes, failures and request logs behind one mutex, with atomic counters. An Engine on its
 * own QThread accepts connections, parses each request head, asks the State for an answer and a
 * failure, and writes the answer in pieces, driven by bytesWritten or by a timer. A failure
 * changes how the answer goes out: dropped, silent, cut or stalled at a stop offset, trickled one
 * byte at a time, or replaced by a status page. start must run before anything that reaches the
 * engine, and the destructor ends the thread, which deletes the engine.
 */
#include "LocalHttpServer.h"

#include <QHash>
#include <QHostAddress>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <limits>

#include <poll.h>

namespace
{

// How much the server keeps queued on a socket before it makes more body.
constexpr qint64 QueuedBytes = 256 << 10;
// The largest piece handed to send at once; with QueuedBytes, pump queues pieces of at most 64 KiB
// until 256 KiB are waiting.
constexpr qint64 PieceBytes = 64 << 10;

QRegularExpression patternOf(const QString &pattern)
{
    QStringList parts = pattern.split(QLatin1Char('*'));
    for (QString &part : parts)
        part = QRegularExpression::escape(part);
    return QRegularExpression(QRegularExpression::anchoredPattern(parts.join(QStringLiteral(".*"))));
}

// Gives the phrase used in the status line and in the heading of a status page; any status not
// listed gets "Status".
QByteArray reasonOf(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 206:
        return "Partial Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 404:
        return "Not Found";
    case 416:
        return "Range Not Satisfiable";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

} // namespace

// Held by both the owner and the engine through shared_ptr. Routes, failures and both logs are
// touched only under the mutex, while the two counters are atomic so they can be read without it.
struct LocalHttpServer::State {
    struct Route {
        QRegularExpression path;
        Responder responder;
    };
    struct Switch {
        QRegularExpression path;
        Failure failure;
    };

    mutable QMutex mutex;
    QList<Route> routes;
    QList<Switch> failures;
    QList<Request> log;
    QList<Request> answeredLog;
    // Holds the sum of piece sizes written, without chunk framing.
    std::atomic<qint64> bodyBytes = 0;
    // Counts connections that closed after their request was complete but before their answer was
    // done.
    std::atomic<int> abandoned = 0;

    // Logs the request and picks its answer and failure (counting a
    // failure's times down).
    void take(const Request &request, Answer *answer, Failure *failure)
    {
        QMutexLocker lock(&mutex);
        log << request;
        const QString path = QString::fromUtf8(request.path);
        *failure = Failure();
        // Scanning from the end lets the failure set last win. A positive times counts down and
        // the failure is removed at zero, so times 1 affects only the next matching request. A
        // times of 0 or less is never removed and lasts until cleared.
        for (qsizetype i = failures.size() - 1; i >= 0; --i) {
            if (!failures[i].path.match(path).hasMatch())
                continue;
            *failure = failures[i].failure;
            if (failures[i].failure.times > 0 && --failures[i].failure.times == 0)
                failures.removeAt(i);
            break;
        }
        *answer = Answer::page(404);
        for (qsizetype i = routes.size() - 1; i >= 0; --i) {
            if (routes[i].path.match(path).hasMatch()) {
                *answer = routes[i].responder(request);
                break;
            }
        }
    }

    // Runs when the answer actually starts to go out (after any delay), which feeds answered().
    void answering(const Request &request)
    {
        QMutexLocker lock(&mutex);
        answeredLog << request;
    }
};

// The listening socket and the connections, on the server's thread.
class LocalHttpServer::Engine : public QObject
{
public:
    explicit Engine(std::shared_ptr<State> state)
        : m_state(std::move(state))
        , m_server(this) // a child, so that it moves to the server's thread with the engine
    {
    }

    // The handler takes every pending connection on each signal. The method returns 0 when
    // listening fails, which start reports as false.
    quint16 listen()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                accept(socket);
        });
        return m_server.listen(QHostAddress::LocalHost) ? m_server.serverPort() : 0;
    }

    // Whether every answer still being sent has bytes queued that its
    // connection takes no more of (true when none is being sent any more).
    bool sendingHeldBack() const
    {
        // Exchanges that are not yet sending, already done, or whose socket is no longer connected
        // do not count.
        for (auto it = m_exchanges.cbegin(); it != m_exchanges.cend(); ++it) {
            const QTcpSocket *socket = it.key();
            const Exchange &exchange = *it.value();
            if (!exchange.sending || exchange.done || socket->state() != QAbstractSocket::ConnectedState)
                continue;
            // When nothing is queued, the client is not what holds this answer back.
            if (socket->bytesToWrite() == 0)
                return false;
            // A poll with a zero timeout returns 0 only when the socket is not writable now, that
            // is, its send buffer is full. A writable socket or an error both count as not held
            // back.
            pollfd writable { int(socket->socketDescriptor()), POLLOUT, 0 };
            if (::poll(&writable, 1, 0) != 0)
                return false; // room for more: only the server's turn is awaited
        }
        return true;
    }

private:
    // One connection: its request, then its answer as it is sent.
    struct Exchange {
        // Collects every byte read on the connection, the body after the head included.
        QByteArray received;
        bool answered = false; // the request is complete
        bool sending = false; // the head went out
        bool done = false; // all that will be sent was sent
        Answer answer;
        qint64 next = 0; // the next body byte to send
        qint64 end = 0; // one past the last body byte of the answer
        // Equals end unless a Cut or Stall moves it to the body's first part.
        qint64 stopAt = 0; // where a cut or stall stops
        bool cut = false;
        bool stall = false;
        bool head = false; // HEAD: no body
        // When positive, a timer sends the body instead of pump.
        int trickleMs = 0;
    };

    void accept(QTcpSocket *socket)
    {
        // The Exchange is shared with the lambdas, so a delayed respond still has it after the
        // socket has left the map.
        auto exchange = std::make_shared<Exchange>();
        // Parenting the socket to the engine means it is deleted along with the engine when the
        // thread ends.
        socket->setParent(this);
        m_exchanges.insert(socket, exchange);
        // The map entry goes when the socket is destroyed, so sendingHeldBack never reads a
        // deleted socket.
        connect(socket, &QObject::destroyed, this, [this, socket] { m_exchanges.remove(socket); });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, exchange] { onReadable(socket, exchange); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket, exchange] { pump(socket, *exchange); });
        // Drop and Cut set done before disconnecting, so they are not counted as abandoned. A
        // Silent or Stall connection that the client closes is counted.
        connect(socket, &QTcpSocket::disconnected, this, [this, exchange] {
            if (exchange->answered && !exchange->done)
                ++m_state->abandoned;
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    void onReadable(QTcpSocket *socket, const std::shared_ptr<Exchange> &shared)
    {
        Exchange &exchange = *shared;
        exchange.received += socket->readAll();
        // Bytes that arrive after the request was taken are kept but never parsed.
        if (exchange.answered)
            return;
        // Nothing is parsed until the blank line that ends the head has arrived.
        const qsizetype headEnd = exchange.received.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        Request request;
        const QList<QByteArray> lines = exchange.received.left(headEnd).split('\n');
        // Lines are split on '\n' only, and trimming removes the '\r'. For example, "GET /a?b=1
        // HTTP/1.1" gives method "GET", target "/a?b=1" and path "/a".
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.target = first.value(1);
        request.path = request.target.left(
            request.target.indexOf('?') < 0 ? request.target.size() : request.target.indexOf('?'));
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            // A line whose colon is missing or comes first is skipped; names and values are
            // trimmed.
            if (colon > 0)
                request.headers.append({ lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed() });
        }
        // A missing or non-numeric Content-Length counts as 0. Otherwise the method waits until
        // that many bytes follow the head.
        const qint64 bodyLength = request.header("Content-Length").toLongLong();
        if (exchange.received.size() - (headEnd + 4) < bodyLength)
            return;
        // Set before answering, so later readyRead signals only append to received.
        exchange.answered = true;

        Answer answer;
        Failure failure;
        m_state->take(request, &answer, &failure);
        // The guard lets a delayed respond skip a socket already deleted. The timer is parented to
        // the socket as well, so it dies with it.
        QPointer<QTcpSocket> guard(socket);
        auto go = [this, guard, shared, request, answer, failure] {
            if (guard)
                respond(guard, shared, request, answer, failure);
        };
        // The delay applies in every mode, Drop and Silent included.
        if (failure.delayMs > 0)
            QTimer::singleShot(failure.delayMs, socket, go);
        else
            go();
    }

    void respond(QTcpSocket *socket, const std::shared_ptr<Exchange> &shared, const Request &request, Answer answer,
        const Failure &failure)
    {
        Exchange &exchange = *shared;
        // Drop sets done first so the disconnect is not counted as abandoned.
        if (failure.mode == Failure::Drop) {
            exchange.done = true;
            socket->disconnectFromHost();
            return;
        }
        // A Silent request is neither sending nor logged as answered, and its connection stays
        // open until the client closes it.
        if (failure.mode == Failure::Silent)
            return;
        // The request is logged before any Status failure replaces the answer, so those requests
        // count as answered too.
        m_state->answering(request);
        if (failure.mode == Failure::Status)
            answer = Answer::page(failure.status);

        const qint64 length = answer.length();
        exchange.next = 0;
        exchange.end = length;
        const QByteArray range = request.header("Range");
        // Only a length-framed answer gets Content-Length, Accept-Ranges and range handling.
        bool known = !answer.chunked && !answer.untilClose;
        int status = answer.status;
        QList<QPair<QByteArray, QByteArray>> headers = answer.headers;
        // A range is honoured only on a plain 200 answer with no failure, and a comma-separated
        // list is answered whole.
        if (known && status == 200 && failure.mode == Failure::None && range.startsWith("bytes=")
            && !range.contains(',')) {
            const QByteArray spec = range.mid(6).trimmed();
            const qsizetype dash = spec.indexOf('-');
            qint64 from = -1, to = length - 1;
            // Take a length of 1000. "bytes=-100" gives 900-999, "bytes=200-" gives 200-999, and
            // "bytes=200-5000" is clamped to 200-999. A suffix longer than the body starts at 0.
            // "bytes=1000-", "bytes=-0" or a spec without a dash leaves from out of range, which
            // gives 416.
            if (dash == 0) {
                from = qMax<qint64>(0, length - spec.mid(1).toLongLong());
            } else if (dash > 0) {
                from = spec.left(dash).toLongLong();
                if (dash + 1 < spec.size())
                    to = qMin(to, spec.mid(dash + 1).toLongLong());
            }
            if (from < 0 || from >= length || to < from) {
                status = 416;
                headers.append({ "Content-Range", "bytes */" + QByteArray::number(length) });
                // A 416 has no body: next and end are both 0, so Content-Length is 0.
                exchange.end = 0;
            } else {
                status = 206;
                headers.append({ "Content-Range",
                    "bytes " + QByteArray::number(from) + '-' + QByteArray::number(to) + '/'
                        + QByteArray::number(length) });
                exchange.next = from;
                // end is exclusive, so the range 200-999 sends bytes 200 through 999, which is 800
                // bytes.
                exchange.end = to + 1;
            }
        }

        QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonOf(status) + "\r\n";
        head += "Content-Type: " + answer.contentType + "\r\n";
        if (known) {
            head += "Content-Length: " + QByteArray::number(exchange.end - exchange.next) + "\r\n";
            head += "Accept-Ranges: bytes\r\n";
        } else if (answer.chunked) {
            // An until-close answer gets neither header; its end is the connection closing.
            head += "Transfer-Encoding: chunked\r\n";
        }
        // The answer's own headers follow the framing headers, and duplicates are not checked.
        for (const auto &[name, value] : headers)
            head += name + ": " + value + "\r\n";
        head += "Connection: close\r\n\r\n";

        exchange.answer = answer;
        // HEAD keeps the full head, Content-Length included, but pump then finishes without
        // sending any body.
        exchange.head = request.method == "HEAD";
        exchange.stopAt = exchange.end;
        if (failure.mode == Failure::Cut || failure.mode == Failure::Stall) {
            const qint64 bodySize = exchange.end - exchange.next;
            // Because a failure excludes ranges, next is 0 here. A known 1000-byte body stops at
            // 500. An endless body, whose size is the largest qint64, stops at 64 KiB.
            const qint64 part = known ? bodySize / 2 : qMin(UnannouncedPartBytes, bodySize / 2);
            exchange.stopAt = exchange.next + part;
            exchange.cut = failure.mode == Failure::Cut;
            exchange.stall = failure.mode == Failure::Stall;
        }
        if (failure.mode == Failure::Trickle)
            exchange.trickleMs = failure.delayMs > 0 ? failure.delayMs : 1000;
        exchange.sending = true;
        socket->write(head);
        // The timer is parented to the socket and sends one byte per tick, then finishes once end
        // is reached. An endless body therefore trickles until the client leaves.
        if (exchange.trickleMs > 0 && !exchange.head) {
            auto *timer = new QTimer(socket);
            connect(timer, &QTimer::timeout, socket, [this, socket, shared, timer] {
                if (shared->next < shared->end) {
                    send(socket, *shared, shared->next, 1);
                    return;
                }
                timer->stop();
                finish(socket, *shared);
            });
            timer->start(exchange.trickleMs);
            return;
        }
        pump(socket, exchange);
    }

    // Queues more of the body while little is waiting to be written.
    void pump(QTcpSocket *socket, Exchange &exchange)
    {
        // Also runs on each bytesWritten, so it must ignore exchanges that are not sending,
        // already done, or trickled.
        if (!exchange.sending || exchange.done || exchange.trickleMs > 0)
            return;
        if (exchange.head) {
            finish(socket, exchange);
            return;
        }
        // Queues pieces until 256 KiB are waiting or the stop offset is reached; the next
        // bytesWritten calls pump again to refill.
        while (socket->bytesToWrite() < QueuedBytes && exchange.next < exchange.stopAt)
            send(socket, exchange, exchange.next, qMin(PieceBytes, exchange.stopAt - exchange.next));
        // Nothing ends until every queued byte has been written, so a cut or finish comes after
        // the last byte has left the socket.
        if (exchange.next < exchange.stopAt || socket->bytesToWrite() > 0)
            return;
        // A stall keeps the connection with a partial body; the client's disconnect then counts it
        // as abandoned.
        if (exchange.stall)
            return; // nothing more until the client leaves
        if (exchange.cut) {
            exchange.done = true;
            socket->disconnectFromHost();
            return;
        }
        finish(socket, exchange);
    }

    void send(QTcpSocket *socket, Exchange &exchange, qint64 offset, qint64 count)
    {
        const Answer &answer = exchange.answer;
        // A Piece maker is asked for count bytes at offset, while a plain body is sliced, which
        // gives fewer bytes near its end.
        const QByteArray piece = answer.piece ? answer.piece(offset, count) : answer.body.mid(offset, count);
        exchange.next = offset + piece.size();
        // An empty piece moves next and stopAt to end, so pump stops making body and finishes.
        if (piece.isEmpty()) {
            exchange.next = exchange.stopAt = exchange.end; // the maker ran dry
            return;
        }
        m_state->bodyBytes += piece.size();
        // The chunk size is written in hex: a 65536-byte piece is framed as "10000\r\n", then the
        // piece, then "\r\n".
        if (answer.chunked)
            socket->write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
        else
            socket->write(piece);
    }

    void finish(QTcpSocket *socket, Exchange &exchange)
    {
        // The done check keeps a second finish, from the timer or from bytesWritten, from writing
        // or disconnecting again.
        if (exchange.done)
            return;
        // Writes the zero-length chunk that ends a chunked body.
        if (exchange.answer.chunked && !exchange.head)
            socket->write("0\r\n\r\n");
        exchange.done = true;
        socket->disconnectFromHost();
    }

    std::shared_ptr<State> m_state;
    QTcpServer m_server;
    // Entries are keyed by socket address and removed when their socket is destroyed.
    QHash<const QTcpSocket *, std::shared_ptr<Exchange>> m_exchanges;
};

// The first header whose name matches, compared without case, is returned.
QByteArray LocalHttpServer::Request::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

LocalHttpServer::Answer LocalHttpServer::Answer::bytes(const QByteArray &body, const QByteArray &contentType)
{
    Answer answer;
    answer.body = body;
    answer.contentType = contentType;
    return answer;
}

// size becomes the announced length, since length() reads size whenever a piece is set.
LocalHttpServer::Answer LocalHttpServer::Answer::streamed(qint64 size, Piece piece, bool chunked)
{
    Answer answer;
    answer.size = size;
    answer.piece = std::move(piece);
    answer.chunked = chunked;
    return answer;
}

// The piece returns count fill bytes for any offset. For Chunked and UntilClose the size is the
// largest qint64, so the stop offset is never reached and the body goes on until the client
// leaves.
LocalHttpServer::Answer LocalHttpServer::Answer::endless(Endless framing, qint64 announced, char fill)
{
    const bool lengthGiven = framing == Endless::Announced;
    Answer answer = streamed(
        lengthGiven ? announced : std::numeric_limits<qint64>::max(),
        [fill](qint64, qint64 count) { return QByteArray(count, fill); }, framing == Endless::Chunked);
    answer.untilClose = framing == Endless::UntilClose;
    answer.contentType = "text/plain; charset=utf-8";
    return answer;
}

LocalHttpServer::Answer LocalHttpServer::Answer::html(const QByteArray &body, int status)
{
    Answer answer = bytes(body, "text/html; charset=utf-8");
    answer.status = status;
    return answer;
}

// Works on a copy, so the answer it is called on is left unchanged.
LocalHttpServer::Answer LocalHttpServer::Answer::withHeader(const QByteArray &name, const QByteArray &value) const
{
    Answer answer = *this;
    answer.headers.append(qMakePair(name, value));
    return answer;
}

// Builds on page, so a redirect carries the short status page as its body; the location is sent as
// UTF-8.
LocalHttpServer::Answer LocalHttpServer::Answer::redirect(const QString &location, int status)
{
    Answer answer = page(status);
    answer.headers.append({ "Location", location.toUtf8() });
    return answer;
}

LocalHttpServer::Answer LocalHttpServer::Answer::page(int status)
{
    Answer answer;
    answer.status = status;
    answer.contentType = "text/html; charset=utf-8";
    answer.body = "<!DOCTYPE html><html><body><h1>" + QByteArray::number(status) + ' ' + reasonOf(status)
        + "</h1></body></html>";
    return answer;
}

// The State exists from construction, so routes and failures can be set before start.
LocalHttpServer::LocalHttpServer()
    : m_state(std::make_shared<State>())
{
}

LocalHttpServer::~LocalHttpServer()
{
    if (!m_thread)
        return;
    m_thread->quit(); // the engine, its connections and their sockets go with the thread's end
    m_thread->wait();
}

bool LocalHttpServer::start()
{
    // A second start does not restart the server; it reports whether the first one got a port.
    if (m_thread)
        return port() != 0;
    m_thread = std::make_unique<QThread>();
    m_thread->setObjectName(QStringLiteral("LocalHttpServer"));
    m_thread->start();
    m_engine = new Engine(m_state);
    m_engine->moveToThread(m_thread.get());
    // When the thread finishes, the engine is deleted, and its server and sockets are deleted with
    // it.
    QObject::connect(m_thread.get(), &QThread::finished, m_engine, &QObject::deleteLater);
    quint16 port = 0;
    // Blocks until listen has run on the server's thread, so port is set on return. This must not
    // be called from that thread.
    QMetaObject::invokeMethod(
        m_engine, [this, &port] { port = m_engine->listen(); }, Qt::BlockingQueuedConnection);
    m_port = port;
    return port != 0;
}

quint16 LocalHttpServer::port() const
{
    return m_port;
}

// The path is appended as given; an empty path gives only the origin.
QString LocalHttpServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port) + path;
}

void LocalHttpServer::route(const QString &pathPattern, const Answer &answer)
{
    // Each matching request gets a copy of the same answer.
    route(pathPattern, [answer](const Request &) { return answer; });
}

void LocalHttpServer::route(const QString &pathPattern, Responder responder)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->routes.append({ patternOf(pathPattern), std::move(responder) });
}

void LocalHttpServer::clearRoutes()
{
    QMutexLocker lock(&m_state->mutex);
    m_state->routes.clear();
}

void LocalHttpServer::setFailure(const QString &pathPattern, const Failure &failure)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->failures.append({ patternOf(pathPattern), failure });
}

void LocalHttpServer::clearFailures()
{
    QMutexLocker lock(&m_state->mutex);
    m_state->failures.clear();
}

QList<LocalHttpServer::Request> LocalHttpServer::requests() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->log;
}

QList<LocalHttpServer::Request> LocalHttpServer::requests(const QString &pathPattern) const
{
    // The pattern is matched against a snapshot of the log taken under the lock.
    const QRegularExpression pattern = patternOf(pathPattern);
    QList<Request> matching;
    for (const Request &request : requests()) {
        if (pattern.match(QString::fromUtf8(request.path)).hasMatch())
            matching << request;
    }
    return matching;
}

QList<LocalHttpServer::Request> LocalHttpServer::answered() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->answeredLog;
}

void LocalHttpServer::clearRequests()
{
    QMutexLocker lock(&m_state->mutex);
    m_state->log.clear();
    m_state->answeredLog.clear();
}

qint64 LocalHttpServer::bodyBytesSent() const
{
    return m_state->bodyBytes;
}

int LocalHttpServer::abandonedAnswers() const
{
    return m_state->abandoned;
}

// Blocks until the engine has answered on its own thread, which needs a started server and a
// caller on another thread.
bool LocalHttpServer::sendingHeldBack() const
{
    bool held = false;
    QMetaObject::invokeMethod(
        m_engine, [this, &held] { held = m_engine->sendingHeldBack(); }, Qt::BlockingQueuedConnection);
    return held;
}

// The port and open connections are untouched, so exchanges already under way keep the answers
// they were given.
void LocalHttpServer::reset()
{
    QMutexLocker lock(&m_state->mutex);
    m_state->routes.clear();
    m_state->failures.clear();
    m_state->log.clear();
    m_state->answeredLog.clear();
    m_state->bodyBytes = 0;
    m_state->abandoned = 0;
}
