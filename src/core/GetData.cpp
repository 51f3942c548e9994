#include "core/GetData.h"

#include "core/LogMask.h"
#include "core/ServiceRoots.h"
#include "platform/network/HttpTransfer.h"
#include "platform/system/PlatformLog.h"
#include "platform/system/StartupTrace.h"
#include "platform/widgets/MessageBar.h"

#include <QCoreApplication>
#include <QStringDecoder>
#include <QUrl>

namespace
{

const QString ConnectionErrorText = QStringLiteral("خطای اتصال");
const QString ConnectionErrorAction = QStringLiteral("اتصال به اینترنت را چک کنید");
const QString ServerErrorAction = QStringLiteral("خطا در اتصال به سرور");

// The body as UTF-8 text; a null text when the bytes are not valid UTF-8.
QString utf8Text(const QByteArray &data)
{
    if (data.isEmpty())
        return QStringLiteral("");
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(data);
    if (decoder.hasError())
        return QString();
    return text;
}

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

GetData::GetData(QObject *parent)
    : QObject(parent)
{
}

GetData::~GetData()
{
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

    if (!ServiceRoots::isWebUrl(url)) {
        QMetaObject::invokeMethod(
            this,
            [this, method, keepAlive] {
                releaseLater(keepAlive);
                failWithoutAnswer(method);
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
        releaseLater(keepAlive);
        // Drops this connection (and its hold on the fetcher) once the
        // delivery below has returned.
        QObject::disconnect(transfer, nullptr, this, nullptr);
        finish(transfer, method);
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

void GetData::finish(HttpTransfer *transfer, Method method)
{
    m_transfers.removeAll(transfer);
    m_transfers.removeAll(nullptr);
    transfer->deleteLater();

    const bool answered = transfer->answered();
    // A POST reports the status of any response, even one whose body broke off.
    const int status = transfer->status();
    const QByteArray body = transfer->body();
    m_status = status;

    if (method == Method::Get) {
        if (answered) {
            deliverData(body);
        } else {
            failWithoutAnswer(method);
        }
        return;
    }
    if (answered && status == 200) {
        deliverData(body);
        return;
    }
    PlatformLog::write(lcNetwork(), QStringLiteral("Response is Nil"));
    showError(status);
    deliverError();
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

void GetData::deliverData(const QByteArray &data)
{
    // Keeps an owned delegate alive through the call even if the callback
    // replaces it.
    const std::shared_ptr<GetDataDelegate> owned = m_ownedDelegate;
    if (GetDataDelegate *delegate = gdata_delegate())
        delegate->onCompleteData(data, utf8Text(data));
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
