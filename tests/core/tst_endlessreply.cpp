// Replies whose body never ends, or is larger than the reply cap: each kind
// of request (a document GET, a list GET, a POST) ends as a failure with the
// fetcher's message bar, and the connection is given up once the cap is
// passed, so the reader's memory stays bounded. A body within the cap is
// delivered whole.
#include "support/DelegateRecorder.h"
#include "support/LocalHttpServer.h"
#include "support/MessageBarRecorder.h"

#include "core/GetData.h"
#include "platform/network/NetworkAccess.h"
#include "platform/widgets/MessageBar.h"

#include <QElapsedTimer>
#include <QtTest>

#include <memory>

namespace
{

constexpr int FailMs = 30000;

// The shapes of a body too large for any cap, and one of a given size.
enum class Shape {
    EndlessUntilClose, // no length: the body ends only when the connection closes
    EndlessChunked,
    AnnouncedHuge, // a Content-Length far beyond any cap, then bytes without end
    Exactly, // a body of `size` bytes with its Content-Length
};

// A server on its own thread whose every answer is 200 with a body of that
// shape, written only as fast as the client takes it, so that it keeps
// writing while the client's main thread is busy.
std::unique_ptr<LocalHttpServer> bodyServer(Shape shape, qint64 size = 0)
{
    using Answer = LocalHttpServer::Answer;
    Answer answer;
    switch (shape) {
    case Shape::EndlessUntilClose:
        answer = Answer::endless(Answer::Endless::UntilClose);
        break;
    case Shape::EndlessChunked:
        answer = Answer::endless(Answer::Endless::Chunked);
        break;
    case Shape::AnnouncedHuge:
        answer = Answer::endless(Answer::Endless::Announced, 9000000000000);
        break;
    case Shape::Exactly:
        answer = Answer::bytes(QByteArray(size, 'a'), "text/plain; charset=utf-8");
        break;
    }
    auto server = std::make_unique<LocalHttpServer>();
    if (!server->start())
        return nullptr;
    server->route(QStringLiteral("*"), answer);
    return server;
}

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
        QTest::addColumn<Shape>("shape");
        QTest::addColumn<bool>("post");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("bar");

        const QString getBar = QStringLiteral("خطای اتصال");
        const QString postBar = QStringLiteral("کد:200");
        const QString document = QStringLiteral("//?zolvex_get_setting");
        const QString list = QStringLiteral("//?comments&in=%7B%22post_id%22%3A1%7D");
        const QString login = QStringLiteral("//zolvex/login");
        using S = Shape;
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
        QFETCH(Shape, shape);
        QFETCH(bool, post);
        QFETCH(QString, path);
        QFETCH(QString, bar);

        const auto server = bodyServer(shape);
        QVERIFY(server);
        DelegateRecorder recorder;
        GetData fetcher;
        fetcher.setGdata_delegate(&recorder);
        if (post)
            fetcher.getByPost(server->url(path), QStringLiteral("in={\"username\":\"ali\"}"));
        else
            fetcher.get(server->url(path));

        QTRY_COMPARE_WITH_TIMEOUT(recorder.calls.size(), 1, FailMs);
        QVERIFY(!recorder.calls.first().completed);
        QCOMPARE(recorder.calls.first().code, -1);
        QCOMPARE(MessageBarRecorder::recorded().size(), 1);
        QCOMPARE(MessageBarRecorder::recorded().first().text, bar);
        QTRY_VERIFY_WITH_TIMEOUT(server->abandonedAnswers() == 1, FailMs);
        // What the server got rid of: the cap, plus what the sockets' buffers
        // on both sides and Qt's read buffer hold.
        QVERIFY2(server->bodyBytesSent() < NetworkAccess::MaxReplyBytes + 24 * 1024 * 1024,
            qPrintable(QString::number(server->bodyBytesSent())));
    }

    void busyMainThreadReadsBounded_data()
    {
        QTest::addColumn<Shape>("shape");
        QTest::addColumn<bool>("post");
        QTest::addColumn<QString>("path");
        using S = Shape;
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
        QFETCH(Shape, shape);
        QFETCH(bool, post);
        QFETCH(QString, path);
        constexpr qint64 Cap = 4 * 1024 * 1024;
        constexpr qint64 Bound = Cap + 24 * 1024 * 1024;
        NetworkAccess::setMaxReplyBytes(Cap);

        const auto server = bodyServer(shape);
        QVERIFY(server);

        DelegateRecorder recorder;
        GetData fetcher;
        fetcher.setGdata_delegate(&recorder);
        if (post)
            fetcher.getByPost(server->url(path), QStringLiteral("in={\"username\":\"ali\"}"));
        else
            fetcher.get(server->url(path));
        QTRY_VERIFY_WITH_TIMEOUT(server->bodyBytesSent() > 0, FailMs);

        // Busy: no event is handled here until the client holds the server
        // back (what the server queued waits for room the client does not
        // make; or the client already left) and nothing more has gone out
        // for a while, or the server has written far too much. Held back is
        // asked of the server's own thread: a server that the loaded machine
        // has not let run is not taken for one that the client holds back.
        QElapsedTimer busy;
        busy.start();
        QElapsedTimer still;
        still.start();
        qint64 seen = server->bodyBytesSent();
        bool heldBack = false;
        while (!(heldBack && still.elapsed() >= 500) && seen < Bound && busy.elapsed() < FailMs) {
            QThread::msleep(10);
            const qint64 now = server->bodyBytesSent();
            heldBack = server->sendingHeldBack();
            if (now != seen || !heldBack) {
                seen = now;
                still.restart();
            }
        }
        QVERIFY2(server->bodyBytesSent() < Bound, qPrintable(QString::number(server->bodyBytesSent())));
        QVERIFY2(heldBack, "the client never held the server back");

        QTRY_COMPARE_WITH_TIMEOUT(recorder.calls.size(), 1, FailMs);
        QVERIFY(!recorder.calls.first().completed);
        QTRY_VERIFY_WITH_TIMEOUT(server->abandonedAnswers() == 1, FailMs);
        QVERIFY2(server->bodyBytesSent() < Bound, qPrintable(QString::number(server->bodyBytesSent())));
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
        const auto server = bodyServer(Shape::Exactly, size);
        QVERIFY(server);
        DelegateRecorder recorder;
        GetData fetcher;
        fetcher.setGdata_delegate(&recorder);
        fetcher.get(server->url(QStringLiteral("//?zolvex_get_setting")));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.calls.size(), 1, FailMs);
        QCOMPARE(recorder.calls.first().completed, delivered);
        if (delivered)
            QCOMPARE(recorder.calls.first().data, QByteArray(size, 'a'));
        QCOMPARE(MessageBarRecorder::recorded().isEmpty(), delivered);
    }
};

QTEST_MAIN(TestEndlessReply)
#include "tst_endlessreply.moc"
