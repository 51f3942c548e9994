#include "platform/network/HttpTransfer.h"

#include "platform/network/NetworkAccess.h"
#include "platform/network/OneShotBody.h"
#include "platform/system/PlatformLog.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>

#include <algorithm>

namespace
{

int httpStatus(const QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

bool isRedirectStatus(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Connection and proxy failures, time-outs, cancellations and failed
// redirects carry no answer, even when a status line arrived before them.
bool isConnectionError(QNetworkReply::NetworkError error)
{
    return error >= QNetworkReply::ConnectionRefusedError && error <= QNetworkReply::UnknownProxyError;
}

// What Qt's HTTP layer may hold for a reply before the body is read here:
// beyond it the connection is not read further until this side reads.
constexpr qint64 ReadBufferBytes = 1024 * 1024;

} // namespace

HttpTransfer::HttpTransfer(QObject *parent)
    : QObject(parent)
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &HttpTransfer::onDeadline);
}

HttpTransfer::~HttpTransfer()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        delete m_reply.data(); // at once: no event is left behind for a loop that may not run again
    }
}

void HttpTransfer::start(const Request &request)
{
    m_request = request;
    m_url = request.url;
    m_method = request.method;
    m_hopBody = request.body;
    m_redirects = 0;
    m_deadlinePassed = false;
    m_maxBytes = request.maxReplyBytes > 0 ? request.maxReplyBytes : NetworkAccess::maxReplyBytes();
    m_tooLarge = false;
    m_answered = false;
    m_status = 0;
    m_error = QNetworkReply::NoError;
    m_body.clear();
    m_deadline.start(NetworkAccess::requestDeadlineMs());
    send();
}

void HttpTransfer::send()
{
    QNetworkRequest request(m_url);
    // Redirects are followed by followRedirect, hop by hop.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(NetworkAccess::transferTimeoutMs());
    if (m_request.cookies == Cookies::None) {
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    }
    const bool post = m_method == Method::Post;
    if (post)
        request.setHeader(QNetworkRequest::ContentTypeHeader, m_request.contentType);

    QNetworkAccessManager *manager = NetworkAccess::manager();
    QNetworkReply *reply = nullptr;
    if (m_request.delivery == Delivery::AtMostOnce) {
        auto *body = new OneShotBody(post ? m_hopBody : QByteArray());
        request.setHeader(QNetworkRequest::ContentLengthHeader, body->bytesAvailable());
        request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        reply = post ? manager->post(request, body) : manager->sendCustomRequest(request, "GET", body);
        body->setParent(reply);
    } else {
        reply = post ? manager->post(request, m_hopBody) : manager->get(request);
    }
    m_reply = reply;
    m_body.clear(); // a redirect's own body is not kept
    const qint64 readBuffer = std::min(ReadBufferBytes, m_maxBytes + 1);
    reply->setReadBufferSize(readBuffer);
    // A request that sends a body is started by Qt only in the next pass of
    // the event loop, and a read buffer set before that start is not applied
    // to the answer that Qt's network thread reads (seen with chunked
    // answers): that thread then reads as fast as the site sends, however
    // slowly this thread takes the bytes. Set again from the call queued
    // here, which runs right after that start, the limit holds.
    if (post || m_request.delivery == Delivery::AtMostOnce) {
        QMetaObject::invokeMethod(
            this,
            [this, reply = QPointer<QNetworkReply>(reply), readBuffer] {
                if (reply && reply == m_reply)
                    reply->setReadBufferSize(readBuffer);
            },
            Qt::QueuedConnection);
    }
    connect(reply, &QNetworkReply::metaDataChanged, this, &HttpTransfer::onMetaDataChanged);
    connect(reply, &QNetworkReply::readyRead, this, &HttpTransfer::onReadyRead);
    connect(reply, &QNetworkReply::downloadProgress, this, &HttpTransfer::downloadProgress);
    connect(reply, &QNetworkReply::finished, this, &HttpTransfer::onReplyFinished);
}

void HttpTransfer::abort()
{
    if (m_reply)
        m_reply->abort();
}

void HttpTransfer::onDeadline()
{
    m_deadlinePassed = true;
    abort();
}

void HttpTransfer::onMetaDataChanged()
{
    if (!m_reply || sender() != m_reply)
        return;
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > m_maxBytes) {
        refuseTooLarge();
        return;
    }
    // A body of announced length is read into one buffer of that size,
    // where growing by halves would leave it up to twice as large.
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (length.isValid() && status >= 200 && status < 300 && m_body.isEmpty())
        m_body.reserve(qsizetype(length.toLongLong()));
}

void HttpTransfer::onReadyRead()
{
    if (!m_reply || sender() != m_reply || m_tooLarge)
        return;
    // Reads no more than one byte beyond the cap, whatever Qt holds.
    m_body.append(m_reply->read(m_maxBytes + 1 - m_body.size()));
    if (m_body.size() > m_maxBytes)
        refuseTooLarge();
}

void HttpTransfer::refuseTooLarge()
{
    if (m_tooLarge)
        return;
    m_tooLarge = true;
    m_body.clear();
    m_body.squeeze();
    PlatformLog::write(lcNetwork(),
        QStringLiteral("Reply refused: larger than %1 bytes (%2)")
            .arg(m_maxBytes)
            .arg(m_url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toDisplayString()));
    abort();
}

void HttpTransfer::onReplyFinished()
{
    QNetworkReply *reply = m_reply;
    if (!reply || sender() != reply)
        return;
    m_reply = nullptr;
    reply->disconnect(this);
    reply->deleteLater();

    m_status = httpStatus(reply);
    if (!m_tooLarge) {
        m_body.append(reply->read(m_maxBytes + 1 - m_body.size()));
        if (m_body.size() > m_maxBytes || reply->bytesAvailable() > 0)
            refuseTooLarge();
    }
    if (m_tooLarge) {
        end(QNetworkReply::OperationCanceledError);
        return;
    }
    if (m_deadlinePassed) {
        end(QNetworkReply::TimeoutError);
        return;
    }
    const QNetworkReply::NetworkError error = reply->error();
    // Qt's HTTP layer rewinds the body on a 307 or 308 even when it is not to
    // follow it, and a body that is sent at most once refuses: the answer
    // itself arrived whole all the same.
    const bool redirectArrived = error == QNetworkReply::NoError
        || (error == QNetworkReply::ContentReSendError && (m_status == 307 || m_status == 308));
    if (redirectArrived && isRedirectStatus(m_status) && reply->hasRawHeader("Location")) {
        const WebAddress::Verdict verdict = followRedirect(reply);
        if (verdict == WebAddress::Verdict::Follow)
            return;
        end(verdict == WebAddress::Verdict::TooMany ? QNetworkReply::TooManyRedirectsError
                                                    : QNetworkReply::InsecureRedirectError);
        return;
    }
    m_answered = m_status != 0 && !isConnectionError(error);
    // The room a body grew into beyond its size is given back.
    if (m_body.capacity() > m_body.size())
        m_body.squeeze();
    end(error);
}

// Starts the next hop when the redirect may be followed (WebAddress).
WebAddress::Verdict HttpTransfer::followRedirect(QNetworkReply *reply)
{
    const WebAddress::Hop hop = WebAddress::nextHop(reply->url(), reply->rawHeader("Location"), m_redirects);
    if (hop.verdict != WebAddress::Verdict::Follow)
        return hop.verdict;
    ++m_redirects;
    if (m_status != 307 && m_status != 308) {
        m_method = Method::Get;
        m_hopBody.clear();
    }
    m_url = hop.target;
    send();
    return hop.verdict;
}

void HttpTransfer::end(QNetworkReply::NetworkError error)
{
    m_deadline.stop();
    m_error = error;
    if (!m_answered)
        m_body.clear();
    emit finished();
}
