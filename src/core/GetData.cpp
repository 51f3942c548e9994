#include "core/GetData.h"

#include "core/LInkMaker.h"
#include "core/ServiceRoots.h"
#include "platform/MessageBar.h"
#include "platform/NetworkAccess.h"
#include "platform/PlatformLog.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

namespace {

const QString ConnectionErrorText = QStringLiteral("خطای اتصال");
const QString ConnectionErrorAction = QStringLiteral("اتصال به اینترنت را چک کنید");
const QString ServerErrorAction = QStringLiteral("خطا در اتصال به سرور");

// The HTTP status of the reply, 0 when no status line arrived.
int httpStatus(const QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// True when the reply ended with an HTTP answer, whatever its status: Qt
// reports an error status (and a redirect it could not follow) as an error
// but still carries the answer. Connection and proxy failures, time-outs and
// a connection lost in the middle of the body are no answer.
bool hasHttpAnswer(const QNetworkReply *reply)
{
    if (httpStatus(reply) == 0)
        return false;
    const int error = reply->error();
    return !(error >= QNetworkReply::ConnectionRefusedError && error <= QNetworkReply::UnknownProxyError);
}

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

// A JSON member whose key contains "pass", with its scalar value.
const QRegularExpression &secretMember()
{
    static const QRegularExpression re(
        QStringLiteral(R"re(("[^"\\]*pass[^"\\]*"\s*:\s*)("(?:[^"\\]|\\.)*"|-?[0-9][0-9.eE+-]*|true|false|null))re"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

QString maskJsonMembers(const QString &text)
{
    QString out = text;
    out.replace(secretMember(), QStringLiteral("\\1\"***\""));
    return out;
}

QString maskFields(const QString &fields)
{
    QStringList parts = fields.split(u'&');
    for (QString &part : parts) {
        const qsizetype eq = part.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString name = QUrl::fromPercentEncoding(part.left(eq).toUtf8());
        if (name.contains(QLatin1String("pass"), Qt::CaseInsensitive)) {
            part = part.left(eq + 1) + QStringLiteral("***");
            continue;
        }
        const QString value = part.mid(eq + 1);
        const QString decoded = QUrl::fromPercentEncoding(value.toUtf8());
        const QString masked = maskJsonMembers(decoded);
        if (masked != decoded)
            part = part.left(eq + 1) + LInkMaker::inValue(masked);
    }
    return parts.join(u'&');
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
    for (const QPointer<QNetworkReply> &reply : std::as_const(m_replies)) {
        if (reply) {
            reply->disconnect(this);
            reply->abort();
            reply->deleteLater();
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
    m_url = url;
    PlatformLog::write(lcNetwork(), QStringLiteral("Request-GET-URL = %1").arg(maskSecrets(url)));
    start(Method::Get, url, QString());
}

void GetData::getByPost(const QString &url, const QString &parms)
{
    PlatformLog::write(lcNetwork(), QStringLiteral("Request-POST-URL = %1").arg(maskSecrets(url)));
    PlatformLog::write(lcNetwork(), QStringLiteral("Request-POST-Parms = %1").arg(maskSecrets(parms)));
    m_url = url;
    start(Method::Post, url, parms);
}

void GetData::start(Method method, const QString &url, const QString &parms)
{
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

    QNetworkRequest request(QUrl(url, QUrl::StrictMode));
    QNetworkAccessManager *manager = NetworkAccess::manager();
    QNetworkReply *reply = nullptr;
    if (method == Method::Get) {
        reply = manager->get(request);
    } else {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        reply = manager->post(request, parms.toUtf8());
    }
    m_replies.append(reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply, method, keepAlive] {
        releaseLater(keepAlive);
        // Drops this connection (and its hold on the fetcher) once the
        // delivery below has returned.
        QObject::disconnect(reply, nullptr, this, nullptr);
        finish(reply, method);
    });
}

void GetData::finish(QNetworkReply *reply, Method method)
{
    m_replies.removeAll(reply);
    m_replies.removeAll(nullptr);
    reply->deleteLater();

    const bool answered = hasHttpAnswer(reply);
    // A POST reports the status of any response, even one whose body broke off.
    const int status = httpStatus(reply);
    const QByteArray body = answered ? reply->readAll() : QByteArray();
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
    if (method == Method::Get)
        MessageBar::show(ConnectionErrorText, ConnectionErrorAction, Qt::red);
    else
        showError(0);
    deliverError();
}

void GetData::showError(long code)
{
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
    const QString raw = maskJsonMembers(text);
    const qsizetype question = raw.indexOf(u'?');
    const bool isUrl = raw.contains(QLatin1String("://")) || question >= 0;
    if (isUrl) {
        if (question < 0)
            return raw;
        return raw.left(question + 1) + maskFields(raw.mid(question + 1));
    }
    return maskFields(raw);
}
