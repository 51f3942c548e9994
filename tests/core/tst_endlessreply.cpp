// Replies whose body never ends, or is larger than the reply cap: each kind
// of request (a document GET, a list GET, a POST) ends as a failure with the
// fetcher's message bar, and the connection is given up once the cap is
// passed, so the reader's memory stays bounded. A body within the cap is
// delivered whole.
#include "support/DelegateRecorder.h"
#include "support/MessageBarRecorder.h"

#include "core/GetData.h"
#include "platform/network/NetworkAccess.h"
#include "platform/widgets/MessageBar.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <atomic>
#include <memory>

namespace
{

constexpr qint64 Chunk = 64 * 1024;
constexpr qint64 Queued = 4 * Chunk; // what the server lets Qt hold for the socket
constexpr int FailMs = 30000;

// An HTTP server on the loopback whose every answer is 200 with a body of
// the given shape, written only as fast as the client takes it. It may run
// on a thread of its own (moveToThread before listen), so that it keeps
// writing while the client's main thread is busy; url() and bodyWritten()
// may be read from any thread.
class BodyServer : public QObject
{
    Q_OBJECT
public:
    enum class Shape {
        EndlessUntilClose, // no length: the body ends only when the connection closes
        EndlessChunked,
        AnnouncedHuge, // a Content-Length far beyond any cap, then bytes without end
        Exactly, // a body of `size` bytes with its Content-Length
    };

    BodyServer(Shape shape, qint64 size = 0)
        : m_server(this)
        , m_shape(shape)
        , m_size(size)
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                m_socket = socket;
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onRequest(socket); });
                connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { pump(socket); });
                connect(socket, &QTcpSocket::disconnected, this, [this] { m_closed = true; });
            }
        });
    }

    // On the server's thread.
    bool listen()
    {
        if (!m_server.listen(QHostAddress::LocalHost))
            return false;
        m_port = m_server.serverPort();
        return true;
    }
    QString url(const QString &path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path); }
    qint64 bodyWritten() const { return m_written; }
    bool closedByClient() const { return m_closed; }

private:
    void onRequest(QTcpSocket *socket)
    {
        m_request += socket->readAll();
        if (m_started || !m_request.contains("\r\n\r\n"))
            return;
        m_started = true;
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\n";
        switch (m_shape) {
        case Shape::EndlessUntilClose:
            head += "Connection: close\r\n";
            break;
        case Shape::EndlessChunked:
            head += "Transfer-Encoding: chunked\r\n";
            break;
        case Shape::AnnouncedHuge:
            head += "Content-Length: 9000000000000\r\n";
            break;
        case Shape::Exactly:
            head += "Content-Length: " + QByteArray::number(m_size) + "\r\n";
            break;
        }
        socket->write(head + "\r\n");
        pump(socket);
    }

    void pump(QTcpSocket *socket)
    {
        if (!m_started || socket->state() != QAbstractSocket::ConnectedState)
            return;
        while (socket->bytesToWrite() < Queued) {
            qint64 part = Chunk;
            if (m_shape == Shape::Exactly) {
                part = std::min(Chunk, m_size - m_written);
                if (part <= 0)
                    return;
            }
            const QByteArray bytes(part, 'a');
            if (m_shape == Shape::EndlessChunked)
                socket->write(QByteArray::number(part, 16) + "\r\n" + bytes + "\r\n");
            else
                socket->write(bytes);
            m_written += part;
        }
    }

    QTcpServer m_server;
    QPointer<QTcpSocket> m_socket;
    Shape m_shape;
    qint64 m_size = 0;
    QByteArray m_request;
    bool m_started = false;
    std::atomic<int> m_port = 0;
    std::atomic<qint64> m_written = 0;
    std::atomic<bool> m_closed = false;
};

// A thread that is stopped when it goes, also when a test fails early.
class ServerThread : public QThread
{
public:
    ~ServerThread() override
    {
        quit();
        wait();
    }
};

} // namespace

class TestEndlessReply : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        MessageBarRecorder::startRecording();
        MessageBarRecorder::clearRecorded();
    }

    void cleanup()
    {
        MessageBarRecorder::stopRecording();
        NetworkAccess::setMaxReplyBytes(0);
        NetworkAccess::resetManager();
    }

    void endlessBodyFails_data()
    {
        QTest::addColumn<BodyServer::Shape>("shape");
        QTest::addColumn<bool>("post");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("bar");

        const QString getBar = QStringLiteral("خطای اتصال");
        const QString postBar = QStringLiteral("کد:200");
        const QString document = QStringLiteral("//?zolvex_get_setting");
        const QString list = QStringLiteral("//?comments&in=%7B%22post_id%22%3A1%7D");
        const QString login = QStringLiteral("//zolvex/login");
        using S = BodyServer::Shape;
        QTest::newRow("document GET, body until close") << S::EndlessUntilClose << false << document << getBar;
        QTest::newRow("document GET, chunked") << S::EndlessChunked << false << document << getBar;
        QTest::newRow("list GET, body until close") << S::EndlessUntilClose << false << list << getBar;
        QTest::newRow("list GET, chunked") << S::EndlessChunked << false << list << getBar;
        QTest::newRow("list GET, huge length announced") << S::AnnouncedHuge << false << list << getBar;
        QTest::newRow("POST, body until close") << S::EndlessUntilClose << true << login << postBar;
        QTest::newRow("POST, chunked") << S::EndlessChunked << true << login << postBar;
        QTest::newRow("POST, huge length announced") << S::AnnouncedHuge << true << login << postBar;
    }

    // With the application's own cap: the request fails with its bar and the
    // client closes the connection a little after the cap.
    void endlessBodyFails()
    {
        QFETCH(BodyServer::Shape, shape);
        QFETCH(bool, post);
        QFETCH(QString, path);
        QFETCH(QString, bar);

        BodyServer server(shape);
        QVERIFY(server.listen());
        DelegateRecorder recorder;
        GetData fetcher;
        fetcher.setGdata_delegate(&recorder);
        if (post)
            fetcher.getByPost(server.url(path), QStringLiteral("in={\"username\":\"ali\"}"));
        else
            fetcher.get(server.url(path));

        QTRY_COMPARE_WITH_TIMEOUT(recorder.calls.size(), 1, FailMs);
        QVERIFY(!recorder.calls.first().completed);
        QCOMPARE(recorder.calls.first().code, -1);
        QCOMPARE(MessageBarRecorder::recorded().size(), 1);
        QCOMPARE(MessageBarRecorder::recorded().first().text, bar);
        QTRY_VERIFY_WITH_TIMEOUT(server.closedByClient(), FailMs);
        // What the server got rid of: the cap, plus what the sockets' buffers
        // on both sides and Qt's read buffer hold.
        QVERIFY2(server.bodyWritten() < NetworkAccess::MaxReplyBytes + 24 * 1024 * 1024,
            qPrintable(QString::number(server.bodyWritten())));
    }

    void busyMainThreadReadsBounded_data()
    {
        QTest::addColumn<BodyServer::Shape>("shape");
        QTest::addColumn<bool>("post");
        QTest::addColumn<QString>("path");
        using S = BodyServer::Shape;
        const QString list = QStringLiteral("//?comments&in=%7B%22post_id%22%3A1%7D");
        // Sent at most once: a GET with a body that cannot be rewound.
        const QString send = QStringLiteral("//?scomments&in=%7B%22post_id%22%3A1%7D");
        const QString login = QStringLiteral("//zolvex/login");
        QTest::newRow("GET, chunked") << S::EndlessChunked << false << list;
        QTest::newRow("GET, body until close") << S::EndlessUntilClose << false << list;
        QTest::newRow("GET sent once, chunked") << S::EndlessChunked << false << send;
        QTest::newRow("POST, chunked") << S::EndlessChunked << true << login;
        QTest::newRow("POST, body until close") << S::EndlessUntilClose << true << login;
        QTest::newRow("POST, huge length announced") << S::AnnouncedHuge << true << login;
    }

    // The server writes from a thread of its own while the main thread is
    // held busy: what Qt's network thread reads ahead stays bounded by the
    // read buffer and the sockets' buffers, however long the main thread
    // does not look; then the request fails as usual.
    void busyMainThreadReadsBounded()
    {
        QFETCH(BodyServer::Shape, shape);
        QFETCH(bool, post);
        QFETCH(QString, path);
        constexpr qint64 Cap = 4 * 1024 * 1024;
        constexpr qint64 Bound = Cap + 24 * 1024 * 1024;
        NetworkAccess::setMaxReplyBytes(Cap);

        ServerThread serverThread;
        auto *server = new BodyServer(shape);
        server->moveToThread(&serverThread);
        connect(&serverThread, &QThread::finished, server, &QObject::deleteLater);
        serverThread.start();
        bool listening = false;
        QMetaObject::invokeMethod(
            server, [&] { listening = server->listen(); }, Qt::BlockingQueuedConnection);
        QVERIFY(listening);

        DelegateRecorder recorder;
        GetData fetcher;
        fetcher.setGdata_delegate(&recorder);
        if (post)
            fetcher.getByPost(server->url(path), QStringLiteral("in={\"username\":\"ali\"}"));
        else
            fetcher.get(server->url(path));
        QTRY_VERIFY_WITH_TIMEOUT(server->bodyWritten() > 0, FailMs);

        // Busy: no event is handled here until the server has stopped
        // writing for a while (held back by the client), or has written far
        // too much.
        QElapsedTimer busy;
        busy.start();
        QElapsedTimer still;
        still.start();
        qint64 seen = server->bodyWritten();
        while (still.elapsed() < 500 && seen < Bound && busy.elapsed() < FailMs) {
            QThread::msleep(10);
            const qint64 now = server->bodyWritten();
            if (now != seen) {
                seen = now;
                still.restart();
            }
        }
        QVERIFY2(server->bodyWritten() < Bound, qPrintable(QString::number(server->bodyWritten())));

        QTRY_COMPARE_WITH_TIMEOUT(recorder.calls.size(), 1, FailMs);
        QVERIFY(!recorder.calls.first().completed);
        QTRY_VERIFY_WITH_TIMEOUT(server->closedByClient(), FailMs);
        QVERIFY2(server->bodyWritten() < Bound, qPrintable(QString::number(server->bodyWritten())));
        NetworkAccess::resetManager();
    }

    // At the cap the body is delivered whole; one byte more fails.
    void capBoundary_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("delivered");
        QTest::newRow("at the cap") << qint64(200000) << true;
        QTest::newRow("one byte beyond") << qint64(200001) << false;
    }

    void capBoundary()
    {
        QFETCH(qint64, size);
        QFETCH(bool, delivered);
        NetworkAccess::setMaxReplyBytes(200000);
        BodyServer server(BodyServer::Shape::Exactly, size);
        QVERIFY(server.listen());
        DelegateRecorder recorder;
        GetData fetcher;
        fetcher.setGdata_delegate(&recorder);
        fetcher.get(server.url(QStringLiteral("//?zolvex_get_setting")));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.calls.size(), 1, FailMs);
        QCOMPARE(recorder.calls.first().completed, delivered);
        if (delivered)
            QCOMPARE(recorder.calls.first().data, QByteArray(size, 'a'));
        QCOMPARE(MessageBarRecorder::recorded().isEmpty(), delivered);
    }
};

QTEST_MAIN(TestEndlessReply)
#include "tst_endlessreply.moc"
