#include "core/GetData.h"

#include "core/LogMask.h"
#include "core/ReplyWorker.h"
#include "platform/network/HttpTransfer.h"
#include "platform/network/WebAddress.h"
#include "platform/system/PlatformLog.h"
#include "platform/system/StartupTrace.h"
#include "platform/widgets/MessageBar.h"

#include <QCoreApplication>
#include <QPointer>
#include <QUrl>

#include <atomic>

namespace
{

const QString ConnectionErrorText = QStringLiteral("خطای اتصال");
const QString ConnectionErrorAction = QStringLiteral("اتصال به اینترنت را چک کنید");
const QString ServerErrorAction = QStringLiteral("خطا در اتصال به سرور");

// Hands the last hold on a fetcher to the event loop, so that a fetcher kept
// alive by its request is destroyed after its delivery has returned, on a
// clean stack.
void releaseLater(const std::shared_ptr<GetData> &hold)
{
    if (!hold || !QCoreApplication::instance())
        return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [hold] { Q_UNUSED(hold); }, Qt::QueuedConnection);
}

} // namespace

// A request's outcome waiting for its turn to be delivered.
struct GetData::Outcome {
    enum class Kind {
        Data, // the body goes to onCompleteData
        NoAnswer, // no HTTP answer: the bar of a lost connection (GET) or "کد:0" (POST)
        Refused, // a POST answered with another status than 200, or cut short
    };
    Kind kind = Kind::Data;
    Method method = Method::Get;
    int status = 0;
    FetchedReply reply;
    // False while the body is parsed on a worker thread.
    bool ready = true;
    std::shared_ptr<ParseJob> job;
    // The hold of a request on a fetcher made with create().
    std::shared_ptr<GetData> hold;
};

// A body decoded and parsed on a worker thread. The worker reads data,
// parser and cancelled and fills reply; the fetcher is read on the main
// thread only, once the worker has handed the job back.
struct GetData::ParseJob {
    QByteArray data;
    ReplyParser parser;
    bool wantsText = true;
    FetchedReply reply;
    std::atomic_bool cancelled = false;
    QPointer<GetData> fetcher;
};

GetData::GetData(QObject *parent)
    : QObject(parent)
{
}

GetData::~GetData()
{
    // A parse still running is not finished for nobody.
    for (const std::shared_ptr<Outcome> &outcome : m_outcomes) {
        if (outcome->job)
            outcome->job->cancelled = true;
    }
    // Requests end with their fetcher: nothing is delivered afterwards.
    for (const QPointer<HttpTransfer> &transfer : std::as_const(m_transfers)) {
        if (transfer) {
            transfer->disconnect(this);
            delete transfer.data();
        }
    }
}

std::shared_ptr<GetData> GetData::create()
{
    return std::make_shared<GetData>();
}

GetDataDelegate *GetData::gdata_delegate() const
{
    if (m_delegateIsObject && !m_delegateObject)
        return nullptr;
    return m_delegate;
}

void GetData::setGdata_delegate(GetDataDelegate *delegate)
{
    m_ownedDelegate.reset();
    m_delegate = delegate;
    m_delegateObject = dynamic_cast<QObject *>(delegate);
    m_delegateIsObject = !m_delegateObject.isNull();
}

void GetData::setGdata_delegate(std::shared_ptr<GetDataDelegate> delegate)
{
    m_delegate = delegate.get();
    m_delegateObject = nullptr;
    m_delegateIsObject = false;
    m_ownedDelegate = std::move(delegate);
}

void GetData::get(const QString &url)
{
    const StartupTrace::Step step("requests");
    m_url = url;
    // The masked texts are made only for a log that writes them.
    if (lcNetwork().isInfoEnabled())
        PlatformLog::write(lcNetwork(), QStringLiteral("Request-GET-URL = %1").arg(LogMask::forLog(url)));
    start(Method::Get, url, QString());
}

void GetData::getByPost(const QString &url, const QString &parms)
{
    const StartupTrace::Step step("requests");
    if (lcNetwork().isInfoEnabled()) {
        PlatformLog::write(lcNetwork(), QStringLiteral("Request-POST-URL = %1").arg(LogMask::forLog(url)));
        PlatformLog::write(lcNetwork(), QStringLiteral("Request-POST-Parms = %1").arg(LogMask::forLog(parms)));
    }
    m_url = url;
    start(Method::Post, url, parms);
}

void GetData::start(Method method, const QString &url, const QString &parms)
{
    const StartupTrace::Step step("requests");
    m_status = 0;
    const std::shared_ptr<GetData> keepAlive = weak_from_this().lock();

    if (!WebAddress::isWebUrl(url)) {
        QMetaObject::invokeMethod(
            this,
            [this, method, keepAlive] {
                auto outcome = std::make_shared<Outcome>();
                outcome->kind = Outcome::Kind::NoAnswer;
                outcome->method = method;
                outcome->hold = keepAlive;
                queue(std::move(outcome));
            },
            Qt::QueuedConnection);
        return;
    }

    HttpTransfer::Request request;
    request.url = QUrl(url, QUrl::StrictMode);
    if (method == Method::Post) {
        request.method = HttpTransfer::Method::Post;
        request.body = parms.toUtf8();
        request.contentType = QByteArrayLiteral("application/x-www-form-urlencoded");
    }
    request.delivery
        = changesSite(method, request.url) ? HttpTransfer::Delivery::AtMostOnce : HttpTransfer::Delivery::Repeatable;
    // Not a Qt child: a finished transfer waits for its deleteLater, and a
    // fetcher released while the application winds down must not take it
    // along (Qt would remove its posted events under a lock it holds then).
    // The destructor ends the transfers still running.
    auto *transfer = new HttpTransfer;
    m_transfers.append(transfer);
    connect(transfer, &HttpTransfer::finished, this, [this, transfer, method, keepAlive] {
        // Drops this connection once finish has returned; the hold on the
        // fetcher passes to the request's outcome.
        QObject::disconnect(transfer, nullptr, this, nullptr);
        finish(transfer, method, keepAlive);
    });
    transfer->start(request);
}

bool GetData::changesSite(Method method, const QUrl &url)
{
    if (method == Method::Post)
        return true;
    // The site's actions are named by the first field of the query
    // ("?scomments&in=..."), or by the path of the account routes.
    static const QStringList actions
        = { QStringLiteral("scomments"), QStringLiteral("zaff_changepass"), QStringLiteral("zaff_forget") };
    const QString query = url.query(QUrl::FullyDecoded);
    const QString action = query.section(u'&', 0, 0).section(u'=', 0, 0);
    if (actions.contains(action))
        return true;
    return url.path().endsWith(QLatin1String("/zolvex/generate_password"));
}

void GetData::finish(HttpTransfer *transfer, Method method, const std::shared_ptr<GetData> &hold)
{
    m_transfers.removeAll(transfer);
    m_transfers.removeAll(nullptr);
    transfer->deleteLater();

    auto outcome = std::make_shared<Outcome>();
    outcome->method = method;
    outcome->hold = hold;
    // A POST reports the status of any response, even one whose body broke off.
    outcome->status = transfer->status();
    if (method == Method::Get)
        outcome->kind = transfer->answered() ? Outcome::Kind::Data : Outcome::Kind::NoAnswer;
    else
        outcome->kind = transfer->answered() && outcome->status == 200 ? Outcome::Kind::Data : Outcome::Kind::Refused;
    if (outcome->kind != Outcome::Kind::Data) {
        queue(std::move(outcome));
        return;
    }

    const QByteArray body = transfer->body();
    if (body.size() <= ParseOffThreadBytes) {
        outcome->reply = FetchedReply::fromData(body, m_wantsText);
        if (m_replyParser)
            outcome->reply.parsed = m_replyParser(outcome->reply);
        queue(std::move(outcome));
        return;
    }

    auto job = std::make_shared<ParseJob>();
    job->data = body;
    job->parser = m_replyParser;
    job->wantsText = m_wantsText;
    job->fetcher = this;
    outcome->job = job;
    outcome->ready = false;
    queue(std::move(outcome));
    ReplyWorker::run([job] {
        if (!job->cancelled) {
            job->reply = FetchedReply::fromData(job->data, job->wantsText);
            if (job->parser && !job->cancelled)
                job->reply.parsed = job->parser(job->reply);
        }
        if (QCoreApplication *app = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(
                app,
                [job] {
                    if (GetData *fetcher = job->fetcher.data())
                        fetcher->parsed(job);
                },
                Qt::QueuedConnection);
        }
    });
}

void GetData::queue(std::shared_ptr<Outcome> outcome)
{
    m_outcomes.push_back(std::move(outcome));
    drain();
}

void GetData::parsed(const std::shared_ptr<ParseJob> &job)
{
    for (const std::shared_ptr<Outcome> &outcome : m_outcomes) {
        if (outcome->job == job) {
            outcome->reply = std::move(job->reply);
            outcome->job.reset();
            outcome->ready = true;
        }
    }
    drain();
}

void GetData::drain()
{
    // A delegate that runs an event loop of its own gets the next outcome
    // only once it has returned.
    if (m_draining)
        return;
    m_draining = true;
    const QPointer<GetData> self(this);
    while (!m_outcomes.empty() && m_outcomes.front()->ready) {
        const std::shared_ptr<Outcome> outcome = m_outcomes.front();
        m_outcomes.pop_front();
        // A fetcher kept alive by this request is released after the delivery.
        releaseLater(outcome->hold);
        outcome->hold.reset();
        deliver(*outcome);
        if (!self)
            return;
    }
    m_draining = false;
}

void GetData::deliver(Outcome &outcome)
{
    switch (outcome.kind) {
    case Outcome::Kind::Data: {
        m_status = outcome.status;
        // Keeps an owned delegate alive through the call even if the
        // callback replaces it.
        const std::shared_ptr<GetDataDelegate> owned = m_ownedDelegate;
        if (GetDataDelegate *delegate = gdata_delegate())
            delegate->onCompleteData(outcome.reply);
        releaseOffThread(std::move(outcome.reply));
        return;
    }
    case Outcome::Kind::NoAnswer:
        failWithoutAnswer(outcome.method);
        return;
    case Outcome::Kind::Refused:
        m_status = outcome.status;
        PlatformLog::write(lcNetwork(), QStringLiteral("Response is Nil"));
        showError(outcome.status);
        deliverError();
        return;
    }
}

void GetData::releaseOffThread(FetchedReply &&reply)
{
    // Freeing the text and the parsed document of a reply near the cap takes
    // longer than a frame: what the delegate did not keep goes on a worker.
    if (reply.data.size() <= ParseOffThreadBytes)
        return;
    ReplyWorker::release(std::move(reply));
    reply = FetchedReply();
}

void GetData::failWithoutAnswer(Method method)
{
    m_status = 0;
    PlatformLog::write(lcNetwork(), QStringLiteral("Response is Nil"));
    if (method == Method::Get) {
        const StartupTrace::Step step("message bars");
        MessageBar::show(ConnectionErrorText, ConnectionErrorAction, Qt::red);
    } else {
        showError(0);
    }
    deliverError();
}

void GetData::showError(long code)
{
    const StartupTrace::Step step("message bars");
    MessageBar::show(QStringLiteral("کد:%1").arg(code), ServerErrorAction, Qt::red);
}

void GetData::deliverError()
{
    const std::shared_ptr<GetDataDelegate> owned = m_ownedDelegate;
    if (GetDataDelegate *delegate = gdata_delegate())
        delegate->onError(-1);
}

QString GetData::maskSecrets(const QString &text)
{
    return LogMask::maskSecrets(text);
}
