// The body of a reply is decoded and parsed once, before the delegate gets
// it: on the main thread for a small body, on a worker thread beyond
// GetData::ParseOffThreadBytes. The delegate is always called on the main
// thread, in the order the requests ended; a fetcher destroyed while its
// parse runs delivers nothing.
#include "support/EventQueue.h"
#include "support/FakeNetworkAccessManager.h"
#include "support/MessageBarRecorder.h"
#include "support/TestEnvironment.h"

#include "core/GetData.h"
#include "core/ReplyWorker.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QtTest>

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace
{

// A JSON document {"pad":"aaa..."} of exactly size bytes (size >= 10).
QByteArray documentOf(qsizetype size)
{
    return "{\"pad\":\"" + QByteArray(size - 10, 'a') + "\"}";
}

// Notes the thread that destroys it, then says it is gone.
struct NotesItsThread {
    std::shared_ptr<std::atomic<QThread *>> at;
    std::shared_ptr<QSemaphore> freed;
    ~NotesItsThread()
    {
        if (at)
            *at = QThread::currentThread();
        if (freed)
            freed->release();
    }
};

bool onMainThread()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Keeps every reply it is given, and whether it was called on the main thread.
class ReplyKeeper : public QObject, public GetDataDelegate
{
    Q_OBJECT
public:
    struct Call {
        bool completed = false;
        FetchedReply reply;
        bool onMainThread = false;
    };

    void onCompleteData(const FetchedReply &reply) override { note({ true, reply, onMainThread() }); }
    void onError(int) override { note({ false, {}, onMainThread() }); }

    QList<Call> calls;
    // Also gets every call, for a test that outlives the keeper.
    std::shared_ptr<QList<Call>> copies;

private:
    void note(const Call &call)
    {
        calls.append(call);
        if (copies)
            copies->append(call);
    }
};

// A reply parser that notes the thread it ran on; for a body larger than
// the threshold it waits until the test opens its gate. A test that fails
// before opening it does not leave a worker waiting.
struct GatedParser {
    std::shared_ptr<QSemaphore> entered = std::make_shared<QSemaphore>();
    std::shared_ptr<QSemaphore> gate = std::make_shared<QSemaphore>();

    ~GatedParser() { gate->release(100); }

    GetData::ReplyParser parser() const
    {
        return [entered = entered, gate = gate](const FetchedReply &reply) {
            if (reply.data.size() > GetData::ParseOffThreadBytes) {
                entered->release();
                gate->acquire();
            }
            return std::any(onMainThread());
        };
    }
};

} // namespace

class TestReplyParse : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_env.resetNetwork();
        m_env.startRecording();
    }

    void cleanup()
    {
        m_env.stopRecording();
        ReplyWorker::waitForDone();
    }

    void bodyIsParsedOnce_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("parsedOnMainThread");
        QTest::addColumn<bool>("isJson");
        QTest::addColumn<bool>("wantsText");

        const qsizetype limit = GetData::ParseOffThreadBytes;
        // A JSON text whose one string holds a byte that is no UTF-8.
        const QByteArray brokenString = documentOf(limit + 1).replace(20, 1, "\xff");
        for (const bool wantsText : { true, false }) {
            const char *suffix = wantsText ? "" : ", without text";
            QTest::addRow("empty%s", suffix) << QByteArray() << true << false << wantsText;
            QTest::addRow("at the threshold%s", suffix) << documentOf(limit) << true << true << wantsText;
            QTest::addRow("one byte beyond%s", suffix) << documentOf(limit + 1) << false << true << wantsText;
            QTest::addRow("large, not UTF-8%s", suffix) << QByteArray(limit + 1, '\xff') << false << false << wantsText;
            QTest::addRow("large, not JSON%s", suffix) << QByteArray(limit + 1, 'a') << false << false << wantsText;
            QTest::addRow("large, a string not UTF-8%s", suffix) << brokenString << false << false << wantsText;
            QTest::addRow("byte order mark%s", suffix)
                << "\xef\xbb\xbf" + documentOf(limit - 3) << true << true << wantsText;
        }
    }

    // Text, JSON and the parser's value arrive together, on the main thread;
    // the parser ran with the decoding, off the main thread for a large body.
    // A fetcher that wants no text delivers the same bytes and JSON with a
    // null text.
    void bodyIsParsedOnce()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, parsedOnMainThread);
        QFETCH(bool, isJson);
        QFETCH(bool, wantsText);

        m_net.route(QByteArray(), QStringLiteral("*"), FakeNetworkAccessManager::bytes(body));
        ReplyKeeper keeper;
        GetData fetcher;
        fetcher.setGdata_delegate(&keeper);
        fetcher.setWantsText(wantsText);
        fetcher.setReplyParser([](const FetchedReply &reply) {
            // The parser sees the decoded reply.
            return std::any(std::make_pair(onMainThread(), reply.json.isObject()));
        });
        fetcher.get(QStringLiteral("http://site.test//?zolvex_get_setting"));

        QTRY_COMPARE(keeper.calls.size(), 1);
        const ReplyKeeper::Call &call = keeper.calls.first();
        QVERIFY(call.completed);
        QVERIFY(call.onMainThread);
        QCOMPARE(call.reply.data, body);
        if (wantsText)
            QCOMPARE(call.reply.text, FetchedReply::fromData(body).text);
        else
            QVERIFY(call.reply.text.isNull());
        QCOMPARE(call.reply.json.isObject(), isJson);
        if (isJson)
            QCOMPARE(call.reply.json.toObject().value(QStringLiteral("pad")).toString().size(),
                body.size() - 10 - (body.startsWith("\xef\xbb\xbf") ? 3 : 0));
        else
            QVERIFY(call.reply.json.isUndefined());
        const auto *seen = std::any_cast<std::pair<bool, bool>>(&call.reply.parsed);
        QVERIFY(seen);
        QCOMPARE(seen->first, parsedOnMainThread);
        QCOMPARE(seen->second, isJson);
    }

    // A small reply and a failure that end while a large body is parsed wait
    // for it: the delegate hears the three in the order the requests ended,
    // and the failure's bar shows with its call, not before.
    void outcomesKeepTheirOrder()
    {
        const QByteArray large = documentOf(GetData::ParseOffThreadBytes + 1);
        m_net.route("GET", QStringLiteral("*large"), FakeNetworkAccessManager::bytes(large));
        m_net.route("GET", QStringLiteral("*small"), FakeNetworkAccessManager::bytes("{\"small\":1}"));
        m_net.route("POST", QStringLiteral("*"), FakeNetworkAccessManager::bytes("{}", 500));
        ReplyKeeper keeper;
        GatedParser parser;
        GetData fetcher;
        fetcher.setGdata_delegate(&keeper);
        fetcher.setReplyParser(parser.parser());

        fetcher.get(QStringLiteral("http://site.test/large"));
        QTRY_VERIFY(parser.entered->available() > 0);
        fetcher.get(QStringLiteral("http://site.test/small"));
        fetcher.getByPost(QStringLiteral("http://site.test/post"), QStringLiteral("in=%7B%7D"));
        QVERIFY(m_net.settle());
        EventQueue::drain();
        QVERIFY(keeper.calls.isEmpty());
        QVERIFY(MessageBarRecorder::recorded().isEmpty());

        parser.gate->release();
        QTRY_COMPARE(keeper.calls.size(), 3);
        QCOMPARE(keeper.calls.at(0).reply.data, large);
        QCOMPARE(keeper.calls.at(1).reply.data, QByteArray("{\"small\":1}"));
        QVERIFY(!keeper.calls.at(2).completed);
        QCOMPARE(MessageBarRecorder::recorded().size(), 1);
        QCOMPARE(MessageBarRecorder::recorded().first().text, QStringLiteral("کد:500"));
        QCOMPARE(fetcher.status(), 500);
    }

    // Large replies of several fetchers, fetched at once, are parsed one
    // after another on one and the same worker thread (the memory they leave
    // stays with that thread's allocation pool), never on the main thread;
    // the worker gives the memory back once a reply is freed.
    void largeRepliesShareOneWorker()
    {
        m_net.route(
            "GET", QStringLiteral("*"), FakeNetworkAccessManager::bytes(documentOf(GetData::ParseOffThreadBytes * 2)));
        auto threads = std::make_shared<QList<QThread *>>();
        auto running = std::make_shared<std::atomic<int>>(0);
        auto overlapped = std::make_shared<std::atomic<bool>>(false);
        ReplyKeeper keeper;
        std::vector<std::unique_ptr<GetData>> fetchers;
        constexpr int Count = 6;
        for (int i = 0; i < Count; ++i) {
            auto fetcher = std::make_unique<GetData>();
            fetcher->setGdata_delegate(&keeper);
            fetcher->setReplyParser([threads, running, overlapped](const FetchedReply &) {
                if (running->fetch_add(1) > 0)
                    *overlapped = true;
                QThread::msleep(5);
                QThread *thread = QThread::currentThread();
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [threads, thread] { threads->append(thread); }, Qt::QueuedConnection);
                running->fetch_sub(1);
                return std::any();
            });
            fetcher->get(QStringLiteral("http://site.test//?comments&%1").arg(i));
            fetchers.push_back(std::move(fetcher));
        }
        QTRY_COMPARE(keeper.calls.size(), Count);
        QTRY_COMPARE(threads->size(), Count);
        QVERIFY(!*overlapped);
        for (QThread *thread : std::as_const(*threads)) {
            QCOMPARE(thread, threads->first());
            QVERIFY(thread != QCoreApplication::instance()->thread());
        }
        // What is freed goes to the same thread.
        auto freedOn = std::make_shared<std::atomic<QThread *>>(nullptr);
        // Made in place: a temporary copy would note the main thread as it goes.
        auto notes = std::make_shared<NotesItsThread>();
        notes->at = freedOn;
        ReplyWorker::release(std::move(notes));
        QVERIFY(ReplyWorker::waitForDone(10000));
        QVERIFY(freedOn->load() == threads->first());
    }

    // Every released value is freed on the worker, also when the worker runs
    // the job before release() has returned to its caller. The caller runs
    // in the kernel's idle class on the worker's CPU, so that the worker,
    // woken by release(), runs each job to its end at once.
    void releasedValuesAreFreedOnTheWorker()
    {
        cpu_set_t allowed;
        QCOMPARE(sched_getaffinity(0, sizeof allowed, &allowed), 0);
        int cpu = 0;
        while (!CPU_ISSET(cpu, &allowed))
            ++cpu;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);

        QSemaphore pinned;
        std::atomic<QThread *> worker = nullptr;
        ReplyWorker::run([&] {
            worker = QThread::currentThread();
            if (sched_setaffinity(0, sizeof one, &one) == 0)
                pinned.release();
        });
        QVERIFY(pinned.tryAcquire(1, 10000));

        constexpr int Count = 50;
        std::atomic<int> elsewhere = 0;
        std::atomic<bool> yielding = false;
        std::thread caller([&] {
            const sched_param idle {};
            yielding = sched_setaffinity(0, sizeof one, &one) == 0
                && pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle) == 0;
            for (int i = 0; yielding && i < Count; ++i) {
                auto freedOn = std::make_shared<std::atomic<QThread *>>(nullptr);
                auto freed = std::make_shared<QSemaphore>();
                // Made in place: a temporary copy would note this thread as it goes.
                auto notes = std::make_shared<NotesItsThread>();
                notes->at = freedOn;
                notes->freed = freed;
                ReplyWorker::release(std::move(notes));
                if (!freed->tryAcquire(1, 10000) || freedOn->load() != worker.load())
                    ++elsewhere;
            }
        });
        caller.join();
        ReplyWorker::run([allowed] { sched_setaffinity(0, sizeof allowed, &allowed); });
        QVERIFY(ReplyWorker::waitForDone(10000));
        QVERIFY(yielding);
        QCOMPARE(elsewhere.load(), 0);
    }

    // The fetcher goes while its parse runs: nothing is delivered, the
    // parser's result is dropped with the job, and no bar shows.
    void destroyedWhileParsing()
    {
        m_net.route(QByteArray(), QStringLiteral("*"),
            FakeNetworkAccessManager::bytes(documentOf(GetData::ParseOffThreadBytes * 4)));
        ReplyKeeper keeper;
        GatedParser parser;
        auto *fetcher = new GetData;
        fetcher->setGdata_delegate(&keeper);
        fetcher->setReplyParser(parser.parser());
        fetcher->get(QStringLiteral("http://site.test//?comments"));
        QTRY_VERIFY(parser.entered->available() > 0);
        delete fetcher;
        parser.gate->release();
        ReplyWorker::waitForDone();
        EventQueue::drain();
        QVERIFY(keeper.calls.isEmpty());
        QVERIFY(MessageBarRecorder::recorded().isEmpty());
    }

    // Fire and forget: the request holds its fetcher and delegate through
    // the parse, and lets both go once it has delivered.
    void requestHoldsItsFetcherThroughTheParse()
    {
        const QByteArray large = documentOf(GetData::ParseOffThreadBytes * 2);
        m_net.route(QByteArray(), QStringLiteral("*"), FakeNetworkAccessManager::bytes(large));
        GatedParser parser;
        std::weak_ptr<GetData> fetcherSeen;
        std::weak_ptr<ReplyKeeper> keeperSeen;
        auto calls = std::make_shared<QList<ReplyKeeper::Call>>();
        {
            auto keeper = std::make_shared<ReplyKeeper>();
            keeperSeen = keeper;
            auto fetcher = GetData::create();
            fetcherSeen = fetcher;
            fetcher->setGdata_delegate(keeper);
            fetcher->setReplyParser(parser.parser());
            keeper->copies = calls;
            fetcher->get(QStringLiteral("http://site.test//?comments"));
        }
        QTRY_VERIFY(parser.entered->available() > 0);
        QVERIFY(!fetcherSeen.expired());
        QVERIFY(!keeperSeen.expired());
        parser.gate->release();
        QTRY_VERIFY(fetcherSeen.expired());
        QVERIFY(keeperSeen.expired());
        QCOMPARE(calls->size(), 1);
        QCOMPARE(calls->first().reply.data, large);
    }

private:
    TestEnvironment m_env { TestEnvironment::MessageBars };
    FakeNetworkAccessManager &m_net = *m_env.network();
};

QTEST_MAIN(TestReplyParse)
#include "tst_replyparse.moc"
