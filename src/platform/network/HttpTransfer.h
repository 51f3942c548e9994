#pragma once

#include "platform/network/WebAddress.h"

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

// One HTTP request over the application's manager (NetworkAccess), from the
// first hop to its final answer. Main thread only.
//
// - Redirects (301, 302, 303, 307, 308 with a Location) are followed here,
//   not by Qt: each hop is a new request, so it carries the cookies that the
//   jar holds for its own URL and never the Cookie header of an earlier hop.
//   Where a redirect may go is WebAddress::nextHop's rule (web addresses
//   only, never from https down to http, at most MaxRedirects); a redirect
//   that is refused ends the request without an answer. 307 and 308 repeat
//   the method and the body; the others go on with a GET without a body.
// - Cookies::None sends no cookie and keeps the cookies of the answers out of
//   the jar (pictures need none of the site's).
// - Delivery::AtMostOnce sends the request with a body that cannot be rewound
//   (an empty one for a GET), so that Qt's HTTP layer fails the request
//   rather than sending it again when the connection closes before the
//   answer. For requests that change something on the site.
// - Each hop fails after NetworkAccess::transferTimeoutMs() without a byte;
//   the whole request fails NetworkAccess::requestDeadlineMs() after start(),
//   however steadily its bytes trickle in.
// - The body is read as it arrives, through a bounded read buffer that also
//   holds Qt's network thread back while this thread is busy; a body
//   (announced or received) larger than the request's cap aborts the
//   request, which ends without an answer (tooLarge()).
//
// Ownership: an ordinary QObject of its caller. Destroying it cancels the
// request silently; abort() ends it the ordinary way (finished, no answer).
class HttpTransfer : public QObject
{
    Q_OBJECT
public:
    enum class Method { Get, Post };
    enum class Cookies { Site, None };
    enum class Delivery { Repeatable, AtMostOnce };

    struct Request {
        Method method = Method::Get;
        QUrl url;
        QByteArray body; // POST only
        QByteArray contentType; // POST only
        Cookies cookies = Cookies::Site;
        Delivery delivery = Delivery::Repeatable;
        // The most bytes the body may hold; 0: NetworkAccess::maxReplyBytes().
        qint64 maxReplyBytes = 0;
    };

    static constexpr int MaxRedirects = WebAddress::MaxRedirects;

    explicit HttpTransfer(QObject *parent = nullptr);
    ~HttpTransfer() override;

    // Starts the request; the outcome comes with finished, always later from
    // the event loop. One request per transfer.
    void start(const Request &request);
    // Ends the request in flight without an answer (finished follows at once).
    void abort();
    bool isRunning() const { return m_reply != nullptr; }

    // After finished:
    // True when a whole HTTP answer arrived, whatever its status. A refused
    // or endless redirect, a time-out, a connection lost before or during
    // the body are no answer.
    bool answered() const { return m_answered; }
    // The status of the last HTTP answer (that of a body that broke off
    // included), 0 when none arrived.
    int status() const { return m_status; }
    QNetworkReply::NetworkError error() const { return m_error; }
    // True when the request was aborted for a body beyond its cap.
    bool tooLarge() const { return m_tooLarge; }
    QByteArray body() const { return m_body; }
    // The URL of the last hop.
    QUrl url() const { return m_url; }

signals:
    void finished();
    // Of the hop in flight.
    void downloadProgress(qint64 received, qint64 total);

private:
    void send();
    void onReplyFinished();
    WebAddress::Verdict followRedirect(QNetworkReply *reply);
    void end(QNetworkReply::NetworkError error);
    void onDeadline();
    void onReadyRead();
    void onMetaDataChanged();
    void refuseTooLarge();

    Request m_request;
    QUrl m_url;
    Method m_method = Method::Get;
    QByteArray m_hopBody;
    int m_redirects = 0;
    QPointer<QNetworkReply> m_reply;
    QTimer m_deadline;
    bool m_deadlinePassed = false;
    qint64 m_maxBytes = 0;
    bool m_tooLarge = false;

    bool m_answered = false;
    int m_status = 0;
    QNetworkReply::NetworkError m_error = QNetworkReply::NoError;
    QByteArray m_body;
};
