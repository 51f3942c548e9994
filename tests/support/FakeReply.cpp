/*
 * Each reply is built with its whole Answer; its mode decides whether a zero-delay timer delivers
 * it, drops the connection, or waits for release() or abort(). deliver() sets the status attribute
 * first, and readData and bytesAvailable treat that attribute as the sign that the body may be
 * read. Every path to completion goes through fail() or end(), and an isFinished() check keeps a
 * reply from finishing twice.
 */
#include "FakeReply.h"

#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QTimer>

#include <cstring>

namespace
{

// The error Qt's HTTP backend reports for an error status.
QNetworkReply::NetworkError errorOfStatus(int status)
{
    switch (status) {
    case 401:
        return QNetworkReply::AuthenticationRequiredError;
    case 403:
        return QNetworkReply::ContentAccessDenied;
    case 404:
        return QNetworkReply::ContentNotFoundError;
    case 405:
        return QNetworkReply::ContentOperationNotPermittedError;
    case 409:
        return QNetworkReply::ContentConflictError;
    case 410:
        return QNetworkReply::ContentGoneError;
    case 500:
        return QNetworkReply::InternalServerError;
    case 501:
        return QNetworkReply::OperationNotImplementedError;
    case 503:
        return QNetworkReply::ServiceUnavailableError;
    default:
        break;
    }
    // Statuses without their own case fall into ranges: 418 gives UnknownContentError, 502 gives
    // UnknownServerError, and 302 gives NoError.
    if (status >= 500)
        return QNetworkReply::UnknownServerError;
    if (status >= 400)
        return QNetworkReply::UnknownContentError;
    return QNetworkReply::NoError;
}

} // namespace

FakeReply::FakeReply(QNetworkAccessManager::Operation operation, const QNetworkRequest &request, const Answer &answer,
    QNetworkAccessManager *manager)
    : QNetworkReply(manager)
    , m_answer(answer)
{
    setOperation(operation);
    setRequest(request);
    setUrl(request.url());
    // Opened as read-only so that callers can read the body through the QIODevice interface.
    open(QIODevice::ReadOnly);
    // Held and NeverAnswer schedule nothing here; release() or abort() ends them.
    if (answer.mode == Mode::Answer)
        QTimer::singleShot(0, this, &FakeReply::deliver);
    else if (answer.mode == Mode::Drop)
        QTimer::singleShot(0, this, [this] { fail(RemoteHostClosedError, QStringLiteral("Connection closed")); });
}

void FakeReply::release()
{
    // A second release, or a release after an abort, does nothing.
    if (!isHeld())
        return;
    m_released = true;
    QTimer::singleShot(0, this, &FakeReply::deliver);
}

void FakeReply::deliver()
{
    // A reply aborted before its scheduled delivery stays cancelled.
    if (isFinished())
        return;
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, m_answer.status);
    for (const auto &[name, value] : std::as_const(m_answer.headers)) {
        setRawHeader(name, value);
        // Set-Cookie values are stored in the manager's jar for the reply URL, so later requests
        // carry them.
        if (name.compare("Set-Cookie", Qt::CaseInsensitive) == 0 && manager() && manager()->cookieJar())
            manager()->cookieJar()->setCookiesFromUrl(QNetworkCookie::parseCookies(value), url());
    }
    setHeader(QNetworkRequest::ContentLengthHeader, m_answer.body.size());
    emit metaDataChanged();
    if (!m_answer.body.isEmpty()) {
        emit readyRead();
        emit downloadProgress(m_answer.body.size(), m_answer.body.size());
    }
    // For an error status the body stays readable, and then the error is reported.
    const NetworkError error = errorOfStatus(m_answer.status);
    if (error != NoError)
        fail(error, QStringLiteral("Status %1").arg(m_answer.status));
    else
        end();
}

void FakeReply::fail(NetworkError code, const QString &text)
{
    if (isFinished())
        return;
    setError(code, text);
    emit errorOccurred(code);
    end();
}

void FakeReply::end()
{
    setFinished(true);
    emit finished();
}

void FakeReply::abort()
{
    if (isFinished())
        return;
    // Clears the body so that nothing can be read after the cancel.
    m_answer.body.clear();
    m_read = 0;
    fail(OperationCanceledError, QStringLiteral("Operation canceled"));
}

qint64 FakeReply::bytesAvailable() const
{
    // Before the status is set, only the base class buffer counts as available.
    const bool answered = attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    const qint64 pending = answered ? m_answer.body.size() - m_read : 0;
    return pending + QNetworkReply::bytesAvailable();
}

qint64 FakeReply::readData(char *data, qint64 maxSize)
{
    // The body is there only once its headers came.
    if (!attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        return 0;
    const qint64 count = qMin(maxSize, qint64(m_answer.body.size()) - m_read);
    if (count <= 0)
        return isFinished() ? -1 : 0;
    std::memcpy(data, m_answer.body.constData() + m_read, size_t(count));
    m_read += count;
    return count;
}
