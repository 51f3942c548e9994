/*
 * Routes live in a list that is scanned newest first; each request the manager creates is
 * recorded, matched to an answer and handed to a FakeReply parented to the manager. Finished
 * replies stay children, so pendingReplies, abortPending, releaseHeld and settle all walk
 * findChildren and filter by each reply's state. Cookies from the manager's jar are copied into
 * the recorded request, and fixture answers are read from files under the tests source directory.
 */
#include "FakeNetworkAccessManager.h"

#include "EventQueue.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QTest>

namespace
{

QRegularExpression patternToRegex(const QString &pattern)
{
    QStringList parts = pattern.split(QLatin1Char('*'));
    for (QString &part : parts)
        part = QRegularExpression::escape(part);
    return QRegularExpression(QRegularExpression::anchoredPattern(parts.join(QStringLiteral(".*"))));
}

QByteArray methodOf(QNetworkAccessManager::Operation operation, const QNetworkRequest &request)
{
    switch (operation) {
    case QNetworkAccessManager::HeadOperation:
        return "HEAD";
    case QNetworkAccessManager::GetOperation:
        return "GET";
    case QNetworkAccessManager::PutOperation:
        return "PUT";
    case QNetworkAccessManager::PostOperation:
        return "POST";
    case QNetworkAccessManager::DeleteOperation:
        return "DELETE";
    case QNetworkAccessManager::CustomOperation:
        // Custom verbs are taken from the request attribute as given, so a route must use the same
        // spelling to match.
        return request.attribute(QNetworkRequest::CustomVerbAttribute).toByteArray();
    case QNetworkAccessManager::UnknownOperation:
        break;
    }
    // An unknown operation yields an empty method, which only routes with an empty method match.
    return QByteArray();
}

} // namespace

FakeNetworkAccessManager::FakeNetworkAccessManager(QObject *parent)
    : QNetworkAccessManager(parent)
{
}

void FakeNetworkAccessManager::route(
    const QByteArray &method, const QString &urlPattern, const FakeReply::Answer &answer)
{
    // Wraps the fixed answer in a responder that ignores the request, so both overloads share one
    // route table.
    route(method, urlPattern, [answer](const Request &) { return answer; });
}

void FakeNetworkAccessManager::route(const QByteArray &method, const QString &urlPattern, Responder responder)
{
    // Route methods are upper-cased here; a request's method comes from methodOf, which gives
    // upper-case names for the standard operations.
    m_routes.append({ method.toUpper(), patternToRegex(urlPattern), std::move(responder) });
}

void FakeNetworkAccessManager::clearRoutes()
{
    m_routes.clear();
}

FakeReply::Answer FakeNetworkAccessManager::file(const QString &fixture, int status)
{
    // Relative fixture paths are resolved against TESTS_SOURCE_DIR, so they do not depend on the
    // working directory.
    const QString path = QDir::isAbsolutePath(fixture) ? fixture : QStringLiteral(TESTS_SOURCE_DIR "/") + fixture;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        // Fails the running test but still returns an answer, so the request gets an empty body
        // instead of no reply.
        QTest::qFail(qPrintable(QStringLiteral("missing fixture %1").arg(path)), __FILE__, __LINE__);
        return bytes(QByteArray(), status);
    }
    return bytes(f.readAll(), status);
}

FakeReply::Answer FakeNetworkAccessManager::bytes(const QByteArray &body, int status)
{
    FakeReply::Answer answer;
    answer.status = status;
    answer.body = body;
    return answer;
}

QString FakeNetworkAccessManager::formValue(const QByteArray &body, const QByteArray &name)
{
    // Splits before decoding, so an encoded "&" stays in the value: "q=a+b%26c&x=1" with name "q"
    // gives "a b&c".
    const QList<QByteArray> fields = body.split('&');
    for (const QByteArray &field : fields) {
        const qsizetype eq = field.indexOf('=');
        // Fields without "=" are skipped; with duplicate names the first one wins.
        if (eq < 0 || field.left(eq) != name)
            continue;
        QByteArray value = field.mid(eq + 1);
        value.replace('+', ' ');
        return QString::fromUtf8(QByteArray::fromPercentEncoding(value));
    }
    return QString();
}

// Compares the method exactly, without upper-casing, unlike route().
QList<FakeNetworkAccessManager::Request> FakeNetworkAccessManager::requests(const QByteArray &method) const
{
    QList<Request> out;
    for (const Request &request : m_requests) {
        if (request.method == method)
            out.append(request);
    }
    return out;
}

int FakeNetworkAccessManager::pendingReplies() const
{
    int count = 0;
    // Finished replies remain children of the manager, so only the unfinished ones are counted.
    const auto replies = findChildren<FakeReply *>();
    for (const FakeReply *reply : replies) {
        if (!reply->isFinished())
            ++count;
    }
    return count;
}

void FakeNetworkAccessManager::abortPending()
{
    const auto replies = findChildren<FakeReply *>();
    for (FakeReply *reply : replies) {
        if (!reply->isFinished())
            reply->abort();
    }
}

int FakeNetworkAccessManager::releaseHeld()
{
    int count = 0;
    // Held replies that are already finished, for example after an abort, are skipped by isHeld().
    const auto replies = findChildren<FakeReply *>(); // in the order they were made
    for (FakeReply *reply : replies) {
        if (reply->isHeld()) {
            reply->release();
            ++count;
        }
    }
    return count;
}

// Each pass drains one event round, then checks for quiet: no reply still due and no request added
// during that pass.
bool FakeNetworkAccessManager::settle(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        const qsizetype before = m_requests.size();
        EventQueue::drain(1);
        int due = 0;
        const auto replies = findChildren<FakeReply *>();
        for (const FakeReply *reply : replies) {
            // NeverAnswer and held replies never finish on their own, so they are not waited for.
            if (!reply->isFinished() && reply->mode() != FakeReply::Mode::NeverAnswer && !reply->isHeld())
                ++due;
        }
        if (due == 0 && m_requests.size() == before)
            return true;
    }
    return false;
}

FakeReply::Answer FakeNetworkAccessManager::answerFor(const Request &request) const
{
    // Patterns are matched against the fully encoded URL, so they must use percent-encoded
    // characters where the URL has them.
    const QString text = request.url.toString(QUrl::FullyEncoded);
    // Walks the routes from last to first, so a later route overrides an earlier one for the same
    // URL.
    for (auto it = m_routes.crbegin(); it != m_routes.crend(); ++it) {
        if ((it->method.isEmpty() || it->method == request.method) && it->url.match(text).hasMatch())
            return it->responder(request);
    }
    return bytes(QByteArray(), 404);
}

QNetworkReply *FakeNetworkAccessManager::createRequest(
    Operation operation, const QNetworkRequest &request, QIODevice *outgoingData)
{
    const QByteArray method = methodOf(operation, request);
    QNetworkRequest sent = request;
    // Copies the jar's cookies into the recorded request only, so tests can check which cookies
    // were sent.
    if (cookieJar()) {
        const QList<QNetworkCookie> cookies = cookieJar()->cookiesForUrl(request.url());
        if (!cookies.isEmpty())
            sent.setHeader(QNetworkRequest::CookieHeader, QVariant::fromValue(cookies));
    }
    // Reads the upload device to its end so the body is kept with the request.
    m_requests.append({ method, request.url(), outgoingData ? outgoingData->readAll() : QByteArray(), sent });
    // Takes a copy, so the request handed to the responder stays valid even if the responder
    // changes the request list.
    const Request made = m_requests.constLast();
    auto *reply = new FakeReply(operation, sent, answerFor(made), this);
    // Emitted after the reply exists, so a slot sees the request already recorded.
    emit requestMade(method, request.url());
    return reply;
}
